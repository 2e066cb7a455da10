/*
 * Tests TreeStreamReader, a reader for the framework's binary ValueTree stream, against both the
 * framework's own writer and hand-built hostile bytes. Streams from writeToStream must read back
 * to an equivalent tree. Bad streams must give an invalid tree, while AllocationGuard keeps the
 * bytes allocated during the read small, and nesting past maxDepth is refused. The helpers build
 * streams byte by byte. Types and names are zero-terminated text, and counts are a length byte
 * followed by that many little-endian magnitude bytes, with 0x80 in the length byte marking a
 * negative value.
 */
#include "plugin/PluginProcessor.h"
#include "plugin/TreeStreamReader.h"
#include "support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
    using Bytes = std::vector<juce::uint8>;

    // Serialises with the framework's writer and copies the whole buffer into a byte vector,
    // giving the reference stream that tests read or damage.
    Bytes streamOf (const juce::ValueTree& tree)
    {
        juce::MemoryOutputStream stream;
        tree.writeToStream (stream);
        const auto* data = static_cast<const juce::uint8*> (stream.getData());
        return { data, data + stream.getDataSize() };
    }

    juce::ValueTree readBytes (const Bytes& bytes)
    {
        return TreeStreamReader::read (bytes.data(), bytes.size());
    }

    void append (Bytes& bytes, std::initializer_list<int> values)
    {
        for (int v : values)
            bytes.push_back ((juce::uint8) v);
    }

    // Writes text the way the stream stores a type or property name: the characters, then one zero
    // byte.
    void appendString (Bytes& bytes, const char* text)
    {
        for (const char* c = text; *c != 0; ++c)
            bytes.push_back ((juce::uint8) *c);

        bytes.push_back (0);
    }

    /** A count in the stream's compressed form, 4 magnitude bytes. */
    void appendCount (Bytes& bytes, juce::uint32 value)
    {
        // 0x7fffffff is written as 4, ff, ff, ff, 7f: the leading byte counts the magnitude bytes
        // that follow, lowest first.
        append (bytes, { 4, (int) (value & 0xff), (int) ((value >> 8) & 0xff), (int) ((value >> 16) & 0xff), (int) (value >> 24) });
    }

    /** Every kind of value the system stores, nested children included. */
    juce::ValueTree richTree()
    {
        juce::ValueTree tree ("KorvelState");
        tree.setProperty ("int", 42, nullptr)
            .setProperty ("negative", -7, nullptr)
            .setProperty ("int64", (juce::int64) 1 << 40, nullptr)
            .setProperty ("yes", true, nullptr)
            .setProperty ("no", false, nullptr)
            .setProperty ("double", -14.25, nullptr)
            .setProperty ("text", juce::String (juce::CharPointer_UTF8 ("Mastering \xe2\x80\x94 loud \xc3\xa9")), nullptr)
            .setProperty ("empty", juce::String(), nullptr)
            .setProperty ("binary", juce::var (juce::MemoryBlock ("\x01\x00\x02\xff", 4)), nullptr)
            .setProperty ("emptyBinary", juce::var (juce::MemoryBlock()), nullptr)
            .setProperty ("void", juce::var(), nullptr)
            .setProperty ("undefined", juce::var::undefined(), nullptr);

        juce::Array<juce::var> inner { 1, "two", 3.0 };
        juce::Array<juce::var> outer { juce::var (inner), juce::var (juce::Array<juce::var>()), true };
        tree.setProperty ("array", outer, nullptr);

        juce::ValueTree spectrum ("Spectrum");
        // 1920 bytes is more than one magnitude byte can hold, so the value size needs a two-byte
        // count.
        spectrum.setProperty ("refA", juce::var (juce::MemoryBlock (1920, true)), nullptr);
        juce::ValueTree leaf ("Leaf");
        leaf.setProperty ("x", 1, nullptr);
        spectrum.appendChild (leaf, nullptr);
        tree.appendChild (spectrum, nullptr);
        tree.appendChild (juce::ValueTree ("Empty"), nullptr);
        return tree;
    }
}

// Besides the rich tree, a bare type with no properties and a one-property state check the
// smallest streams, first with isWellFormed and then with a full read.
TEST (TreeStreamReader, WriterOutputReadsBackToAnEqualTree)
{
    const juce::ValueTree trees[] = { richTree(), juce::ValueTree ("A"), juce::ValueTree ("KorvelState").setProperty ("targetLufs", -14.0, nullptr) };

    for (const auto& tree : trees)
    {
        const auto bytes = streamOf (tree);
        ASSERT_TRUE (TreeStreamReader::isWellFormed (bytes.data(), bytes.size())) << tree.toXmlString();

        const auto read = readBytes (bytes);
        EXPECT_TRUE (read.isEquivalentTo (tree)) << read.toXmlString();
    }
}

TEST (TreeStreamReader, TrailingBytesAreIgnoredAsTheFrameworkDoes)
{
    auto bytes = streamOf (richTree());
    // Four extra bytes after a complete tree must not make the read fail: the tree ends where its
    // own counts say.
    append (bytes, { 0xde, 0xad, 0xbe, 0xef });

    EXPECT_TRUE (readBytes (bytes).isEquivalentTo (richTree()));
}

// Each case claims more than its bytes can hold. The reader must notice before allocating for the
// claim, which the 4096-byte limit under AllocationGuard checks.
TEST (TreeStreamReader, HostileCountsAndLengthsAreRefusedWithoutAllocating)
{
    struct Case { const char* what; Bytes bytes; };
    std::vector<Case> cases;

    {
        // A property count of 0x7fffffff followed by just 60 short names, so the stream runs out
        // long before the count is met.
        Bytes b; appendString (b, "KorvelState"); appendCount (b, 0x7fffffff);
        for (int i = 0; i < 60; ++i) appendString (b, "p");
        cases.push_back ({ "property count near 2^31", b });
    }
    {
        // Zero properties, then a child count near 2^31 with 60 minimal children, each of type c
        // with no properties and no children.
        Bytes b; appendString (b, "KorvelState"); append (b, { 0 }); appendCount (b, 0x7ffffff0);
        for (int i = 0; i < 60; ++i) { appendString (b, "c"); append (b, { 0, 0 }); }
        cases.push_back ({ "child count near 2^31", b });
    }
    {
        // 0xffffffff does not fit in an int, so it must be refused rather than read as a wrapped
        // count.
        Bytes b; appendString (b, "T"); appendCount (b, 0xffffffff);
        cases.push_back ({ "count above the int range", b });
    }
    {
        // The length byte 0x81 means one magnitude byte with the negative flag set, so the
        // property count is -1.
        Bytes b; appendString (b, "T"); append (b, { 0x81, 1 });
        cases.push_back ({ "negative property count", b });
    }
    {
        // A length byte of 5 exceeds the four magnitude bytes a 32-bit count can use.
        Bytes b; appendString (b, "T"); append (b, { 5, 1, 2, 3, 4, 5 });
        cases.push_back ({ "count of more than four bytes", b });
    }
    {
        Bytes b; appendString (b, "T"); append (b, { 1, 1 }); appendString (b, "data");
        // One property named data whose value claims 0x7fffffff bytes while only four follow.
        appendCount (b, 0x7fffffff); append (b, { 8, 1, 2, 3 }); append (b, { 0 });
        cases.push_back ({ "binary length beyond the end", b });
    }
    {
        Bytes b; appendString (b, "T"); append (b, { 1, 1 }); appendString (b, "name");
        // The value claims 200 bytes in a one-byte count, but fewer than ten bytes remain.
        append (b, { 1, 200, 5 }); appendString (b, "short"); append (b, { 0 });
        cases.push_back ({ "string length beyond the end", b });
    }
    {
        Bytes b; appendString (b, "T"); append (b, { 1, 1 }); appendString (b, "list");
        // The value's array claims a count near 2^31 with no elements behind it.
        append (b, { 1, 6, 7 }); appendCount (b, 0x7fffffff); append (b, { 0 });
        cases.push_back ({ "array count near 2^31", b });
    }
    {
        Bytes b; appendString (b, "T"); append (b, { 1, 1 }); appendString (b, "n");
        // An int value whose size count of 3 is too short for an int.
        append (b, { 1, 3, 1, 0, 0 }); append (b, { 0 });
        cases.push_back ({ "int with a short byte count", b });
    }
    {
        // The property name is nothing but its terminating zero.
        Bytes b; appendString (b, "T"); append (b, { 1, 1, 0, 0, 0 });
        cases.push_back ({ "empty property name", b });
    }
    {
        // The type text never reaches its zero terminator.
        Bytes b; append (b, { 'K', 'o', 'r', 'v', 'e', 'l' });
        cases.push_back ({ "unterminated type", b });
    }
    {
        // The XML form of a state is not the binary form and must be refused, not parsed.
        const char* xml = "<?xml version=\"1.0\"?><KorvelState targetLufs=\"-14\"/>";
        cases.push_back ({ "XML text", Bytes (xml, xml + std::strlen (xml)) });
    }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        AllocationGuard guard;
        EXPECT_FALSE (readBytes (c.bytes).isValid());
        EXPECT_LT (guard.getAllocatedBytes(), 4096);
    }
}

TEST (TreeStreamReader, DeepNestingIsRefusedWithoutOverflowingTheStack)
{
    Bytes bytes;

    // 100000 levels of node n, each with zero properties and one child, ending in a node with no
    // children; the read must stop at the depth limit rather than follow it down.
    for (int depth = 0; depth < 100000; ++depth)
    {
        appendString (bytes, "n");
        // Zero properties, then a one-byte child count of 1.
        append (bytes, { 0, 1, 1 });
    }

    appendString (bytes, "n");
    append (bytes, { 0, 0 });

    EXPECT_FALSE (readBytes (bytes).isValid());

    // Arrays nest through values: the same limit holds.
    Bytes arrays;
    appendString (arrays, "T");
    append (arrays, { 1, 1 });
    appendString (arrays, "a");
    // Each repetition opens a value holding a one-element array whose element is the next such
    // value, so depth grows through values and not through children.
    for (int depth = 0; depth < 100000; ++depth)
        append (arrays, { 1, 3, 7, 1, 1 });

    EXPECT_FALSE (readBytes (arrays).isValid());
}

// The root is depth 1 and the loop adds levels 2 up to maxDepth, so exactly maxDepth levels read
// back; one more child makes the same tree refused.
TEST (TreeStreamReader, NestingUpToTheLimitIsAccepted)
{
    juce::ValueTree root ("level");
    auto current = root;

    for (int depth = 2; depth <= TreeStreamReader::maxDepth; ++depth)
    {
        juce::ValueTree child ("level");
        current.appendChild (child, nullptr);
        current = child;
    }

    EXPECT_TRUE (readBytes (streamOf (root)).isEquivalentTo (root));

    current.appendChild (juce::ValueTree ("tooDeep"), nullptr);
    EXPECT_FALSE (readBytes (streamOf (root)).isValid());
}

// Every proper prefix, from zero bytes up, must be invalid, so a stream that stops before its
// counts are met is never accepted.
TEST (TreeStreamReader, EveryTruncationIsRefused)
{
    const auto bytes = streamOf (richTree());

    for (size_t length = 0; length < bytes.size(); ++length)
        ASSERT_FALSE (TreeStreamReader::read (bytes.data(), length).isValid()) << length;
}

// Random damage to real blobs: nothing may crash or hang, memory stays bounded, and
// whatever is accepted is a tree the writer and reader agree on.
TEST (TreeStreamReader, RandomMutationsAreHandledSafely)
{
    // A fixed seed gives the same mutations on every run, so a failing round number can be
    // replayed.
    juce::Random random (20261213);
    const Bytes seeds[] = { streamOf (richTree()), streamOf (juce::ValueTree ("KorvelState").setProperty ("targetLufs", -23.0, nullptr)) };
    int accepted = 0;

    for (int round = 0; round < 5000; ++round)
    {
        // Rounds alternate between the two seed streams.
        auto bytes = seeds[round % 2];
        const int numEdits = 1 + random.nextInt (8);

        for (int e = 0; e < numEdits && ! bytes.empty(); ++e)
        {
            const auto at = (size_t) random.nextInt ((int) bytes.size());

            // Each edit overwrites a byte, flips one bit, deletes a byte or inserts a random byte;
            // the empty check stops edits once deletions leave nothing.
            switch (random.nextInt (4))
            {
                case 0:  bytes[at] = (juce::uint8) random.nextInt (256); break;
                case 1:  bytes[at] ^= (juce::uint8) (1 << random.nextInt (8)); break;
                case 2:  bytes.erase (bytes.begin() + (std::ptrdiff_t) at); break;
                default: bytes.insert (bytes.begin() + (std::ptrdiff_t) at, (juce::uint8) random.nextInt (256)); break;
            }
        }

        juce::ValueTree tree;
        {
            AllocationGuard guard;
            tree = readBytes (bytes);
            // Memory may grow with the input but must stay under 64 bytes per input byte plus
            // 65536, so a claimed count never sets the size of an allocation.
            ASSERT_LT (guard.getAllocatedBytes(), 64 * (std::int64_t) bytes.size() + 65536) << "round " << round;
        }

        if (tree.isValid())
        {
            ++accepted;
            // An accepted tree is written again and must read back equal, so accepted damage still
            // yields a tree the writer and reader agree on.
            const auto again = streamOf (tree);
            ASSERT_TRUE (readBytes (again).isEquivalentTo (tree)) << "round " << round << "\n" << tree.toXmlString() << "\n" << readBytes (again).toXmlString();
        }
    }

    // Some damage leaves a well-formed stream (a changed value, a renamed property).
    EXPECT_GT (accepted, 0);
}

// A blob claiming 0x7fffffff properties, padded with zeros to 181 bytes, reaches
// setStateInformation; the persistent state must stay as set and stateGeneration must stay 0.
TEST (TreeStreamReader, ProcessorIgnoresHostileBlobs)
{
    NimbrelAudioProcessor processor;
    const auto original = juce::ValueTree ("KorvelState").setProperty ("targetLufs", -9.0, nullptr);
    processor.setPersistentState (original);

    Bytes hostile;
    appendString (hostile, "KorvelState");
    appendCount (hostile, 0x7fffffff);
    hostile.resize (181, 0);

    processor.setStateInformation (hostile.data(), (int) hostile.size());

    EXPECT_EQ (processor.stateGeneration.load(), 0);
    EXPECT_TRUE (processor.getPersistentState().isEquivalentTo (original));
}

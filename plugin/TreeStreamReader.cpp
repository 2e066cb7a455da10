#include "TreeStreamReader.h"

#include <cstring>
#include <limits>

/*  The stream format, as the framework writes it:

    tree     := string:type  count:numProperties  property*  count:numChildren  tree*
    property := string:name  value
    value    := count:numBytes  (nothing when numBytes is 0 | marker payload)
    string   := UTF-8 bytes followed by one zero byte (types and names are written with
                the stream's string writer, which only round-trips valid UTF-8; string
                values are re-encoded by the value writer and taken as they are)
    count    := one size byte (bit 7 = negative, bits 0..6 = number of bytes, at most 4)
                followed by that many bytes of the magnitude, little-endian

    Value markers and payloads (numBytes counts the marker and the payload):
    1 int32 (4 bytes), 2 true, 3 false, 4 double (8 bytes), 5 string (numBytes - 1
    bytes, zero included), 6 int64 (8 bytes), 7 array (count then that many values),
    8 binary (numBytes - 1 bytes), 9 undefined; the framework skips other markers.
*/

namespace
{
    enum ValueMarker
    {
        markerInt = 1,
        markerBoolTrue = 2,
        markerBoolFalse = 3,
        markerDouble = 4,
        markerString = 5,
        markerInt64 = 6,
        markerArray = 7,
        markerBinary = 8
    };

    /** A bounds-checked walk over the stream; every step fails rather than read past the end. */
    class StreamChecker
    {
    public:
        StreamChecker (const void* data, size_t numBytes) noexcept
            : position (static_cast<const juce::uint8*> (data)), end (position + numBytes)
        {
        }

        bool tree (int depth) noexcept
        {
            if (depth > TreeStreamReader::maxDepth || ! nonEmptyString())
                return false;

            int numProperties = 0;

            if (! count (numProperties))
                return false;

            for (int i = 0; i < numProperties; ++i)
                if (! nonEmptyString() || ! value (depth))
                    return false;

            int numChildren = 0;

            if (! count (numChildren))
                return false;

            for (int i = 0; i < numChildren; ++i)
                if (! tree (depth + 1))
                    return false;

            return true;
        }

    private:
        size_t remaining() const noexcept { return (size_t) (end - position); }

        bool skip (size_t numBytes) noexcept
        {
            if (numBytes > remaining())
                return false;

            position += numBytes;
            return true;
        }

        /** A non-negative count in the framework's compressed form. */
        bool count (int& result) noexcept
        {
            if (remaining() < 1)
                return false;

            const auto sizeByte = *position++;
            const auto numBytes = (size_t) (sizeByte & 0x7f);

            if (numBytes > 4 || numBytes > remaining())
                return false;

            juce::uint32 magnitude = 0;

            for (size_t i = 0; i < numBytes; ++i)
                magnitude |= (juce::uint32) position[i] << (8 * i);

            position += numBytes;

            if (magnitude > (juce::uint32) std::numeric_limits<int>::max())
                return false;

            // The writer never stores a negative count (nor a negative zero).
            if ((sizeByte & 0x80) != 0)
                return false;

            result = (int) magnitude;
            return true;
        }

        /** A zero-terminated string with at least one byte before the zero. */
        bool nonEmptyString() noexcept
        {
            const auto* terminator = static_cast<const juce::uint8*> (std::memchr (position, 0, remaining()));

            if (terminator == nullptr)
                return false;

            if (terminator == position || ! isValidUtf8 (position, (size_t) (terminator - position)))
                return false;

            position = terminator + 1;
            return true;
        }

        /** Strict UTF-8: no overlong forms, surrogates or code points above U+10FFFF. */
        static bool isValidUtf8 (const juce::uint8* text, size_t length) noexcept
        {
            static constexpr juce::uint32 smallestForLength[] = { 0, 0x80, 0x800, 0x10000 };

            for (size_t i = 0; i < length;)
            {
                const auto lead = text[i];
                size_t extra = 0;
                juce::uint32 codePoint = lead;

                if (lead < 0x80)                { ++i; continue; }
                if ((lead & 0xe0) == 0xc0)      { extra = 1; codePoint = lead & 0x1fu; }
                else if ((lead & 0xf0) == 0xe0) { extra = 2; codePoint = lead & 0x0fu; }
                else if ((lead & 0xf8) == 0xf0) { extra = 3; codePoint = lead & 0x07u; }
                else                            return false;

                if (extra >= length - i)
                    return false;

                for (size_t k = 1; k <= extra; ++k)
                {
                    if ((text[i + k] & 0xc0) != 0x80)
                        return false;

                    codePoint = (codePoint << 6) | (text[i + k] & 0x3fu);
                }

                if (codePoint < smallestForLength[extra] || codePoint > 0x10ffff
                     || (codePoint >= 0xd800 && codePoint <= 0xdfff))
                    return false;

                i += extra + 1;
            }

            return true;
        }

        bool value (int depth) noexcept
        {
            int numBytes = 0;

            if (! count (numBytes))
                return false;

            if (numBytes == 0)
                return true;

            if ((size_t) numBytes > remaining())
                return false;

            const auto* payloadEnd = position + numBytes;
            const auto marker = *position++;

            switch (marker)
            {
                case markerInt:       return numBytes == 5 && skip (4);
                case markerDouble:
                case markerInt64:     return numBytes == 9 && skip (8);
                case markerBoolTrue:
                case markerBoolFalse: return numBytes == 1;

                case markerString:
                {
                    // The payload is the text and its zero byte, nothing else.
                    const auto length = (size_t) numBytes - 1;
                    return length >= 1 && position[length - 1] == 0
                        && std::memchr (position, 0, length) == position + length - 1
                        && skip (length);
                }

                case markerArray:
                {
                    if (depth + 1 > TreeStreamReader::maxDepth)
                        return false;

                    int numElements = 0;

                    if (! count (numElements))
                        return false;

                    for (int i = 0; i < numElements; ++i)
                        if (! value (depth + 1))
                            return false;

                    // The array's byte count must cover exactly what its elements used.
                    return position == payloadEnd;
                }

                case markerBinary:
                default:
                    // Binary data, and markers the framework skips over.
                    return skip ((size_t) numBytes - 1);
            }
        }

        const juce::uint8* position;
        const juce::uint8* const end;
    };
}

bool TreeStreamReader::isWellFormed (const void* data, size_t numBytes) noexcept
{
    if (data == nullptr || numBytes == 0)
        return false;

    StreamChecker checker (data, numBytes);
    return checker.tree (1);
}

juce::ValueTree TreeStreamReader::read (const void* data, size_t numBytes)
{
    if (! isWellFormed (data, numBytes))
        return {};

    juce::MemoryInputStream stream (data, numBytes, false);
    return juce::ValueTree::readFromStream (stream);
}

#include "CodecChoice.h"

#include <algorithm>

juce::String CodecChoice::label() const
{
    const auto* known = findKnown (codec);
    return juce::String (known != nullptr ? known->title : codec.toRawUTF8()) + " " + juce::String (bitrateKbps);
}

const std::vector<CodecChoice::Known>& CodecChoice::getKnownCodecs()
{
    // MP3's bitrates are the MPEG-1 Layer III set (ISO/IEC 11172-3, 2.4.2.3); Opus
    // takes 6 to 510 kb/s (RFC 6716, 2.1.1); FFmpeg's AAC encoder is given 16 to 512.
    static const std::vector<Known> known {
        { "aac", "AAC", "aac", 256, 16, 512, {} },
        { "mp3", "MP3", "libmp3lame", 320, 32, 320, { 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 } },
        { "opus", "Opus", "libopus", 160, 6, 510, {} },
    };

    return known;
}

const CodecChoice::Known* CodecChoice::findKnown (const juce::String& name)
{
    for (const auto& known : getKnownCodecs())
        if (name.equalsIgnoreCase (known.name))
            return &known;

    return nullptr;
}

namespace
{
    juce::String allowedBitrates (const CodecChoice::Known& known)
    {
        if (known.onlyKbps.empty())
            return "from " + juce::String (known.lowestKbps) + " to " + juce::String (known.highestKbps) + " kb/s";

        juce::StringArray rates;

        for (auto rate : known.onlyKbps)
            rates.add (juce::String (rate));

        return rates.joinIntoString (", ") + " kb/s";
    }
}

bool CodecChoice::parseList (const juce::String& text, std::vector<CodecChoice>& choices, juce::String& error)
{
    std::vector<CodecChoice> parsed;
    juce::StringArray items;

    // "streaming" stands for its set wherever it appears in the list.
    for (const auto& item : juce::StringArray::fromTokens (text, ",", ""))
        items.addArray (item.trim().equalsIgnoreCase ("streaming") ? juce::StringArray::fromTokens (streamingSet, ",", "")
                                                                  : juce::StringArray (item));

    for (auto item : items)
    {
        item = item.trim();
        const auto name = item.upToFirstOccurrenceOf (":", false, false).trim();
        const auto* known = findKnown (name);

        if (known == nullptr)
        {
            juce::StringArray names;

            for (const auto& k : getKnownCodecs())
                names.add (k.name);

            error = "--codec " + (item.isEmpty() ? juce::String ("''") : item) + ": unknown codec '" + name + "'; the codecs are "
                  + names.joinIntoString (", ") + " (as NAME or NAME:KBPS), or streaming for " + streamingSet;
            return false;
        }

        CodecChoice choice { known->name, known->defaultBitrateKbps };

        if (item.containsChar (':'))
        {
            const auto rate = item.fromFirstOccurrenceOf (":", false, false).trim();
            const bool digits = rate.isNotEmpty() && rate.length() <= 4 && rate.containsOnly ("0123456789");
            choice.bitrateKbps = digits ? rate.getIntValue() : -1;
            const bool allowed = known->onlyKbps.empty()
                                     ? (choice.bitrateKbps >= known->lowestKbps && choice.bitrateKbps <= known->highestKbps)
                                     : std::find (known->onlyKbps.begin(), known->onlyKbps.end(), choice.bitrateKbps) != known->onlyKbps.end();

            if (! digits || ! allowed)
            {
                error = "--codec " + item + ": unknown " + known->title + " bitrate '" + rate + "'; it takes " + allowedBitrates (*known);
                return false;
            }
        }

        parsed.push_back (choice);
    }

    if (parsed.empty())
    {
        error = "--codec '" + text + "': name at least one codec (aac, mp3, opus, or streaming)";
        return false;
    }

    choices = parsed;
    return true;
}

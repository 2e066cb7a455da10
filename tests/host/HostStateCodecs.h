#pragma once

// How the framework's VST3 and LV2 hosts wrap a plug-in's state in what they save,
// so that a test or fuzzer can put chosen bytes where a project file holds them.
// Header only: the host programs build against their own copy of the framework.

#include <juce_audio_processors/juce_audio_processors.h>

/** Reads and writes the plug-in's own state blob inside a host's saved state. */
struct StateCodec
{
    virtual ~StateCodec() = default;
    /** The plug-in blob inside a host state, empty if there is none. */
    virtual juce::MemoryBlock extract (const juce::MemoryBlock& hostState) const = 0;
    /** The host state with its plug-in blob replaced. */
    virtual juce::MemoryBlock inject (const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginBlob) const = 0;
    /** The host state with the plug-in's part replaced by these bytes exactly as the
        format stores them (the VST3 component state; the LV2 state string). */
    virtual juce::MemoryBlock injectRaw (const juce::MemoryBlock& hostState, const juce::MemoryBlock& raw) const = 0;
};

// The framework's VST3 host saves an XML "VST3PluginState" whose "IComponent"
// element holds the component state in base 64. The plug-in side of the framework
// appends its own private-data trailer behind the plug-in's blob.
struct Vst3StateCodec : StateCodec
{
    juce::MemoryBlock extract (const juce::MemoryBlock& hostState) const override
    {
        juce::MemoryBlock blob;

        if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            if (auto* component = xml->getChildByName ("IComponent"))
                blob.fromBase64Encoding (component->getAllSubText());

        return blob;
    }

    juce::MemoryBlock inject (const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginBlob) const override
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

        if (xml == nullptr)
            return {};

        xml->deleteAllChildElementsWithTagName ("IComponent");
        xml->createNewChildElement ("IComponent")->addTextElement (pluginBlob.toBase64Encoding());

        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
        return result;
    }

    juce::MemoryBlock injectRaw (const juce::MemoryBlock& hostState, const juce::MemoryBlock& raw) const override
    {
        return inject (hostState, raw);
    }
};

// The framework's LV2 host saves a Turtle preset; the plug-in's blob is its
// StateString property in the framework's "size.base64" text form.
struct Lv2StateCodec : StateCodec
{
    static constexpr const char* key = ":StateString> \"";

    juce::MemoryBlock extract (const juce::MemoryBlock& hostState) const override
    {
        const auto text = hostState.toString();
        juce::MemoryBlock blob;
        blob.fromBase64Encoding (text.fromFirstOccurrenceOf (key, false, false).upToFirstOccurrenceOf ("\"", false, false));
        return blob;
    }

    juce::MemoryBlock inject (const juce::MemoryBlock& hostState, const juce::MemoryBlock& pluginBlob) const override
    {
        const auto text = pluginBlob.toBase64Encoding();
        return injectRaw (hostState, { text.toRawUTF8(), text.getNumBytesAsUTF8() });
    }

    juce::MemoryBlock injectRaw (const juce::MemoryBlock& hostState, const juce::MemoryBlock& raw) const override
    {
        const auto text = hostState.toString();

        if (! text.contains (key))
            return {};

        juce::MemoryBlock result;
        const auto before = text.upToFirstOccurrenceOf (key, true, false);
        const auto after = text.fromFirstOccurrenceOf (key, false, false).fromFirstOccurrenceOf ("\"", true, false);
        result.append (before.toRawUTF8(), before.getNumBytesAsUTF8());
        result.append (raw.getData(), raw.getSize());
        result.append (after.toRawUTF8(), after.getNumBytesAsUTF8());
        return result;
    }
};

/*
 * Serialises the stored program slots into three document shapes that share one root and one
 * "Properties" header. A preset document puts the values of a single side straight under
 * "Properties", the full state nests program, then channel, then values, and the current-program
 * document nests channel, then values. The two state shapes also carry the lock flags, as a
 * sibling of "Properties" rather than inside it. Everything is read through a const state, so
 * writing a document changes no slot.
 */
#include "processor/PatchXmlWriter.h"

#include "processor/PatchValueText.h"

namespace processor
{
namespace
{
    juce::XmlElement createRoot()
    {
        juce::XmlElement root (patch::rootTag);
        root.setAttribute (patch::versionAttr, patch::formatVersion);
        root.createNewChildElement (patch::deviceNameTag)->addTextElement (patch::deviceName);
        return root;
    }

    // Returns a detached element that the caller owns until addChildElement passes it to a root,
    // which then deletes it. A new path that returns early must attach or delete it first.
    juce::XmlElement* createProperties()
    {
        auto* properties = new juce::XmlElement (patch::propertiesTag);
        properties->setAttribute (patch::productIdAttr, patch::productId);
        properties->setAttribute (patch::deviceVersionAttr, patch::deviceVersion);
        properties->setAttribute (patch::presetVersionAttr, patch::presetVersion);
        return properties;
    }

    void writeChannel (juce::XmlElement& parent, const ProcessorState& state, int program, int channel)
    {
        auto* element = parent.createNewChildElement (patch::channelTag);
        element->setAttribute (patch::channelAttr, channel);
        element->setAttribute (patch::presetPathAttr,
                               state.getPrograms().slot (program).presetPath[(std::size_t) channel]);
        writeParameterValues (*element, state, program, channel);
    }
} // namespace

void writeParameterValues (juce::XmlElement& parent, const ProcessorState& state, int program, int channel)
{
    const auto& setting = state.getPrograms().slot (program).channel[(std::size_t) channel];
    const auto& entries = state.getParameterEntries();

    // One index k pairs a parameter entry with its stored value, so both lists must keep the same
    // order. The loop stops at the end of the shorter one.
    for (std::size_t k = 0; k < entries.size() && k < setting.values.size(); ++k)
    {
        auto* value = parent.createNewChildElement (patch::valueTag);
        value->setAttribute (patch::propertyAttr, entries[k].paramID);
        value->setAttribute (patch::typeAttr, entries[k].isSwitch() ? "boolean" : "number");
        value->addTextElement (formatValueText (entries[k], setting.values[k].load()));
    }

    for (std::size_t t = 0; t < state.getTextParameterEntries().size(); ++t)
    {
        auto* text = parent.createNewChildElement (patch::textTag);
        text->setAttribute (patch::propertyAttr, state.getTextParameterEntries()[t].name);
        text->setAttribute (patch::typeAttr, "text");
        // An empty text still gets its element with name and type, just without a text child.
        if (setting.texts[t].isNotEmpty())
            text->addTextElement (setting.texts[t]);
    }
}

void writeStaticParameters (juce::XmlElement& root, const ProcessorState& state)
{
    auto* statics = root.createNewChildElement (patch::staticTag);
    for (const auto& lockable : state.getLockableParameters())
    {
        auto* value = statics->createNewChildElement (patch::valueTag);
        value->setAttribute (patch::propertyAttr, lockable.paramID);
        value->setAttribute (patch::typeAttr, "boolean");
        value->addTextElement (lockable.locked.load() ? "true" : "false");
    }
}

juce::XmlElement createPatchXml (const ProcessorState& state, bool singlePreset)
{
    const auto& programs = state.getPrograms();
    auto root = createRoot();
    auto* properties = createProperties();

    if (singlePreset)
    {
        const int program = programs.getCurrentProgram();
        // The stored activeChannel goes through activeSideOf to become a side index here, whereas
        // the state documents write the stored number as it is.
        writeParameterValues (*properties, state, program,
                              ProgramSlot::activeSideOf (programs.slot (program).activeChannel.load()));
        root.addChildElement (properties);
        return root;
    }

    properties->setAttribute (patch::activePresetAttr, programs.getCurrentProgram());
    // Every slot is written, whether current or not: 12 programs with two sides each give 24
    // channel elements.
    for (int i = 0; i < numPrograms; ++i)
    {
        auto* preset = properties->createNewChildElement (patch::presetTag);
        preset->setAttribute (patch::presetAttr, i);
        preset->setAttribute (patch::activeChannelAttr, programs.slot (i).activeChannel.load());
        for (int j = 0; j < numChannels; ++j)
            writeChannel (*preset, state, i, j);
    }
    root.addChildElement (properties);
    writeStaticParameters (root, state);
    return root;
}

juce::XmlElement createCurrentProgramXml (const ProcessorState& state)
{
    const auto& programs = state.getPrograms();
    const int program = programs.getCurrentProgram();
    auto root = createRoot();
    auto* properties = createProperties();
    // With no per-program element in this document, the active channel sits on "Properties"
    // itself. The program's index is not written.
    properties->setAttribute (patch::activeChannelAttr, programs.slot (program).activeChannel.load());
    for (int j = 0; j < numChannels; ++j)
        writeChannel (*properties, state, program, j);
    root.addChildElement (properties);
    writeStaticParameters (root, state);
    return root;
}
} // namespace processor

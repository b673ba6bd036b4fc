/*
 * Fills, copies and names the program slots. The current program index picks a slot, the slot's
 * active channel picks a side, and that side holds the values and texts. initialise must run
 * before the stored settings mean anything, since it gives them their defaults.
 */
#include "processor/ProgramSlot.h"

#include "processor/StoredPath.h"

namespace processor
{
void ChannelState::copyFrom (const ChannelState& other)
{
    // Each value is loaded and stored on its own, so a parameter change arriving during the loop
    // may or may not be included; the copy is not a snapshot of one moment.
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k].store (other.values[k].load());
    texts = other.texts;
}

void ProgramBank::initialise (const std::vector<ParameterEntry>& entries,
                              const std::array<TextParameterEntry, numTextParameters>& textEntries)
{
    currentProgram.store (0);
    for (auto& s : slots)
    {
        s.activeChannel.store (0);
        for (int side = 0; side < numChannels; ++side)
        {
            s.presetPath[(std::size_t) side] = defaultPresetPath;
            auto& setting = s.channel[(std::size_t) side];
            // Values beyond the last record become 0 and surplus records are ignored: with 3
            // records, values[3] onwards are 0.
            for (std::size_t k = 0; k < setting.values.size(); ++k)
                setting.values[k].store (k < entries.size() ? normalisedDefault (entries[k]) : 0.0f);
            for (std::size_t t = 0; t < setting.texts.size(); ++t)
                setting.texts[t] = textEntries[t].defaultText;
        }
    }
}

void ProgramBank::setCurrentProgram (int index) noexcept
{
    // slot() does no range check, so refusing a bad index here keeps currentSlot() inside the
    // array.
    if (isValidProgram (index))
        currentProgram.store (index);
}

void ProgramBank::copyChannel (int sourceChannel, int destinationChannel)
{
    if (! isValidChannel (sourceChannel) || ! isValidChannel (destinationChannel) || sourceChannel == destinationChannel)
        return;
    // The slot is fetched once so that both sides belong to the same program.
    auto& s = currentSlot();
    s.channel[(std::size_t) destinationChannel].copyFrom (s.channel[(std::size_t) sourceChannel]);
}

juce::String ProgramBank::getProgramName (int index) const
{
    if (! isValidProgram (index))
        return {};
    const auto& s = slot (index);
    return programNameFromPresetPath (s.presetPath[(std::size_t) ProgramSlot::activeSideOf (s.activeChannel.load())]);
}

juce::File defaultPresetRoot()
{
    // This builds the path without creating the folders.
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Pravok")
        .getChildFile ("Presets")
        .getChildFile ("BrumvaleVistrel");
}

juce::String programNameFromPresetPath (const juce::String& storedPath)
{
    const auto relative = normaliseStoredPath (storedPath);
    // A refused path such as "../x.pvsp" gives an empty name, just as an empty one does.
    if (! relative.has_value() || relative->isEmpty())
        return {};
    // A stand-in root turns the relative path into a File, whose name rules (a leading dot is
    // part of the name, not an extension) then apply.
    return withoutBidirectionalControls (juce::File ("/" + *relative).getFileNameWithoutExtension());
}
} // namespace processor

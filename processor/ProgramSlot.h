#pragma once

#include "dsp/ThreadHandover.h"
#include "processor/ParameterRecords.h"

#include <array>
#include <vector>

namespace processor
{
constexpr int numPrograms = 12;
constexpr int numChannels = 2; // the A and B settings of a program
constexpr const char* defaultPresetPath = "C2 Heavy Riffing.pvsp";

/** One side (A or B) of a program. The values are written by the parameter listener, which may
    run on the audio thread, so each is a relaxed atomic. The texts are touched only on control
    threads. */
struct ChannelState
{
    std::array<dsp::RelaxedValue<float>, numParameters> values;
    std::array<juce::String, numTextParameters> texts;

    void copyFrom (const ChannelState& other);
};

struct ProgramSlot
{
    dsp::RelaxedValue<int> activeChannel { 0 };       // 0 = A, 1 = B
    std::array<juce::String, numChannels> presetPath; // stored form: relative, "/" separated
    std::array<ChannelState, numChannels> channel;

    ChannelState& activeSetting() noexcept { return channel[(std::size_t) activeSideOf (activeChannel.load())]; }
    const ChannelState& activeSetting() const noexcept
    {
        return channel[(std::size_t) activeSideOf (activeChannel.load())];
    }

    static int activeSideOf (int side) noexcept { return side == 1 ? 1 : 0; }
};

/** The twelve programs and the current program index. */
class ProgramBank
{
public:
    /** [control thread] Every slot and side to the normalised defaults and the default preset
        path, side A active, program 0 current. */
    void initialise (const std::vector<ParameterEntry>& entries,
                     const std::array<TextParameterEntry, numTextParameters>& textEntries);

    static bool isValidProgram (int index) noexcept { return index >= 0 && index < numPrograms; }
    static bool isValidChannel (int side) noexcept { return side == 0 || side == 1; }

    /** index must be valid. */
    ProgramSlot& slot (int index) noexcept { return slots[(std::size_t) index]; }
    const ProgramSlot& slot (int index) const noexcept { return slots[(std::size_t) index]; }

    int getCurrentProgram() const noexcept { return currentProgram.load(); }
    /** Out-of-range indices are ignored. */
    void setCurrentProgram (int index) noexcept;

    ProgramSlot& currentSlot() noexcept { return slot (getCurrentProgram()); }
    const ProgramSlot& currentSlot() const noexcept { return slot (getCurrentProgram()); }

    /** The active side of the current program, where every parameter change is stored. */
    ChannelState& currentSetting() noexcept { return currentSlot().activeSetting(); }
    const ChannelState& currentSetting() const noexcept { return currentSlot().activeSetting(); }

    /** [control thread] In the current program: the values and texts of one side become those of
        the other. Preset paths, the active side and the live parameters are not touched. */
    void copyChannel (int sourceChannel, int destinationChannel);

    /** The preset file's name without extension for the active side of a program; "" for an
        index outside 0..11 or an empty preset path. */
    juce::String getProgramName (int index) const;

private:
    std::array<ProgramSlot, numPrograms> slots;
    dsp::RelaxedValue<int> currentProgram { 0 };
};

/** The folder that stored preset paths are relative to: Documents, "Pravok", "Presets",
    "BrumvaleVistrel". Callers that must run in a test HOME take the root as an argument instead. */
juce::File defaultPresetRoot();

/** The name a stored preset path gives its program: the last component without its extension. */
juce::String programNameFromPresetPath (const juce::String& storedPath);
} // namespace processor

#pragma once

#include "processor/HostState.h"
#include "processor/PatchXmlReader.h"
#include "processor/ProcessorState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace processor_test
{
/** The smallest processor that carries the real parameters and state: its listener stores the
    snapped value in the current setting, the patch actions write through the parameter objects,
    and the state entry points are the real ones. No modules. */
class FakeProcessor final : public juce::AudioProcessor,
                            public juce::AudioProcessorParameter::Listener,
                            public processor::PatchActions
{
public:
    FakeProcessor();
    ~FakeProcessor() override;

    processor::ProcessorState& getState() noexcept { return state; }
    const processor::ProcessorState& getState() const noexcept { return state; }
    juce::RangedAudioParameter& parameter (int index) { return *parameters.objects[(std::size_t) index]; }
    const std::vector<processor::ParameterEntry>& entries() const { return parameters.entries; }

    /** As the editor does: through the parameter object, so the listener stores the value. */
    void setLive (int index, float value) { parameter (index).setValueNotifyingHost (value); }

    /** The full state block, for comparisons. */
    juce::MemoryBlock fullState() const;

    int lastLoadResult = -1;
    int presetLoadsBegun = 0, presetLoadsEnded = 0, programSelections = 0;
    bool appliedOutsideBracket = false;

    // PatchActions
    void beginPresetLoad() override;
    void applyParameterValue (int parameterIndex, float value) override;
    void applyTextParameter (int textIndex, const juce::String& text) override;
    void endPresetLoad() override;
    void selectProgram (int programIndex) override;

    // AudioProcessorParameter::Listener
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    // AudioProcessor
    const juce::String getName() const override { return "Fake"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return processor::numPrograms; }
    int getCurrentProgram() override { return state.getPrograms().getCurrentProgram(); }
    void setCurrentProgram (int index) override { selectProgram (index); }
    const juce::String getProgramName (int index) override { return state.getPrograms().getProgramName (index); }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

private:
    processor::ProcessorParameters parameters;
    processor::ProcessorState state;
    bool inPresetLoad = false;
};
} // namespace processor_test

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace processor
{
class BrumvaleVistrelAudioProcessor;
}

namespace ui
{
/** [message thread] The product's editor for the processor, as the processor's editor factory
    (the plug-in and the standalone program hand it over with setEditorFactory). */
juce::AudioProcessorEditor* createProcessorEditor (processor::BrumvaleVistrelAudioProcessor& p);
} // namespace ui

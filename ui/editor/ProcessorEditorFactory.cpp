/*
 * Creates the plugin's editor for this processor; under JUCE's contract the caller owns the
 * returned object.
 */
#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "ui/editor/BrumvaleVistrelAudioProcessorEditor.h"

namespace processor
{
juce::AudioProcessorEditor* BrumvaleVistrelAudioProcessor::createEditor()
{
    return new ui::BrumvaleVistrelAudioProcessorEditor (*this);
}
} // namespace processor

/*
 * Creates the editor for a processor; it comes from plain `new`, so the caller must take
 * ownership.
 */
#include "ui/editor/ProcessorEditorFactory.h"

#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "ui/editor/BrumvaleVistrelAudioProcessorEditor.h"

namespace ui
{
juce::AudioProcessorEditor* createProcessorEditor (processor::BrumvaleVistrelAudioProcessor& p)
{
    return new BrumvaleVistrelAudioProcessorEditor (p);
}
} // namespace ui

#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "ui/editor/ProcessorEditorFactory.h"

/** The framework's wrappers create the processor here and own it; the plug-in and the standalone
    program show the product's editor. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    processor::BrumvaleVistrelAudioProcessor::setEditorFactory (&ui::createProcessorEditor);
    return new processor::BrumvaleVistrelAudioProcessor();
}

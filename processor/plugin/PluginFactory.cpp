#include "processor/BrumvaleVistrelAudioProcessor.h"

/** The framework's wrappers create the processor here and own it. */
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new processor::BrumvaleVistrelAudioProcessor();
}

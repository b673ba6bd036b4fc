#include "processor/HostState.h"

#include "processor/PatchXmlWriter.h"

namespace processor
{
void writeFullState (const ProcessorState& state, juce::MemoryBlock& destData)
{
    juce::AudioProcessor::copyXmlToBinary (createPatchXml (state, false), destData);
}

void writeCurrentProgramState (const ProcessorState& state, juce::MemoryBlock& destData)
{
    juce::AudioProcessor::copyXmlToBinary (createCurrentProgramXml (state), destData);
}

std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return {};
    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}
} // namespace processor

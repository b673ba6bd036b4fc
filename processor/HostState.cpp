#include "processor/HostState.h"

#include "processor/PatchDocument.h"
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
    // The layout copyXmlToBinary writes: magic number, byte count of the text (both 32-bit
    // little-endian), the UTF-8 text, a terminator. Read here rather than through
    // getXmlFromBinary so that the text passes the checks of parsePatchText.
    constexpr juce::uint32 magicXmlNumber = 0x21324356;
    constexpr int headerBytes = 8;
    if (data == nullptr || sizeInBytes <= headerBytes)
        return {};

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != magicXmlNumber)
        return {};
    // The byte count is a signed 32-bit value, as JUCE's own reader takes it: zero or negative
    // is no document (not "the rest of the block").
    const auto declared = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (declared <= 0)
        return {};
    const auto available = (std::size_t) (sizeInBytes - headerBytes);
    return parsePatchText (bytes + headerBytes, std::min ((std::size_t) declared, available));
}
} // namespace processor

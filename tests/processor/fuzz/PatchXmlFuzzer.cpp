// libFuzzer target over everything that reads a patch document from outside: the host-state
// blocks (full and current program) and preset texts. The first byte picks the reader. After
// each input the slots must still hold values in 0..1, sides 0 or 1 and a program 0..11, and
// the writers must run. processor_tests also runs this entry point over the seeds and the
// inputs in fuzz/regressions.

#include "../FakeProcessor.h"
#include "processor/PatchDocument.h"
#include "processor/PatchXmlWriter.h"

#include <cmath>
#include <cstdint>

namespace
{
void checkInvariants (const processor::ProcessorState& state)
{
    const auto& programs = state.getPrograms();
    if (! processor::ProgramBank::isValidProgram (programs.getCurrentProgram()))
        __builtin_trap();
    for (int i = 0; i < processor::numPrograms; ++i)
    {
        const auto& slot = programs.slot (i);
        if (! processor::ProgramBank::isValidChannel (slot.activeChannel.load()))
            __builtin_trap();
        for (const auto& side : slot.channel)
            for (const auto& value : side.values)
                if (! (value.load() >= 0.0f && value.load() <= 1.0f))
                    __builtin_trap();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > (1u << 24))
        return 0;

    const int mode = data[0] & 3;
    const auto* payload = data + 1;
    const int payloadSize = (int) (size - 1);

    processor_test::FakeProcessor fake;
    auto& state = fake.getState();

    switch (mode)
    {
        case 0: fake.setStateInformation (payload, payloadSize); break;
        case 1: fake.setCurrentProgramStateInformation (payload, payloadSize); break;
        case 2:
        case 3:
        {
            const auto xml = processor::parsePatchText ((const char*) payload, (std::size_t) payloadSize);
            if (mode == 2)
            {
                processor::isPatchModified (xml.get(), state);
                processor::loadPatchXml (xml.get(), true, state, fake);
                processor::isPatchModified (xml.get(), state);
            }
            else
            {
                processor::loadPatchXml (xml.get(), false, state, fake);
            }
            break;
        }
        default: break;
    }

    checkInvariants (state);
    juce::MemoryBlock block;
    fake.getStateInformation (block);
    processor::createPatchXml (state, true);
    return 0;
}

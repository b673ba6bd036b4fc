// Writes the fuzzer's seed corpus into the folder given as the only argument: one input per
// reader, each made by the writers from a state with non-default values.

#include "../FakeProcessor.h"
#include "processor/PatchXmlWriter.h"

#include <iostream>

namespace
{
// The mode byte goes in front of the data because the fuzz target takes its lowest two bits as the
// choice of reader and hands the rest to that reader unchanged.
void writeSeed (const juce::File& folder, const char* name, char mode, const void* data, std::size_t size)
{
    juce::MemoryBlock seed;
    seed.append (&mode, 1);
    seed.append (data, size);
    if (! folder.getChildFile (name).replaceWithData (seed.getData(), seed.getSize()))
        std::cerr << "cannot write " << name << "\n";
}

void writeSeed (const juce::File& folder, const char* name, char mode, const juce::MemoryBlock& block)
{
    writeSeed (folder, name, mode, block.getData(), block.getSize());
}

// Stores the UTF-8 bytes without the terminating zero; the fuzz target passes the text on with an
// explicit length.
void writeSeed (const juce::File& folder, const char* name, char mode, const juce::String& text)
{
    writeSeed (folder, name, mode, text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: patch_fuzz_seeds <folder>\n";
        return 2;
    }
    // getChildFile takes an absolute argument as it is and resolves a relative one against the
    // working directory.
    const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    folder.createDirectory();

    processor_test::FakeProcessor fake;
    using namespace processor;
    auto& state = fake.getState();
    state.getPrograms().setCurrentProgram (3);
    state.getPrograms().slot (3).activeChannel.store (1);
    state.getPrograms().slot (3).presetPath[1] = "Clean/Lead 2.pvsp";
    fake.setLive (param::ampType, 0.0f);
    fake.setLive (param::ampGain, 0.123456f);
    fake.setLive (param::gateOn, 1.0f);
    // The ampersand and angle brackets have to be escaped in XML, so the text seeds can exercise
    // that path too.
    state.storeText (0, "/irs/room & <hall>.wav");
    state.setParameterLocked ("inputChannel", false);

    juce::MemoryBlock block;
    fake.getStateInformation (block);
    // The mode numbers from here on must match the cases of the fuzz target's switch: 0 and 1 take
    // binary blocks, 2 and 3 take XML text.
    writeSeed (folder, "full_state", 0, block);
    fake.getCurrentProgramStateInformation (block);
    writeSeed (folder, "current_program", 1, block);
    writeSeed (folder, "preset", 2, createPatchXml (state, true).toString());
    writeSeed (folder, "full_state_text", 3, createPatchXml (state, false).toString());
    return 0;
}

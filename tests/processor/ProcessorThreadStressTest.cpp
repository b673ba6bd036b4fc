// Four threads on one processor, as a VST3 host drives it: an audio thread that writes
// parameters right before each block, a control thread that changes programs, A/B sides,
// presets and the impulse-response path, a third that gets and sets the state, and the editor's
// and the host's readers of program names and preset paths on a fourth. Run in the
// ThreadSanitizer build (-DBV_SANITIZER=thread) it must report nothing; in every build the
// processor must come out of it consistent and producing finite audio.

#include "processor/PatchXmlWriter.h"
#include "tests/processor/ProcessorFixture.h"
#include "tests/support/Signals.h"

#include <atomic>
#include <random>
#include <thread>

namespace processor_test
{
TEST (ProcessorThreadStressTest, AudioControlAndStateThreadsTogether)
{
    ProcessorHarness h (2, 2, 48000.0, 256, false);
    auto& p = *h.processor;
    const auto preset = [&] {
        juce::MemoryBlock state;
        p.getStateInformation (state);
        return state;
    }();
    const auto presetXml = processor::createPatchXml (p.getState(), true);

    std::atomic<bool> stop { false };
    std::atomic<int> audioBlocks { 0 };
    std::atomic<bool> nonFinite { false };

    std::thread audio ([&] {
        std::mt19937 rng (1);
        std::uniform_int_distribution<int> pick (1, processor::numParameters - 1);
        std::uniform_real_distribution<float> value (0.0f, 1.0f);
        const auto left = test_support::makeNoise (256, 3, 0.3f), right = test_support::makeNoise (256, 4, 0.3f);
        juce::AudioBuffer<float> buffer (2, 256);
        for (int block = 0; block < 600 && ! stop.load(); ++block)
        {
            for (int i = 0; i < 4; ++i)
                h.set (pick (rng), value (rng)); // VST3: automation arrives on the audio thread
            if (block % 50 == 25)
                p.setCurrentProgram ((int) (rng() % 12)); // an automated program change, also there
            buffer.copyFrom (0, 0, left.data(), 256);
            buffer.copyFrom (1, 0, right.data(), 256);
            h.processBlock (buffer);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < 256; ++i)
                    if (! std::isfinite (buffer.getSample (c, i)))
                        nonFinite = true;
            audioBlocks.fetch_add (1);
        }
    });

    std::thread control ([&] {
        std::mt19937 rng (2);
        for (int step = 0; step < 40 && ! stop.load(); ++step)
        {
            switch (step % 4)
            {
                case 0: p.setCurrentProgram ((int) (rng() % 12)); break;
                case 1: p.switchChannelAB ((int) (rng() % 2)); break;
                case 2: p.loadPreset (presetXml); break;
                case 3: p.setTextParameter (0, step % 8 == 3 ? "/nonexistent/ir.wav" : ""); break;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    std::thread host ([&] {
        for (int step = 0; step < 30 && ! stop.load(); ++step)
        {
            juce::MemoryBlock state;
            p.getStateInformation (state);
            if (step % 3 == 0)
                p.setStateInformation (preset.getData(), (int) preset.getSize());
            else
                p.setCurrentProgramStateInformation (state.getData(), (int) state.getSize());
            std::this_thread::sleep_for (std::chrono::milliseconds (3));
        }
    });

    std::atomic<bool> writersDone { false };
    std::atomic<int> emptyNames { 0 };
    std::thread reader ([&] {
        while (! writersDone.load())
        {
            for (int program = 0; program < p.getNumPrograms(); ++program)
                if (p.getProgramName (program).isEmpty())
                    emptyNames.fetch_add (1);
            const auto current = p.getCurrentPresetPath();
            const auto a = p.getPresetPath (0), b = p.getPresetPath (1);
            if (current.isEmpty() && a.isNotEmpty() && b.isNotEmpty())
                emptyNames.fetch_add (1);
        }
    });

    control.join();
    host.join();
    audio.join();
    writersDone = true;
    reader.join();
    p.waitForPendingWork();

    EXPECT_GT (audioBlocks.load(), 0);
    EXPECT_FALSE (nonFinite.load());
    EXPECT_EQ (emptyNames.load(), 0);
    for (int k = 0; k < processor::numParameters; ++k)
    {
        const float v = p.getStoredParameterValue (k);
        EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << p.getParamId (k);
    }
}
} // namespace processor_test

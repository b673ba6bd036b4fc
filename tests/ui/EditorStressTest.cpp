// The editor opened, refreshed and closed again and again while other threads change the whole
// setting: an audio thread processing in real time (and so sending the program changes that reach
// it to the worker), a host thread changing programs and restoring states, a control thread
// switching A/B, loading presets and setting the impulse-response path, and automation of every
// parameter. Run in the ThreadSanitizer build (-DBV_SANITIZER=thread) this is the check that the
// editor reads the texts, paths and settings those threads write only under the processor's lock.

#include "tests/ui/EditorFixture.h"

#include "processor/PatchXmlWriter.h"

#include <atomic>
#include <cstdlib>
#include <random>
#include <thread>

namespace ui::test
{
namespace
{
    /** 40; BV_EDITOR_OPENINGS sets fewer for the sanitizer builds. */
    int openings()
    {
        const char* n = std::getenv ("BV_EDITOR_OPENINGS");
        return n != nullptr && std::atoi (n) > 0 ? std::atoi (n) : 40;
    }
} // namespace

using EditorStressTest = EditorFixture;

TEST_F (EditorStressTest, OpensAndRefreshesWhileProgramsABAndTheIrPathChangeOnOtherThreads)
{
    auto& p = *processor;
    const auto presetXml = processor::createPatchXml (p.getState(), true);
    juce::MemoryBlock state;
    p.setCurrentProgram (3);
    p.switchChannelAB (1);
    p.setCurrentIrPath ("/nowhere/state-b.wav");
    p.getStateInformation (state);
    p.setCurrentProgram (0);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, changes { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        std::mt19937 rng (1);
        for (int b = 0; ! stop.load(); ++b)
        {
            buffer.clear();
            if (b % 7 == 3)
                p.setCurrentProgram ((int) (rng() % 12)); // as a host's automated Program parameter
            {
                const juce::ScopedLock lock (p.getCallbackLock());
                p.processBlock (buffer, midi);
            }
            blocks.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });
    std::thread host ([&] {
        std::mt19937 rng (2);
        for (int i = 0; ! stop.load(); ++i)
        {
            if (i % 5 == 4)
                p.setStateInformation (state.getData(), (int) state.getSize());
            else
                p.setCurrentProgram ((int) (rng() % 12));
            changes.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (3));
        }
    });
    std::thread control ([&] {
        for (int i = 0; ! stop.load(); ++i)
        {
            switch (i % 4)
            {
                case 0: p.switchChannelAB (i % 8 == 0 ? 1 : 0); break;
                case 1: p.setCurrentIrPath ("/nowhere/ir-" + juce::String (i) + ".wav"); break;
                case 2: p.loadPreset (presetXml); break;
                default: p.setCurrentPresetPath ("/nowhere/preset-" + juce::String (i) + ".pvsp"); break;
            }
            changes.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });
    std::thread automation ([&] {
        std::mt19937 rng (3);
        std::uniform_real_distribution<float> value (0.0f, 1.0f);
        while (! stop.load())
        {
            for (int k = 1; k < processor::numParameters; ++k)
                p.parameter (k).setValueNotifyingHost (value (rng));
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    const int count = openings();
    for (int i = 0; i < count; ++i)
    {
        auto& e = openEditor();
        for (int tick = 0; tick < (i % 5 == 0 ? 12 : 4); ++tick)
        {
            e.refresh(); // the editor's timer tick
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
        editor.reset();
    }

    stop = true;
    for (auto* t : { &audio, &host, &control, &automation })
        t->join();
    p.waitForPendingWork();
    EXPECT_GT (blocks.load(), count);
    EXPECT_GT (changes.load(), count);
}
} // namespace ui::test

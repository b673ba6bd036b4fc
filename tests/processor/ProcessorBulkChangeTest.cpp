// Bulk changes on a processor whose audio is running in real time: a program change, an A/B
// switch, a preset load and a state restore. The new setting is in the parameters when the call
// returns; the output fades out of the old setting and into the new one instead of being cut,
// and the calling thread does not wait for the audio callback or the modules' preparation.

#include "processor/PatchXmlWriter.h"
#include "tests/processor/ProcessorFixture.h"
#include "tests/support/Signals.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <thread>

namespace processor_test
{
namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = 128;

    float maxStep (const std::vector<float>& y, std::size_t from, std::size_t to)
    {
        float worst = 0.0f;
        for (std::size_t i = std::max<std::size_t> (from, 1); i < std::min (to, y.size()); ++i)
            worst = std::max (worst, std::fabs (y[i] - y[i - 1]));
        return worst;
    }

    float rms (const std::vector<float>& y, std::size_t from, std::size_t to)
    {
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i)
            sum += (double) y[i] * y[i];
        return (float) std::sqrt (sum / (double) std::max<std::size_t> (1, to - from));
    }

    /** A real-time processor (not offline) with program 0 on model "A", side B of program 0 and
        program 1 on other models and gains, and a preset and a state that select program 1's
        setting. All of it prepared before any audio runs. */
    struct ChangeSetup
    {
        explicit ChangeSetup (bool offline = false) : h (2, 2, rate, block, offline)
        {
            auto& p = *h.processor;
            p.setCurrentProgram (1);
            h.choose (param::ampType, 2);
            h.set (param::ampGain, 0.3f);
            h.set (param::ampMaster, 0.7f);
            presetXml = std::make_unique<juce::XmlElement> (processor::createPatchXml (p.getState(), true));
            p.getStateInformation (stateOnProgram1);

            p.setCurrentProgram (0);
            p.switchChannelAB (1);
            h.choose (param::ampType, 1);
            h.set (param::ampGain, 0.8f);
            p.switchChannelAB (0);
            h.choose (param::ampType, 0);
            p.setCurrentProgram (0);
            p.getStateInformation (stateOnProgram0);
            p.waitForPendingWork();
        }

        ProcessorHarness h;
        std::unique_ptr<juce::XmlElement> presetXml;
        juce::MemoryBlock stateOnProgram0, stateOnProgram1;
    };

    /** The largest step of a setting's own output when the tone starts after silence (a new note;
        the amplifiers' onset is steeper than their steady state) and for 0.3 s on, rendered
        offline by a processor of its own. */
    float onsetStep (const juce::MemoryBlock& saved, bool sideB)
    {
        ProcessorHarness reference (2, 2, rate, block, true);
        reference.processor->setStateInformation (saved.getData(), (int) saved.getSize());
        if (sideB)
            reference.processor->switchChannelAB (1);
        auto input = test_support::makeSine ((int) (0.35 * rate), 220.0, rate, 0.25f);
        std::fill_n (input.begin(), (int) (0.05 * rate), 0.0f);
        const auto out = reference.run ({ input }, block)[0];
        return maxStep (out, 0, out.size());
    }

    struct BulkCase
    {
        const char* name;
        std::function<void (ChangeSetup&)> change;
        int expectedModel; // the model heard once the change has taken effect
        bool toSideB;      // the new setting is side B of program 0, else program 1
    };

    const BulkCase bulkCases[] = {
        { "ProgramChange", [] (ChangeSetup& s) { s.h.processor->setCurrentProgram (1); }, 2, false },
        { "ABSwitch", [] (ChangeSetup& s) { s.h.processor->switchChannelAB (1); }, 1, true },
        { "PresetLoad", [] (ChangeSetup& s) { s.h.processor->loadPreset (*s.presetXml); }, 2, false },
        { "StateRestore",
          [] (ChangeSetup& s) {
              s.h.processor->setStateInformation (s.stateOnProgram1.getData(), (int) s.stateOnProgram1.getSize());
          },
          2,
          false },
    };

    int ampTypeChoice (BrumvaleVistrelAudioProcessor& p)
    {
        return (int) std::lround (p.parameter (param::ampType).getValue() * 2.0f);
    }

    class ProcessorBulkChangeTest : public ::testing::TestWithParam<BulkCase>
    {
    };
} // namespace

// A 220 Hz tone through the default chain, processed at the real-time pace of 48 kHz / 128 on an
// audio thread while the change is made on this thread. Everywhere around the change the output
// moves from one sample to the next by no more than the steady output does before or after it.
TEST_P (ProcessorBulkChangeTest, OutputFadesAcrossTheChange)
{
    ChangeSetup s;
    auto& p = *s.h.processor;
    const int totalBlocks = (int) (0.9 * rate) / block;
    const int changeBlock = (int) (0.3 * rate) / block;
    const auto tone = test_support::makeSine (block * totalBlocks, 220.0, rate, 0.25f);
    std::vector<float> out (tone.size(), 0.0f);
    std::atomic<int> blocksDone { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, block);
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < totalBlocks; ++b)
        {
            std::this_thread::sleep_until (start + std::chrono::microseconds ((long long) (b * block * 1.0e6 / rate)));
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, tone.data() + b * block, block);
            s.h.processBlock (buffer);
            std::copy_n (buffer.getReadPointer (0), block, out.data() + b * block);
            blocksDone.store (b + 1);
        }
    });

    while (blocksDone.load() < changeBlock)
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    const int calledAt = blocksDone.load();
    GetParam().change (s);
    EXPECT_EQ (ampTypeChoice (p), GetParam().expectedModel) << "the new setting is in the parameters at once";
    audio.join();

    // The transition: from the block before the call to 6 ms after the last silent sample
    // (fades of a few milliseconds); the signal's own steps: 100 ms before it, all after it, and
    // those of the new setting starting the tone after silence.
    const auto changeStart = (std::size_t) std::max (0, (calledAt - 1) * block);
    std::size_t transitionEnd = changeStart;
    for (std::size_t i = changeStart; i < out.size(); ++i)
        if (out[i] == 0.0f)
            transitionEnd = i;
    transitionEnd = std::min (out.size(), transitionEnd + (std::size_t) (0.006 * rate));
    const auto steady = (std::size_t) (0.1 * rate);
    ASSERT_LT (transitionEnd + steady, out.size()) << "the change took effect";
    const float before = maxStep (out, changeStart - steady, changeStart);
    const float after = maxStep (out, transitionEnd, out.size());
    const float atChange = maxStep (out, changeStart, transitionEnd + 1);
    ASSERT_GT (rms (out, changeStart - steady, changeStart), 0.01f);
    ASSERT_GT (rms (out, out.size() - steady, out.size()), 0.01f) << "the output came back";
    const float onset = GetParam().toSideB ? onsetStep (s.stateOnProgram0, true) : onsetStep (s.stateOnProgram1, false);
    EXPECT_LE (atChange, std::max ({ before, after, onset }))
        << "steady steps " << before << " before, " << after << " after, " << onset << " at the new setting's onset";
    EXPECT_EQ (p.getCurrentAmpIndex(), GetParam().expectedModel);
}

// The host's audio callback is busy (its lock held, as a long block holds it) right after audio
// ran: the change still returns, with the new setting readable, and the modules take it over once
// blocks are processed again.
TEST_P (ProcessorBulkChangeTest, ReturnsWhileTheAudioCallbackIsBusy)
{
    ChangeSetup s;
    auto& p = *s.h.processor;
    juce::AudioBuffer<float> buffer (2, block);
    auto runBlock = [&] {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, test_support::makeSine (block, 220.0, rate, 0.25f).data(), block);
        s.h.processBlock (buffer);
    };
    for (int b = 0; b < 8; ++b)
        runBlock();

    std::future<int> done;
    {
        const juce::ScopedLock busy (p.getCallbackLock());
        done = std::async (std::launch::async, [&] {
            GetParam().change (s);
            return ampTypeChoice (p);
        });
        EXPECT_EQ (done.wait_for (std::chrono::seconds (3)), std::future_status::ready);
    }
    EXPECT_EQ (done.get(), GetParam().expectedModel);

    for (int b = 0; b < 2000 && p.getCurrentAmpIndex() != GetParam().expectedModel; ++b)
    {
        runBlock();
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    EXPECT_EQ (p.getCurrentAmpIndex(), GetParam().expectedModel);
}

// No audio runs (none yet, or the host released the processor after playing): the call returns
// with the new setting in the parameters, but the synchronisation (the models' activation among
// it) is not made on the calling thread: it runs on the worker, processing stays suspended (silent
// blocks) until it is done, and the next block fades the new setting in. Once faded in, the
// output is exactly that of an offline render of the same change.
TEST_P (ProcessorBulkChangeTest, WithoutAudioTheChangeReturnsAndTheWorkerSynchronises)
{
    for (const bool playedBefore : { false, true })
    {
        ChangeSetup realtime, offline (true);
        if (playedBefore)
        {
            // On a thread of its own, as a host's audio thread.
            std::thread audio ([&] {
                for (auto* setup : { &realtime, &offline })
                    setup->h.run ({ test_support::makeSine (block * 8, 220.0, rate, 0.25f) }, block);
            });
            audio.join();
            realtime.h.processor->releaseResources();
        }

        // Every synchronisation of the change reports its thread; one off this thread waits
        // until the test lets it go.
        std::promise<void> release;
        std::shared_future<void> released (release.get_future());
        std::atomic<int> onCaller { 0 }, elsewhere { 0 };
        const auto caller = std::this_thread::get_id();
        auto& p = *realtime.h.processor;
        p.setSynchronisationObserver ([&] {
            if (std::this_thread::get_id() == caller)
                ++onCaller;
            else
            {
                ++elsewhere;
                released.wait();
            }
        });

        GetParam().change (realtime);
        EXPECT_EQ (onCaller.load(), 0) << "the synchronisation ran on the calling thread"
                                       << (playedBefore ? ", after playing" : "");
        EXPECT_EQ (ampTypeChoice (p), GetParam().expectedModel) << "the parameters are read at return";

        // While the worker's synchronisation is held, blocks are silent.
        const auto tone = test_support::makeSine ((int) (0.05 * rate), 220.0, rate, 0.25f);
        const auto held = realtime.h.run ({ std::vector<float> (tone.begin(), tone.begin() + 4 * block) }, block)[0];
        EXPECT_TRUE (std::all_of (held.begin(), held.end(), [] (float v) { return v == 0.0f; }));
        release.set_value();
        p.waitForPendingWork();
        p.setSynchronisationObserver ({});
        EXPECT_GE (elsewhere.load(), 1);

        // The next block fades in over 5 ms with a raised cosine: gain (1 - cos (pi k / L)) / 2 at
        // its k-th sample, k = 1 ... L, L = 240 at 48 kHz.
        GetParam().change (offline);
        const auto got = realtime.h.run ({ tone }, block)[0];
        const auto expected = offline.h.run ({ tone }, block)[0];
        const int fadeLength = (int) std::lround (0.005 * rate);
        for (std::size_t i = 0; i < got.size(); ++i)
        {
            const double k = (double) std::min ((int) i + 1, fadeLength);
            const double gain = 0.5 - 0.5 * std::cos (M_PI * k / (double) fadeLength);
            ASSERT_NEAR (got[i], gain * expected[i], 1.0e-6) << "sample " << i << (playedBefore ? ", after playing" : "");
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Changes, ProcessorBulkChangeTest, ::testing::ValuesIn (bulkCases),
                          [] (const ::testing::TestParamInfo<BulkCase>& row) { return std::string (row.param.name); });
} // namespace processor_test

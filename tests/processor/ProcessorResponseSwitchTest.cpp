// Switches of the cabinet and of the impulse-response loader while a signal plays through the
// default chain: phase, microphone on/off, cabinet and microphone type, stance, position, stereo,
// and loading, replacing and unloading a response file. Each switch must reach the output without
// a click: around the change, the output's largest sample-to-sample step is at most 1.2 x the
// largest step that the same signal takes over the same stretch with the old setting or with the
// new one held throughout (renders of their own, without a switch). Offline, in real time with
// the heavy work on the worker finished one block after the change, and (for a few switches) with
// the audio paced by the clock while the switch is made on another thread; at 44.1 and 96 kHz, on
// a 220 Hz tone and a plucked string.

#include "tests/processor/ProcessorFixture.h"
#include "tests/support/GoldenProfile.h"
#include "tests/support/RowName.h"
#include "tests/support/Signals.h"
#include "tests/support/WavFixture.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>

namespace processor_test
{
namespace
{
    constexpr int block = 128;
    constexpr double changeSeconds = 0.2;
    constexpr double totalSeconds = 0.6;
    constexpr float allowedRatio = 1.2f;

    /** Response files for the loader, written once per test into a folder of their own: two
        cabinet-like responses (decaying noise with the peak early), a two-channel one, and one
        with its peak late (at sample 1500) and inverted, which no direct head can cover. */
    struct ResponseFiles
    {
        ResponseFiles()
        {
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("bv_switch_" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
            folder.createDirectory();
            first = write ("ir1.wav", { response (3000, 11, 30, 0.9f, 700.0) }, 48000);
            second = write ("ir2.wav", { response (3000, 12, 50, -0.8f, 300.0) }, 48000);
            stereo = write ("ir-stereo.wav", { response (3000, 13, 20, 0.9f, 500.0), response (3000, 14, 60, 0.7f, 900.0) },
                            48000);
            late = write ("ir-late.wav", { response (4000, 15, 1500, -1.0f, 400.0) }, 48000);
        }
        ~ResponseFiles() { folder.deleteRecursively(); }

        static std::vector<float> response (int length, std::uint32_t seed, int peakAt, float peak, double decay)
        {
            auto x = test_support::makeNoise (length, seed, 0.3f);
            for (int i = 0; i < length; ++i)
                x[(std::size_t) i] *= (float) std::exp (-std::fabs ((double) (i - peakAt)) / decay);
            x[(std::size_t) peakAt] = peak;
            return x;
        }

        juce::String write (const char* name, const std::vector<std::vector<float>>& channels, std::uint32_t rate) const
        {
            std::vector<float> interleaved;
            for (std::size_t i = 0; i < channels[0].size(); ++i)
                for (const auto& c : channels)
                    interleaved.push_back (c[i]);
            const auto file = folder.getChildFile (name);
            EXPECT_TRUE (test_support::writeFile (file, test_support::makeFloatWav (interleaved, (int) channels.size(), rate)));
            return file.getFullPathName();
        }

        juce::File folder;
        juce::String first, second, stereo, late;
    };

    using Action = std::function<void (ProcessorHarness&, const ResponseFiles&)>;

    struct SwitchCase
    {
        const char* name;
        Action setUp;  // the old setting, from the default
        Action change; // the switch
    };

    Action none()
    {
        return [] (ProcessorHarness&, const ResponseFiles&) {};
    }
    Action on (int index, bool value)
    {
        return [=] (ProcessorHarness& h, const ResponseFiles&) { h.setOn (index, value); };
    }
    Action both (Action a, Action b)
    {
        return [=] (ProcessorHarness& h, const ResponseFiles& f) {
            a (h, f);
            b (h, f);
        };
    }
    Action choose (int index, int choice)
    {
        return [=] (ProcessorHarness& h, const ResponseFiles&) { h.choose (index, choice); };
    }
    Action value (int index, float v)
    {
        return [=] (ProcessorHarness& h, const ResponseFiles&) { h.set (index, v); };
    }
    Action path (juce::String ResponseFiles::*file)
    {
        return [=] (ProcessorHarness& h, const ResponseFiles& f) { h.processor->setCurrentIrPath (f.*file); };
    }
    Action noPath()
    {
        return [] (ProcessorHarness& h, const ResponseFiles&) { h.processor->setCurrentIrPath ({}); };
    }

    // The default setting: stereo cabinet, A on cabinet 2 with microphone 0 straight, B on
    // cabinet 4 ("Heavy Duty") with microphone 1 angled, no response file.
    const SwitchCase switchCases[] = {
        { "PhaseA", none(), on (param::micPhaseOnA, true) },
        { "PhaseB", none(), on (param::micPhaseOnB, true) },
        { "PhaseAInMono", on (param::stereoCabIrOn, false), on (param::micPhaseOnA, true) },
        { "MicrophoneAOff", none(), on (param::cabOnA, false) },
        { "MicrophoneBOff", none(), on (param::cabOnB, false) },
        { "MicrophoneAOn", on (param::cabOnA, false), on (param::cabOnA, true) },
        { "LastMicrophoneOff", on (param::cabOnA, false), on (param::cabOnB, false) },
        { "FirstMicrophoneOn", both (on (param::cabOnA, false), on (param::cabOnB, false)), on (param::cabOnB, true) },
        { "CabinetA2To0", none(), choose (param::cabTypeA, 0) },
        { "CabinetA2To3", none(), choose (param::cabTypeA, 3) },
        { "CabinetB4To0", none(), choose (param::cabTypeB, 0) },
        { "CabinetB4To1", none(), choose (param::cabTypeB, 1) },
        { "MicrophoneA0To5", none(), choose (param::micTypeA, 5) },
        { "MicrophoneB1To3", none(), choose (param::micTypeB, 3) },
        { "AngledA", none(), on (param::micAngledOnA, true) },
        { "StraightB", none(), on (param::micAngledOnB, false) },
        { "AxisAToEdge", none(), value (param::micAxisA, 1.0f) },
        { "DistanceBFar", none(), value (param::micDistanceB, 1.0f) },
        { "StereoOff", none(), on (param::stereoCabIrOn, false) },
        { "StereoOn", on (param::stereoCabIrOn, false), on (param::stereoCabIrOn, true) },
        { "ResponseLoad", none(), path (&ResponseFiles::first) },
        { "ResponseSwitch", path (&ResponseFiles::first), path (&ResponseFiles::second) },
        { "ResponseUnload", path (&ResponseFiles::second), noPath() },
        { "ResponseToStereo", path (&ResponseFiles::first), path (&ResponseFiles::stereo) },
        { "ResponseToMonoInMono", both (on (param::stereoCabIrOn, false), path (&ResponseFiles::stereo)),
          path (&ResponseFiles::first) },
        { "ResponseLoadLatePeak", none(), path (&ResponseFiles::late) },
        { "ResponseToLatePeak", path (&ResponseFiles::first), path (&ResponseFiles::late) },
        { "ResponseResampleOn", path (&ResponseFiles::first), on (param::autoIrResampleOn, true) },
    };

    enum class Signal
    {
        Tone,
        PluckedString
    };

    struct Row
    {
        SwitchCase switchCase;
        double rate;
        Signal signal;
        std::string name;
    };

    void PrintTo (const Row& row, std::ostream* os) { *os << row.name; }

    std::vector<Row> rows()
    {
        std::vector<Row> r;
        for (const auto& c : switchCases)
            for (double rate : { 44100.0, 96000.0 })
                for (Signal s : { Signal::Tone, Signal::PluckedString })
                    r.push_back ({ c, rate, s,
                                   std::string (c.name) + "_" + std::to_string ((int) rate) + "Hz_"
                                       + (s == Signal::Tone ? "Tone" : "PluckedString") });
        return r;
    }

    std::vector<float> inputSignal (Signal s, double rate)
    {
        const int length = (int) (totalSeconds * rate);
        if (s == Signal::Tone)
            return test_support::makeSine (length, 220.0, rate, 0.1f); // -20 dBFS
        return test_support::makePluckedString (rate, totalSeconds, { { 0.0, 110.0 }, { 0.0, 164.8 } }, 0.25f, 7u);
    }

    float maxStep (const std::vector<std::vector<float>>& y, std::size_t from, std::size_t to)
    {
        float worst = 0.0f;
        for (const auto& channel : y)
            for (std::size_t i = std::max<std::size_t> (from, 1); i < std::min (to, channel.size()); ++i)
                worst = std::max (worst, std::fabs (channel[i] - channel[i - 1]));
        return worst;
    }

    double rmsDifference (const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b,
                          std::size_t from, std::size_t to)
    {
        double sum = 0.0;
        for (std::size_t c = 0; c < a.size(); ++c)
            for (std::size_t i = from; i < to; ++i)
                sum += ((double) a[c][i] - b[c][i]) * ((double) a[c][i] - b[c][i]);
        return std::sqrt (sum / (double) (a.size() * (to - from)));
    }

    enum class Mode
    {
        Offline,
        RealTime
    };

    /** The input through a processor on the old setting; with `switchAt` >= 0 the switch is made
        before that block, otherwise `withChange` decides whether the new setting is held
        throughout (made before the processor is prepared again, so the first block sounds it). */
    std::vector<std::vector<float>> render (const Row& row, const ResponseFiles& files, Mode mode, int switchAt,
                                            bool withChange)
    {
        ProcessorHarness h (2, 2, row.rate, block, mode == Mode::Offline);
        row.switchCase.setUp (h, files);
        if (switchAt < 0 && withChange)
            row.switchCase.change (h, files);
        h.prepare (row.rate, block);
        h.processor->waitForPendingWork();

        const auto input = inputSignal (row.signal, row.rate);
        const int length = (int) input.size();
        std::vector<std::vector<float>> out (2, std::vector<float> ((std::size_t) length));
        juce::AudioBuffer<float> buffer (2, block);
        for (int b = 0; b * block < length; ++b)
        {
            const int offset = b * block;
            const int n = std::min (block, length - offset);
            if (b == switchAt)
                row.switchCase.change (h, files);
            buffer.setSize (2, n, false, false, true);
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, input.data() + offset, n);
            h.processBlock (buffer);
            // In real time the worker builds what the switch asked for while the next block is
            // due; here it is done by then, so the new response arrives one block later.
            if (b == switchAt && mode == Mode::RealTime)
                h.processor->waitForPendingWork();
            for (int c = 0; c < 2; ++c)
                std::copy_n (buffer.getReadPointer (c), n, out[(std::size_t) c].data() + offset);
        }
        h.processor->waitForPendingWork();
        return out;
    }

    class ProcessorResponseSwitchTest : public ::testing::TestWithParam<Row>
    {
    };
} // namespace

TEST_P (ProcessorResponseSwitchTest, SwitchReachesTheOutputWithoutAClick)
{
    const Row& row = GetParam();
    const ResponseFiles files;
    const int switchBlock = (int) (changeSeconds * row.rate) / block;
    const auto from = (std::size_t) ((switchBlock - 1) * block);
    const auto to = (std::size_t) (totalSeconds * row.rate);
    const auto settled = to - (std::size_t) (0.05 * row.rate);

    const auto oldSetting = render (row, files, Mode::Offline, -1, false);
    const auto newSetting = render (row, files, Mode::Offline, -1, true);
    const float own = std::max (maxStep (oldSetting, from, to), maxStep (newSetting, from, to));
    const float ownBefore = maxStep (oldSetting, from - (std::size_t) (0.1 * row.rate), from);
    ASSERT_GT (own, 0.0f);
    const double settingsDiffer = rmsDifference (oldSetting, newSetting, settled, to);

    for (Mode mode : { Mode::Offline, Mode::RealTime })
    {
        const char* modeName = mode == Mode::Offline ? "offline" : "real time";
        const auto switched = render (row, files, mode, switchBlock, false);
        const float atSwitch = maxStep (switched, from, to);
        EXPECT_LE (atSwitch, allowedRatio * own)
            << modeName << ": step " << atSwitch << " = " << atSwitch / own << " x the signal's own " << own
            << " (" << atSwitch / ownBefore << " x the largest step before the switch)";
        // The switch took effect: at the end the output is the new setting's.
        EXPECT_LE (rmsDifference (switched, newSetting, settled, to), 0.1 * settingsDiffer + 1.0e-6)
            << modeName << ": the switch did not arrive";
        std::printf ("[ ratio ] %s %s: %.3f of the own step (%.3f of the step before)\n", row.name.c_str(), modeName,
                     (double) (atSwitch / own), (double) (atSwitch / ownBefore));
    }
}

// The same with the audio paced by the clock on a thread of its own (one 128-sample block per
// block period) and the switch made on this thread while it plays, as the editor makes it: the
// new response arrives whenever the worker has built it.
class ProcessorPacedResponseSwitchTest : public ::testing::TestWithParam<Row>
{
};

TEST_P (ProcessorPacedResponseSwitchTest, SwitchReachesTheOutputWithoutAClick)
{
    const Row& row = GetParam();
    const ResponseFiles files;
    const int switchBlock = (int) (changeSeconds * row.rate) / block;
    const auto input = inputSignal (row.signal, row.rate);
    const int blocks = (int) input.size() / block;

    ProcessorHarness h (2, 2, row.rate, block, false);
    row.switchCase.setUp (h, files);
    h.prepare (row.rate, block);
    h.processor->waitForPendingWork();
    std::vector<std::vector<float>> out (2, std::vector<float> ((std::size_t) (blocks * block)));
    std::atomic<int> blocksDone { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, block);
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < blocks; ++b)
        {
            std::this_thread::sleep_until (start + std::chrono::microseconds ((long long) (b * block * 1.0e6 / row.rate)));
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, input.data() + b * block, block);
            h.processBlock (buffer);
            for (int c = 0; c < 2; ++c)
                std::copy_n (buffer.getReadPointer (c), block, out[(std::size_t) c].data() + b * block);
            blocksDone.store (b + 1);
        }
    });
    while (blocksDone.load() < switchBlock)
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    const int calledAt = blocksDone.load();
    row.switchCase.change (h, files);
    audio.join();
    h.processor->waitForPendingWork();

    const auto from = (std::size_t) ((calledAt - 1) * block);
    const auto to = out[0].size();
    const auto oldSetting = render (row, files, Mode::Offline, -1, false);
    const auto newSetting = render (row, files, Mode::Offline, -1, true);
    const float own = std::max (maxStep (oldSetting, from, to), maxStep (newSetting, from, to));
    const float atSwitch = maxStep (out, from, to);
    EXPECT_LE (atSwitch, allowedRatio * own) << atSwitch / own << " x the signal's own step " << own;
    const auto settled = to - (std::size_t) (0.05 * row.rate);
    EXPECT_LE (rmsDifference (out, newSetting, settled, to), 0.1 * rmsDifference (oldSetting, newSetting, settled, to) + 1.0e-6)
        << "the switch did not arrive";
}

const SwitchCase pacedSwitchCases[] = {
    { "PhaseA", none(), on (param::micPhaseOnA, true) },
    { "CabinetB4To0", none(), choose (param::cabTypeB, 0) },
    { "StereoOff", none(), on (param::stereoCabIrOn, false) },
    { "ResponseSwitch", path (&ResponseFiles::first), path (&ResponseFiles::second) },
    { "ResponseToMonoInMono", both (on (param::stereoCabIrOn, false), path (&ResponseFiles::stereo)),
      path (&ResponseFiles::first) },
};

std::vector<Row> pacedRows()
{
    std::vector<Row> r;
    for (const auto& c : pacedSwitchCases)
        for (double rate : { 44100.0, 96000.0 })
            for (Signal sig : { Signal::Tone, Signal::PluckedString })
                r.push_back ({ c, rate, sig,
                               std::string (c.name) + "_" + std::to_string ((int) rate) + "Hz_"
                                   + (sig == Signal::Tone ? "Tone" : "PluckedString") });
    return r;
}

INSTANTIATE_TEST_SUITE_P (Switches, ProcessorPacedResponseSwitchTest, ::testing::ValuesIn (pacedRows()),
                          test_support::rowName);

INSTANTIATE_TEST_SUITE_P (Switches, ProcessorResponseSwitchTest, ::testing::ValuesIn (rows()),
                          test_support::rowName);
} // namespace processor_test

#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "processor/HostState.h"
#include "processor/PatchXmlWriter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Bulk changes while audio runs: an audio thread processes a 220 Hz tone at the real-time pace of
// 48 kHz / 128-sample blocks (stereo, default chain) and the benchmark thread makes the change
// (program change, A/B switch, preset load, state restore) every 150 ms, alternating between two
// settings on different amplifier models. Counters:
// - callMedianMs, callWorstMs: how long the calling thread is held by the change;
// - stepRatio: the largest sample-to-sample step of the output from the change to 6 ms after its
//   last silent sample, divided by the signal's own largest step: that of the output after the
//   transition, or of either setting starting the tone after silence (offline; the amplifiers'
//   onset is up to 1.4 times steeper than their steady state); 1.0 or less means no step beyond
//   the signal's own;
// - silentBlocks: blocks per change whose output is entirely zero (worst change).
//
// Measured on the 15-core build machine (three runs each). Before, the changes suspended
// processing and synchronised on the caller: call median / worst 4.1-5.2 / 7.7-12.3 ms (program
// change), 3.6-4.4 / 3.7-9.5 ms (A/B), 4.4-5.0 / 7.0-11.9 ms (preset load), 7.2-7.6 / 11.2-12.3 ms
// (state restore); step ratio 1.2-5.7 (the output cut to zero and back within one sample); 2-5
// silent blocks. Now: 0.05-0.06 / 0.07-0.11 ms, 0.05-0.07 / 0.07-0.14 ms, 0.14-0.16 / 0.18-0.26 ms,
// 1.7-2.9 / 2.8-3.9 ms (the state restore parses the XML); step ratio 0.87-1.0006; 2-4 silent
// blocks between the 5 ms fades while the worker synchronises the modules.
namespace
{
using Clock = std::chrono::steady_clock;
constexpr double rate = 48000.0;
constexpr int block = 128;
namespace param = processor::param;

enum Change : int
{
    programChange,
    abSwitch,
    presetLoad,
    stateRestore
};

class Rig
{
public:
    explicit Rig (bool audioRuns = true)
    {
        juce::AudioProcessor::BusesLayout stereo;
        stereo.inputBuses.add (juce::AudioChannelSet::stereo());
        stereo.outputBuses.add (juce::AudioChannelSet::stereo());
        p.setBusesLayout (stereo);
        p.setRateAndBufferSizeDetails (rate, block);
        p.prepareToPlay (rate, block);
        auto set = [&] (int index, float v) { p.parameter (index).setValueNotifyingHost (v); };
        // Program 1 and side B of program 0 on other models and gains; presets and states for
        // both settings.
        p.setCurrentProgram (1);
        set (param::ampType, 1.0f);
        set (param::ampGain, 0.3f);
        presets[1] = std::make_unique<juce::XmlElement> (processor::createPatchXml (p.getState(), true));
        p.getStateInformation (states[1]);
        p.setCurrentProgram (0);
        p.switchChannelAB (1);
        set (param::ampType, 0.5f);
        set (param::ampGain, 0.8f);
        p.switchChannelAB (0);
        set (param::ampType, 0.0f);
        presets[0] = std::make_unique<juce::XmlElement> (processor::createPatchXml (p.getState(), true));
        p.getStateInformation (states[0]);
        p.waitForPendingWork();
        if (audioRuns)
            audio = std::thread ([this] { audioLoop(); });
    }

    ~Rig()
    {
        stop = true;
        if (audio.joinable())
            audio.join();
    }

    void waitForPendingWork() { p.waitForPendingWork(); }

    void change (Change kind, int side)
    {
        switch (kind)
        {
            case programChange: p.setCurrentProgram (side); break;
            case abSwitch: p.switchChannelAB (side); break;
            case presetLoad: p.loadPreset (*presets[side]); break;
            case stateRestore: p.setStateInformation (states[side].getData(), (int) states[side].getSize()); break;
        }
    }

    const juce::MemoryBlock& stateOf (int side) const { return states[side]; }

    /** Output recorded since the last call. */
    std::vector<float> take()
    {
        std::lock_guard<std::mutex> lock (recordMutex);
        auto out = std::move (recorded);
        recorded.clear();
        return out;
    }

private:
    void audioLoop()
    {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        std::vector<float> chunk ((std::size_t) block);
        const auto start = Clock::now();
        for (long long b = 0; ! stop.load(); ++b)
        {
            std::this_thread::sleep_until (start + std::chrono::microseconds ((long long) ((double) b * block * 1.0e6 / rate)));
            for (int i = 0; i < block; ++i)
            {
                const float x = 0.25f * (float) std::sin (2.0 * M_PI * 220.0 * (double) phase++ / rate);
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }
            {
                const juce::ScopedLock lock (p.getCallbackLock());
                if (p.isSuspended())
                    buffer.clear();
                else
                    p.processBlock (buffer, midi);
            }
            std::lock_guard<std::mutex> lock (recordMutex);
            recorded.insert (recorded.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        }
    }

    processor::BrumvaleVistrelAudioProcessor p;
    std::unique_ptr<juce::XmlElement> presets[2];
    juce::MemoryBlock states[2];
    std::atomic<bool> stop { false };
    std::thread audio;
    long long phase = 0;
    std::mutex recordMutex;
    std::vector<float> recorded;
};

float maxStep (const std::vector<float>& y, std::size_t from, std::size_t to)
{
    float worst = 0.0f;
    for (std::size_t i = std::max<std::size_t> (from, 1); i < std::min (to, y.size()); ++i)
        worst = std::max (worst, std::fabs (y[i] - y[i - 1]));
    return worst;
}

/** The largest step of a setting's own output when the tone starts after silence (a fresh note:
    the amplifiers' onset is steeper than their steady state) and while it lasts, offline. */
float ownStepOfSetting (const juce::MemoryBlock& saved, bool sideB)
{
    processor::BrumvaleVistrelAudioProcessor p;
    juce::AudioProcessor::BusesLayout stereo;
    stereo.inputBuses.add (juce::AudioChannelSet::stereo());
    stereo.outputBuses.add (juce::AudioChannelSet::stereo());
    p.setBusesLayout (stereo);
    p.setNonRealtime (true);
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);
    p.setStateInformation (saved.getData(), (int) saved.getSize());
    if (sideB)
        p.switchChannelAB (1);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    for (int b = 0; b < 50; ++b)
    {
        buffer.clear();
        p.processBlock (buffer, midi);
    }
    std::vector<float> y;
    for (long long b = 0, phase = 0; b < (long long) (0.5 * rate) / block; ++b)
    {
        for (int i = 0; i < block; ++i)
        {
            const float x = 0.25f * (float) std::sin (2.0 * M_PI * 220.0 * (double) phase++ / rate);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }
        p.processBlock (buffer, midi);
        y.insert (y.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
    }
    float worst = 0.0f;
    for (std::size_t i = 1; i < y.size(); ++i)
        worst = std::max (worst, std::fabs (y[i] - y[i - 1]));
    return worst;
}

void BM_BulkChangeWhileAudioRuns (benchmark::State& state)
{
    const auto kind = (Change) state.range (0);
    Rig rig;
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    std::vector<double> calls;
    float ownStep = 0.0f, worstStep = 0.0f;
    int worstSilent = 0;
    int side = 1;
    rig.take();
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        rig.change (kind, side);
        const double seconds = std::chrono::duration<double> (Clock::now() - t0).count();
        state.SetIterationTime (seconds);
        calls.push_back (seconds * 1000.0);
        std::this_thread::sleep_for (std::chrono::milliseconds (150));

        // The transition ends 6 ms after the last silent sample (the fades are 5 ms); from there
        // on the output is the new setting's own signal, its start included.
        const auto y = rig.take();
        std::size_t transitionEnd = 0;
        for (std::size_t i = 0; i < y.size(); ++i)
            if (y[i] == 0.0f)
                transitionEnd = i;
        transitionEnd = std::min (y.size(), transitionEnd + (std::size_t) (0.006 * rate));
        ownStep = std::max (ownStep, maxStep (y, transitionEnd, y.size()));
        worstStep = std::max (worstStep, maxStep (y, 0, transitionEnd + 1));
        int silent = 0;
        for (std::size_t b = 0; b + block <= y.size(); b += block)
            if (std::all_of (y.begin() + (long) b, y.begin() + (long) (b + block), [] (float v) { return v == 0.0f; }))
                ++silent;
        worstSilent = std::max (worstSilent, silent);
        side = 1 - side;
    }
    if (kind == abSwitch)
        ownStep = std::max ({ ownStep, ownStepOfSetting (rig.stateOf (0), false), ownStepOfSetting (rig.stateOf (0), true) });
    else
        ownStep = std::max ({ ownStep, ownStepOfSetting (rig.stateOf (0), false), ownStepOfSetting (rig.stateOf (1), false) });
    std::sort (calls.begin(), calls.end());
    state.counters["callMedianMs"] = calls[calls.size() / 2];
    state.counters["callWorstMs"] = calls.back();
    state.counters["stepRatio"] = ownStep > 0.0f ? worstStep / ownStep : 0.0f;
    state.counters["silentBlocks"] = worstSilent;
}
} // namespace

// Bulk changes with no audio running (a host that changes programs before it starts processing,
// or after it stopped, as pluginval's tests do), one after another as fast as the calls return.
// Counters: callMedianMs, callWorstMs: how long the calling thread is held by one change;
// completionMedianMs: from the call to the end of its synchronisation (on the worker), measured
// in separate rounds that wait for it after each change.
//
// Measured on the 15-core build machine (two paired runs, 500 changes each). Before, the change
// synchronised on the caller, the models' activation included: call median / worst 2.7-3.4 /
// 3.3-5.4 ms (program change), 3.3-3.4 / 4.6-6.6 ms (A/B), 3.3-3.7 / 6.0-6.7 ms (preset load),
// 4.0-5.2 / 4.9-8.0 ms (state restore). Now the worker synchronises: 0.002 / 0.03-0.05 ms,
// 0.002 / 0.01-0.04 ms, 0.01-0.02 / 0.12-0.31 ms, 1.1-2.0 / 1.3-2.6 ms (the state restore parses
// the XML: BM_StateBlockParse, 0.77 ms of its 1.1 ms in a quieter run); the synchronisation
// itself is done 2.5-4.4 ms after the call, as before.
void BM_BulkChangeWithoutAudio (benchmark::State& state)
{
    const auto kind = (Change) state.range (0);
    Rig rig (false);
    std::vector<double> calls, completions;
    int side = 1;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        rig.change (kind, side);
        const double seconds = std::chrono::duration<double> (Clock::now() - t0).count();
        state.SetIterationTime (seconds);
        calls.push_back (seconds * 1000.0);
        side = 1 - side;
    }
    rig.waitForPendingWork();
    for (int round = 0; round < 20; ++round)
    {
        const auto t0 = Clock::now();
        rig.change (kind, side);
        rig.waitForPendingWork();
        completions.push_back (std::chrono::duration<double> (Clock::now() - t0).count() * 1000.0);
        side = 1 - side;
    }
    std::sort (calls.begin(), calls.end());
    std::sort (completions.begin(), completions.end());
    state.counters["callMedianMs"] = calls[calls.size() / 2];
    state.counters["callWorstMs"] = calls.back();
    state.counters["completionMedianMs"] = completions[completions.size() / 2];
}

/** The state restore's own parsing: the state block to its document, as setStateInformation
    begins; the rest of that call is what the restore holds its caller for. */
void BM_StateBlockParse (benchmark::State& state)
{
    Rig rig (false);
    const auto& block = rig.stateOf (1);
    for (auto _ : state)
        benchmark::DoNotOptimize (processor::parseStateBlock (block.getData(), (int) block.getSize()));
}
BENCHMARK (BM_StateBlockParse)->Unit (benchmark::kMillisecond);

BENCHMARK (BM_BulkChangeWithoutAudio)
    ->ArgName ("change")
    ->Arg (programChange)
    ->Arg (abSwitch)
    ->Arg (presetLoad)
    ->Arg (stateRestore)
    ->UseManualTime()
    ->Iterations (500)
    ->Unit (benchmark::kMillisecond);

BENCHMARK (BM_BulkChangeWhileAudioRuns)
    ->ArgName ("change")
    ->Arg (programChange)
    ->Arg (abSwitch)
    ->Arg (presetLoad)
    ->Arg (stateRestore)
    ->UseManualTime()
    ->Iterations (20)
    ->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();

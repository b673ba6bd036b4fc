// The editor's costs: opening it (construction and the first refresh), a timer tick with nothing
// raised, a full refresh, and the memory an open editor holds. An open, idle editor ticks 20 times
// a second, so its share of one core is 20 x the idle tick (plus the meter's own repaint, timed
// separately).
//
// Measured on the shared build machine (load average about 30, Release, 26 Dec 2026):
//   OpenEditor 2.7 to 9 ms per open in a warm process (0.9 to 1.4 ms CPU), the first open of a
//   process 157 ms wall / 119 ms CPU (fonts and the first decode of the pictures);
//   IdleTick 0.018 us (0.00004 % of a core at 20 ticks a second); FullRefresh 14.5 us;
//   MeterRepaint (the meter's own 43 x 12 area) 10 us; an open, painted editor 34 MB resident
//   in a fresh process, two microphone strips of 8.5 MB each included.
//
// Microphone pictures (5 Jan 2027, load 18-24, paired runs of the same benchmark on the build
// before the change and after, three pairs): a microphone change on one pad, first use,
// 29-32 ms -> 1.2-1.3 ms of the message thread (one frame of 325 x 197 decoded in place of the
// whole 33-frame strip); one editor stepped through all 28 pictures: private memory 30 -> 278 MB
// before, 30 -> 46 MB after; 5.6 s after it closed 20.6-248 MB of it still held before, 0.45 MB
// after (plus 7-8 MB of the program's own file pages, the embedded pictures read, which the
// system may drop); OpenEditor 2.8-3.0 -> 2.4-2.6 ms CPU.

#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "ui/editor/BrumvaleVistrelAudioProcessorEditor.h"
#include "ui/pictures/Pictures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

namespace juce
{
// JUCE's own dispatch step (juce_linux_Messaging.cpp); the build has no modal loops.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
/** Runs the message queue for the given time, as the program's loop would. */
void runMessageLoop (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** Drops every decoded picture nobody holds, as a long pause between changes would. */
void forgetDecodedPictures() { ui::pictures::releaseUnusedPictures(); }

processor::BrumvaleVistrelAudioProcessor& sharedProcessor()
{
    static auto p = [] {
        auto proc = std::make_unique<processor::BrumvaleVistrelAudioProcessor>();
        proc->setPlayConfigDetails (2, 2, 48000.0, 512);
        proc->prepareToPlay (48000.0, 512);
        proc->waitForPendingWork();
        return proc;
    }();
    return *p;
}

ui::EditorEnvironment benchEnvironment()
{
    static const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("bv-editor-bench");
    return { { root.getChildFile ("Documents"), root.getChildFile ("common") }, [] (const juce::URL&, ui::ExternalOpener::Done) {} };
}

/** One figure of /proc/self/status in bytes ("RssAnon:" the private memory, "RssFile:" pages of
    mapped files such as the program's own embedded pictures, which the system may drop). */
double statusBytes (const char* key)
{
    std::ifstream status ("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == key)
        {
            double kb = 0.0;
            status >> kb;
            return kb * 1024.0;
        }
    return 0.0;
}

/** Resident set size in bytes (Linux /proc). */
double residentBytes()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE);
}

void raiseEverything (processor::BrumvaleVistrelAudioProcessor& p)
{
    for (auto* flag : { &p.widgetsNeedRefresh, &p.presetChanged, &p.channelChanged, &p.cabinetAChanged, &p.cabinetBChanged,
                        &p.stereoChanged, &p.micAChanged, &p.micBChanged, &p.irChanged })
        *flag = true;
}

/** The first thing the program does: the footprint before any editor, then one editor stepped
    through every microphone type and angle on both pads (each painted, as the window would), then
    the footprint once the editor has closed and the message loop has run its timers. */
constexpr int closeWaitMs = 5600;

void MicrophoneMemory (benchmark::State& state)
{
    auto& p = sharedProcessor();
    const double mb = 1024.0 * 1024.0;
    for (auto _ : state)
    {
        const double beforeAnon = statusBytes ("RssAnon:"), beforeFile = statusBytes ("RssFile:");
        double openAnon = 0.0;
        {
            ui::BrumvaleVistrelAudioProcessorEditor editor (p, benchEnvironment());
            editor.refresh();
            for (int type = 1; type <= ui::pictures::numMicrophoneTypes; ++type)
                for (bool angled : { false, true })
                    for (bool sideA : { true, false })
                    {
                        editor.updateMicPad (type, angled, sideA);
                        auto& pad = editor.getWidget (sideA ? ui::entry::micAxisDistancePadA : ui::entry::micAxisDistancePadB);
                        benchmark::DoNotOptimize (pad.createComponentSnapshot (pad.getLocalBounds()));
                    }
            openAnon = statusBytes ("RssAnon:");
        }
        // What the message loop does in the seconds after a window closes (the image cache lets
        // go of unused pictures after five seconds).
        runMessageLoop (closeWaitMs);
        state.counters["beforeMB"] = beforeAnon / mb;
        state.counters["allTypesMB"] = openAnon / mb;
        state.counters["keptMB"] = (statusBytes ("RssAnon:") - beforeAnon) / mb;
        state.counters["fileKeptMB"] = (statusBytes ("RssFile:") - beforeFile) / mb;
    }
}
BENCHMARK (MicrophoneMemory)->Iterations (1)->Unit (benchmark::kMillisecond);

/** A microphone change on one pad (another type or angle) and the pad's repaint: the message
    thread's work between the user's pick and the new picture on screen. Steps through all 14
    pictures of side A, so a cache that keeps only the shown strips decodes each time. */
void MicrophoneChange (benchmark::State& state)
{
    auto& p = sharedProcessor();
    ui::BrumvaleVistrelAudioProcessorEditor editor (p, benchEnvironment());
    editor.refresh();
    auto& pad = editor.getWidget (ui::entry::micAxisDistancePadA);
    int step = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        forgetDecodedPictures(); // every change is a first use
        state.ResumeTiming();
        const int type = 1 + (step / 2) % ui::pictures::numMicrophoneTypes;
        editor.updateMicPad (type, (step & 1) != 0, true);
        benchmark::DoNotOptimize (pad.createComponentSnapshot (pad.getLocalBounds()));
        ++step;
    }
}
BENCHMARK (MicrophoneChange)->Unit (benchmark::kMillisecond);

void OpenEditor (benchmark::State& state)
{
    auto& p = sharedProcessor();
    for (auto _ : state)
    {
        ui::BrumvaleVistrelAudioProcessorEditor editor (p, benchEnvironment());
        editor.refresh();
        benchmark::DoNotOptimize (&editor);
    }
}
BENCHMARK (OpenEditor)->Unit (benchmark::kMillisecond);

void IdleTick (benchmark::State& state)
{
    auto& p = sharedProcessor();
    ui::BrumvaleVistrelAudioProcessorEditor editor (p, benchEnvironment());
    for (int i = 0; i < 5; ++i)
        editor.refresh(); // the first refresh and the preset re-checks are over
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        editor.refresh();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    // 20 ticks a second: percent of one core = 20 x seconds per tick x 100.
    state.counters["idleCorePercent"] = 2000.0 * spent.count() / (double) state.iterations();
}
BENCHMARK (IdleTick)->Unit (benchmark::kMicrosecond);

void FullRefresh (benchmark::State& state)
{
    auto& p = sharedProcessor();
    ui::BrumvaleVistrelAudioProcessorEditor editor (p, benchEnvironment());
    for (auto _ : state)
    {
        raiseEverything (p);
        editor.refresh();
    }
}
BENCHMARK (FullRefresh)->Unit (benchmark::kMicrosecond);

/** The meter's repaint: only its own bounds, as the window would redraw them. */
void MeterRepaint (benchmark::State& state)
{
    auto& p = sharedProcessor();
    ui::BrumvaleVistrelAudioProcessorEditor editor (p, benchEnvironment());
    editor.refresh();
    const auto area = editor.getLocalArea (&editor.getWidget (ui::entry::inputMeter), editor.getWidget (ui::entry::inputMeter).getLocalBounds());
    for (auto _ : state)
        benchmark::DoNotOptimize (editor.createComponentSnapshot (area));
}
BENCHMARK (MeterRepaint)->Unit (benchmark::kMicrosecond);

void OpenEditorMemory (benchmark::State& state)
{
    auto& p = sharedProcessor();
    double grown = 0.0;
    for (auto _ : state)
    {
        juce::ImageCache::releaseUnusedImages();
        const double before = residentBytes();
        auto editor = std::make_unique<ui::BrumvaleVistrelAudioProcessorEditor> (p, benchEnvironment());
        editor->refresh();
        // Painted once, as a window would after opening.
        benchmark::DoNotOptimize (editor->createComponentSnapshot (editor->getLocalBounds()));
        grown = residentBytes() - before;
        editor.reset();
    }
    state.counters["residentMB"] = grown / (1024.0 * 1024.0);
}
BENCHMARK (OpenEditorMemory)->Iterations (1)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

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

#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "ui/editor/BrumvaleVistrelAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

namespace
{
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

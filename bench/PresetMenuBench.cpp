// The preset menu's rebuild from disk, which runs at every click on the label and at every preset
// change: 2,000 presets in 100 folders (10 category folders of 10 folders, 20 presets each).
// Target: the whole rebuild under 50 ms. Baseline: JUCE's recursive findChildFiles over the same
// tree, which lists without sorting or building anything.
// Measured (Release, warm page cache, the shared 8-helper machine): baseline 9.9 ms, scan 13.0 ms,
// preset change 13.2 ms, click with the pop-up menu built 13.9 ms.
#include "ui/menus/FolderTree.h"
#include "ui/menus/PravokPresetMenu.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int categoryFolders = 10;
constexpr int foldersPerCategory = 9; // with the category folder itself: 100 folders
constexpr int presetsPerFolder = 20;

const juce::File& presetTree()
{
    static const juce::File root = [] {
        auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("bv-preset-menu-bench-" + juce::Uuid().toString());
        int made = 0;
        for (int c = 0; c < categoryFolders; ++c)
        {
            const auto category = folder.getChildFile ("Category " + juce::String (c + 1));
            for (int f = 0; f <= foldersPerCategory; ++f)
            {
                const auto sub = f == 0 ? category : category.getChildFile ("Bank " + juce::String (f));
                sub.createDirectory();
                for (int p = 0; p < presetsPerFolder; ++p, ++made)
                    sub.getChildFile ("Preset " + juce::String (p + 1) + ".pvsp").replaceWithText ("<x/>");
            }
        }
        jassert (made == 2000);
        return folder;
    }();
    return root;
}

void findChildFilesBaseline (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto files = presetTree().findChildFiles (juce::File::findFiles, true, "*.pvsp");
        benchmark::DoNotOptimize (files.size());
    }
}

void scanFolderTree (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto tree = ui::FolderTree::scan (presetTree(), "*.pvsp", true);
        benchmark::DoNotOptimize (tree.root.subfolders.size());
    }
}

/** What a preset change costs: the lists rebuilt and the current preset found. */
void presetMenuSetCurrentFile (benchmark::State& state)
{
    ui::PravokPresetMenu menu ("presetMenu_");
    menu.setRootFolder (presetTree());
    menu.setWildcard ("*.pvsp");
    for (auto _ : state)
    {
        menu.setCurrentFile ("Category 7/Bank 3/Preset 12.pvsp");
        benchmark::DoNotOptimize (menu.getSelectedItemId());
    }
}

/** What a click costs: the rebuild and the pop-up menu of 100 sub-menus and 2,000 items. */
void presetMenuClick (benchmark::State& state)
{
    ui::PravokPresetMenu menu ("presetMenu_");
    menu.setRootFolder (presetTree());
    menu.setWildcard ("*.pvsp");
    for (auto _ : state)
    {
        menu.isCurrentInList();
        auto popup = menu.createPopupMenu();
        benchmark::DoNotOptimize (popup.getNumItems());
    }
}

BENCHMARK (findChildFilesBaseline)->Unit (benchmark::kMillisecond);
BENCHMARK (scanFolderTree)->Unit (benchmark::kMillisecond);
BENCHMARK (presetMenuSetCurrentFile)->Unit (benchmark::kMillisecond);
BENCHMARK (presetMenuClick)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce; // the menu is a label
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    presetTree().deleteRecursively();
    return 0;
}

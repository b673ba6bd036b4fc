/*
 * Checks how a folder on disk is scanned into a tree of sub-folders and files. Tests lay out real
 * files in a temporary folder, scan it and mostly compare a text rendering of the result, so that
 * order, nesting and omissions are covered by one string. Links, limits and a missing root have
 * tests of their own because they need a special set-up.
 */
#include "ui/menus/FolderTree.h"

#include "tests/ui/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using ui_test::TempFolder;

/** The tree as text: folders as "name/" with their content indented, sub-folders first. */
juce::String describe (const ui::FolderTree::Folder& folder, const juce::String& indent = {})
{
    juce::String text;
    for (const auto& sub : folder.subfolders)
        text << indent << sub.folder.getFileName() << "/\n"
             << describe (sub, indent + "  ");
    for (const auto& file : folder.files)
        text << indent << file.getFileName() << "\n";
    return text;
}

// One folder layout with the scan's arguments; expected is the exact output of describe(), line
// breaks and two-space indents included.
struct TreeCase
{
    const char* name;
    std::vector<const char*> files; // relative paths; a trailing "/" makes an empty folder
    const char* wildcard;
    bool subfolders;
    const char* expected;
};

// Digits compare as numbers, so "Lead 2" precedes "Lead 10", and case is ignored, so "alpha"
// precedes "Beta". In the nested row A's sub-folder B comes before A's own a.pvsp, and the
// top-level B follows after all of A.
const TreeCase treeCases[] = {
    { "SubfoldersBeforeFiles", { "z.pvsp", "Clean/b.pvsp", "Clean/a.pvsp" }, "*.pvsp", true, "Clean/\n  a.pvsp\n  b.pvsp\nz.pvsp\n" },
    { "NaturalOrderCaseIgnored", { "Lead 10.pvsp", "Beta.pvsp", "Lead 2.pvsp", "alpha.pvsp" }, "*.pvsp", true, "alpha.pvsp\nBeta.pvsp\nLead 2.pvsp\nLead 10.pvsp\n" },
    { "UpperCaseExtensions", { "Tone.WAV", "room.wav", "notes.txt", "Take.Wav" }, "*.wav", false, "room.wav\nTake.Wav\nTone.WAV\n" },
    { "HiddenEntriesSkipped", { ".hidden/x.pvsp", ".y.pvsp", "Shown/z.pvsp" }, "*.pvsp", true, "Shown/\n  z.pvsp\n" },
    { "EmptyFolderListed", { "Empty/", "a.pvsp" }, "*.pvsp", true, "Empty/\na.pvsp\n" },
    { "WithoutSubfolders", { "Clean/a.pvsp", "b.pvsp" }, "*.pvsp", false, "b.pvsp\n" },
    { "SeveralPatterns", { "a.wav", "b.aif", "c.txt" }, "*.wav;*.aif", false, "a.wav\nb.aif\n" },
    { "NestedDepthFirst", { "A/B/c.pvsp", "A/a.pvsp", "B/x.pvsp" }, "*.pvsp", true, "A/\n  B/\n    c.pvsp\n  a.pvsp\nB/\n  x.pvsp\n" },
};

class FolderTreeScan : public ::testing::TestWithParam<TreeCase>
{
};

TEST_P (FolderTreeScan, ListsTheTreeInMenuOrder)
{
    TempFolder root;
    // The trailing slash only marks a folder and is cut off before creation: "Empty/" becomes the
    // folder "Empty".
    for (const juce::String path : GetParam().files)
        if (path.endsWithChar ('/'))
            (root / path.dropLastCharacters (1)).createDirectory();
        else
            root.write (path, "x");
    const auto tree = ui::FolderTree::scan (root.get(), GetParam().wildcard, GetParam().subfolders);
    EXPECT_EQ (describe (tree.root), juce::String (GetParam().expected));
    EXPECT_FALSE (tree.truncated);
}

INSTANTIATE_TEST_SUITE_P (Trees, FolderTreeScan, ::testing::ValuesIn (treeCases),
                          [] (const auto& row) { return std::string (row.param.name); });

// Back leads from Clean up to the root and Self leads from Clean to itself. Following either would
// repeat the same folders, so neither link may appear in the result.
TEST (FolderTreeScan, SymbolicLinkLoopIsListedOnce)
{
    TempFolder root;
    root.write ("Clean/a.pvsp", "x");
    ASSERT_TRUE (root.get().createSymbolicLink (root / "Clean/Back", true));
    ASSERT_TRUE ((root / "Clean").createSymbolicLink (root / "Clean/Self", true));
    const auto tree = ui::FolderTree::scan (root.get(), "*.pvsp", true);
    EXPECT_EQ (describe (tree.root), "Clean/\n  a.pvsp\n");
}

// A link as such is no reason to skip a folder: this one leads to a place not yet visited and is
// listed under the name of the link.
TEST (FolderTreeScan, LinkToAnotherFolderIsFollowed)
{
    TempFolder root, elsewhere;
    elsewhere.write ("far.pvsp", "x");
    ASSERT_TRUE (elsewhere.get().createSymbolicLink (root / "Linked", true));
    EXPECT_EQ (describe (ui::FolderTree::scan (root.get(), "*.pvsp", true).root), "Linked/\n  far.pvsp\n");
}

TEST (FolderTreeScan, LimitsCutTheTreeAndSaySo)
{
    TempFolder root;
    // Builds "d0/d1/d2/d3/d4/d5/". With a depth limit of 3 only d0 to d2 remain, and x.pvsp is
    // never reached.
    juce::String deep;
    for (int i = 0; i < 6; ++i)
        deep << "d" << i << "/";
    root.write (deep + "x.pvsp", "x");
    for (int i = 0; i < 30; ++i)
        root.write ("f" + juce::String (i) + ".pvsp", "x");

    ui::FolderScanLimits limits;
    limits.maxDepth = 3;
    limits.maxFiles = 10;
    const auto tree = ui::FolderTree::scan (root.get(), "*.pvsp", true, limits);
    EXPECT_TRUE (tree.truncated);
    EXPECT_EQ (tree.root.files.size(), 10u);
    // No folder name contains an "f", so cutting at the first one leaves just the folder lines.
    // Which ten of the thirty files survive is left open.
    EXPECT_EQ (describe (tree.root).upToFirstOccurrenceOf ("f", false, false), "d0/\n  d1/\n    d2/\n");
}

TEST (FolderTreeScan, MissingRootGivesAnEmptyTree)
{
    TempFolder root;
    const auto tree = ui::FolderTree::scan (root / "missing", "*", true);
    EXPECT_TRUE (tree.root.files.empty());
    EXPECT_TRUE (tree.root.subfolders.empty());
}
} // namespace

/*
 * Checks the menu that mirrors a folder tree: how items are numbered, how stepping moves through
 * them, which paths are accepted as the current file and when a pick notifies. The fixture's small
 * tree gives ids 1 to 3, and most tests set a current file, act once and compare file, id and
 * label. Other tests swap in a large or missing root folder.
 */
#include "ui/menus/PravokOptionMenuTree.h"

#include "tests/ui/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using ui_test::TempFolder;

/** The pop-up menu as text: sub-menus as "name>" with their items indented, items as
    "id:text", ticked ones with a "+". */
juce::String describe (const juce::PopupMenu& menu, const juce::String& indent = {})
{
    juce::String text;
    // The iterator stays on one level by default, so sub-menus are entered by the recursion, which
    // also keeps their indentation.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
            text << indent << item.text << ">" << (item.isEnabled ? "" : "(disabled)") << "\n"
                 << describe (*item.subMenu, indent + "  ");
        else
            text << indent << item.itemID << ":" << item.text << (item.isTicked ? "+" : "") << "\n";
    }
    return text;
}

class MenuTree : public ::testing::Test
{
protected:
    MenuTree()
    {
        root.write ("Clean/a.pvsp", "x");
        root.write ("Clean/b.pvsp", "x");
        root.write ("z.pvsp", "x");
        // The folder has a file but none that matches the wildcard, so its sub-menu is present and
        // disabled.
        root.write ("Empty/readme.txt", "x");
        menu.setRootFolder (root.get());
        menu.setWildcard ("*.pvsp");
        menu.onTextChange = [this] { ++notifications; };
    }

    TempFolder root;
    ui::PravokOptionMenuTree menu { "presetMenu_" };
    int notifications = 0;
};

// Ids count from 1 in the order shown, passing through Clean before z.pvsp. getItemPath and
// getItemName take an index from 0 instead: index 1 is id 2, and index 3 is past the end and gives
// an empty name.
TEST_F (MenuTree, BuildsSubmenusFirstWithDepthFirstIds)
{
    menu.setCurrentFile ("z.pvsp");
    EXPECT_EQ (describe (menu.createPopupMenu()), "Clean>\n  1:a.pvsp\n  2:b.pvsp\nEmpty>(disabled)\n3:z.pvsp+\n");
    EXPECT_EQ (menu.getNextItemId(), 4);
    EXPECT_EQ (menu.getSelectedItemId(), 3);
    EXPECT_EQ (menu.getText(), "z");
    EXPECT_EQ (menu.getItemPath (0), (root / "Clean/a.pvsp").getFullPathName());
    EXPECT_EQ (menu.getItemName (1), "b");
    EXPECT_EQ (menu.getItemName (3), "");
}

struct StepCase
{
    const char* name;
    const char* from;
    bool forward;
    const char* expectedFile;
    int expectedId;
};

// The items form a ring of a (1), b (2) and z (3). Stepping ignores folder borders, and the
// sub-folder without matches adds no stop.
const StepCase stepCases[] = {
    { "NextWithinFolder", "Clean/a.pvsp", true, "Clean/b.pvsp", 2 },
    { "NextLeavesFolder", "Clean/b.pvsp", true, "z.pvsp", 3 },
    { "NextWrapsToFirst", "z.pvsp", true, "Clean/a.pvsp", 1 },
    { "PreviousWrapsToLast", "Clean/a.pvsp", false, "z.pvsp", 3 },
    { "PreviousEntersFolder", "z.pvsp", false, "Clean/b.pvsp", 2 },
};

class MenuTreeStep : public MenuTree, public ::testing::WithParamInterface<StepCase>
{
};

TEST_P (MenuTreeStep, WalksTheTreeAndWraps)
{
    menu.setCurrentFile (GetParam().from);
    if (GetParam().forward)
        menu.selectNext();
    else
        menu.selectPrevious();
    EXPECT_EQ (menu.getCurrentFile(), GetParam().expectedFile);
    EXPECT_EQ (menu.getSelectedItemId(), GetParam().expectedId);
    EXPECT_EQ (menu.getText(), juce::File (root / GetParam().expectedFile).getFileNameWithoutExtension());
    EXPECT_EQ (notifications, 0) << "stepping does not call the text-change callback";
}

INSTANTIATE_TEST_SUITE_P (Steps, MenuTreeStep, ::testing::ValuesIn (stepCases),
                          [] (const auto& row) { return std::string (row.param.name); });

// A path as given and what should become of it; listed is true only when the file also exists on
// disk.
struct CurrentFileCase
{
    const char* name;
    const char* path;
    const char* expectedCurrent; // as kept (relative, "/")
    bool listed;
    const char* expectedText;
};

// A missing file inside the root is kept, whereas a path that leaves the root is dropped to an
// empty one. "Clean/../../outside.pvsp" goes down one level and up two, so it ends outside
// although it starts inside. The label still shows the name in both cases.
const CurrentFileCase currentFileCases[] = {
    { "Listed", "Clean/b.pvsp", "Clean/b.pvsp", true, "b" },
    { "WindowsSeparators", "Clean\\b.pvsp", "Clean/b.pvsp", true, "b" },
    { "MissingFile", "Clean/gone.pvsp", "Clean/gone.pvsp", false, "gone" },
    { "ClimbsOut", "../outside.pvsp", "", false, "outside" },
    { "ClimbsOutInside", "Clean/../../outside.pvsp", "", false, "outside" },
    { "Absolute", "/etc/passwd.pvsp", "", false, "passwd" },
    { "DriveLetter", "C:\\Presets\\x.pvsp", "", false, "x" },
    { "Empty", "", "", false, "" },
};

class MenuTreeCurrentFile : public MenuTree, public ::testing::WithParamInterface<CurrentFileCase>
{
};

TEST_P (MenuTreeCurrentFile, IsResolvedOnlyInsideTheRoot)
{
    const auto& c = GetParam();
    menu.setCurrentFile (c.path);
    EXPECT_EQ (menu.getCurrentFile(), c.expectedCurrent);
    // An empty juce::File stands for a path that was not accepted, so it is ruled out before the
    // file is looked for.
    EXPECT_EQ (menu.getCurrentFileInRoot() != juce::File() && menu.getCurrentFileInRoot().existsAsFile(), c.listed);
    if (menu.getCurrentFileInRoot() != juce::File())
    {
        EXPECT_TRUE (menu.getCurrentFileInRoot().isAChildOf (root.get()));
    }
    // For an empty path the label is the root folder's own name, which is known only at run time
    // and so can't be in the table.
    EXPECT_EQ (menu.getText(), c.path[0] == 0 ? root.get().getFileName() : juce::String (c.expectedText));
}

INSTANTIATE_TEST_SUITE_P (Paths, MenuTreeCurrentFile, ::testing::ValuesIn (currentFileCases),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST_F (MenuTree, PickOfAnotherFileNotifiesOnceThePickOfTheSameDoesNot)
{
    menu.setCurrentFile ("z.pvsp");
    menu.pickItem (1);
    EXPECT_EQ (notifications, 1);
    EXPECT_EQ (menu.getCurrentFile(), "Clean/a.pvsp");
    EXPECT_EQ (menu.getText(), "a");

    menu.pickItem (1);
    EXPECT_EQ (notifications, 1);

    // The label now differs from the plain name, so picking the same file has to notify once more
    // and restore the label.
    menu.setText ("a*", juce::dontSendNotification); // the preset menu's mark
    menu.pickItem (1);
    EXPECT_EQ (notifications, 2);
    EXPECT_EQ (menu.getText(), "a");
}

TEST_F (MenuTree, ThreeHundredFilesInOneFolderKeepNumericOrder)
{
    TempFolder big;
    // Written from 300 down to 1, so that the order of creation can't pass for the right one;
    // sorting as text would put "Take 10" before "Take 2".
    for (int i = 300; i >= 1; --i)
        big.write ("Take " + juce::String (i) + ".pvsp", "x");
    menu.setRootFolder (big.get());
    menu.setCurrentFile ("Take 300.pvsp");
    ASSERT_EQ (menu.getNextItemId(), 301);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ (menu.getItemName (i), "Take " + juce::String (i + 1));
    EXPECT_EQ (menu.getSelectedItemId(), 300);
    // The current file is the last of the 300, so the step wraps to the first.
    menu.selectNext();
    EXPECT_EQ (menu.getCurrentFile(), "Take 1.pvsp");
}

TEST_F (MenuTree, MissingRootGivesNoItemsAndSteppingDoesNothing)
{
    menu.setRootFolder (root / "missing");
    // The path is kept even though nothing can be listed, and the selected id is then 0, which no
    // item has.
    menu.setCurrentFile ("a.pvsp");
    EXPECT_EQ (menu.getNextItemId(), 1);
    EXPECT_EQ (menu.createPopupMenu().getNumItems(), 0);
    menu.selectNext();
    menu.selectPrevious();
    EXPECT_EQ (menu.getCurrentFile(), "a.pvsp");
    EXPECT_EQ (menu.getSelectedItemId(), 0);
}

} // namespace

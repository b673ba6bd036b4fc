/*
 * Checks which text, colour and items the impulse-response menu shows for a given file path.
 * Setting a path makes the menu list the matching files beside it, so the tests need only set a
 * path and read the menu back.
 */
#include "ui/menus/PravokIrMenu.h"

#include "tests/ui/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using ui_test::TempFolder;

// Of the four files two match the wildcard; the others are in a sub-folder or have a longer
// extension.
class IrMenu : public ::testing::Test
{
protected:
    IrMenu()
    {
        folder.write ("Room.wav", "x");
        folder.write ("Tone.WAV", "x");
        folder.write ("Sub/Deep.wav", "x");
        folder.write ("Tone.wave", "x");
        menu.setWildcard ("*.wav");
    }

    juce::Colour textColour() const { return menu.findColour (juce::Label::textColourId); }

    TempFolder folder;
    ui::PravokIrMenu menu { "irMenu_" };
};

TEST_F (IrMenu, EmptyPathShowsThePalePlaceholder)
{
    // Selects a real file first, so that the empty path has something to clear.
    menu.setIrFile ((folder / "Room.wav").getFullPathName());
    menu.setIrFile ("");
    EXPECT_EQ (menu.getText(), "(Load Impulse Response...)");
    EXPECT_EQ (menu.getSelectedIrPath(), "");
    EXPECT_NEAR (textColour().getFloatAlpha(), 0.3f, 0.01f);
    // The next id is one more than the number of items, so 1 means an empty list.
    EXPECT_EQ (menu.getNextItemId(), 1);
}

TEST_F (IrMenu, ListsTheFolderOfTheFileWithoutSubfolders)
{
    menu.setIrFile ((folder / "Tone.WAV").getFullPathName());
    EXPECT_EQ (menu.getText(), "Tone");
    EXPECT_EQ (textColour(), juce::Colours::white);
    EXPECT_EQ (menu.getSelectedIrPath(), (folder / "Tone.WAV").getFullPathName());
    ASSERT_EQ (menu.getNextItemId(), 3) << "Room.wav and Tone.WAV; not Sub/ nor Tone.wave";
    // Tone.WAV is the last of two items, so the step wraps round to Room.wav.
    menu.selectNext();
    EXPECT_EQ (menu.getSelectedIrPath(), (folder / "Room.wav").getFullPathName());
}

TEST_F (IrMenu, MissingOrUnmatchedFileIsDarkGrey)
{
    for (const juce::String name : { "Gone.wav", "Tone.wave" })
    {
        menu.setIrFile ((folder / name).getFullPathName());
        EXPECT_EQ (menu.getText(), juce::File (folder / name).getFileNameWithoutExtension()) << name;
        EXPECT_EQ (textColour(), juce::Colour (0xff555555)) << name;
    }
    // A relative path still supplies a name to show but selects nothing.
    menu.setIrFile ("relative/Room.wav");
    EXPECT_EQ (menu.getText(), "Room");
    EXPECT_EQ (menu.getSelectedIrPath(), "");
}
} // namespace

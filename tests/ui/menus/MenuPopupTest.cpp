#include "ui/menus/PravokPresetMenu.h"

#include "tests/ui/OverlayTestSupport.h"
#include "tests/ui/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
TEST (MenuPopup, OpensWithoutAModalLoopAndALatePickAfterDeletionDoesNothing)
{
    ui_test::TempFolder root;
    root.write ("a.pvsp", "x");
    ui_test::EditorWindow editor;
    int notifications = 0;
    {
        auto menu = std::make_unique<ui::PravokPresetMenu> ("presetMenu_");
        editor.addAndMakeVisible (*menu);
        menu->setBounds (172, 5, 138, 20);
        menu->setRootFolder (root.get());
        menu->setWildcard ("*.pvsp");
        menu->onTextChange = [&] { ++notifications; };
        ui_test::pumpMessages (200); // the window reaches the screen
        ASSERT_TRUE (menu->isShowing());
        menu->mouseDown (ui_test::clickOn (*menu)); // returns at once: the menu is asynchronous
        ui_test::pumpMessages (100);
        EXPECT_GT (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << "the pop-up is open";
    }
    // The label is gone while its menu is open: the menu is closed and its callback does nothing.
    ui_test::pumpMessages (300);
    EXPECT_EQ (notifications, 0);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}
} // namespace

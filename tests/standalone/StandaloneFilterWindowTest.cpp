#include "standalone/StandaloneFilterWindow.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include "tests/standalone/FakeAudioDeviceType.h"
#include "tests/standalone/StandaloneTestSupport.h"

#include <gtest/gtest.h>

using namespace standalone_test;
using standalone::StandaloneFilterWindow;

namespace
{
constexpr int editorSize = 650;

// The order of the members matters: the folder comes before the file in it, and settings and
// commands come before the window that is given references to them, so that they outlive it.
struct WindowFixture : public ::testing::Test
{
    // Skipping here also keeps the test body from running, so the tests can use the window without
    // a null check. The command target is set up because the menu's command is later invoked
    // through this manager.
    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "no display: Xvfb could not be started";
        window = makeWindow();
        commands.registerAllCommandsForTarget (window.get());
        commands.setFirstCommandTarget (window.get());
    }

    // Can be called again for a second window on the same settings and control, as a later run of
    // the program would have.
    std::unique_ptr<StandaloneFilterWindow> makeWindow()
    {
        return std::make_unique<StandaloneFilterWindow> ("Brumvale Vistrel", juce::Colours::black, editorSize,
                                                         editorSize, commands, *settings,
                                                         std::make_unique<FakeAudioDeviceType> (control));
    }

    TemporaryFolder temp;
    juce::File settingsFile { temp.folder.getChildFile ("BrumvaleVistrel.settings") };
    std::unique_ptr<juce::PropertiesFile> settings = openSettings (settingsFile);
    std::shared_ptr<FakeDeviceControl> control = std::make_shared<FakeDeviceControl>();
    juce::ApplicationCommandManager commands;
    std::unique_ptr<StandaloneFilterWindow> window;
};
} // namespace

// The window shows the editor at its own size with the menu bar above it, and cannot be resized.
TEST_F (WindowFixture, SizeIsFixedToTheEditorAndTheMenuBar)
{
    auto* menuBar = window->getMenuBarComponent();
    ASSERT_NE (menuBar, nullptr);
    const int menuBarHeight = menuBar->getHeight();
    EXPECT_GT (menuBarHeight, 0);

    auto* constrainer = window->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), constrainer->getMaximumWidth());
    EXPECT_EQ (constrainer->getMinimumHeight(), constrainer->getMaximumHeight());
    EXPECT_EQ (constrainer->getMinimumWidth(), editorSize);
    EXPECT_EQ (constrainer->getMinimumHeight(), editorSize + menuBarHeight);

    // One size is larger and one smaller than allowed. Both must end at 650 by 650 plus the menu
    // bar, so neither limit of the constrainer is missing.
    for (const auto& tried : { juce::Rectangle<int> (900, 900), juce::Rectangle<int> (300, 200) })
    {
        window->setBoundsConstrained (window->getBounds().withSize (tried.getWidth(), tried.getHeight()));
        EXPECT_EQ (window->getWidth(), editorSize);
        EXPECT_EQ (window->getHeight(), editorSize + menuBarHeight);
        ASSERT_NE (window->getContentComponent(), nullptr);
        EXPECT_EQ (window->getContentComponent()->getBounds(), juce::Rectangle<int> (0, menuBarHeight, editorSize, editorSize));
    }

    // For a person to look at: the window as the program shows it.
    const auto shot = window->createComponentSnapshot (window->getLocalBounds());
    const juce::File file (BV_SCREENSHOT_DIR "/standalone_window.png");
    file.getParentDirectory().createDirectory();
    // A FileOutputStream on an existing file writes at its end, so an old picture would stay in
    // front of the new one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (shot, out));
}

// "Preference" -> "Audio Settings" opens the device dialog without a modal loop; the
// device setup the user picks in it is in the settings file as soon as the dialog is closed.
TEST_F (WindowFixture, AudioSettingsDialogStoresTheDeviceSetupWhenClosed)
{
    ASSERT_EQ (window->getMenuBarNames(), juce::StringArray ("Preference"));
    const auto menu = window->getMenuForIndex (0, "Preference");
    juce::PopupMenu::MenuItemIterator items (menu);
    ASSERT_TRUE (items.next());
    EXPECT_EQ (items.getItem().text, "Audio Settings");
    EXPECT_EQ (items.getItem().commandManager, &commands);
    // The command is taken from the menu item itself, so the test follows the same link from menu
    // to command as a click does.
    const auto command = items.getItem().itemID;
    EXPECT_FALSE (items.next());

    // With false the command runs synchronously, so the dialog can be asked for straight away.
    ASSERT_TRUE (commands.invokeDirectly (command, false));
    auto* dialog = window->pluginHolder->getAudioSettingsDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Audio Settings");
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_TRUE (dialog->isOnDesktop());
    EXPECT_NE (dynamic_cast<juce::AudioDeviceSelectorComponent*> (dialog->getContentComponent()), nullptr);

    // What the selector does when the user picks another rate.
    auto& devices = window->pluginHolder->deviceManager;
    auto setup = devices.getAudioDeviceSetup();
    setup.sampleRate = 44100.0;
    // An empty string means success. Passing true marks the setup as chosen by the user, which is
    // what makes the device manager include it in its saved state.
    ASSERT_TRUE (devices.setAudioDeviceSetup (setup, true).isEmpty());

    // Reopens the file on every call, so it sees what is on disk and not values still held in the
    // fixture's settings object. A missing entry reads as 0.
    const auto storedRate = [this] {
        const auto xml = openSettings (settingsFile)->getXmlValue ("audioDeviceState");
        return xml != nullptr ? xml->getDoubleAttribute ("audioDeviceRate") : 0.0;
    };
    // The new rate must not be on disk yet; otherwise the last check could not show that closing
    // the dialog stores it.
    EXPECT_NE (storedRate(), 44100.0);

    static_cast<juce::Component*> (dialog)->userTriedToCloseWindow(); // the dialog's close button
    // The dialog may go away through the message queue, so messages are pumped until the holder
    // reports none. The dialog pointer must not be used after this.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return window->pluginHolder->getAudioSettingsDialog() == nullptr; }, 5000));
    EXPECT_EQ (storedRate(), 44100.0);
}

// The window's place is kept in the settings and taken up by the next window.
TEST_F (WindowFixture, PositionIsKeptBetweenRuns)
{
    window->setTopLeftPosition (123, 77);
    const auto placed = window->getBounds();
    // The old window has to be destroyed first. Assigning makeWindow() directly would build the
    // second window while the first still exists, perhaps before its place is in the settings.
    window = nullptr;
    EXPECT_TRUE (settings->getValue ("mainWindowPos").isNotEmpty());

    window = makeWindow();
    EXPECT_EQ (window->getBounds(), placed);
}

// A stored state is taken for its position only: another size, or full screen, leaves the window
// at its fixed size and not full screen; a place off the screen is brought back onto it.
TEST_F (WindowFixture, StoredStateIsTakenForItsPositionOnly)
{
    struct Case
    {
        const char* stored;
        juce::Point<int> expectedTopLeft; // {-1, -1}: anywhere on the screen
    };
    const Case cases[] = {
        { "200 150 648 650", { 200, 150 } },
        // The stored frame's top and left are taken off, for the manager to put the frame there
        // (here, without a manager, the window stays at that place).
        { "210 160 648 649 frame 20 1 1 1", { 209, 140 } },
        { "fs 120 90 1280 1024", { 120, 90 } },
        { "5000 4000 650 674", { -1, -1 } },
    };
    const int menuBarHeight = window->getMenuBarComponent()->getHeight();
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_FALSE (window->isResizable());
    for (const auto& row : cases)
    {
        window = nullptr;
        settings->setValue ("mainWindowPos", row.stored);
        window = makeWindow();
        EXPECT_FALSE (window->isFullScreen()) << row.stored;
        EXPECT_EQ (window->getWidth(), editorSize) << row.stored;
        EXPECT_EQ (window->getHeight(), editorSize + menuBarHeight) << row.stored;
        if (row.expectedTopLeft.x >= 0)
        {
            EXPECT_EQ (window->getPosition(), row.expectedTopLeft) << row.stored;
        }
        EXPECT_TRUE (screen.contains (window->getBounds())) << row.stored;
    }
}

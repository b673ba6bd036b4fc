/*
 * Drives the alert, the file browser with its new-folder prompt, and the splash screen by calling
 * their methods and button callbacks directly, then reads their visibility and modal state. Modal
 * state lives in one process-wide juce::ModalComponentManager, so a component left modal would
 * still count in the next test. isCurrentlyModal (true) asks whether a component is the foremost
 * modal one; with false it asks whether it is modal anywhere in the stack. Control runs from
 * browser to prompt to alert and back, and the tests check each handover. Where a result arrives
 * through the message loop, messages are pumped before it is read.
 */
#include "ui/overlays/PravokAlertComponent.h"
#include "ui/overlays/PravokFileBrowser.h"
#include "ui/overlays/PravokSplashScreen.h"
#include "ui/pictures/Pictures.h"

#include "tests/ui/OverlayTestSupport.h"
#include "tests/ui/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
using ui_test::EditorWindow;
using ui_test::TempFolder;

// One row of the button layout test. When shown is false, okX and cancelShown are not read.
struct AlertCase
{
    const char* name;
    int buttons;
    bool shown;
    // Left edge of the OK button, 108 wide. In a width of 486 one button is centred at (486 - 108)
    // / 2 = 189; with two, OK spans 129 to 237 and Cancel starts at 248.
    int okX;
    bool cancelShown;
};

// One and two are the accepted button counts; 0 and 3 sit just outside and must leave the alert
// hidden and not modal.
const AlertCase alertCases[] = {
    { "OneButtonCentred", 1, true, 189, false },
    { "TwoButtons", 2, true, 129, true },
    { "NoButtonsDoesNothing", 0, false, 0, false },
    { "ThreeButtonsDoesNothing", 3, false, 0, false },
};

class AlertLayout : public ::testing::TestWithParam<AlertCase>
{
};

TEST_P (AlertLayout, PlacesTheButtonsAndTakesTheModalState)
{
    EditorWindow editor;
    ui::PravokAlertComponent alert ("alert_", 1, 1, 3);
    // addChildComponent leaves the alert invisible, so its visibility below comes from showAlert()
    // alone.
    editor.addChildComponent (alert);
    alert.showAlert (GetParam().buttons, 1);

    EXPECT_EQ (alert.isVisible(), GetParam().shown);
    EXPECT_EQ (alert.isCurrentlyModal (true), GetParam().shown);
    if (GetParam().shown)
    {
        EXPECT_EQ (alert.getOkButton().getBounds(), juce::Rectangle<int> (GetParam().okX, 154, 108, 30));
        EXPECT_EQ (alert.getCancelButton().isVisible(), GetParam().cancelShown);
        if (GetParam().cancelShown)
        {
            EXPECT_EQ (alert.getCancelButton().getBounds(), juce::Rectangle<int> (248, 154, 108, 30));
        }
        // Calling the callback directly runs it at once, so the closed state can be checked
        // without pumping messages.
        alert.getOkButton().onClick();
        EXPECT_FALSE (alert.isVisible());
        EXPECT_FALSE (alert.isCurrentlyModal (false));
    }
}

INSTANTIATE_TEST_SUITE_P (Buttons, AlertLayout, ::testing::ValuesIn (alertCases),
                          [] (const auto& row) { return std::string (row.param.name); });

// The kinds are shown in the order 1, 4, 1 on one alert, so an icon kept from an earlier show
// would be noticed.
TEST (Alert, IconFollowsTheKindOfEachShow)
{
    EditorWindow editor;
    ui::PravokAlertComponent alert ("alert_", 1, 1, 3);
    editor.addChildComponent (alert);

    // The icon's area as painted: the same kind paints the same pixels, another kind others.
    const auto iconArea = [&] (int kind) {
        alert.showAlert (1, kind);
        // The area is 50 x 50, the size of the icon pictures, centred horizontally; at a width of
        // 486 it starts at 486 / 2 - 25 = 218.
        const auto shot = alert.createComponentSnapshot ({ alert.getWidth() / 2 - 25, 12, 50, 50 });
        alert.hideAlert();
        juce::MemoryOutputStream png;
        // PNG is lossless, so snapshots with different pixels cannot encode to the same bytes, and
        // comparing memory blocks is enough.
        juce::PNGImageFormat().writeImageToStream (shot, png);

        return png.getMemoryBlock();
    };
    const auto pictureBytes = [] (int kind) {
        size_t size = 0;
        const auto* data = ui::pictures::pngData (ui::pictures::iconPicture (kind), size);
        return juce::MemoryBlock (data, size);
    };
    // With identical picture files the snapshots could not differ, so the comparison below would
    // say nothing about the alert.
    if (pictureBytes (1) == pictureBytes (4))
        GTEST_SKIP() << "the warning and sad-face pictures are not yet distinct";
    const auto warning = iconArea (1);
    EXPECT_NE (iconArea (4), warning);
    EXPECT_EQ (iconArea (1), warning) << "swapped back";
    EXPECT_EQ (alert.getIconKind(), 1);
}

// The browser is added to the editor but not shown; each test opens it itself. GoogleTest builds a
// new fixture object for every test.
class NestedOverlays : public ::testing::Test
{
protected:
    NestedOverlays()
    {
        editor.addChildComponent (browser);
        browser.setBounds (20, 80, 610, 480);
        browser.getFileBrowser()->setRoot (folder.get());
    }

    ui::PravokNewFolderComponent& prompt() { return *browser.getNewFolderPrompt(); }

    // The order matters: browser's initialiser reads folder, so folder must be declared first.
    // Destruction runs in reverse, so the browser goes before the editor and the folder.
    TempFolder folder;
    EditorWindow editor;
    ui::PravokFileBrowser browser { "savePresetBrowser_", "Save", folder.get(), "*.pvsp", 5, 1, 5, 3, 8 };
};

// Here only one overlay is in the modal stack at a time: opening the next one releases the one
// before, and closing it makes that one modal again.
TEST_F (NestedOverlays, EachReleasingOverlayHandsTheModalStateBack)
{
    browser.showBrowser();
    ASSERT_TRUE (browser.isCurrentlyModal (true));

    browser.newFolderClicked();
    EXPECT_TRUE (prompt().isCurrentlyModal (true));
    EXPECT_FALSE (browser.isCurrentlyModal (false)) << "the prompt released the browser";

    (folder / "Taken").createDirectory();
    prompt().getNameEditor().setText ("Taken");
    // The folder "Taken" already exists on disk, so this call opens the prompt's alert instead of
    // closing the prompt.
    prompt().createFolder();
    auto& alert = prompt().getAlert();
    EXPECT_TRUE (alert.isVisible());
    EXPECT_EQ (alert.getMessage(), ui::PravokNewFolderComponent::existsMessage);
    EXPECT_TRUE (alert.isCurrentlyModal (true));
    EXPECT_FALSE (prompt().isCurrentlyModal (false));
    EXPECT_FALSE (browser.isCurrentlyModal (false));

    alert.getOkButton().onClick();
    EXPECT_TRUE (prompt().isCurrentlyModal (true)) << "back to the prompt";
    EXPECT_EQ (prompt().getNameEditor().getText(), "Taken") << "with the typed name";

    prompt().getCancelButton().onClick();
    EXPECT_FALSE (prompt().isVisible());
    EXPECT_TRUE (browser.isCurrentlyModal (true)) << "back to the browser";

    browser.getCancelButton()->onClick();
    EXPECT_FALSE (browser.isVisible());
    // Counts the whole stack, so it also catches an overlay that released its place to another but
    // was never removed.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

// Unlike the prompt's alert, this one is added to the browser directly and the browser stays in
// the stack, second from the top, until the alert hides.
TEST_F (NestedOverlays, AlertThatKeepsItsOwnerModalShowsOnTop)
{
    ui::PravokAlertComponent alert ("alert_", 1, 1, 3);
    browser.addChildComponent (alert);
    browser.showBrowser();
    alert.showAlert (1, 1);
    EXPECT_TRUE (alert.isCurrentlyModal (true));
    EXPECT_TRUE (browser.isCurrentlyModal (false)) << "still modal underneath";
    alert.hideAlert();
    EXPECT_TRUE (browser.isCurrentlyModal (true));
    browser.hideBrowser();
}

struct FolderNameCase
{
    const char* name;
    const char* typed;
    const char* created; // nullptr: nothing created
    const char* message; // nullptr: no alert
};

// Illegal characters are dropped before the name is used: "Lead?*" becomes "Lead", while "?*:"
// leaves nothing and gives neither a folder nor an alert. Separators are not dropped but reported
// as a failure, so "Amp/Clean" does not become "AmpClean".
const FolderNameCase folderNameCases[] = {
    { "Plain", "Clean", "Clean", nullptr },
    { "IllegalCharactersDropped", "Lead?*", "Lead", nullptr },
    { "OnlyIllegalCharacters", "?*:", nullptr, nullptr },
    { "DotDot", "..", nullptr, ui::PravokNewFolderComponent::failedMessage },
    { "Hidden", ".cache", nullptr, ui::PravokNewFolderComponent::failedMessage },
    { "Existing", "Taken", nullptr, ui::PravokNewFolderComponent::existsMessage },
    { "Separator", "Amp/Clean", nullptr, ui::PravokNewFolderComponent::failedMessage },
    { "WindowsSeparator", "Amp\\Clean", nullptr, ui::PravokNewFolderComponent::failedMessage },
};

// NestedOverlays already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class NewFolderName : public NestedOverlays, public ::testing::WithParamInterface<FolderNameCase>
{
};

TEST_P (NewFolderName, IsCreatedInTheListedFolderOrReported)
{
    const auto& c = GetParam();
    (folder / "Taken").createDirectory();
    // Taken after "Taken" is made, so that folder is in both counts and only a folder made by the
    // prompt can change the difference.
    const auto before = folder.get().getNumberOfChildFiles (juce::File::findDirectories | juce::File::ignoreHiddenFiles);
    browser.showBrowser();
    browser.newFolderClicked();
    prompt().getNameEditor().setText (c.typed);
    prompt().createFolder();

    const auto after = folder.get().getNumberOfChildFiles (juce::File::findDirectories | juce::File::ignoreHiddenFiles);
    EXPECT_EQ (after, before + (c.created != nullptr ? 1 : 0));
    if (c.created != nullptr)
    {
        EXPECT_TRUE ((folder / c.created).isDirectory());
        EXPECT_FALSE (prompt().isVisible());
        EXPECT_TRUE (browser.isCurrentlyModal (true));
    }
    // Checked for every row, so a created folder must also leave the alert hidden.
    EXPECT_EQ (prompt().getAlert().isVisible(), c.message != nullptr);
    if (c.message != nullptr)
    {
        EXPECT_EQ (prompt().getAlert().getMessage(), c.message);
    }
    EXPECT_FALSE (folder.get().getParentDirectory().getChildFile ("Taken").exists());
}

INSTANTIATE_TEST_SUITE_P (Names, NewFolderName, ::testing::ValuesIn (folderNameCases),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST_F (NestedOverlays, NewFolderOkFollowsTheTypedTextAndReturnActsAsOk)
{
    browser.showBrowser();
    browser.newFolderClicked();
    EXPECT_FALSE (prompt().getOkButton().isEnabled());
    // JUCE keeps a component's alpha in 8 bits, so 0.5 reads back as about 127/255 or 128/255,
    // hence the tolerance.
    EXPECT_NEAR (prompt().getOkButton().getAlpha(), 0.5f, 0.01f);

    prompt().getNameEditor().setText ("Fresh");
    // The button follows the text through the message loop, so its state is read only after
    // pumping.
    ui_test::pumpMessages (300);
    EXPECT_TRUE (prompt().getOkButton().isEnabled());

    prompt().getNameEditor().onReturnKey();
    ui_test::pumpMessages (100);
    EXPECT_TRUE ((folder / "Fresh").isDirectory());
    EXPECT_FALSE (prompt().isVisible());
}

// Uses a browser of its own beside the fixture's, which stays hidden. The file is written first so
// that it exists when its name is set.
TEST_F (NestedOverlays, ModeOneEnablesOkOnlyForAnExistingFile)
{
    folder.write ("Room.wav", "x");
    ui::PravokFileBrowser open ("irBrowser_", "Load IR", folder.get(), "*.wav", 1, 2, 6, 3, 8);
    editor.addChildComponent (open);
    open.getFileBrowser()->setRoot (folder.get());
    open.showBrowser();
    EXPECT_FALSE (open.getOkButton()->isEnabled());
    // A browser built this way has no new-folder button, so callers must allow for a null pointer.
    EXPECT_EQ (open.getNewFolderButton(), nullptr);

    open.getFileBrowser()->setFileName ("Room.wav");
    ui_test::pumpMessages (300);
    EXPECT_TRUE (open.getOkButton()->isEnabled());
    // Going from an existing name to a missing one shows that OK is also disabled again, not just
    // enabled once.
    open.getFileBrowser()->setFileName ("Missing.wav");
    ui_test::pumpMessages (300);
    EXPECT_FALSE (open.getOkButton()->isEnabled());
    open.hideBrowser();
}

TEST (Overlays, OwnerDeletedWhileNestedOverlaysAreShownLeavesNoModalState)
{
    // A host may close the editor at any moment, also with a browser, its prompt and the
    // prompt's alert on screen.
    TempFolder folder;
    (folder / "Taken").createDirectory();
    {
        // The inner block ends the lives of browser and editor, in that order, while the folder
        // outlives both.
        EditorWindow editor;
        ui::PravokFileBrowser browser ("savePresetBrowser_", "Save", folder.get(), "*.pvsp", 5, 1, 5, 3, 8);
        editor.addChildComponent (browser);
        browser.getFileBrowser()->setRoot (folder.get());
        browser.showBrowser();
        browser.newFolderClicked();
        browser.getNewFolderPrompt()->getNameEditor().setText ("Taken");
        browser.getNewFolderPrompt()->createFolder();
        // Makes sure the deepest overlay really is modal at the moment the block ends; otherwise
        // the final count would prove little.
        ASSERT_TRUE (browser.getNewFolderPrompt()->getAlert().isCurrentlyModal (true));
    }
    // Messages queued before the deletion are delivered here, so a callback reaching for a deleted
    // overlay would run within the test.
    ui_test::pumpMessages (100);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST (FileBrowserModes, GiveTheFrameworkFlags)
{
    // Indexed by mode, so the array needs one entry for each value of the loop. Modes 1 to 5 give
    // sums of juce::FileBrowserComponent flags, for example 5 = openMode (1) + canSelectFiles (4);
    // 0 and 6 lie outside and give no flags.
    const int expected[] = { 0, 5, 21, 29, 9, 134, 0 };
    for (int mode = 0; mode <= 6; ++mode)
        EXPECT_EQ (ui::PravokFileBrowser::flagsForMode (mode), expected[mode]) << mode;
}

TEST (SplashScreen, ClickAnywhereClosesItAndEndsItsModalState)
{
    EditorWindow editor;
    ui::PravokSplashScreen splash ("aboutContainer_");
    editor.addChildComponent (splash);
    splash.setVersionText ("1.0.0 (64bit)");
    splash.showSplash();
    EXPECT_TRUE (splash.isCurrentlyModal (true));
    // The event goes to the splash component itself, and the handler must hide it and end its
    // modal state before returning.
    splash.mouseDown (ui_test::clickOn (splash));
    EXPECT_FALSE (splash.isVisible());
    EXPECT_FALSE (splash.isCurrentlyModal (false));
}
} // namespace

// The built program on the desktops users have: under the window managers Debian ships (openbox,
// fluxbox) and without one, clicked with xdotool as a user clicks.
#include "tests/standalone/program/DesktopSession.h"
#include "tests/standalone/program/ProgramFixture.h"

#include "ui/LookAndFeel_PravokJ5.h"

#include <chrono>
#include <sys/stat.h>
#include <thread>

using namespace standalone_test;

namespace
{
constexpr int editorSize = 650;

void settle (int ms)
{
    std::this_thread::sleep_for (std::chrono::milliseconds (ms));
}

/** A run of the program on a desktop of the fixture's choosing, with the factory presets where
    the program looks for them (so the preset menu has items) and the user manual beside them. */
class DesktopFixture : public ProgramFixture
{
public:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const auto set = commonData.getChildFile ("Pravok/Default Presets/BrumvaleVistrel/Ver.1.0.0");
        set.getParentDirectory().createDirectory();
        ASSERT_TRUE (juce::File (BV_FACTORY_PRESET_DIR).copyDirectoryTo (set));
        const auto manual = commonData.getChildFile ("Pravok/User Manuals/BrumvaleVistrel Manual.pdf");
        ASSERT_TRUE (manual.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (manual.replaceWithText ("%PDF-1.4\n"));
    }

    std::map<std::string, std::string> desktopEnvironment() const
    {
        auto env = environment();
        env["BRUMVALE_VISTREL_COMMON_DATA"] = commonData.getFullPathName().toStdString();
        return env;
    }

    /** Starts the window manager (none for ""); false when it did not come up. */
    bool startWindowManager (const std::string& name)
    {
        const auto wmHome = temp.folder.getChildFile ("wm-home");
        wmHome.createDirectory();
        manager = std::make_unique<WindowManager> (name, wmHome.getFullPathName().toStdString());
        return manager->isReady();
    }

    /** The program's window, and its client area once the window manager and the program have
        placed it. */
    struct Shown
    {
        unsigned long window = 0;
        ClientArea area;
    };
    std::optional<Shown> waitForWindow (ProgramProcess& program)
    {
        const auto window = findProgramWindow (program.pid(), windowTitle, 20000);
        if (window == 0)
        {
            ADD_FAILURE() << "no window appeared; the program's output:\n"
                          << log.loadFileAsString();
            return std::nullopt;
        }
        const auto area = settledClientAreaOf (window, 700, 10000);
        if (! area.has_value())
        {
            ADD_FAILURE() << "the window went away";
            return std::nullopt;
        }
        return Shown { window, *area };
    }

    static int menuBarHeight()
    {
        ui::LookAndFeel_PravokJ5 lookAndFeel;
        return lookAndFeel.getDefaultMenuBarHeight();
    }

    /** A point of the editor (its own coordinates) on the screen. */
    static juce::Point<int> onScreen (const ClientArea& area, juce::Point<int> editorPoint)
    {
        return area.bounds.getTopLeft() + juce::Point<int> (0, menuBarHeight()) + editorPoint;
    }

    static juce::File screenshot (const juce::String& name)
    {
        return juce::File (BV_SCREENSHOT_DIR).getChildFile (name + ".png");
    }

    juce::File commonData { temp.folder.getChildFile ("common") };
    std::unique_ptr<WindowManager> manager;
};

//==================================================================================================
struct LayoutCase
{
    const char* name;
    std::string windowManager;
    const char* storedPosition; // "mainWindowPos" before the first start; "" for none
};

void PrintTo (const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowLayoutTest : public DesktopFixture, public ::testing::WithParamInterface<LayoutCase>
{
};

const LayoutCase layoutCases[] = {
    { "NoWindowManager", "", "" },
    { "Openbox", "openbox", "" },
    { "Fluxbox", "fluxbox", "" },
    // A stored state whose size differs (as JUCE stored it after subtracting a frame): its
    // position is taken, its size is not.
    { "NoWindowManagerStoredOtherSize", "", "200 150 648 650" },
    { "OpenboxStoredOtherSize", "openbox", "200 150 648 649 frame 20 1 1 1" },
    { "FluxboxStoredOtherSize", "fluxbox", "200 150 648 650 frame 17 1 1 1" },
    { "OpenboxStoredFullScreen", "openbox", "fs 0 0 1280 1024" },
    { "NoWindowManagerStoredOffScreen", "", "5000 4000 650 674" },
};
} // namespace

// The editor is shown whole, 650 x 650 below the menu bar, inside the window and on the screen, at
// the first start and at the second (which restores the position the first stored).
TEST_P (WindowLayoutTest, EditorIsShownWholeAtFirstAndSecondStart)
{
    const auto& row = GetParam();
    ASSERT_TRUE (startWindowManager (row.windowManager)) << row.windowManager << " did not start";
    if (*row.storedPosition != 0)
    {
        auto settings = openSettings (settingsFile());
        settings->setValue ("mainWindowPos", row.storedPosition);
        ASSERT_TRUE (settings->save());
    }
    const int menuBar = menuBarHeight();
    const auto screen = screenArea();

    for (const std::string run : { "first", "second" })
    {
        SCOPED_TRACE (run);
        auto program = start (desktopEnvironment());
        const auto shown = waitForWindow (*program);
        ASSERT_TRUE (shown.has_value());
        const auto& area = shown->area;
        const auto editor = area.bounds.withTrimmedTop (menuBar);
        std::printf ("%s start: window %d x %d at (%d, %d), %s; editor %d x %d\n", run.c_str(), area.bounds.getWidth(),
                     area.bounds.getHeight(), area.bounds.getX(), area.bounds.getY(), area.framed ? "framed" : "unframed",
                     editor.getWidth(), editor.getHeight());
        std::fflush (stdout);
        writePng (captureScreen (area.bounds.expanded (40)),
                  screenshot (juce::String ("program_window_") + row.name + "_" + run));

        EXPECT_EQ (area.framed, ! row.windowManager.empty());
        EXPECT_EQ (area.bounds.getWidth(), editorSize);
        EXPECT_EQ (area.bounds.getHeight(), editorSize + menuBar);
        EXPECT_EQ (editor.getWidth(), editorSize);
        EXPECT_EQ (editor.getHeight(), editorSize);
        EXPECT_TRUE (area.bounds.contains (editor));
        EXPECT_TRUE (screen.contains (area.bounds)) << "the window reaches off the screen";
        if (run == "first" && std::string (row.storedPosition).rfind ("200 150", 0) == 0)
        {
            // Where it was stored, give or take the frame the window manager puts around it.
            EXPECT_NEAR (area.bounds.getX(), 200, 30);
            EXPECT_NEAR (area.bounds.getY(), 150, 40);
        }
        EXPECT_EQ (closeAndWait (*program, shown->window), std::optional<int> (0));
    }
}

INSTANTIATE_TEST_SUITE_P (Desktops, WindowLayoutTest, ::testing::ValuesIn (layoutCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

//==================================================================================================
namespace
{
struct FirstClickCase
{
    const char* name;
    std::string windowManager;
    juce::Point<int> control; // in the editor
};

void PrintTo (const FirstClickCase& c, std::ostream* os)
{
    *os << c.name;
}

class FirstClickTest : public DesktopFixture, public ::testing::WithParamInterface<FirstClickCase>
{
};

// The preset name (presetMenu_, 172, 5, 138 x 20) and the input channel box (inputChannelMenu_,
// 2, 8, 54 x 15), each at its centre.
constexpr juce::Point<int> presetName { 241, 15 }, inputChannelBox { 29, 15 };

const FirstClickCase firstClickCases[] = {
    { "NoWindowManagerPresetName", "", presetName },
    { "OpenboxPresetName", "openbox", presetName },
    { "FluxboxPresetName", "fluxbox", presetName },
    { "OpenboxInputChannelBox", "openbox", inputChannelBox },
    { "FluxboxInputChannelBox", "fluxbox", inputChannelBox },
};
} // namespace

// The first click after the start, on a control that opens a menu, opens it, and it stays open.
TEST_P (FirstClickTest, FirstClickOpensTheMenu)
{
    const auto& row = GetParam();
    ASSERT_TRUE (startWindowManager (row.windowManager)) << row.windowManager << " did not start";
    auto program = start (desktopEnvironment());
    const auto shown = waitForWindow (*program);
    ASSERT_TRUE (shown.has_value());
    settle (2500); // as a user looks at the window before clicking: the window manager is done with it

    // Pointed at first, then pressed and released at once (xdotool click).
    const auto point = onScreen (shown->area, row.control);
    ASSERT_TRUE (xdotool ({ "mousemove", std::to_string (point.x), std::to_string (point.y) })) << "xdotool failed";
    settle (300);
    ASSERT_TRUE (xdotool ({ "click", "1" }));
    bool opened = false;
    for (int i = 0; i < 100 && ! opened; ++i, settle (20))
        opened = ! openMenusOf (program->pid()).empty();
    settle (1000);
    const bool stillOpen = ! openMenusOf (program->pid()).empty();
    writePng (captureScreen (shown->area.bounds.expanded (40)), screenshot (juce::String ("program_first_click_") + row.name));
    EXPECT_TRUE (opened && stillOpen) << "menu opened: " << opened << ", still open a second later: " << stillOpen;

    // A second click closes it.
    clickAt (onScreen (shown->area, row.control));
    for (int i = 0; i < 100 && ! openMenusOf (program->pid()).empty(); ++i)
        settle (20);
    EXPECT_TRUE (openMenusOf (program->pid()).empty());
    EXPECT_EQ (closeAndWait (*program, shown->window), std::optional<int> (0));
}

INSTANTIATE_TEST_SUITE_P (Desktops, FirstClickTest, ::testing::ValuesIn (firstClickCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

// The window manager's answer to the activation request JUCE sends at every press is a
// ConfigureNotify that changes nothing; when it comes while the menu that press opened is open,
// the menu stays. A real move of the window (a drag of its title bar) still closes it.
TEST_F (DesktopFixture, MenuStaysThroughAConfigureNotifyThatChangesNothingAndClosesWhenTheWindowMoves)
{
    auto program = start (desktopEnvironment());
    const auto shown = waitForWindow (*program);
    ASSERT_TRUE (shown.has_value());
    settle (1000);
    const auto waitForMenu = [&] (bool open) {
        for (int i = 0; i < 100 && openMenusOf (program->pid()).empty() == open; ++i)
            settle (20);
        return openMenusOf (program->pid()).empty() != open;
    };

    ASSERT_TRUE (clickAt (onScreen (shown->area, presetName)));
    ASSERT_TRUE (waitForMenu (true)) << "the preset menu did not open";
    ASSERT_TRUE (sendUnchangedConfigureNotify (shown->window));
    settle (1000);
    EXPECT_FALSE (openMenusOf (program->pid()).empty()) << "a ConfigureNotify that changes nothing closed the menu";

    ASSERT_TRUE (moveWindowTo (shown->window, shown->area.bounds.getTopLeft() + juce::Point<int> (-40, -30)));
    EXPECT_TRUE (waitForMenu (false)) << "moving the window left the menu open";
    EXPECT_EQ (closeAndWait (*program, shown->window), std::optional<int> (0));
}

//==================================================================================================
namespace
{
struct OpenerCase
{
    const char* name;
    int itemOffset;    // the item's centre below the option menu's top (items 20 high, separators 10, border 2)
    int handlerStatus; // the exit status of the installed xdg-open; -1: none installed
};

void PrintTo (const OpenerCase& c, std::ostream* os)
{
    *os << c.name;
}

class OpenerTest : public DesktopFixture, public ::testing::WithParamInterface<OpenerCase>
{
};

constexpr int goToPresetFolder = 62, userManual = 122, webSite = 152;
const OpenerCase openerCases[] = {
    { "PresetFolderNoOpener", goToPresetFolder, -1 },
    { "PresetFolderOpenerFails", goToPresetFolder, 4 },
    { "UserManualNoOpener", userManual, -1 },
    { "UserManualOpenerFails", userManual, 3 },
    { "WebSiteNoOpener", webSite, -1 },
    { "WebSiteOpenerFails", webSite, 4 },
};

/** The share of pixels that differ between two pictures of one area. */
double changedShare (const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return 0.0;
    int changed = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            changed += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return (double) changed / (double) (a.getWidth() * a.getHeight());
}
} // namespace

// With no opener installed, or one that fails, "Go to Preset Folder...", "User Manual" and
// "Pravok Website" show the alert (its area of the editor changes), and no child of the program
// is left unreaped.
TEST_P (OpenerTest, MissingOrFailingOpenerIsReportedAndNoChildIsLeft)
{
    const auto& row = GetParam();
    const auto bin = temp.folder.getChildFile ("bin");
    ASSERT_TRUE (bin.createDirectory().wasOk());
    if (row.handlerStatus >= 0)
    {
        const auto handler = bin.getChildFile ("xdg-open");
        ASSERT_TRUE (handler.replaceWithText ("#!/bin/sh\nexit " + juce::String (row.handlerStatus) + "\n", false, false, "\n"));
        chmod (handler.getFullPathName().toRawUTF8(), 0755);
    }
    auto env = desktopEnvironment();
    env["PATH"] = bin.getFullPathName().toStdString(); // nothing else a handler could be found in

    auto program = start (env);
    const auto shown = waitForWindow (*program);
    ASSERT_TRUE (shown.has_value());
    settle (1500);
    // The alert's area (alert_, 82, 225, 486 x 200) as it is before.
    const juce::Rectangle<int> alertArea (onScreen (shown->area, { 82, 225 }), onScreen (shown->area, { 82 + 486, 225 + 200 }));
    const auto before = captureScreen (alertArea);

    // The option button (fileButton_, 140, 6, 27 x 18); a click on a button acts on its release.
    std::vector<juce::Rectangle<int>> menus;
    for (int attempt = 0; attempt < 3 && menus.empty(); ++attempt)
    {
        ASSERT_TRUE (clickAt (onScreen (shown->area, { 153, 15 })));
        for (int i = 0; i < 50 && menus.empty(); ++i, settle (20))
            menus = openMenusOf (program->pid());
    }
    ASSERT_EQ (menus.size(), 1u) << "the option menu did not open";
    EXPECT_EQ (menus[0].getHeight(), 2 + 6 * 20 + 4 * 10 + 2) << "the option menu's layout changed";
    settle (500); // a release within a quarter of a second of the menu's opening is taken as the opening click's
    ASSERT_TRUE (clickAt (menus[0].getTopLeft() + juce::Point<int> (40, row.itemOffset)));

    double share = 0.0;
    juce::Image after;
    for (int i = 0; i < 150 && share < 0.5; ++i, settle (20))
    {
        after = captureScreen (alertArea);
        share = changedShare (before, after);
    }
    settle (500);
    writePng (captureScreen (shown->area.bounds.expanded (40)), screenshot (juce::String ("program_opener_") + row.name));
    EXPECT_GE (share, 0.5) << "no alert: " << share * 100.0 << " % of its area changed";
    const auto zombies = zombieChildrenOf (program->pid());
    EXPECT_TRUE (zombies.empty()) << zombies.size() << " child processes of the program ended and were not reaped";
    EXPECT_EQ (closeAndWait (*program, shown->window), std::optional<int> (0));
}

INSTANTIATE_TEST_SUITE_P (Desktops, OpenerTest, ::testing::ValuesIn (openerCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

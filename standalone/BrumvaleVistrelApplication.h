#pragma once

#include "standalone/InstanceLock.h"
#include "standalone/StandaloneFilterWindow.h"
#include "standalone/StandaloneSettings.h"
#include "ui/LookAndFeel_PravokJ5.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace standalone
{
/** The standalone program's application object: names the program, lets one copy run per user
    (InstanceLock.h), owns the settings file (~/.config/Pravok/BrumvaleVistrel.settings, see
    SettingsLocation.h; read and written by StandaloneSettings, whose notices and the holder's it
    shows in the window), installs the product look-and-feel as the default, creates the main window
    and owns the command manager through which its "Preference" menu works. It never touches the
    processor.

    A second start of the same user asks the running copy to bring its window to the front, says
    so on stderr and ends (status 0; status 1 when the running copy did not answer). It reads and
    writes nothing of the running copy's settings file. [message thread] */
class BrumvaleVistrelApplication : public juce::JUCEApplication
{
public:
    BrumvaleVistrelApplication() = default;
    ~BrumvaleVistrelApplication() override = default;

    const juce::String getApplicationName() override { return "BrumvaleVistrel"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    // JUCE's own single-instance lock is one for the whole machine (in /var/tmp), and on Linux it
    // cannot reach the running copy; the program's own lock replaces it.
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override { quit(); }

    /** The running application's command manager and settings; only valid while it runs. */
    static juce::ApplicationCommandManager& getCommandManager();
    static StandaloneSettings* getSettings();

    StandaloneFilterWindow* getMainWindow() const noexcept { return mainWindow.get(); }

private:
    static BrumvaleVistrelApplication& getRunning();
    void endSecondStart();
    void showMainWindowForSecondStart();

    std::unique_ptr<InstanceLock> instanceLock;
    juce::ApplicationCommandManager commandManager;
    std::unique_ptr<StandaloneSettings> settings;
    ui::LookAndFeel_PravokJ5 lookAndFeel;
    std::unique_ptr<StandaloneFilterWindow> mainWindow;

    JUCE_DECLARE_NON_COPYABLE (BrumvaleVistrelApplication)
};
} // namespace standalone

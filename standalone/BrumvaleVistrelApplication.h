#pragma once

#include "standalone/StandaloneFilterWindow.h"
#include "ui/LookAndFeel_PravokJ5.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace standalone
{
/** The standalone program's application object: names the program, refuses a second instance,
    owns the settings file (~/.config/Pravok/BrumvaleVistrel.settings, see SettingsLocation.h),
    installs the product look-and-feel as the default, creates the main window and owns the
    command manager through which its "Preference" menu works. It never touches the processor.

    A refused second start runs `shutdown` without `initialise`: nothing of the running
    instance's settings file is read or written then. [message thread] */
class BrumvaleVistrelApplication : public juce::JUCEApplication
{
public:
    BrumvaleVistrelApplication() = default;
    ~BrumvaleVistrelApplication() override = default;

    const juce::String getApplicationName() override { return "BrumvaleVistrel"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override { return false; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override { quit(); }

    /** The running application's command manager and settings; only valid while it runs. */
    static juce::ApplicationCommandManager& getCommandManager();
    static juce::ApplicationProperties* getApplicationProperties();

    StandaloneFilterWindow* getMainWindow() const noexcept { return mainWindow.get(); }

private:
    static BrumvaleVistrelApplication& getRunning();

    juce::ApplicationCommandManager commandManager;
    std::unique_ptr<juce::ApplicationProperties> appProperties;
    ui::LookAndFeel_PravokJ5 lookAndFeel;
    std::unique_ptr<StandaloneFilterWindow> mainWindow;

    JUCE_DECLARE_NON_COPYABLE (BrumvaleVistrelApplication)
};
} // namespace standalone

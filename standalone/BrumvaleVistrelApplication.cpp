#include "standalone/BrumvaleVistrelApplication.h"

#include "standalone/SettingsLocation.h"
#include "standalone/UserNotice.h"
#include "ui/pictures/ResourceTable.h"

#include <cstdio>

namespace standalone
{
void BrumvaleVistrelApplication::initialise (const juce::String&)
{
    instanceLock = std::make_unique<InstanceLock> (instanceLockFolder());
    if (instanceLock->getOutcome() == InstanceLock::Outcome::heldByAnother)
    {
        endSecondStart();
        return;
    }
    if (instanceLock->getOutcome() == InstanceLock::Outcome::unavailable)
        std::fprintf (stderr, "BrumvaleVistrel: cannot lock %s (%s); a second copy could start beside this one\n",
                      instanceLock->getLockFile().getFullPathName().toRawUTF8(), instanceLock->getError().toRawUTF8());

    // A settings file that cannot be read is moved aside to ".bak" before anything replaces it.
    settings = std::make_unique<StandaloneSettings> (settingsFileOptions());

    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    constexpr int editorWidth = 650, editorHeight = 650;
    mainWindow = std::make_unique<StandaloneFilterWindow> ("Brumvale Vistrel", juce::Colour (0xff000000),
                                                           editorWidth, editorHeight, commandManager, *settings);

    // The application icon, as the platform shows it for the program's window (task bar, switcher).
    int iconBytes = 0;
    if (const auto* icon = ui::resources::getResourceByName (ui::resources::BrumvaleVistrelIcon_png, iconBytes))
        mainWindow->setIcon (juce::ImageCache::getFromMemory (icon, iconBytes));

    commandManager.setFirstCommandTarget (mainWindow.get());
    commandManager.registerAllCommandsForTarget (this);
    commandManager.registerAllCommandsForTarget (mainWindow.get());
    mainWindow->menuItemsChanged();

    // Told once, in the window: a settings file or a stored state that could not be read, and
    // where it was kept; from here on, the first save that fails.
    auto* content = mainWindow->getContentComponent();
    tellUser (content, settings->takeNotice());
    tellUser (content, mainWindow->pluginHolder->takeNotice());
    settings->onNotice = [this] (const juce::String& text) {
        tellUser (mainWindow != nullptr ? mainWindow->getContentComponent() : nullptr, text);
    };
    // The first save, now: a place where the settings cannot be written is told while the window
    // is there, not found out at exit.
    settings->saveNow (true);

    instanceLock->listenForSecondStarts ([this] { showMainWindowForSecondStart(); });
}

void BrumvaleVistrelApplication::endSecondStart()
{
    // The running copy may still be starting (its window not yet made): a few seconds for it.
    constexpr int answerTimeoutMs = 5000;
    const bool shown = instanceLock->askRunningCopyToShowItsWindow (answerTimeoutMs);
    const auto pid = instanceLock->getOtherProcessId();
    const auto process = pid > 0 ? " (process " + juce::String (pid) + ")" : juce::String();
    if (shown)
    {
        std::fprintf (stderr, "Brumvale Vistrel is already running for this user%s; its window was asked to come to "
                              "the front. This start ends.\n",
                      process.toRawUTF8());
    }
    else
    {
        std::fprintf (stderr, "Brumvale Vistrel is already running for this user%s (lock %s) and did not answer; "
                              "this start ends.\n",
                      process.toRawUTF8(), instanceLock->getLockFile().getFullPathName().toRawUTF8());
        setApplicationReturnValue (1);
    }
    instanceLock = nullptr;
    quit();
}

void BrumvaleVistrelApplication::showMainWindowForSecondStart()
{
    if (mainWindow == nullptr)
        return;
    if (mainWindow->isMinimised())
        mainWindow->setMinimised (false);
    // Where the window manager honours the request (_NET_ACTIVE_WINDOW), the window is raised
    // and focused; without one nothing moves.
    mainWindow->toFront (true);
}

void BrumvaleVistrelApplication::shutdown()
{
    mainWindow = nullptr;
    if (settings != nullptr)
    {
        // The window is gone: a failure now is told on stderr only. The program ends normally.
        settings->onNotice = [] (const juce::String& text) { tellUser (nullptr, text); };
        settings->saveNow(); // what is still unsaved: the programs, the window position
        settings = nullptr;
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    instanceLock = nullptr; // last: a new start may begin once the settings are written
}

BrumvaleVistrelApplication& BrumvaleVistrelApplication::getRunning()
{
    auto* app = dynamic_cast<BrumvaleVistrelApplication*> (juce::JUCEApplicationBase::getInstance());
    jassert (app != nullptr);
    return *app;
}

juce::ApplicationCommandManager& BrumvaleVistrelApplication::getCommandManager()
{
    return getRunning().commandManager;
}

StandaloneSettings* BrumvaleVistrelApplication::getSettings()
{
    return getRunning().settings.get();
}
} // namespace standalone

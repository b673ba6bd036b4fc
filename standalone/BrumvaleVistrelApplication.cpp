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

    appProperties = std::make_unique<juce::ApplicationProperties>();
    appProperties->setStorageParameters (settingsFileOptions());

    // A settings file that exists but cannot be read would be replaced at exit: keep a copy.
    auto& settings = *appProperties->getUserSettings();
    if (! settings.isValidFile())
        keepBackupOf (settings.getFile());

    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    constexpr int editorWidth = 650, editorHeight = 650;
    mainWindow = std::make_unique<StandaloneFilterWindow> ("Brumvale Vistrel", juce::Colour (0xff000000),
                                                           editorWidth, editorHeight, commandManager, settings);

    // The application icon, as the platform shows it for the program's window (task bar, switcher).
    int iconBytes = 0;
    if (const auto* icon = ui::resources::getResourceByName (ui::resources::BrumvaleVistrelIcon_png, iconBytes))
        mainWindow->setIcon (juce::ImageCache::getFromMemory (icon, iconBytes));

    commandManager.setFirstCommandTarget (mainWindow.get());
    commandManager.registerAllCommandsForTarget (this);
    commandManager.registerAllCommandsForTarget (mainWindow.get());
    mainWindow->menuItemsChanged();

    // Told once, in the window: a stored state that could not be read, and the file kept.
    tellUser (mainWindow->getContentComponent(), mainWindow->pluginHolder->takeNotice());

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
    appProperties = nullptr; // writes what is still unsaved (the window position)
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

juce::ApplicationProperties* BrumvaleVistrelApplication::getApplicationProperties()
{
    return getRunning().appProperties.get();
}
} // namespace standalone

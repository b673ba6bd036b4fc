#include "standalone/BrumvaleVistrelApplication.h"

#include "standalone/SettingsLocation.h"
#include "ui/pictures/ResourceTable.h"

namespace standalone
{
void BrumvaleVistrelApplication::initialise (const juce::String&)
{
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
}

void BrumvaleVistrelApplication::shutdown()
{
    mainWindow = nullptr;
    appProperties = nullptr; // writes what is still unsaved (the window position)
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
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

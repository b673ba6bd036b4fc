/*
 * Hosts the processor's editor in a desktop window and turns its one menu item into a call on the
 * plug-in holder. The holder is built first, because its processor makes the editor shown as
 * content; teardown runs the other way, editor before processor. A menu choice travels through the
 * command manager to `perform`, which opens the holder's audio dialog. The window's position is
 * read from the settings at the end of construction and put back at the end of destruction, so the
 * settings object must outlive the window.
 */
#include "standalone/StandaloneFilterWindow.h"

namespace standalone
{
namespace
{
    constexpr auto mainWindowPosKey = "mainWindowPos";
}

StandaloneFilterWindow::StandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour,
                                                int width, int height, juce::ApplicationCommandManager& commands,
                                                juce::PropertiesFile& settingsFile,
                                                std::unique_ptr<juce::AudioIODeviceType> onlyDeviceType)
    : juce::DocumentWindow (title, backgroundColour, minimiseButton | closeButton, false),
      windowWidth (width),
      windowHeight (height),
      commandManager (commands),
      settings (settingsFile)
{
    pluginHolder = std::make_unique<StandaloneHolder> (settings, std::move (onlyDeviceType));

    setUsingNativeTitleBar (true);
    setMenuBar (this);
    // The window owns the editor from here on, so the destructor has to remove it before the
    // processor goes.
    setContentOwned (pluginHolder->processor->createEditorIfNeeded(), true);
    setResizable (true, true);

    centreWithSize (windowWidth, windowHeight);
    setVisible (true);
    addToDesktop();

    // Not resizable: the limits are the editor plus everything the window puts around it (menu
    // bar, and the drawn frame when the title bar is not the native one). JUCE's bounds on Linux
    // are the client area, so the window manager's frame is not added.
    const auto border = getContentComponentBorder();
    const int fixedWidth = windowWidth + border.getLeftAndRight();
    const int fixedHeight = windowHeight + border.getTopAndBottom();
    setResizeLimits (fixedWidth, fixedHeight, fixedWidth, fixedHeight);

    // With nothing stored the call changes nothing, and the window stays centred.
    restoreWindowStateFromString (settings.getValue (mainWindowPosKey));

    setWantsKeyboardFocus (true);
    if (auto* content = getContentComponent())
        content->grabKeyboardFocus();
}

StandaloneFilterWindow::~StandaloneFilterWindow()
{
    // Detaches the processor from the audio callback first, so no block is processed while the
    // editor and the holder are taken down.
    pluginHolder->player.setProcessor (nullptr);

    if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (getContentComponent()))
    {
        // The processor must drop its pointer to the editor before `clearContentComponent` deletes
        // it.
        pluginHolder->processor->editorBeingDeleted (editor);
        clearContentComponent();
    }

    // Saves the plug-in and device state through `settings`; the editor, which refers to the
    // processor, is already gone.
    pluginHolder = nullptr;
    setMenuBar (nullptr);

    // Written with the rest when the settings object is deleted at shut-down.
    settings.setValue (mainWindowPosKey, getWindowStateAsString());
}

void StandaloneFilterWindow::closeButtonPressed()
{
    juce::JUCEApplicationBase::quit();
}

juce::StringArray StandaloneFilterWindow::getMenuBarNames()
{
    return { "Preference" };
}

juce::PopupMenu StandaloneFilterWindow::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    juce::PopupMenu menu;
    if (topLevelMenuIndex == 0)
        menu.addCommandItem (&commandManager, audioSettingsCommandId);
    return menu;
}

juce::ApplicationCommandTarget* StandaloneFilterWindow::getNextCommandTarget()
{
    return findFirstTargetParentComponent();
}

void StandaloneFilterWindow::getAllCommands (juce::Array<juce::CommandID>& commands)
{
    commands.add (audioSettingsCommandId);
}

void StandaloneFilterWindow::getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result)
{
    if (commandID == audioSettingsCommandId)
        result.setInfo ("Audio Settings", {}, "Preference", 0);
}

bool StandaloneFilterWindow::perform (const InvocationInfo& info)
{
    // Returning false tells the command manager that this target did not handle the command.
    if (info.commandID != audioSettingsCommandId)
        return false;
    pluginHolder->showAudioSettingsDialog();
    return true;
}
} // namespace standalone

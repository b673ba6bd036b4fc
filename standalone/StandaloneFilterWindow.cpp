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
    setContentOwned (pluginHolder->processor->createEditorIfNeeded(), true);

    // Not resizable, at the editor plus everything the window puts around it (the menu bar, and
    // the drawn frame when the title bar is not the native one). A window that is not resizable
    // gives the window manager its client size as minimum and maximum; JUCE's resize limits
    // would count the manager's frame in and shrink the client area by it (openbox: 648 x 649).
    setResizable (false, false);
    const auto border = getContentComponentBorder();
    const int fixedWidth = windowWidth + border.getLeftAndRight();
    const int fixedHeight = windowHeight + border.getTopAndBottom();
    fixedSize.setSizeLimits (fixedWidth, fixedHeight, fixedWidth, fixedHeight);
    setConstrainer (&fixedSize);

    centreWithSize (fixedWidth, fixedHeight);
    setVisible (true);
    addToDesktop();

    // Only the stored position is taken: the constrainer keeps the size, and a stored full-screen
    // state (fullscreen would change the size) is read as its position.
    auto stored = settings.getValue (mainWindowPosKey).trim();
    if (stored.startsWithIgnoreCase ("fs"))
        stored = stored.substring (2).trim();
    restoreWindowStateFromString (stored);
    setBoundsConstrained (getBounds());

    setWantsKeyboardFocus (true);
    if (auto* content = getContentComponent())
        content->grabKeyboardFocus();
}

StandaloneFilterWindow::~StandaloneFilterWindow()
{
    pluginHolder->player.setProcessor (nullptr);

    if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (getContentComponent()))
    {
        pluginHolder->processor->editorBeingDeleted (editor);
        clearContentComponent();
    }

    pluginHolder = nullptr;
    setMenuBar (nullptr);

    // Written with the rest when the settings object is deleted at shut-down.
    settings.setValue (mainWindowPosKey, getWindowStateAsString());
    setConstrainer (nullptr);
}

// The base class has applied the limits to the size with the frame; the size is set here again,
// for the client area.
void StandaloneFilterWindow::FixedClientSize::applyBoundsToComponent (juce::Component& component,
                                                                      juce::Rectangle<int> bounds)
{
    bounds.setSize (getMinimumWidth(), getMinimumHeight());
    if (component.getParentComponent() == nullptr)
    {
        // On the screen the window is most on, with the manager's frame (title bar) on it too.
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (bounds))
        {
            auto area = display->userArea;
            if (const auto* peer = component.getPeer())
                if (const auto frame = peer->getFrameSizeIfPresent())
                    area = frame->subtractedFrom (area);
            bounds.setX (juce::jlimit (area.getX(), juce::jmax (area.getX(), area.getRight() - bounds.getWidth()), bounds.getX()));
            bounds.setY (juce::jlimit (area.getY(), juce::jmax (area.getY(), area.getBottom() - bounds.getHeight()), bounds.getY()));
        }
    }
    juce::ComponentBoundsConstrainer::applyBoundsToComponent (component, bounds);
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

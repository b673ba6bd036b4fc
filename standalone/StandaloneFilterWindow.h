#pragma once

#include "standalone/StandaloneHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace standalone
{
/** The main window: a document window with the native title bar, a one-menu menu bar
    ("Preference" with the single command "Audio Settings"), the processor's editor as its content
    at a fixed size, and its position kept in the settings file ("mainWindowPos"; a stored size or
    full-screen state is not taken, only the position). It owns the plug-in holder. [message
    thread] */
class StandaloneFilterWindow : public juce::DocumentWindow,
                               public juce::MenuBarModel,
                               public juce::ApplicationCommandTarget
{
public:
    static constexpr juce::CommandID audioSettingsCommandId = 0x30000;

    /** width, height: the editor's size. commands: the application's command manager, whose
        items the menu shows. settings: the standalone settings file. onlyDeviceType: see
        `StandaloneHolder`. */
    StandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour, int width, int height,
                            juce::ApplicationCommandManager& commands, juce::PropertiesFile& settings,
                            std::unique_ptr<juce::AudioIODeviceType> onlyDeviceType = {});
    ~StandaloneFilterWindow() override;

    void closeButtonPressed() override;

    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex (int topLevelMenuIndex, const juce::String& menuName) override;
    void menuItemSelected (int, int) override {}

    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands (juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo (juce::CommandID commandID, juce::ApplicationCommandInfo& result) override;
    bool perform (const InvocationInfo& info) override;

    std::unique_ptr<StandaloneHolder> pluginHolder;

    /** Keeps a top-level window's client area (what JUCE's bounds are on Linux) at one size and
        on the screen; JUCE's own limits would apply to the size with the window manager's frame,
        and shrink the client area by the frame. */
    class FixedClientSize final : public juce::ComponentBoundsConstrainer
    {
    public:
        void applyBoundsToComponent (juce::Component& component, juce::Rectangle<int> bounds) override;
    };

private:
    FixedClientSize fixedSize;
    int windowWidth = 0, windowHeight = 0;
    juce::ApplicationCommandManager& commandManager;
    juce::PropertiesFile& settings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneFilterWindow)
};
} // namespace standalone

#pragma once

#include "ui/editor/EditorInventory.h"
#include "ui/LookAndFeel_PravokJ5.h"
#include "ui/pictures/Pictures.h"
#include "ui/editor/EditorWidgetKit.h"
#include "ui/settings/ExternalOpener.h"
#include "ui/settings/Locations.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

namespace processor
{
class BrumvaleVistrelAudioProcessor;
}

namespace ui
{
/** The folders and the launcher the editor uses; tests replace them. */
struct EditorEnvironment
{
    Locations locations;
    /** Opens a folder, the manual or the web site with the system's default handler; the
        callback (message thread) says whether that worked. */
    std::function<void (const juce::URL&, ExternalOpener::Done)> launch;

    juce::File presetRoot() const { return locations.userPresetFolder(); }
    juce::File manualFile() const { return locations.userManual(); }
    juce::File documents() const { return locations.userDocuments; }

    static EditorEnvironment standard();
};

/** The product's 650 x 650 editor. Every widget comes from the inventory table; a 50 ms timer
    polls the processor's notification flags and meter values and brings the widgets back to the
    parameters (the processor never calls the editor). Widgets write their parameter with
    setValueNotifyingHost inside a change gesture. Everything runs on the message thread. */
class BrumvaleVistrelAudioProcessorEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    explicit BrumvaleVistrelAudioProcessorEditor (processor::BrumvaleVistrelAudioProcessor& p);
    BrumvaleVistrelAudioProcessorEditor (processor::BrumvaleVistrelAudioProcessor& p, EditorEnvironment environment);
    ~BrumvaleVistrelAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The widget or overlay of inventory entry number (1..81). */
    juce::Component& getWidget (int number) const { return *widgets[(std::size_t) (number - 1)]; }
    template <typename T>
    T& widget (int number) const
    {
        return dynamic_cast<T&> (getWidget (number));
    }

    /** One tick of the refresh timer (the timer calls it every 50 ms). */
    void refresh() { timerCallback(); }
    bool isPresetRecheckPending() const noexcept { return presetRecheckPending; }
    int getPresetRecheckCount() const noexcept { return presetRecheckCount; }

    // Shaping of the cabinet panel
    void updateCabinetUi();
    void setStereoCabinetUi (bool stereo);
    void updateMicPad (int micTypeId, bool angled, bool sideA);

    // Actions of buttons, menus and pads
    void showOptionMenu();
    void optionMenuItemChosen (int result);
    void selectPreviousPreset();
    void selectNextPreset();
    void loadPresetFromMenu();
    void switchChannelAB();
    void copyActiveChannel();
    void stepMenuForward (int comboEntry, int parameterIndex);
    void stepMenuBackward (int comboEntry, int parameterIndex);
    void toggleCabinetPanel();
    void toggleStereoCabinet();
    void toggleMicAngledA();
    void toggleMicAngledB();
    void micPadAMoved();
    void micPadBMoved();
    void selectImpulseResponse();
    void selectPreviousImpulseResponse();
    void selectNextImpulseResponse();
    void unloadImpulseResponse();
    void showIrBrowser();
    void showAboutScreen();

    /** Option menu results. */
    enum OptionItem : int
    {
        savePresetItem = 1,
        savePresetAsItem,
        goToPresetFolderItem,
        lockInputChannelItem,
        userManualItem,
        websiteItem
    };
    /** The option menu as `showOptionMenu` shows it. */
    juce::PopupMenu createOptionMenu() const;

    /** The text of the about screen's version line. */
    static juce::String versionText();
    /** The alert shown when the preset folder, the manual or the web site could not be handed
        to the desktop: it names the path or address, for the user to open by hand. */
    static juce::String openFailedMessage (const juce::String& pathOrAddress);

private:
    void timerCallback() override;

    void createWidgets();
    void configure (const WidgetEntry& e, juce::Component& c);
    void bindSlider (const WidgetEntry& e, juce::Slider& s);
    void attachAction (const WidgetEntry& e, juce::Component& c);
    void createOverlays();

    // Parameter access
    float value (int index) const;
    bool isOn (int index) const;
    int choiceIndex (int index) const;
    /** Writes the parameter (normalised) inside a gesture: the open drag's, or a short one. */
    void writeParameter (int index, float normalised);
    void writeChoice (int index, int choice);
    void beginGesture (int index);
    void endGesture (int index);

    void refreshWidgets();
    void coverCabinetPanelNames (juce::Graphics& g) const;
    void showChannelSide (bool sideB);
    void loadCurrentPresetAfterStep();
    void tryImpulseResponse();
    void stepImpulseResponse (bool forward);
    void showAlert (const juce::String& text, int buttons, int iconKind);
    /** Hands the address to the launcher; a failure shows openFailedMessage (shown). */
    void openExternally (const juce::URL& url, const juce::String& shown);
    void raisePresetFlags();
    void padMoved (int padEntry, int axisIndex, int distanceIndex);

    pictures::PictureUse pictureUse; // first in, last out: the pictures are freed after everything that shows them
    LookAndFeel_PravokJ5 lookAndFeel;
    processor::BrumvaleVistrelAudioProcessor& processor;
    EditorEnvironment environment;
    bool v100Copied = false;
    juce::Image backgroundImage;
    bool presetRecheckPending = false;
    int presetRecheckCount = 0;
    std::array<std::unique_ptr<juce::Component>, numInventoryEntries> widgets;
    std::array<bool, 64> dragGestureOpen {};
    // The tooltips of this editor's widgets, drawn inside the editor with its look-and-feel (a
    // window of its own would take the process default, which inside a host is JUCE's own). The
    // tooltip window exists only while the pointer moves over the editor (its 123 ms timer would
    // otherwise wake an idle program 8 times a second), and it is no global mouse listener: that
    // makes JUCE's desktop poll the pointer every 100 ms. The clicks and wheel moves that dismiss
    // a tip are the editor's own (the tip is drawn inside it): this watch hands them on.
    struct PointerWatch : juce::MouseListener
    {
        explicit PointerWatch (BrumvaleVistrelAudioProcessorEditor& e) : editor (e) {}
        void mouseEnter (const juce::MouseEvent&) override { editor.pointerEntered(); }
        void mouseMove (const juce::MouseEvent&) override { editor.pointerEntered(); }
        void mouseExit (const juce::MouseEvent&) override { editor.pointerLeft(); }
        void mouseDown (const juce::MouseEvent& e) override
        {
            if (auto* tip = tipListener())
                tip->mouseDown (e);
        }
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
        {
            if (auto* tip = tipListener())
                tip->mouseWheelMove (e, wheel);
        }
        juce::MouseListener* tipListener() const { return editor.tooltipWindow.get(); }
        BrumvaleVistrelAudioProcessorEditor& editor;
    };
    void pointerEntered();
    void pointerLeft();
    /** Called by the refresh tick: the tooltip window goes once the pointer has rested for
        pointerRestMs with no tip shown (JUCE may think the pointer over the editor when only
        the window's appearance put it there, and then no leave follows); a move brings it back. */
    void dropTooltipWindowAtRest();
    static constexpr juce::uint32 pointerRestMs = 5000;
    juce::uint32 lastPointerActivity = 0;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;
    PointerWatch pointerWatch { *this };
    bool skipIrUpdate = false;
    juce::String refusedIrPath; // the last file the menu chose and the processor refused

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrumvaleVistrelAudioProcessorEditor)
};
} // namespace ui

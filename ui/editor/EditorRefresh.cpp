// The editor's refresh timer and the shaping of the cabinet panel.
#include "ui/editor/BrumvaleVistrelAudioProcessorEditor.h"

#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "ui/editor/MicPadGeometry.h"

namespace ui
{
namespace pi = processor::param;

namespace
{
    // Limits how many timer ticks repeat the preset check after a preset change.
    constexpr int presetRechecks = 3;
}

// Updates the two indicators on every tick, but the other widgets only when the processor has
// raised widgetsNeedRefresh. The recheck comes last, so a preset change picked up by
// refreshWidgets() gets its first recheck within the same tick.
void BrumvaleVistrelAudioProcessorEditor::timerCallback()
{
    dropTooltipWindowAtRest();
    widget<IndicatorWidget> (entry::inputMeter).setProportion (processor.inputMeterLevel);
    widget<IndicatorWidget> (entry::outputClipLed).setProportion (processor.outputClipLed);

    // Taken before the refresh: a raise that lands while the widgets are set waits for the next tick.
    if (processor.widgetsNeedRefresh.exchange (false))
        refreshWidgets();

    // With the limit at 3, a change seen in tick n is rechecked in ticks n, n+1 and n+2, and tick
    // n+3 clears the pending flag. Another preset change meanwhile sets the count back to 0 and
    // starts the series again.
    if (presetRecheckPending)
    {
        if (presetRecheckCount < presetRechecks)
        {
            auto& presets = widget<PresetMenuWidget> (entry::presetMenu);
            presets.setCurrentFile (processor.getCurrentPresetPath());
            presets.checkModified (&processor);
            ++presetRecheckCount;
        }
        else
            presetRecheckPending = false;
    }
}

// Brings the widgets in line with the processor. The bound widgets are set first, because the
// microphone pads are then shaped from what the menus and buttons show. Notifications are
// suppressed throughout, so that showing a value does not count as a user's edit and get written
// back.
void BrumvaleVistrelAudioProcessorEditor::refreshWidgets()
{
    // Every widget bound to a parameter (the inventory's binding column) shows its value; the
    // step buttons step the menu beside them and show nothing of their own.
    for (const auto& e : editorInventory())
    {
        if (e.parameter < 0)
            continue;
        // Lists every widget class and has no default, so a compiler that warns about unhandled
        // enumerators will point here when a class is added.
        switch (e.widgetClass)
        {
            case WidgetClass::Knob:
            case WidgetClass::Knob10:
            case WidgetClass::KnobPlusMin10:
            case WidgetClass::HighpassKnob:
            case WidgetClass::LowpassKnob:
            case WidgetClass::HorizontalSlider:
                widget<juce::Slider> (e.number).setValue (value (e.parameter), juce::dontSendNotification);
                break;
            case WidgetClass::StateButton:
                widget<juce::Button> (e.number).setToggleState (isOn (e.parameter), juce::dontSendNotification);
                break;
            case WidgetClass::ComboBox:
                widget<ComboBoxWidget> (e.number).setSelectedItemIndex (choiceIndex (e.parameter), juce::dontSendNotification);
                break;
            case WidgetClass::VerticalSwitch:
                widget<VerticalSwitchWidget> (e.number).setFrame (choiceIndex (e.parameter), juce::dontSendNotification);
                break;
            case WidgetClass::KickButton:
            case WidgetClass::ImageComponent:
            case WidgetClass::Indicator:
            case WidgetClass::PresetMenu:
            case WidgetClass::IrMenu:
            case WidgetClass::MicPad:
            case WidgetClass::PresetBrowser:
            case WidgetClass::OverwriteQuestion:
            case WidgetClass::IrBrowser:
            case WidgetClass::Alert:
            case WidgetClass::AboutScreen: break;
        }
    }
    auto setButton = [this] (int number, bool on) {
        widget<juce::Button> (number).setToggleState (on, juce::dontSendNotification);
    };
    // The loop above skips this button, as it has no bound parameter; its state comes from the
    // processor's own flag.
    setButton (entry::cabsetButton, processor.cabinetPanelVisible);

    // What the bound widgets show reshapes the cabinet panel.
    if (processor.stereoChanged.exchange (false))
        setStereoCabinetUi (isOn (pi::stereoCabIrOn));
    // exchange() reads and clears the flag in one step, so a raise that comes just afterwards is
    // kept for a later refresh. On the timer's path these flags wait until widgetsNeedRefresh is
    // raised as well.
    if (processor.cabinetAChanged.exchange (false))
        getWidget (entry::micAxisDistancePadA).setVisible (isOn (pi::cabOnA));
    if (processor.cabinetBChanged.exchange (false))
        getWidget (entry::micAxisDistancePadB).setVisible (isOn (pi::cabOnB));
    // Reads the menu and the angle button rather than the parameters, so it must stay below the
    // loop that sets them. The geometry is looked up by item ID, not by item index.
    if (processor.micAChanged.exchange (false))
        updateMicPad (widget<ComboBoxWidget> (entry::micTypeMenuA).getSelectedId(),
                      widget<juce::Button> (entry::micAngledOnButtonA).getToggleState(), true);
    if (processor.micBChanged.exchange (false))
        updateMicPad (widget<ComboBoxWidget> (entry::micTypeMenuB).getSelectedId(),
                      widget<juce::Button> (entry::micAngledOnButtonB).getToggleState(), false);

    // The pads show two parameters each.
    auto& padA = widget<MicPadWidget> (entry::micAxisDistancePadA);
    // The pads carry parameter -1 in the inventory, so the loop passes them over. Their values
    // follow updateMicPad(), when any new bounds and area are already in place.
    padA.setValueX (value (pi::micAxisA), juce::dontSendNotification);
    padA.setValueY (value (pi::micDistanceA), juce::dontSendNotification);
    auto& padB = widget<MicPadWidget> (entry::micAxisDistancePadB);
    padB.setValueX (value (pi::micAxisB), juce::dontSendNotification);
    padB.setValueY (value (pi::micDistanceB), juce::dontSendNotification);

    if (processor.channelChanged.exchange (false))
    {
        const bool sideB = processor.getState().getPrograms().currentSlot().activeChannel.load() == 1;
        setButton (entry::presetABButton, sideB);
        showChannelSide (sideB);
    }

    if (processor.irChanged.exchange (false))
    {
        // skipIrUpdate works once: it lets a single change pass without touching the menu or
        // refusedIrPath, and is then reset. It stays set until irChanged is next seen here.
        if (! skipIrUpdate)
        {
            widget<IrMenuWidget> (entry::irMenu).setIrFile (processor.getTextParameter (0));
            refusedIrPath.clear();
        }
        skipIrUpdate = false;
    }

    auto& presets = widget<PresetMenuWidget> (entry::presetMenu);
    // A changed preset is loaded into the menu and opens a new series of rechecks in
    // timerCallback(). Any other refresh goes to markModified() instead.
    if (processor.presetChanged.exchange (false))
    {
        presets.setCurrentFile (processor.getCurrentPresetPath());
        presets.checkModified (&processor);
        presetRecheckPending = true;
        presetRecheckCount = 0;
    }
    else
        presets.markModified();

    // Hiding the container hides the widgets inside it, but not the pads: their parent is the
    // editor, so their visibility depends on the cabinet switches alone.
    getWidget (entry::cabContainer).setVisible (processor.cabinetPanelVisible);
}

// The copy button names the direction from the active side to the other: with B active it reads
// B>A. The A/B button's toggle state is not set here; refreshWidgets() does that before calling.
void BrumvaleVistrelAudioProcessorEditor::showChannelSide (bool sideB)
{
    widget<juce::Button> (entry::presetABButton).setButtonText (sideB ? "B" : "A");
    auto& copy = widget<KickButtonWidget> (entry::presetCopyButton);
    copy.setImage (widgetPicture (sideB ? Picture::copyBToA : Picture::copyAToB));
    copy.setButtonText (sideB ? "B>A" : "A>B");
}

// Applies the same visibility rules as refreshWidgets(), but without looking at the change flags
// or clearing them.
void BrumvaleVistrelAudioProcessorEditor::updateCabinetUi()
{
    getWidget (entry::micAxisDistancePadA).setVisible (isOn (pi::cabOnA));
    getWidget (entry::micAxisDistancePadB).setVisible (isOn (pi::cabOnB));
    setStereoCabinetUi (isOn (pi::stereoCabIrOn));
}

// The mono and stereo bars share one strip of the panel: the mix bar spans x 146 to 438 and the
// left stereo bar 31 to 271, both at y 52. They must therefore never be visible together.
void BrumvaleVistrelAudioProcessorEditor::setStereoCabinetUi (bool stereo)
{
    getWidget (entry::cabMicMonoSliderBG).setVisible (! stereo);
    getWidget (entry::micVolPanLeftBG).setVisible (stereo);
    getWidget (entry::micVolPanRightBG).setVisible (stereo);
}

void BrumvaleVistrelAudioProcessorEditor::updateMicPad (int micTypeId, bool angled, bool sideA)
{
    const auto geometry = micPadGeometry (micTypeId, angled, sideA);
    // Without a geometry for this microphone and angle, the pad keeps its previous bounds, picture
    // and handle.
    if (! geometry)
        return;
    auto& pad = widget<MicPadWidget> (sideA ? entry::micAxisDistancePadA : entry::micAxisDistancePadB);
    // Replaces the zero bounds of the inventory. Only x and width depend on the microphone; top
    // and height are the same for both pads.
    pad.setBounds (geometry->x, padTop, geometry->width, padHeight);
    setMicrophoneFrames (pad, sideA, micTypeId, angled);
    pad.setHandleSize (geometry->handleWidth, geometry->handleHeight);
    pad.setArea (geometry->areaX, 0, geometry->areaWidth, geometry->areaHeight);
    pad.repaint();
}
} // namespace ui

/*
 * Builds the plug-in editor from an inventory of widgets and connects them to the processor's
 * parameters. For each entry, createWidgets() makes the widget, adds it to its parent, has
 * configure() load its picture and current value, and has attachAction() hook up its action.
 * Slider, switch and menu edits return through writeParameter() and writeChoice(), which share the
 * dragGestureOpen flags with beginGesture() and endGesture() so that the host gets paired gesture
 * calls. The overlays are created afterwards because they need the preset and impulse-response
 * menus. Finally the constructor marks the processor's state as changed and starts a 50 ms timer.
 */
#include "ui/editor/BrumvaleVistrelAudioProcessorEditor.h"

#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "ui/editor/EditorLabels.h"
#include "ui/editor/MicPadGeometry.h"
#include "ui/editor/ProductSettings.h"
#include "ui/settings/ExternalOpener.h"
#include "ui/settings/FactoryPresets.h"
#include "ui/settings/SettingsFile.h"

namespace ui
{
namespace pi = processor::param;

namespace
{
    /** Whether the inventory entry of that name lies inside the cabinet panel. */
    bool isInsideCabinetPanel (const char* name)
    {
        // The walk starts at the parent, so the panel's own entry does not count as inside itself.
        // Parent 0 stands for the editor and ends the walk; a name with no inventory entry starts
        // at 0 and gives false.
        const auto* e = findInventoryEntry (name);
        for (int n = e != nullptr ? e->parent : 0; n > 0; n = inventoryEntry (n).parent)
            if (n == entry::cabContainer)
                return true;
        return false;
    }
} // namespace

EditorEnvironment EditorEnvironment::standard()
{
    // The opener lives as long as the editor's environment: an answer that comes after the editor
    // closed goes nowhere.
    std::shared_ptr<ExternalOpener> opener = ExternalOpener::createSystem();
    return { Locations::system(),
             [opener] (const juce::URL& url, ExternalOpener::Done done) { opener->openUrl (url, std::move (done)); } };
}

BrumvaleVistrelAudioProcessorEditor::BrumvaleVistrelAudioProcessorEditor (processor::BrumvaleVistrelAudioProcessor& p)
    : BrumvaleVistrelAudioProcessorEditor (p, EditorEnvironment::standard())
{
}

BrumvaleVistrelAudioProcessorEditor::BrumvaleVistrelAudioProcessorEditor (processor::BrumvaleVistrelAudioProcessor& p,
                                                                          EditorEnvironment env)
    : juce::AudioProcessorEditor (p), processor (p), environment (std::move (env))
{
    // The editor's own look-and-feel, on itself only: two editors in one host process never
    // share a mutable default.
    setLookAndFeel (&lookAndFeel);

    // The flag read here passes through the preset installation, and the destructor writes the
    // result back to the same settings file for the next editor to read.
    v100Copied = settings::readV100Copied (environment.locations.settingsFile());
    v100Copied = factory::installFactoryPresets (environment.locations, v100Copied).v100Copied;

    backgroundImage = backgroundPicture();

    createWidgets();
    createOverlays();
    skipIrUpdate = false;

    // The first tick refreshes everything; the menu already shows the impulse response.
    processor.widgetsNeedRefresh = true;
    processor.channelChanged = true;
    processor.stereoChanged = true;
    processor.micAChanged = true;
    processor.micBChanged = true;
    processor.cabinetAChanged = true;
    processor.cabinetBChanged = true;
    processor.presetChanged = true;
    presetRecheckPending = true;
    presetRecheckCount = 0;

    // The new size makes JUCE call resized() at once, and that looks up the two amp switches, so
    // the widgets must exist by now.
    setSize (backgroundImage.getWidth(), backgroundImage.getHeight());
    // With true, the listener also hears mouse events of all nested children, not just those of
    // the bare background.
    addMouseListener (&pointerWatch, true);
    startTimer (50);
}

BrumvaleVistrelAudioProcessorEditor::~BrumvaleVistrelAudioProcessorEditor()
{
    settings::writeV100Copied (environment.locations.settingsFile(), v100Copied);
    stopTimer();
    removeMouseListener (&pointerWatch);
    tooltipWindow.reset();
    // An editor closed in the middle of a drag gets no drag end, so gestures still open are ended
    // here for the host. The loop covers indices 0 to limiterOn inclusive; a draggable parameter
    // placed after limiterOn would need a higher bound.
    for (int i = 0; i < pi::limiterOn + 1; ++i)
        if (dragGestureOpen[(std::size_t) i])
            processor.parameter (i).endChangeGesture();
    // Children first (the reverse of creation), then the look-and-feel they use.
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        it->reset();
    // lookAndFeel is a member and is destroyed before the Component base class, so the component
    // has to let go of it first.
    setLookAndFeel (nullptr);
}

void BrumvaleVistrelAudioProcessorEditor::pointerEntered()
{
    lastPointerActivity = juce::Time::getMillisecondCounter();
    // Moving between widgets reports further entries; these only renew the activity time and keep
    // the existing window.
    if (tooltipWindow == nullptr)
    {
        tooltipWindow = std::make_unique<juce::TooltipWindow> (this);
        // The tooltip window looks for the component under the mouse from its own timer, so tips
        // still appear without the global listener.
        juce::Desktop::getInstance().removeGlobalMouseListener (tooltipWindow.get());
    }
}

void BrumvaleVistrelAudioProcessorEditor::pointerLeft()
{
    // A move from one widget to the next leaves one and enters the other: the window goes only
    // when, once the move has been handled, the pointer is over none of the editor.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<BrumvaleVistrelAudioProcessorEditor> (this)] {
        // The editor may be deleted before the queued call runs; the safe pointer is null then.
        // Passing true to isMouseOver() counts the children as part of the editor.
        if (safe != nullptr && ! safe->isMouseOver (true))
            safe->tooltipWindow.reset();
    });
}

void BrumvaleVistrelAudioProcessorEditor::dropTooltipWindowAtRest()
{
    // A tip on show keeps its window however long the pointer rests. Only a hidden window is
    // dropped, and the next pointerEntered() creates a new one.
    if (tooltipWindow != nullptr && ! tooltipWindow->isVisible()
        && juce::Time::getMillisecondCounter() - lastPointerActivity > pointerRestMs)
        tooltipWindow.reset();
}

void BrumvaleVistrelAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.drawImageAt (backgroundImage, 0, 0);
    if (! getWidget (entry::cabContainer).isVisible())
        coverCabinetPanelNames (g);
}

void BrumvaleVistrelAudioProcessorEditor::coverCabinetPanelNames (juce::Graphics& g) const
{
    // The names of the panel's buttons are printed in the band's margins, outside the panel: with
    // the panel hidden they would name nothing. The band is brushed along its rows (one shade a
    // row from edge to edge), so the same rows from its middle cover each name seamlessly.
    const int bandMiddle = editorWidth / 2;
    for (const auto& label : controlLabels())
    {
        // Labels with a non-empty printedOn and labels of controls outside the panel stay as
        // painted.
        if (label.printedOn[0] != '\0' || ! isInsideCabinetPanel (label.control))
            continue;
        const auto box = labelBoxInEditor (label);
        // The destination box comes first, then the source box of the same size, so nothing is
        // scaled. A 60-pixel-wide name is covered by the strip that starts 30 pixels left of the
        // middle; y is the same in both, which keeps each row's shade.
        g.drawImage (backgroundImage, box.x, box.y, box.width, box.height, bandMiddle - box.width / 2, box.y, box.width,
                     box.height);
    }
}

void BrumvaleVistrelAudioProcessorEditor::resized()
{
    // Mic pads are not placed from the inventory here. Inventory numbers start at 1 and the
    // widgets array at 0, hence the minus one.
    for (const auto& e : editorInventory())
        if (e.widgetClass != WidgetClass::MicPad && widgets[(std::size_t) (e.number - 1)] != nullptr)
            getWidget (e.number).setBounds (e.bounds.x, e.bounds.y, e.bounds.width, e.bounds.height);
    // A switch steps once per 49 pixels of drag.
    widget<VerticalSwitchWidget> (entry::ampTypeSwitch).setDragDivisor (49);
    widget<VerticalSwitchWidget> (entry::ampChannelSwitch).setDragDivisor (49);
}

//==================================================================================================
void BrumvaleVistrelAudioProcessorEditor::createWidgets()
{
    // The ascending order matters: getWidget (e.parent) needs the parent to exist, so a container
    // must have a lower number than its children. Siblings are also stacked in this order, later
    // ones on top.
    for (int n = 1; n <= numEditorWidgets; ++n)
    {
        const auto& e = inventoryEntry (n);
        widgets[(std::size_t) (n - 1)] = createWidget (e);
        auto& c = getWidget (n);
        juce::Component& parent = e.parent == 0 ? static_cast<juce::Component&> (*this) : getWidget (e.parent);
        if (e.startsHidden)
            parent.addChildComponent (c);
        else
            parent.addAndMakeVisible (c);
        // The initial state is filled in before attachAction() installs the label callbacks, so
        // putting the current preset or response name into its menu does not trigger a load from
        // here.
        configure (e, c);
        attachAction (e, c);

        if (n == entry::micVolPanRightBG + 2) // after the last widget of the cabinet panel
            getWidget (entry::cabContainer).setVisible (processor.cabinetPanelVisible);
    }
    // The bottom bar covers the lower edge of the pads.
    getWidget (entry::outputContainer).toFront (false);
    updateCabinetUi();
}

// Finds the widget's class by trying casts in turn; the first match configures it and returns. A
// class derived from another one in this chain must therefore be tested before its base. Initial
// slider, switch, button and menu values are set without notification, so opening the editor does
// not write them back to the host as edits.
void BrumvaleVistrelAudioProcessorEditor::configure (const WidgetEntry& e, juce::Component& c)
{
    const int frames = pictureFrames (e.picture);
    const auto picture = widgetPicture (e.picture);
    const auto caption = controlTitle (e.number);

    if (auto* image = dynamic_cast<juce::ImageComponent*> (&c))
    {
        image->setImage (picture, juce::RectanglePlacement::stretchToFit);
        // The picture itself lets clicks through while its children still receive them, so widgets
        // placed on a picture container stay usable.
        image->setInterceptsMouseClicks (false, true);
        return;
    }
    if (auto* knob = dynamic_cast<KnobWidget*> (&c))
    {
        knob->setImage (picture, frames, false);
        bindSlider (e, *knob);
        if (e.widgetClass == WidgetClass::HighpassKnob || e.widgetClass == WidgetClass::LowpassKnob)
            // The value bubble stays while the mouse hovers over the knob or drags it (-1: no timeout).
            knob->setPopupDisplayEnabled (true, true, this, -1);
        return;
    }
    if (auto* slider = dynamic_cast<HorizontalSliderWidget*> (&c))
    {
        slider->setImage (picture);
        bindSlider (e, *slider);
        return;
    }
    if (auto* sw = dynamic_cast<VerticalSwitchWidget*> (&c))
    {
        sw->setImage (picture, frames);
        // The frame number is the choice index, in both directions: onValueChange below writes
        // getFrame() back as the choice. The picture's frames must therefore follow the order of
        // the parameter's choices.
        sw->setFrame (choiceIndex (e.parameter), juce::dontSendNotification);
        const int index = e.parameter;
        sw->onDragStart = [this, index] { beginGesture (index); };
        sw->onDragEnd = [this, index] { endGesture (index); };
        sw->onValueChange = [this, index, sw] { writeChoice (index, sw->getFrame()); };
        return;
    }
    if (auto* button = dynamic_cast<StateButtonWidget*> (&c))
    {
        button->setImage (picture);
        button->setButtonText (caption);
        // A negative parameter index means the button is bound to no parameter. The cabinet and
        // A/B buttons take their state from the processor instead, in the tests that follow.
        if (e.parameter >= 0)
            button->setToggleState (isOn (e.parameter), juce::dontSendNotification);
        if (e.number == entry::cabsetButton)
            button->setToggleState (processor.cabinetPanelVisible, juce::dontSendNotification);
        if (e.number == entry::presetABButton)
        {
            const bool sideB = processor.getState().getPrograms().currentSlot().activeChannel.load() == 1;
            button->setToggleState (sideB, juce::dontSendNotification);
        }
        if (e.parameter == pi::autoIrResampleOn)
            button->setTooltip ("IR Auto Resample");
        return;
    }
    if (auto* kick = dynamic_cast<KickButtonWidget*> (&c))
    {
        kick->setImage (picture);
        kick->setButtonText (caption);
        if (e.number == entry::presetCopyButton)
            showChannelSide (processor.getState().getPrograms().currentSlot().activeChannel.load() == 1);
        return;
    }
    if (auto* indicator = dynamic_cast<IndicatorWidget*> (&c))
    {
        indicator->setImage (picture, frames);
        return;
    }
    if (auto* box = dynamic_cast<ComboBoxWidget*> (&c))
    {
        box->setTextWhenNothingSelected ({});
        const auto& spec = processor::parameterSpecs()[(std::size_t) e.parameter];
        // Item IDs start at 1 because a JUCE combo box reserves 0 for "nothing selected". Choice 0
        // thus has ID 1, while the item index used below still starts at 0.
        box->addItemList (processor::choiceNames (spec), 1);
        box->setJustificationType (juce::Justification::centred);
        box->setEditableText (false);
        box->setSelectedItemIndex (choiceIndex (e.parameter), juce::dontSendNotification);
        const int index = e.parameter;
        // With nothing selected the index is -1, which writeChoice() ignores.
        box->onChange = [this, index, box] { writeChoice (index, box->getSelectedItemIndex()); };
        return;
    }
    if (auto* presets = dynamic_cast<PresetMenuWidget*> (&c))
    {
        presets->setRootFolder (environment.presetRoot());
        presets->setWildcard ("*.pvsp");
        presets->setCurrentFile (processor.getCurrentPresetPath());
        presets->setFont (juce::Font (13.0f));
        return;
    }
    if (auto* irs = dynamic_cast<IrMenuWidget*> (&c))
    {
        irs->setWildcard ("*.wav");
        irs->setIrFile (processor.getTextParameter (0));
        irs->setJustificationType (juce::Justification::centred);
        irs->setFont (juce::Font (13.0f));
        return;
    }
    if (auto* pad = dynamic_cast<MicPadWidget*> (&c))
    {
        const bool sideA = e.number == entry::micAxisDistancePadA;
        pad->forwardX = ! sideA; // pad A shows 1 - micAxisA: the microphone faces the other way
        pad->forwardY = true;
        pad->setValueX (value (sideA ? pi::micAxisA : pi::micAxisB), juce::dontSendNotification);
        pad->setValueY (value (sideA ? pi::micDistanceA : pi::micDistanceB), juce::dontSendNotification);
        // The pad's look depends on the microphone menu and the angle button of its own side, so
        // both need lower inventory numbers than the pad.
        const auto& box = widget<ComboBoxWidget> (sideA ? entry::micTypeMenuA : entry::micTypeMenuB);
        const auto& angle = widget<StateButtonWidget> (sideA ? entry::micAngledOnButtonA : entry::micAngledOnButtonB);
        // This passes the ID, not the index: the first microphone arrives as 1.
        updateMicPad (box.getSelectedId(), angle.getToggleState(), sideA);
    }
}

// The slider works directly on the normalised 0 to 1 value; nothing is converted on the way in or
// out.
void BrumvaleVistrelAudioProcessorEditor::bindSlider (const WidgetEntry& e, juce::Slider& s)
{
    const int index = e.parameter;
    s.setValue (value (index), juce::dontSendNotification);
    // A negative value means the control has no reset position. Otherwise a double click or an
    // Alt-click returns to it.
    if (e.doubleClickValue >= 0.0f)
        s.setDoubleClickReturnValue (true, e.doubleClickValue, juce::ModifierKeys::altModifier);
    s.onDragStart = [this, index] { beginGesture (index); };
    s.onDragEnd = [this, index] { endGesture (index); };
    // Capturing the slider by reference is sound because the slider owns this callback, so the two
    // end together.
    s.onValueChange = [this, index, &s] { writeParameter (index, (float) s.getValue()); };
}

void BrumvaleVistrelAudioProcessorEditor::attachAction (const WidgetEntry& e, juce::Component& c)
{
    if (auto* button = dynamic_cast<juce::Button*> (&c))
    {
        const int index = e.parameter;
        const int target = e.target;
        std::function<void()> action;
        // Each case captures only what its handler needs; the step actions also carry the target
        // widget's number and the parameter index. With no default label, compilers can warn when
        // a new Action has no case here.
        switch (e.action)
        {
            case Action::ShowOptionMenu: action = [this] { showOptionMenu(); }; break;
            case Action::SelectPreviousPreset: action = [this] { selectPreviousPreset(); }; break;
            case Action::SelectNextPreset: action = [this] { selectNextPreset(); }; break;
            case Action::SwitchChannelAB: action = [this] { switchChannelAB(); }; break;
            case Action::CopyActiveChannel: action = [this] { copyActiveChannel(); }; break;
            case Action::ToggleCabinetPanel: action = [this] { toggleCabinetPanel(); }; break;
            case Action::ToggleStereoCabinet: action = [this] { toggleStereoCabinet(); }; break;
            case Action::ToggleMicAngledA: action = [this] { toggleMicAngledA(); }; break;
            case Action::ToggleMicAngledB: action = [this] { toggleMicAngledB(); }; break;
            case Action::StepBackward: action = [this, target, index] { stepMenuBackward (target, index); }; break;
            case Action::StepForward: action = [this, target, index] { stepMenuForward (target, index); }; break;
            case Action::SelectPreviousImpulseResponse: action = [this] { selectPreviousImpulseResponse(); }; break;
            case Action::SelectNextImpulseResponse: action = [this] { selectNextImpulseResponse(); }; break;
            case Action::UnloadImpulseResponse: action = [this] { unloadImpulseResponse(); }; break;
            case Action::ShowIrBrowser: action = [this] { showIrBrowser(); }; break;
            case Action::ShowAboutScreen: action = [this] { showAboutScreen(); }; break;
            case Action::None:
                // A state button without an action of its own is a plain on/off parameter. It
                // writes exactly 1 or 0, on either side of the 0.5 threshold in isOn().
                if (index >= 0 && dynamic_cast<StateButtonWidget*> (button) != nullptr)
                    action = [this, index, button] { writeParameter (index, button->getToggleState() ? 1.0f : 0.0f); };
                break;
            // These actions belong to widgets other than buttons. On a button they leave the
            // function empty, and a click then calls nothing.
            case Action::LoadPresetFromMenu:
            case Action::MicPadAMoved:
            case Action::MicPadBMoved:
            case Action::SelectImpulseResponse:
            case Action::ShowsInputMeter:
            case Action::ShowsClipLed: break;
        }
        button->onClick = action;
        return;
    }
    if (auto* label = dynamic_cast<juce::Label*> (&c))
    {
        // Both menus are labels, so choosing an entry reaches the editor as a change of the
        // label's text.
        if (e.action == Action::LoadPresetFromMenu)
            label->onTextChange = [this] { loadPresetFromMenu(); };
        else if (e.action == Action::SelectImpulseResponse)
            label->onTextChange = [this] { selectImpulseResponse(); };
        return;
    }
    if (auto* pad = dynamic_cast<MicPadWidget*> (&c))
    {
        // A pad with any action other than MicPadAMoved is wired to side B.
        const bool sideA = e.action == Action::MicPadAMoved;
        const int axis = sideA ? pi::micAxisA : pi::micAxisB;
        const int distance = sideA ? pi::micDistanceA : pi::micDistanceB;
        // One drag moves two parameters, so both gestures open together and close together; the
        // host can then record axis and distance as one continuous movement each.
        pad->onDragStart = [this, axis, distance] { beginGesture (axis); beginGesture (distance); };
        pad->onDragEnd = [this, axis, distance] { endGesture (axis); endGesture (distance); };
        pad->onValueChange = [this, sideA] { sideA ? micPadAMoved() : micPadBMoved(); };
    }
}

void BrumvaleVistrelAudioProcessorEditor::createOverlays()
{
    // The overlays keep plain pointers to these menus, so createWidgets() must have run first.
    auto* presets = &widget<PresetMenuWidget> (entry::presetMenu);
    auto* irs = &widget<IrMenuWidget> (entry::irMenu);
    // Save mode with the overwrite warning; SAVE AS title, SAVE, CANCEL and NEW FOLDER captions.
    widgets[entry::savePresetBrowser - 1] = std::make_unique<PresetBrowserWidget> (
        inventoryEntry (entry::savePresetBrowser).name, "Save", environment.presetRoot(), "*.pvsp", 5, 1, 5, 3, 8,
        &processor, presets);
    widgets[entry::overwritePresetComponent - 1] =
        std::make_unique<OverwriteWidget> (inventoryEntry (entry::overwritePresetComponent).name, &processor, presets);
    // Open a file; LOAD title, LOAD, CANCEL and NEW FOLDER captions.
    auto irBrowser = std::make_unique<IrBrowserWidget> (inventoryEntry (entry::irBrowser).name, "Load IR",
                                                        environment.documents(), "*.wav", 1, 2, 6, 3, 8, &processor, irs);
    // The folder is set through the concrete type while the local pointer still has it; the array
    // below holds the widget through a more general pointer.
    irBrowser->setDocumentsFolder (environment.documents());
    widgets[entry::irBrowser - 1] = std::move (irBrowser);
    widgets[entry::alert - 1] = createWidget (inventoryEntry (entry::alert));
    widgets[entry::aboutContainer - 1] = createWidget (inventoryEntry (entry::aboutContainer));

    // The overlays built their framework parts (a file browser's path and name boxes, its go-up
    // button) before they joined the editor, from the process default; they take the editor's
    // look-and-feel again now.
    for (int n = entry::savePresetBrowser; n <= entry::aboutContainer; ++n)
    {
        // The overlays are added hidden and after the other widgets, which puts them on top once
        // shown. Every number from savePresetBrowser to aboutContainer must have been created
        // above, because getWidget() is used on each without a null test.
        addChildComponent (getWidget (n));
        getWidget (n).sendLookAndFeelChange();
    }
}

//==================================================================================================
float BrumvaleVistrelAudioProcessorEditor::value (int index) const
{
    // The result is normalised, 0 to 1, whatever the parameter's own range is.
    return processor.parameter (index).getValue();
}

bool BrumvaleVistrelAudioProcessorEditor::isOn (int index) const
{
    return value (index) >= 0.5f;
}

int BrumvaleVistrelAudioProcessorEditor::choiceIndex (int index) const
{
    const auto& p = processor.parameter (index);
    // Rounding absorbs float error. With four evenly spaced choices, index 2 is stored as about
    // 0.6667 and may convert back to 1.9999999, which a plain cast would cut to 1.
    return juce::roundToInt (p.convertFrom0to1 (p.getValue()));
}

void BrumvaleVistrelAudioProcessorEditor::beginGesture (int index)
{
    // The flag makes a repeated start harmless: the host sees one begin until endGesture() clears
    // it. The destructor reads the same flags to find gestures left open.
    auto& open = dragGestureOpen[(std::size_t) index];
    if (! open)
        processor.parameter (index).beginChangeGesture();
    open = true;
}

void BrumvaleVistrelAudioProcessorEditor::endGesture (int index)
{
    auto& open = dragGestureOpen[(std::size_t) index];
    // An end without a matching begin is dropped, so the host never gets an unpaired end from
    // here.
    if (open)
        processor.parameter (index).endChangeGesture();
    open = false;
}

void BrumvaleVistrelAudioProcessorEditor::writeParameter (int index, float normalised)
{
    auto& p = processor.parameter (index);
    // During a drag the write belongs to the gesture that onDragStart opened; ending one here
    // would cut the host's recording short after the first movement. A change outside a drag, such
    // as a click, a wheel step or a menu choice, gets a gesture of its own around the single
    // write.
    const bool inDrag = dragGestureOpen[(std::size_t) index];
    if (! inDrag)
        p.beginChangeGesture();
    p.setValueNotifyingHost (normalised);
    if (! inDrag)
        p.endChangeGesture();
}

void BrumvaleVistrelAudioProcessorEditor::writeChoice (int index, int choice)
{
    if (choice < 0)
        return;
    // The inverse of choiceIndex(): with four evenly spaced choices, choice 2 is written as 2/3,
    // about 0.6667.
    writeParameter (index, processor.parameter (index).convertTo0to1 ((float) choice));
}
} // namespace ui

// What the editor's buttons, menus and pads do beyond writing one parameter.
#include "ui/editor/BrumvaleVistrelAudioProcessorEditor.h"

#include "dsp/io/PathLimit.h"
#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "processor/PatchXmlReader.h"
#include "ui/editor/ProductSettings.h"

namespace ui
{
namespace pi = processor::param;

juce::String BrumvaleVistrelAudioProcessorEditor::versionText()
{
    // The platform part is fixed text, not detected at run time; only the number in front comes
    // from the product settings.
    return juce::String (ProductSettings::versionText) + " (64-bit, Linux)";
}

//==================================================================================================
juce::PopupMenu BrumvaleVistrelAudioProcessorEditor::createOptionMenu() const
{
    // Built afresh for each showing, so the tick on the lock item matches the processor's lock
    // state at that moment. The item ids start at 1 because JUCE reports 0 for a menu closed
    // without a choice.
    juce::PopupMenu menu;
    menu.addItem (savePresetItem, "Save Preset");
    menu.addItem (savePresetAsItem, "Save Preset As...");
    menu.addSeparator();
    menu.addItem (goToPresetFolderItem, "Go to Preset Folder...");
    menu.addSeparator();
    const auto inputChannel = processor.getParamId (pi::inputChannel);
    // The third argument enables the item, the fourth ticks it while the input channel is locked.
    menu.addItem (lockInputChannelItem, "Lock Input Channel", true, processor.isParameterLocked (inputChannel));
    menu.addSeparator();
    menu.addItem (userManualItem, "User Manual");
    menu.addSeparator();
    menu.addItem (websiteItem, "Pravok Website");
    return menu;
}

void BrumvaleVistrelAudioProcessorEditor::showOptionMenu()
{
    auto menu = createOptionMenu();
    // A popup menu is not a child of the editor, so without this it would be drawn with JUCE's
    // default look-and-feel.
    menu.setLookAndFeel (&lookAndFeel);
    juce::Component::SafePointer<BrumvaleVistrelAudioProcessorEditor> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&getWidget (entry::fileButton)).withStandardItemHeight (20),
                        [safe] (int result) {
                            if (safe != nullptr) // the host may have closed the editor meanwhile
                                safe->optionMenuItemChosen (result);
                        });
}

// Takes the id that showOptionMenu's callback receives. A dismissed menu gives 0, which ends in
// the default case and does nothing.
void BrumvaleVistrelAudioProcessorEditor::optionMenuItemChosen (int result)
{
    const auto root = environment.presetRoot();
    switch (result)
    {
        case savePresetItem:
        {
            // The preset menu's own answer (its root is the preset root): the slot's file when it
            // exists inside the root, nothing otherwise.
            const auto file = widget<PresetMenuWidget> (entry::presetMenu).existingPresetFile (processor.getCurrentPresetPath());
            // A default-constructed File stands for "no preset to overwrite". If the slot's file
            // has been deleted, for example, the case falls through and Save Preset behaves like
            // Save Preset As.
            if (file != juce::File())
            {
                // OK writes the setting there and records the path (the question's own work).
                widget<OverwriteWidget> (entry::overwritePresetComponent).askAbout (file, root);
                return;
            }
            [[fallthrough]];
        }
        case savePresetAsItem:
            // The folder is made on first need, so the browser has a root to show even before a
            // preset has been saved.
            if (! root.isDirectory())
                root.createDirectory();
            widget<PresetBrowserWidget> (entry::savePresetBrowser).showBrowser();
            return;
        case goToPresetFolderItem:
            if (! root.isDirectory())
                root.createDirectory();
            openExternally (juce::URL (root), root.getFullPathName());
            return;
        case lockInputChannelItem:
        {
            const auto id = processor.getParamId (pi::inputChannel);
            processor.setParameterLocked (id, ! processor.isParameterLocked (id));
            // The lock is the only thing changed here. The flags are picked up by the next refresh
            // tick, at most about 50 ms later, as with other processor changes.
            processor.widgetsNeedRefresh = true;
            processor.presetChanged = true;
            return;
        }
        case userManualItem:
            // A missing manual gets its own message at once; openExternally reports only a
            // launcher that failed on a file that exists.
            if (environment.manualFile().existsAsFile())
                openExternally (juce::URL (environment.manualFile()), environment.manualFile().getFullPathName());
            else
                showAlert ("User manual on: \"" + environment.manualFile().getFullPathName() + "\" is not available.", 1, 4);
            return;
        case websiteItem: openExternally (juce::URL (ProductSettings::webSiteUrl), ProductSettings::webSiteUrl); return;
        default: return;
    }
}

//==================================================================================================
void BrumvaleVistrelAudioProcessorEditor::selectPreviousPreset()
{
    // This moves only the menu's selection; the call after it loads what is then selected.
    widget<PresetMenuWidget> (entry::presetMenu).selectPrevious();
    loadCurrentPresetAfterStep();
}

void BrumvaleVistrelAudioProcessorEditor::selectNextPreset()
{
    widget<PresetMenuWidget> (entry::presetMenu).selectNext();
    loadCurrentPresetAfterStep();
}

// Same path as the two steps, but the menu already holds the user's choice, so nothing is moved
// first.
void BrumvaleVistrelAudioProcessorEditor::loadPresetFromMenu()
{
    loadCurrentPresetAfterStep();
}

void BrumvaleVistrelAudioProcessorEditor::loadCurrentPresetAfterStep()
{
    auto& presets = widget<PresetMenuWidget> (entry::presetMenu);
    // With no file selected nothing is loaded and no flags are raised.
    if (presets.getCurrentFile().isEmpty())
        return;
    // The slot takes the new path only when the file was applied; a failed load leaves it.
    const int result = presets.loadCurrentSelection (processor);
    // Read after the load, because a file that was applied has changed the slot's path by then.
    const auto path = processor.getCurrentPresetPath();
    if (result == processor::newerPresetLoaded)
        showAlert ("\"" + path + "\"\nwas made using a newer version of " + ProductSettings::productName
                       + ".\nTo use this preset correctly, please install the newest version from: "
                       + ProductSettings::downloadUrl,
                   1, 1);
    // Reached for every load result, so after a failed load too the next tick brings the widgets
    // back to the parameters.
    raisePresetFlags();
}

// For bulk changes, a preset load or an A/B switch, where the stereo mode, either cabinet or
// either microphone may differ afterwards. The flags only mark work for the refresh tick;
// updateHostDisplay tells the host that its view of the plug-in is out of date.
void BrumvaleVistrelAudioProcessorEditor::raisePresetFlags()
{
    processor.stereoChanged = true;
    processor.cabinetAChanged = true;
    processor.cabinetBChanged = true;
    processor.micAChanged = true;
    processor.micBChanged = true;
    processor.widgetsNeedRefresh = true;
    processor.presetChanged = true;
    processor.updateHostDisplay();
}

void BrumvaleVistrelAudioProcessorEditor::switchChannelAB()
{
    // The button has flipped before this runs, so its state names the side to go to: off is 0 (A),
    // on is 1 (B).
    const int side = widget<juce::Button> (entry::presetABButton).getToggleState() ? 1 : 0;
    widget<PresetMenuWidget> (entry::presetMenu).setCurrentFile (processor.getPresetPath (side));
    showChannelSide (side == 1);
    // The processor's bulk change: every unlocked parameter and the text from the other side,
    // then the full synchronisation.
    processor.switchChannelAB (side);
    raisePresetFlags();
}

void BrumvaleVistrelAudioProcessorEditor::copyActiveChannel()
{
    const bool sideB = widget<juce::Button> (entry::presetABButton).getToggleState();
    // The active side comes first, the other second: with B showing the call is copyChannel (1,
    // 0), with A showing copyChannel (0, 1).
    processor.copyChannel (sideB ? 1 : 0, sideB ? 0 : 1);
}

//==================================================================================================
void BrumvaleVistrelAudioProcessorEditor::stepMenuForward (int comboEntry, int parameterIndex)
{
    auto& box = widget<ComboBoxWidget> (comboEntry);
    const int n = box.getNumItems();
    // Relies on item ids running from 1 to n in menu order. With three items, id 3 wraps to 1 and
    // id 2 goes to 3; with nothing selected the id is 0, so the step lands on 1. No notification
    // is sent, so the parameter is written once, by the next line.
    box.setSelectedId (box.getSelectedId() == n ? 1 : box.getSelectedId() + 1, juce::dontSendNotification);
    // The parameter takes the zero-based item index, not the id: id 3 is written as choice 2.
    writeChoice (parameterIndex, box.getSelectedItemIndex());
}

void BrumvaleVistrelAudioProcessorEditor::stepMenuBackward (int comboEntry, int parameterIndex)
{
    auto& box = widget<ComboBoxWidget> (comboEntry);
    const int n = box.getNumItems();
    // Testing for 1 or less also covers id 0, nothing selected. With three items both 0 and 1 wrap
    // to 3.
    box.setSelectedId (box.getSelectedId() <= 1 ? n : box.getSelectedId() - 1, juce::dontSendNotification);
    writeChoice (parameterIndex, box.getSelectedItemIndex());
}

void BrumvaleVistrelAudioProcessorEditor::toggleCabinetPanel()
{
    const bool visible = widget<juce::Button> (entry::cabsetButton).getToggleState();
    // Kept in the processor because it outlives the editor, which the host may close and create
    // again.
    processor.cabinetPanelVisible = visible;
    getWidget (entry::cabContainer).setVisible (visible);
}

void BrumvaleVistrelAudioProcessorEditor::toggleStereoCabinet()
{
    writeParameter (pi::stereoCabIrOn, widget<juce::Button> (entry::stereoCabIrOnSwitch).getToggleState() ? 1.0f : 0.0f);
    // The panel is not reshaped here; the flag leaves that to the refresh tick.
    processor.stereoChanged = true;
}

void BrumvaleVistrelAudioProcessorEditor::toggleMicAngledA()
{
    const bool angled = widget<juce::Button> (entry::micAngledOnButtonA).getToggleState();
    writeParameter (pi::micAngledOnA, angled ? 1.0f : 0.0f);
    // updateMicPad takes the menu's one-based id rather than the parameter's choice index. The
    // last argument picks the side, true for A.
    updateMicPad (widget<ComboBoxWidget> (entry::micTypeMenuA).getSelectedId(), angled, true);
}

void BrumvaleVistrelAudioProcessorEditor::toggleMicAngledB()
{
    const bool angled = widget<juce::Button> (entry::micAngledOnButtonB).getToggleState();
    writeParameter (pi::micAngledOnB, angled ? 1.0f : 0.0f);
    updateMicPad (widget<ComboBoxWidget> (entry::micTypeMenuB).getSelectedId(), angled, false);
}

void BrumvaleVistrelAudioProcessorEditor::micPadAMoved()
{
    padMoved (entry::micAxisDistancePadA, pi::micAxisA, pi::micDistanceA);
}

void BrumvaleVistrelAudioProcessorEditor::micPadBMoved()
{
    padMoved (entry::micAxisDistancePadB, pi::micAxisB, pi::micDistanceB);
}

void BrumvaleVistrelAudioProcessorEditor::padMoved (int padEntry, int axisIndex, int distanceIndex)
{
    const auto& pad = widget<MicPadWidget> (padEntry);
    // The pad's values are written unscaled, so they must already be normalised, 0 to 1. Both are
    // written before the cabinet is updated, so the rebuild never mixes a new axis with an old
    // distance.
    writeParameter (axisIndex, pad.getValueX());
    writeParameter (distanceIndex, pad.getValueY());
    // One cabinet rebuild for both values.
    processor.updateCabinet();
}

//==================================================================================================
void BrumvaleVistrelAudioProcessorEditor::selectImpulseResponse()
{
    tryImpulseResponse();
}

void BrumvaleVistrelAudioProcessorEditor::tryImpulseResponse()
{
    auto& irs = widget<IrMenuWidget> (entry::irMenu);
    const auto path = irs.getSelectedIrPath();
    // The order matters: the load is tried only for a path that is short enough and not empty.
    // Text parameter 0 is written only after it succeeds, so it keeps naming the response in use.
    if (dsp::isPathWithinLimit (path) && path.isNotEmpty() && widget<IrBrowserWidget> (entry::irBrowser).tryLoadIr (path))
    {
        refusedIrPath.clear();
        processor.setTextParameter (0, path);
        skipIrUpdate = true; // the menu shows the file already
        processor.widgetsNeedRefresh = true;
        processor.irChanged = true;
        return;
    }
    // The processor keeps the response it plays, and the menu names that one again; the next
    // step goes on from the refused file.
    showAlert (dsp::isPathWithinLimit (path) ? "Unrecognised *.wav format. Please use another file."
                                             : "The Impulse Response file path is too long, it cannot be loaded.",
               1, 1);
    // A refusal has not touched text parameter 0, so it still names the earlier response. The
    // local path is a copy and keeps the refused name while the menu changes back.
    irs.setIrFile (processor.getTextParameter (0));
    refusedIrPath = path;
}

void BrumvaleVistrelAudioProcessorEditor::selectPreviousImpulseResponse() { stepImpulseResponse (false); }

void BrumvaleVistrelAudioProcessorEditor::selectNextImpulseResponse() { stepImpulseResponse (true); }

void BrumvaleVistrelAudioProcessorEditor::stepImpulseResponse (bool forward)
{
    auto& irs = widget<IrMenuWidget> (entry::irMenu);
    // Example: a.wav plays, b.wav was refused and the menu is back on a.wav. The menu is put on
    // b.wav first, so a forward step reaches the file after it; from a.wav each step would only
    // meet b.wav again. If the menu now names something other than the playing file, the step
    // starts there instead.
    if (refusedIrPath.isNotEmpty() && irs.getSelectedIrPath() == processor.getTextParameter (0))
        irs.setIrFile (refusedIrPath);
    // Used for one step at most; tryImpulseResponse sets it again if the next file is refused too.
    refusedIrPath.clear();
    if (irs.getSelectedIrPath().isEmpty())
        return;
    forward ? irs.selectNext() : irs.selectPrevious();
    tryImpulseResponse();
}

void BrumvaleVistrelAudioProcessorEditor::unloadImpulseResponse()
{
    // With no response loaded there is nothing to clear, and no flags are raised.
    if (processor.getTextParameter (0).isEmpty())
        return;
    processor.setTextParameter (0, {});
    widget<IrMenuWidget> (entry::irMenu).setIrFile ({});
    // The menu was emptied by the line above, so the update that irChanged asks for need not set
    // it again.
    skipIrUpdate = true;
    processor.widgetsNeedRefresh = true;
    processor.irChanged = true;
}

void BrumvaleVistrelAudioProcessorEditor::showIrBrowser()
{
    auto& browser = widget<IrBrowserWidget> (entry::irBrowser);
    // The browser gets the member's address, not its value, because the mark is set later, after
    // this method has returned.
    browser.setSkipUpdateMark (&skipIrUpdate); // set after the browser has loaded a file and shown it in the menu
    browser.showBrowser();
}

void BrumvaleVistrelAudioProcessorEditor::showAboutScreen()
{
    auto& about = widget<AboutWidget> (entry::aboutContainer);
    about.setVersionText (versionText());
    about.showSplash();
}

juce::String BrumvaleVistrelAudioProcessorEditor::openFailedMessage (const juce::String& pathOrAddress)
{
    return "No program could open:\n\"" + pathOrAddress + "\"\nPlease open it by hand.";
}

void BrumvaleVistrelAudioProcessorEditor::openExternally (const juce::URL& url, const juce::String& shown)
{
    // The launcher may answer after the editor has been closed, so the callback checks this
    // pointer before showing the alert. It holds its own copy of the text, since the caller's
    // string may be gone by then. The launch function must be set: calling an empty std::function
    // throws.
    juce::Component::SafePointer<BrumvaleVistrelAudioProcessorEditor> safe (this);
    environment.launch (url, [safe, shown] (bool opened) {
        if (! opened && safe != nullptr)
            safe->showAlert (openFailedMessage (shown), 1, 4);
    });
}

void BrumvaleVistrelAudioProcessorEditor::showAlert (const juce::String& text, int buttons, int iconKind)
{
    // One alert widget serves all these messages, and its text is set before it appears. Callers
    // here ask for one button, with icon kind 1 for preset and impulse response messages and 4
    // when something could not be opened.
    auto& alert = widget<AlertWidget> (entry::alert);
    alert.setMessage (text);
    alert.showAlert (buttons, iconKind);
}
} // namespace ui

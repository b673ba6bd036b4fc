// The editor's refresh timer and the shaping of the cabinet panel.
#include "ui/editor/BrumvaleVistrelAudioProcessorEditor.h"

#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "ui/editor/MicPadGeometry.h"

namespace ui
{
namespace pi = processor::param;

namespace
{
    constexpr int presetRechecks = 3;
}

void BrumvaleVistrelAudioProcessorEditor::timerCallback()
{
    widget<IndicatorWidget> (entry::inputMeter).setProportion (processor.inputMeterLevel);
    widget<IndicatorWidget> (entry::outputClipLed).setProportion (processor.outputClipLed);

    // Taken before the refresh: a raise that lands while the widgets are set waits for the next tick.
    if (processor.widgetsNeedRefresh.exchange (false))
        refreshWidgets();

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

void BrumvaleVistrelAudioProcessorEditor::refreshWidgets()
{
    auto setSlider = [this] (int number, int index) {
        widget<juce::Slider> (number).setValue (value (index), juce::dontSendNotification);
    };
    auto setButton = [this] (int number, bool on) {
        widget<juce::Button> (number).setToggleState (on, juce::dontSendNotification);
    };
    auto setBox = [this] (int number, int index) {
        widget<ComboBoxWidget> (number).setSelectedItemIndex (choiceIndex (index), juce::dontSendNotification);
    };

    // Top bar
    setBox (entry::inputChannelMenu, pi::inputChannel);
    setSlider (entry::inputVolumeKnob, pi::inputVolume);
    setButton (11, isOn (pi::gateOn));
    setSlider (12, pi::gateThr);
    setSlider (13, pi::gateAtt);
    setSlider (14, pi::gateDec);
    setButton (entry::cabsetButton, processor.cabinetPanelVisible);
    setBox (entry::oversamplingMenu, pi::oversampling);
    setButton (17, isOn (pi::onBypass));

    // Amplifier
    setButton (18, isOn (pi::ampOn));
    widget<VerticalSwitchWidget> (entry::ampTypeSwitch).setFrame (choiceIndex (pi::ampType), juce::dontSendNotification);
    widget<VerticalSwitchWidget> (entry::ampChannelSwitch).setFrame (choiceIndex (pi::ampChannel), juce::dontSendNotification);
    for (int n = 21, index = pi::ampGain; n <= 27; ++n, ++index)
        setSlider (n, index);

    // Cabinet panel
    setButton (entry::stereoCabIrOnSwitch, isOn (pi::stereoCabIrOn));
    if (processor.stereoChanged.exchange (false))
        setStereoCabinetUi (isOn (pi::stereoCabIrOn));

    setButton (31, isOn (pi::cabOnA));
    setBox (entry::cabTypeMenuA, pi::cabTypeA);
    if (processor.cabinetAChanged.exchange (false))
        getWidget (entry::micAxisDistancePadA).setVisible (isOn (pi::cabOnA));

    setButton (42, isOn (pi::cabOnB));
    setBox (entry::cabMenuB, pi::cabTypeB);
    if (processor.cabinetBChanged.exchange (false))
        getWidget (entry::micAxisDistancePadB).setVisible (isOn (pi::cabOnB));

    setBox (entry::micTypeMenuA, pi::micTypeA);
    setButton (entry::micAngledOnButtonA, isOn (pi::micAngledOnA));
    if (processor.micAChanged.exchange (false))
        updateMicPad (widget<ComboBoxWidget> (entry::micTypeMenuA).getSelectedId(),
                      widget<juce::Button> (entry::micAngledOnButtonA).getToggleState(), true);

    setBox (entry::micTypeMenuB, pi::micTypeB);
    setButton (entry::micAngledOnButtonB, isOn (pi::micAngledOnB));
    if (processor.micBChanged.exchange (false))
        updateMicPad (widget<ComboBoxWidget> (entry::micTypeMenuB).getSelectedId(),
                      widget<juce::Button> (entry::micAngledOnButtonB).getToggleState(), false);

    setButton (36, isOn (pi::micPhaseOnA));
    setButton (47, isOn (pi::micPhaseOnB));
    setSlider (54, pi::micMixAB);
    setSlider (56, pi::micVolumeA);
    setSlider (57, pi::micPanningA);
    setSlider (59, pi::micVolumeB);
    setSlider (60, pi::micPanningB);

    auto& padA = widget<MicPadWidget> (entry::micAxisDistancePadA);
    padA.setValueX (value (pi::micAxisA), juce::dontSendNotification);
    padA.setValueY (value (pi::micDistanceA), juce::dontSendNotification);
    auto& padB = widget<MicPadWidget> (entry::micAxisDistancePadB);
    padB.setValueX (value (pi::micAxisB), juce::dontSendNotification);
    padB.setValueY (value (pi::micDistanceB), juce::dontSendNotification);

    // Bottom bar
    setButton (69, isOn (pi::outputFilterOn));
    setSlider (70, pi::outputHighpass);
    setSlider (71, pi::outputLowpass);
    setButton (72, isOn (pi::limiterOn));
    setSlider (74, pi::outputVolume);

    if (processor.channelChanged.exchange (false))
    {
        const bool sideB = processor.getState().getPrograms().currentSlot().activeChannel.load() == 1;
        setButton (entry::presetABButton, sideB);
        showChannelSide (sideB);
    }

    setButton (63, isOn (pi::autoIrResampleOn));

    if (processor.irChanged.exchange (false))
    {
        if (! skipIrUpdate)
        {
            widget<IrMenuWidget> (entry::irMenu).setIrFile (processor.getTextParameter (0));
            refusedIrPath.clear();
        }
        skipIrUpdate = false;
    }

    auto& presets = widget<PresetMenuWidget> (entry::presetMenu);
    if (processor.presetChanged.exchange (false))
    {
        presets.setCurrentFile (processor.getCurrentPresetPath());
        presets.checkModified (&processor);
        presetRecheckPending = true;
        presetRecheckCount = 0;
    }
    else
        presets.markModified();

    getWidget (entry::cabContainer).setVisible (processor.cabinetPanelVisible);
}

void BrumvaleVistrelAudioProcessorEditor::showChannelSide (bool sideB)
{
    widget<juce::Button> (entry::presetABButton).setButtonText (sideB ? "B" : "A");
    auto& copy = widget<KickButtonWidget> (entry::presetCopyButton);
    copy.setImage (widgetPicture (sideB ? Picture::copyBToA : Picture::copyAToB));
    copy.setButtonText (sideB ? "B>A" : "A>B");
}

void BrumvaleVistrelAudioProcessorEditor::updateCabinetUi()
{
    getWidget (entry::micAxisDistancePadA).setVisible (isOn (pi::cabOnA));
    getWidget (entry::micAxisDistancePadB).setVisible (isOn (pi::cabOnB));
    setStereoCabinetUi (isOn (pi::stereoCabIrOn));
}

void BrumvaleVistrelAudioProcessorEditor::setStereoCabinetUi (bool stereo)
{
    getWidget (entry::cabMicMonoSliderBG).setVisible (! stereo);
    getWidget (entry::micVolPanLeftBG).setVisible (stereo);
    getWidget (entry::micVolPanRightBG).setVisible (stereo);
}

void BrumvaleVistrelAudioProcessorEditor::updateMicPad (int micTypeId, bool angled, bool sideA)
{
    const auto geometry = micPadGeometry (micTypeId, angled, sideA);
    if (! geometry)
        return;
    auto& pad = widget<MicPadWidget> (sideA ? entry::micAxisDistancePadA : entry::micAxisDistancePadB);
    pad.setBounds (geometry->x, padTop, geometry->width, padHeight);
    setMicrophoneFrames (pad, sideA, micTypeId, angled);
    pad.setHandleSize (geometry->handleWidth, geometry->handleHeight);
    pad.setArea (geometry->areaX, 0, geometry->areaWidth, geometry->areaHeight);
    pad.repaint();
}
} // namespace ui

#pragma once

#include "processor/ParameterTable.h"
#include "ui/editor/EditorInventory.h"

#include <vector>

namespace ui::test
{
/** One entry of the editor as it is laid out and bound, written out here on its own so that the
    tests hold the built editor against it and not against the table it was built from: number,
    name, class, parent (0 the editor), picture (its name in the picture set; "" none,
    "microphones" the pads' strips), bounds in the parent (the pads' come from their geometry),
    and the bound parameter (-1 none). */
struct ExpectedEntry
{
    int number;
    const char* name;
    WidgetClass widgetClass;
    int parent;
    const char* picture;
    WidgetBounds bounds;
    int parameter;
};

namespace expected_entries
{
    using C = WidgetClass;
    namespace pi = processor::param;

    // clang-format off
    inline const ExpectedEntry all[] = {
        { 1, "inputContainer_", C::ImageComponent, 0, "topBar", { 0, 0, 650, 30 }, -1 },
        { 2, "inputChannelMenu_", C::ComboBox, 1, "", { 2, 8, 54, 15 }, pi::inputChannel },
        { 3, "inputVolumeKnob_", C::Knob, 1, "smallKnob", { 59, 3, 26, 26 }, pi::inputVolume },
        { 4, "inputMeter_", C::Indicator, 1, "inputMeter", { 89, 9, 43, 12 }, -1 },
        { 5, "fileButton_", C::KickButton, 1, "optionButton", { 140, 6, 27, 18 }, -1 },
        { 6, "presetMenu_", C::PresetMenu, 1, "", { 172, 5, 138, 20 }, -1 },
        { 7, "presetDecButton_", C::KickButton, 1, "leftArrow", { 309, 7, 14, 16 }, -1 },
        { 8, "presetIncButton_", C::KickButton, 1, "rightArrow", { 323, 7, 14, 16 }, -1 },
        { 9, "presetABButton_", C::StateButton, 1, "abButton", { 344, 5, 47, 20 }, -1 },
        { 10, "presetCopyButton_", C::KickButton, 1, "copyAToB", { 394, 5, 47, 20 }, -1 },
        { 11, "gateOnSwitch_", C::StateButton, 1, "smallSwitch", { 450, 14, 32, 12 }, pi::gateOn },
        { 12, "gateThrKnob_", C::Knob, 1, "tinyKnob", { 487, 13, 15, 15 }, pi::gateThr },
        { 13, "gateAttKnob_", C::Knob, 1, "tinyKnob", { 511, 13, 15, 15 }, pi::gateAtt },
        { 14, "gateDecKnob_", C::Knob, 1, "tinyKnob", { 535, 13, 15, 15 }, pi::gateDec },
        { 15, "cabsetButton_", C::StateButton, 1, "cabinetPanelButton", { 559, 6, 29, 18 }, -1 },
        { 16, "oversamplingMenu_", C::ComboBox, 1, "", { 588, 8, 38, 15 }, pi::oversampling },
        { 17, "onBypassButton_", C::StateButton, 0, "bypassButton", { 626, 5, 21, 21 }, pi::onBypass },
        { 18, "ampOnSwitch_", C::StateButton, 0, "ampOnSwitch", { 128, 183, 44, 49 }, pi::ampOn },
        { 19, "ampTypeSwitch_", C::VerticalSwitch, 0, "ampTypeSwitch", { 177, 183, 39, 49 }, pi::ampType },
        { 20, "ampChannelSwitch_", C::VerticalSwitch, 0, "ampChannelSwitch", { 222, 183, 39, 49 }, pi::ampChannel },
        { 21, "ampGainKnob_", C::Knob10, 0, "gainKnob", { 273, 191, 40, 40 }, pi::ampGain },
        { 22, "ampLowKnob_", C::Knob10, 0, "lowKnob", { 319, 191, 40, 40 }, pi::ampLow },
        { 23, "ampMidKnob_", C::Knob10, 0, "midKnob", { 365, 191, 40, 40 }, pi::ampMid },
        { 24, "ampHighKnob_", C::Knob10, 0, "highKnob", { 412, 191, 40, 40 }, pi::ampHigh },
        { 25, "ampMasterKnob_", C::Knob10, 0, "masterKnob", { 458, 191, 40, 40 }, pi::ampMaster },
        { 26, "ampBiasKnob_", C::KnobPlusMin10, 0, "biasKnob", { 507, 180, 20, 20 }, pi::ampBias },
        { 27, "ampSagKnob_", C::Knob10, 0, "sagKnob", { 507, 203, 20, 20 }, pi::ampSag },
        { 28, "cabContainer_", C::ImageComponent, 0, "", { 32, 357, 588, 110 }, -1 },
        { 29, "cabPanelPicture_", C::ImageComponent, 28, "cabinetPanelPicture", { 278, 6, 28, 35 }, -1 },
        { 30, "stereoCabIrOnSwitch_", C::StateButton, 28, "stereoSwitch", { 281, 73, 24, 20 }, pi::stereoCabIrOn },
        { 31, "cabOnButtonA_", C::StateButton, 28, "cabinetOnButton", { 7, 0, 20, 20 }, pi::cabOnA },
        { 32, "cabTypeLeftBG_", C::ImageComponent, 28, "menuBar", { 31, 0, 240, 21 }, -1 },
        { 33, "cabTypeMenuA_", C::ComboBox, 32, "", { 0, 1, 207, 18 }, pi::cabTypeA },
        { 34, "cabMenuDecA_", C::KickButton, 32, "leftArrow", { 207, 3, 14, 16 }, pi::cabTypeA },
        { 35, "cabMenuIncA_", C::KickButton, 32, "rightArrow", { 222, 3, 14, 16 }, pi::cabTypeA },
        { 36, "micPhaseOnButtonA_", C::StateButton, 28, "phaseButton", { 7, 26, 20, 20 }, pi::micPhaseOnA },
        { 37, "micTypeLeftBG_", C::ImageComponent, 28, "menuBar", { 31, 26, 240, 21 }, -1 },
        { 38, "micTypeMenuA_", C::ComboBox, 37, "", { 0, 1, 207, 18 }, pi::micTypeA },
        { 39, "micMenuDecA_", C::KickButton, 37, "leftArrow", { 207, 3, 14, 16 }, pi::micTypeA },
        { 40, "micMenuIncA_", C::KickButton, 37, "rightArrow", { 222, 3, 14, 16 }, pi::micTypeA },
        { 41, "micAngledOnButtonA_", C::StateButton, 28, "angledAButton", { 7, 52, 20, 20 }, pi::micAngledOnA },
        { 42, "cabOnButtonB_", C::StateButton, 28, "cabinetOnButton", { 559, 0, 20, 20 }, pi::cabOnB },
        { 43, "cabTypeRightBG_", C::ImageComponent, 28, "menuBar", { 315, 0, 240, 21 }, -1 },
        { 44, "cabMenuB_", C::ComboBox, 43, "", { 32, 1, 207, 18 }, pi::cabTypeB },
        { 45, "cabMenuDecB_", C::KickButton, 43, "leftArrow", { 3, 3, 14, 16 }, pi::cabTypeB },
        { 46, "cabMenuInc1_", C::KickButton, 43, "rightArrow", { 18, 3, 14, 16 }, pi::cabTypeB },
        { 47, "micPhaseOnButtonB_", C::StateButton, 28, "phaseButton", { 559, 26, 20, 20 }, pi::micPhaseOnB },
        { 48, "micTypeRightBG_", C::ImageComponent, 28, "menuBar", { 315, 26, 240, 21 }, -1 },
        { 49, "micTypeMenuB_", C::ComboBox, 48, "", { 32, 1, 207, 18 }, pi::micTypeB },
        { 50, "micMenuDecB_", C::KickButton, 48, "leftArrow", { 3, 3, 14, 16 }, pi::micTypeB },
        { 51, "micMenuIncB_", C::KickButton, 48, "rightArrow", { 18, 3, 14, 16 }, pi::micTypeB },
        { 52, "micAngledOnButtonB_", C::StateButton, 28, "angledBButton", { 559, 52, 20, 20 }, pi::micAngledOnB },
        { 53, "cabMicMonoSliderBG_", C::ImageComponent, 28, "mixBar", { 146, 52, 292, 21 }, -1 },
        { 54, "micMixSliderAB_", C::HorizontalSlider, 53, "sliderHandle", { 0, 0, 292, 9 }, pi::micMixAB },
        { 55, "micVolPanLeftBG_", C::ImageComponent, 28, "volumePanBarA", { 31, 52, 240, 21 }, -1 },
        { 56, "micVolumeSliderA_", C::HorizontalSlider, 55, "sliderHandle", { 0, 0, 116, 9 }, pi::micVolumeA },
        { 57, "micPanningSliderA_", C::HorizontalSlider, 55, "sliderHandle", { 125, 0, 116, 9 }, pi::micPanningA },
        { 58, "micVolPanRightBG_", C::ImageComponent, 28, "volumePanBarB", { 315, 52, 240, 21 }, -1 },
        { 59, "micVolumeSliderB_", C::HorizontalSlider, 58, "sliderHandle", { 124, 0, 116, 8 }, pi::micVolumeB },
        { 60, "micPanningSliderB_", C::HorizontalSlider, 58, "sliderHandle", { 0, 0, 116, 8 }, pi::micPanningB },
        { 61, "outputContainer_", C::ImageComponent, 0, "bottomBar", { 0, 620, 650, 30 }, -1 },
        { 62, "aboutShowButton_", C::KickButton, 61, "", { 13, 10, 80, 10 }, -1 },
        { 63, "autoIrResampleOnButton_", C::StateButton, 61, "irAutoResampleButton", { 105, 6, 27, 18 }, pi::autoIrResampleOn },
        { 64, "irMenu_", C::IrMenu, 61, "", { 185, 4, 210, 21 }, -1 },
        { 65, "irLoadButton_", C::KickButton, 61, "irLoadButton", { 141, 5, 20, 20 }, -1 },
        { 66, "irUnloadButton_", C::KickButton, 61, "irUnloadButton", { 162, 5, 20, 20 }, -1 },
        { 67, "irDecButton_", C::KickButton, 61, "irPreviousButton", { 399, 5, 14, 20 }, -1 },
        { 68, "irIncButton_", C::KickButton, 61, "irNextButton", { 414, 5, 14, 20 }, -1 },
        { 69, "filterOnSwitch_", C::StateButton, 61, "smallSwitch", { 438, 14, 32, 12 }, pi::outputFilterOn },
        { 70, "hpKnob_", C::HighpassKnob, 61, "tinyKnob", { 480, 13, 15, 15 }, pi::outputHighpass },
        { 71, "lpKnob_", C::LowpassKnob, 61, "tinyKnob", { 504, 13, 15, 15 }, pi::outputLowpass },
        { 72, "limiterOnButton_", C::StateButton, 61, "limiterButton", { 531, 6, 27, 18 }, pi::limiterOn },
        { 73, "outputClipLed_", C::Indicator, 61, "clipLed", { 564, 9, 12, 12 }, -1 },
        { 74, "outputVolumeKnob_", C::Knob, 61, "smallKnob", { 581, 3, 26, 26 }, pi::outputVolume },
        { 75, "micAxisDistancePadA_", C::MicPad, 0, "microphones", { 0, 0, 0, 0 }, -1 },
        { 76, "micAxisDistancePadB_", C::MicPad, 0, "microphones", { 0, 0, 0, 0 }, -1 },
        { 77, "savePresetBrowser_", C::PresetBrowser, 0, "", { 20, 80, 610, 480 }, -1 },
        { 78, "overwritePresetComponent_", C::OverwriteQuestion, 0, "", { 82, 225, 486, 200 }, -1 },
        { 79, "irBrowser_", C::IrBrowser, 0, "", { 20, 80, 610, 480 }, -1 },
        { 80, "alert_", C::Alert, 0, "", { 82, 225, 486, 200 }, -1 },
        { 81, "aboutContainer_", C::AboutScreen, 0, "", { 95, 135, 460, 381 }, -1 },
    };
    // clang-format on
} // namespace expected_entries

inline const auto& expectedEntries() { return expected_entries::all; }

/** The entries that show a parameter: every bound one but the step buttons, which step the menu
    beside them. */
inline std::vector<ExpectedEntry> expectedBoundEntries()
{
    std::vector<ExpectedEntry> bound;
    for (const auto& e : expected_entries::all)
        if (e.parameter >= 0 && e.widgetClass != WidgetClass::KickButton)
            bound.push_back (e);
    return bound;
}
} // namespace ui::test

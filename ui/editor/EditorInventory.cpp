/*
 * Holds the editor's layout as one compile-time table, in which a row gives a widget its class,
 * parent, picture, bounds, bound parameter and action. Callers read it as a whole or fetch one row
 * by number. Rows refer to each other by number as well: a parent places a widget inside an
 * earlier one, and a target links a step button to the combo box it steps. Row numbers, array
 * positions and the constants of the entry namespace must therefore agree, so inserting a row
 * means renumbering what follows. A static_assert stops the build when numbers and positions part.
 * The data is constant, so there is no order of calls to keep.
 */
#include "ui/editor/EditorInventory.h"

#include "processor/ParameterTable.h"

namespace ui
{
namespace
{
    using C = WidgetClass;
    using P = pictures::Picture;
    using A = Action;
    namespace pi = processor::param;

    // Has to be negative, because 0 is a real double-click value: gateThrKnob_ and hpKnob_ return
    // to 0.0f, and a sentinel of 0 could not be told from them.
    constexpr float none = -1.0f;

    // Lets a table row leave out the trailing fields that most widgets don't need. Arguments are
    // positional, so a row that sets a late field must spell out those before it: cabMenuDecA_
    // passes none for the double-click value just to reach its target 33, and the hidden overlays
    // pass A::None, none and 0 to reach hidden.
    constexpr WidgetEntry row (int number, const char* name, C c, int parent, P picture, WidgetBounds b,
                               int parameter, A action = A::None, float doubleClick = none, int target = 0,
                               bool hidden = false)
    {
        // Aggregate initialisation fills the members of WidgetEntry in their declared order. If
        // that struct is reordered, this list must follow; swapping two int members such as parent
        // and parameter would still compile and quietly mix up the columns.
        return { number, name, c, parent, picture, b, parameter, action, doubleClick, target, hidden };
    }

    // Bounds count from the parent's top-left corner, so moving a container moves its contents.
    // cabMenuDecA_ at (207, 3) sits in entry 32 at (31, 0), which sits in entry 28 at (32, 357),
    // and so appears at (270, 360) in the editor. A step button carries the same parameter as its
    // target combo box. The name strings are lookup keys for the printed labels, so a rename here
    // has to be repeated there. A row too many does not compile; a row too few leaves a zeroed
    // last entry, whose number 0 fails the check below.
    constexpr std::array<WidgetEntry, numInventoryEntries> inventory { {
        // Top bar: input, presets, noise gate, cabinet-panel button, oversampling
        row (1, "inputContainer_", C::ImageComponent, 0, P::topBar, { 0, 0, 650, 30 }, -1),
        row (2, "inputChannelMenu_", C::ComboBox, 1, noPicture, { 2, 8, 54, 15 }, pi::inputChannel),
        row (3, "inputVolumeKnob_", C::Knob, 1, P::smallKnob, { 59, 3, 26, 26 }, pi::inputVolume, A::None, 0.5f),
        row (4, "inputMeter_", C::Indicator, 1, P::inputMeter, { 89, 9, 43, 12 }, -1, A::ShowsInputMeter),
        row (5, "fileButton_", C::KickButton, 1, P::optionButton, { 140, 6, 27, 18 }, -1, A::ShowOptionMenu),
        row (6, "presetMenu_", C::PresetMenu, 1, noPicture, { 172, 5, 138, 20 }, -1, A::LoadPresetFromMenu),
        row (7, "presetDecButton_", C::KickButton, 1, P::leftArrow, { 309, 7, 14, 16 }, -1, A::SelectPreviousPreset),
        row (8, "presetIncButton_", C::KickButton, 1, P::rightArrow, { 323, 7, 14, 16 }, -1, A::SelectNextPreset),
        row (9, "presetABButton_", C::StateButton, 1, P::abButton, { 344, 5, 47, 20 }, -1, A::SwitchChannelAB),
        row (10, "presetCopyButton_", C::KickButton, 1, P::copyAToB, { 394, 5, 47, 20 }, -1, A::CopyActiveChannel),
        row (11, "gateOnSwitch_", C::StateButton, 1, P::smallSwitch, { 450, 14, 32, 12 }, pi::gateOn),
        row (12, "gateThrKnob_", C::Knob, 1, P::tinyKnob, { 487, 13, 15, 15 }, pi::gateThr, A::None, 0.0f),
        row (13, "gateAttKnob_", C::Knob, 1, P::tinyKnob, { 511, 13, 15, 15 }, pi::gateAtt, A::None, 0.1f),
        row (14, "gateDecKnob_", C::Knob, 1, P::tinyKnob, { 535, 13, 15, 15 }, pi::gateDec, A::None, 0.1f),
        row (15, "cabsetButton_", C::StateButton, 1, P::cabinetPanelButton, { 559, 6, 29, 18 }, -1, A::ToggleCabinetPanel),
        row (16, "oversamplingMenu_", C::ComboBox, 1, noPicture, { 588, 8, 38, 15 }, pi::oversampling),
        row (17, "onBypassButton_", C::StateButton, 0, P::bypassButton, { 626, 5, 21, 21 }, pi::onBypass),

        // Amplifier
        row (18, "ampOnSwitch_", C::StateButton, 0, P::ampOnSwitch, { 128, 183, 44, 49 }, pi::ampOn),
        row (19, "ampTypeSwitch_", C::VerticalSwitch, 0, P::ampTypeSwitch, { 177, 183, 39, 49 }, pi::ampType),
        row (20, "ampChannelSwitch_", C::VerticalSwitch, 0, P::ampChannelSwitch, { 222, 183, 39, 49 }, pi::ampChannel),
        row (21, "ampGainKnob_", C::Knob10, 0, P::gainKnob, { 273, 191, 40, 40 }, pi::ampGain, A::None, 0.5f),
        row (22, "ampLowKnob_", C::Knob10, 0, P::lowKnob, { 319, 191, 40, 40 }, pi::ampLow, A::None, 0.5f),
        row (23, "ampMidKnob_", C::Knob10, 0, P::midKnob, { 365, 191, 40, 40 }, pi::ampMid, A::None, 0.5f),
        row (24, "ampHighKnob_", C::Knob10, 0, P::highKnob, { 412, 191, 40, 40 }, pi::ampHigh, A::None, 0.5f),
        row (25, "ampMasterKnob_", C::Knob10, 0, P::masterKnob, { 458, 191, 40, 40 }, pi::ampMaster, A::None, 0.5f),
        row (26, "ampBiasKnob_", C::KnobPlusMin10, 0, P::biasKnob, { 507, 180, 20, 20 }, pi::ampBias, A::None, 0.5f),
        row (27, "ampSagKnob_", C::Knob10, 0, P::sagKnob, { 507, 203, 20, 20 }, pi::ampSag, A::None, 0.0f),

        // Cabinet panel
        row (28, "cabContainer_", C::ImageComponent, 0, noPicture, { 32, 357, 588, 110 }, -1),
        row (29, "cabPanelPicture_", C::ImageComponent, 28, P::cabinetPanelPicture, { 278, 6, 28, 35 }, -1),
        row (30, "stereoCabIrOnSwitch_", C::StateButton, 28, P::stereoSwitch, { 281, 73, 24, 20 }, pi::stereoCabIrOn, A::ToggleStereoCabinet),
        row (31, "cabOnButtonA_", C::StateButton, 28, P::cabinetOnButton, { 7, 0, 20, 20 }, pi::cabOnA),
        row (32, "cabTypeLeftBG_", C::ImageComponent, 28, P::menuBar, { 31, 0, 240, 21 }, -1),
        row (33, "cabTypeMenuA_", C::ComboBox, 32, noPicture, { 0, 1, 207, 18 }, pi::cabTypeA),
        row (34, "cabMenuDecA_", C::KickButton, 32, P::leftArrow, { 207, 3, 14, 16 }, pi::cabTypeA, A::StepBackward, none, 33),
        row (35, "cabMenuIncA_", C::KickButton, 32, P::rightArrow, { 222, 3, 14, 16 }, pi::cabTypeA, A::StepForward, none, 33),
        row (36, "micPhaseOnButtonA_", C::StateButton, 28, P::phaseButton, { 7, 26, 20, 20 }, pi::micPhaseOnA),
        row (37, "micTypeLeftBG_", C::ImageComponent, 28, P::menuBar, { 31, 26, 240, 21 }, -1),
        row (38, "micTypeMenuA_", C::ComboBox, 37, noPicture, { 0, 1, 207, 18 }, pi::micTypeA),
        row (39, "micMenuDecA_", C::KickButton, 37, P::leftArrow, { 207, 3, 14, 16 }, pi::micTypeA, A::StepBackward, none, 38),
        row (40, "micMenuIncA_", C::KickButton, 37, P::rightArrow, { 222, 3, 14, 16 }, pi::micTypeA, A::StepForward, none, 38),
        row (41, "micAngledOnButtonA_", C::StateButton, 28, P::angledAButton, { 7, 52, 20, 20 }, pi::micAngledOnA, A::ToggleMicAngledA),
        row (42, "cabOnButtonB_", C::StateButton, 28, P::cabinetOnButton, { 559, 0, 20, 20 }, pi::cabOnB),
        row (43, "cabTypeRightBG_", C::ImageComponent, 28, P::menuBar, { 315, 0, 240, 21 }, -1),
        row (44, "cabMenuB_", C::ComboBox, 43, noPicture, { 32, 1, 207, 18 }, pi::cabTypeB),
        row (45, "cabMenuDecB_", C::KickButton, 43, P::leftArrow, { 3, 3, 14, 16 }, pi::cabTypeB, A::StepBackward, none, 44),
        row (46, "cabMenuInc1_", C::KickButton, 43, P::rightArrow, { 18, 3, 14, 16 }, pi::cabTypeB, A::StepForward, none, 44),
        row (47, "micPhaseOnButtonB_", C::StateButton, 28, P::phaseButton, { 559, 26, 20, 20 }, pi::micPhaseOnB),
        row (48, "micTypeRightBG_", C::ImageComponent, 28, P::menuBar, { 315, 26, 240, 21 }, -1),
        row (49, "micTypeMenuB_", C::ComboBox, 48, noPicture, { 32, 1, 207, 18 }, pi::micTypeB),
        row (50, "micMenuDecB_", C::KickButton, 48, P::leftArrow, { 3, 3, 14, 16 }, pi::micTypeB, A::StepBackward, none, 49),
        row (51, "micMenuIncB_", C::KickButton, 48, P::rightArrow, { 18, 3, 14, 16 }, pi::micTypeB, A::StepForward, none, 49),
        row (52, "micAngledOnButtonB_", C::StateButton, 28, P::angledBButton, { 559, 52, 20, 20 }, pi::micAngledOnB, A::ToggleMicAngledB),
        row (53, "cabMicMonoSliderBG_", C::ImageComponent, 28, P::mixBar, { 146, 52, 292, 21 }, -1),
        row (54, "micMixSliderAB_", C::HorizontalSlider, 53, P::sliderHandle, { 0, 0, 292, 9 }, pi::micMixAB, A::None, 0.5f),
        row (55, "micVolPanLeftBG_", C::ImageComponent, 28, P::volumePanBarA, { 31, 52, 240, 21 }, -1, A::None, none, 0, true),
        row (56, "micVolumeSliderA_", C::HorizontalSlider, 55, P::sliderHandle, { 0, 0, 116, 9 }, pi::micVolumeA, A::None, 0.5f),
        row (57, "micPanningSliderA_", C::HorizontalSlider, 55, P::sliderHandle, { 125, 0, 116, 9 }, pi::micPanningA, A::None, 0.5f),
        row (58, "micVolPanRightBG_", C::ImageComponent, 28, P::volumePanBarB, { 315, 52, 240, 21 }, -1, A::None, none, 0, true),
        row (59, "micVolumeSliderB_", C::HorizontalSlider, 58, P::sliderHandle, { 124, 0, 116, 8 }, pi::micVolumeB, A::None, 0.5f),
        row (60, "micPanningSliderB_", C::HorizontalSlider, 58, P::sliderHandle, { 0, 0, 116, 8 }, pi::micPanningB, A::None, 0.5f),

        // Bottom bar: about, impulse response, output filter, limiter, output
        row (61, "outputContainer_", C::ImageComponent, 0, P::bottomBar, { 0, 620, 650, 30 }, -1),
        row (62, "aboutShowButton_", C::KickButton, 61, noPicture, { 13, 10, 80, 10 }, -1, A::ShowAboutScreen),
        row (63, "autoIrResampleOnButton_", C::StateButton, 61, P::irAutoResampleButton, { 105, 6, 27, 18 }, pi::autoIrResampleOn),
        row (64, "irMenu_", C::IrMenu, 61, noPicture, { 185, 4, 210, 21 }, -1, A::SelectImpulseResponse),
        row (65, "irLoadButton_", C::KickButton, 61, P::irLoadButton, { 141, 5, 20, 20 }, -1, A::ShowIrBrowser),
        row (66, "irUnloadButton_", C::KickButton, 61, P::irUnloadButton, { 162, 5, 20, 20 }, -1, A::UnloadImpulseResponse),
        row (67, "irDecButton_", C::KickButton, 61, P::irPreviousButton, { 399, 5, 14, 20 }, -1, A::SelectPreviousImpulseResponse),
        row (68, "irIncButton_", C::KickButton, 61, P::irNextButton, { 414, 5, 14, 20 }, -1, A::SelectNextImpulseResponse),
        row (69, "filterOnSwitch_", C::StateButton, 61, P::smallSwitch, { 438, 14, 32, 12 }, pi::outputFilterOn),
        row (70, "hpKnob_", C::HighpassKnob, 61, P::tinyKnob, { 480, 13, 15, 15 }, pi::outputHighpass, A::None, 0.0f),
        row (71, "lpKnob_", C::LowpassKnob, 61, P::tinyKnob, { 504, 13, 15, 15 }, pi::outputLowpass, A::None, 1.0f),
        row (72, "limiterOnButton_", C::StateButton, 61, P::limiterButton, { 531, 6, 27, 18 }, pi::limiterOn),
        row (73, "outputClipLed_", C::Indicator, 61, P::clipLed, { 564, 9, 12, 12 }, -1, A::ShowsClipLed),
        row (74, "outputVolumeKnob_", C::Knob, 61, P::smallKnob, { 581, 3, 26, 26 }, pi::outputVolume, A::None, 0.5f),

        // Microphone pads: bounds from the pad geometry
        row (75, "micAxisDistancePadA_", C::MicPad, 0, microphonePictures, { 0, 0, 0, 0 }, -1, A::MicPadAMoved),
        row (76, "micAxisDistancePadB_", C::MicPad, 0, microphonePictures, { 0, 0, 0, 0 }, -1, A::MicPadBMoved),

        // Overlays, hidden until an action shows them
        row (77, "savePresetBrowser_", C::PresetBrowser, 0, noPicture, { 20, 80, 610, 480 }, -1, A::None, none, 0, true),
        row (78, "overwritePresetComponent_", C::OverwriteQuestion, 0, noPicture, { 82, 225, 486, 200 }, -1, A::None, none, 0, true),
        row (79, "irBrowser_", C::IrBrowser, 0, noPicture, { 20, 80, 610, 480 }, -1, A::None, none, 0, true),
        row (80, "alert_", C::Alert, 0, noPicture, { 82, 225, 486, 200 }, -1, A::None, none, 0, true),
        row (81, "aboutContainer_", C::AboutScreen, 0, noPicture, { 95, 135, 460, 381 }, -1, A::None, none, 0, true),
    } };

    // Proves at compile time what lookups and parent walks rely on. Since a parent must have a
    // smaller number than its child, no entry can be its own ancestor, and following parent
    // upwards from any row ends at 0. It also means that a widget's container exists already when
    // widgets are created in table order. Only number and parent are read: a target or an entry
    // constant left behind by renumbering passes unnoticed and has to be checked by hand.
    constexpr bool numberedInOrder()
    {
        // Index i must hold number i + 1. For i = 32 that is entry 33, whose parent 32 is accepted
        // because it is below 33; a parent of 33 or more would be refused. Parent 0, the editor
        // itself, passes for every row.
        for (int i = 0; i < numInventoryEntries; ++i)
            if (inventory[(std::size_t) i].number != i + 1 || inventory[(std::size_t) i].parent >= i + 1)
                return false;
        return true;
    }
    // Evaluated by the compiler, so a misnumbered table cannot be built and nothing is checked at
    // run time. The text names the count 81 literally and has to be changed along with
    // numInventoryEntries.
    static_assert (numberedInOrder(), "entries are numbered 1..81 in order, parents before children");
} // namespace

// The array has static storage, so references and pointers to its entries stay valid for the whole
// run, and callers may keep them without copying.
const std::array<WidgetEntry, numInventoryEntries>& editorInventory() noexcept
{
    return inventory;
}

// The number is not checked here. 0 is no valid argument although it is a common parent value: it
// would become index -1, which the cast turns into a huge one far outside the array. Code that
// walks up the parents must stop before asking for 0.
const WidgetEntry& inventoryEntry (int number) noexcept
{
    // Entry 1 lies at index 0 and entry 81 at index 80. The subtraction replaces a search, which
    // is correct only because numberedInOrder() holds.
    return inventory[(std::size_t) (number - 1)];
}

} // namespace ui

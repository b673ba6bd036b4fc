#pragma once

#include "ui/pictures/PictureTable.h"

#include <array>

namespace ui
{
/** The class each widget of the editor is built from. */
enum class WidgetClass
{
    ImageComponent, // a passive picture (bars and panels that hold other widgets)
    ComboBox,
    Knob,          // 0..1 rotary knob
    Knob10,        // the amplifier knobs, 0..10 value text
    KnobPlusMin10, // the bias knob, -10..+10 value text
    HighpassKnob,  // output high-pass, frequency text
    LowpassKnob,   // output low-pass, frequency text
    Indicator,     // a passive frame display (meter, clip light)
    KickButton,    // momentary
    StateButton,   // toggles itself on each click
    VerticalSwitch,
    HorizontalSlider,
    PresetMenu,
    IrMenu,
    MicPad,
    PresetBrowser,
    OverwriteQuestion,
    IrBrowser,
    Alert,
    AboutScreen
};

/** The pictures the editor hands its widgets: those of the picture table, with `noPicture` for
    a widget drawn without one and `microphonePictures` for the pads, each of which shows the
    strip of its microphone (picked by type and angle at run time). */
using Picture = pictures::Picture;
constexpr Picture noPicture = Picture::count;
constexpr Picture microphonePictures = Picture::firstMicrophone;

/** What a widget does beyond (or instead of) writing its parameter. */
// clang-format off
enum class Action
{
    None,
    ShowOptionMenu, LoadPresetFromMenu, SelectPreviousPreset, SelectNextPreset,
    SwitchChannelAB, CopyActiveChannel,
    ToggleCabinetPanel, ToggleStereoCabinet, ToggleMicAngledA, ToggleMicAngledB,
    StepBackward, StepForward,
    MicPadAMoved, MicPadBMoved,
    SelectImpulseResponse, SelectPreviousImpulseResponse, SelectNextImpulseResponse,
    UnloadImpulseResponse, ShowIrBrowser, ShowAboutScreen,
    ShowsInputMeter, ShowsClipLed
};
// clang-format on

struct WidgetBounds
{
    int x, y, width, height;
};

/** One widget or overlay of the editor. Entries are numbered from 1 in creation order; among
    siblings a later one lies in front of an earlier one. */
struct WidgetEntry
{
    int number;
    const char* name;
    WidgetClass widgetClass;
    int parent; // entry number of the parent; 0 is the editor itself
    Picture picture;
    WidgetBounds bounds; // in the parent; the pads' bounds come from the pad geometry instead
    int parameter;       // bound parameter index (processor::param), -1 for none
    Action action;
    float doubleClickValue; // < 0: none
    int target;             // step buttons: entry number of the combo box they step; else 0
    bool startsHidden;
};

constexpr int numEditorWidgets = 76; // entries 1..76; 77..81 are the overlays
constexpr int numInventoryEntries = 81;
constexpr int editorWidth = 650;
constexpr int editorHeight = 650;

/** Entry numbers the editor's code refers to by name. */
namespace entry
{
    // clang-format off
enum : int
{
    inputContainer = 1, inputChannelMenu = 2, inputVolumeKnob = 3, inputMeter = 4, fileButton = 5,
    presetMenu = 6, presetDecButton = 7, presetIncButton = 8, presetABButton = 9, presetCopyButton = 10,
    cabsetButton = 15, oversamplingMenu = 16, ampTypeSwitch = 19, ampChannelSwitch = 20,
    cabContainer = 28, stereoCabIrOnSwitch = 30, cabTypeMenuA = 33, micTypeMenuA = 38,
    micAngledOnButtonA = 41, cabMenuB = 44, micTypeMenuB = 49, micAngledOnButtonB = 52,
    cabMicMonoSliderBG = 53, micVolPanLeftBG = 55, micVolPanRightBG = 58, outputContainer = 61,
    irMenu = 64, outputClipLed = 73, micAxisDistancePadA = 75, micAxisDistancePadB = 76,
    savePresetBrowser = 77, overwritePresetComponent = 78, irBrowser = 79, alert = 80, aboutContainer = 81
};
    // clang-format on
} // namespace entry

/** The editor's 81 entries, in creation order (index = number - 1). */
const std::array<WidgetEntry, numInventoryEntries>& editorInventory() noexcept;

/** The entry with that number; number must lie in 1..81. */
const WidgetEntry& inventoryEntry (int number) noexcept;

/** Frame counts of the strip pictures (1 for plain pictures, 0 for none): the picture table's. */
using pictures::pictureFrames;
} // namespace ui

/*
 * Ties the names printed on the panel to the controls they belong to and works out where they fall
 * in the editor. A label finds its control by inventory name, the control's position is summed up
 * through its parents, and the label's own offset is added to that. Moving a widget in the
 * inventory thus moves its labels too, whereas renaming one requires the same change in the
 * strings here. The tables are constant, so the functions can be called in any order.
 */
#include "ui/editor/EditorLabels.h"

#include <cstring>

namespace ui
{
namespace
{
    // Short names for the justification column, using the values ControlLabel defines. No label in
    // the table is set to the right, so 1 has no name here.
    constexpr int L = -1, C = 0;

    // Boxes from the top-left corner of the control they name, so that they follow the inventory.
    // The amplifier plate: the type and channel legends above
    // their switches (positions from the top), the names below the switches and knobs, bias above
    // and sag below their knobs. The cabinet panel's buttons are named in the margins outside
    // them; mix, volume and pan under their tracks.
    // clang-format off
    constexpr std::array<ControlLabel, numControlLabels> labels { {
        // Top bar
        { "INPUT",      "inputVolumeKnob_",  "inputContainer_", {   30,   -2, 43,  8 }, 6, 1.0f,  C },
        { "GATE",       "gateOnSwitch_",     "inputContainer_", {   -1,  -11, 33,  9 }, 6, 1.0f,  C },
        { "THR",        "gateThrKnob_",      "inputContainer_", {   -3,  -10, 22,  9 }, 6, 1.0f,  C },
        { "ATT",        "gateAttKnob_",      "inputContainer_", {   -3,  -10, 22,  9 }, 6, 1.0f,  C },
        { "DEC",        "gateDecKnob_",      "inputContainer_", {   -3,  -10, 22,  9 }, 6, 1.0f,  C },
        { "OVERSAMPLE", "oversamplingMenu_", "inputContainer_", {    0,   -8, 38,  8 }, 5, 0.78f, C },

        // Bottom bar
        { "IR",         "autoIrResampleOnButton_", "outputContainer_", {  -12,    4, 12,  9 }, 6, 1.0f,  C },
        { "FILTER",     "filterOnSwitch_",   "outputContainer_", {   -2,  -11, 37,  9 }, 6, 0.85f, C },
        { "HP",         "hpKnob_",           "outputContainer_", {   -4,  -10, 23,  9 }, 6, 1.0f,  C },
        { "LP",         "lpKnob_",           "outputContainer_", {   -4,  -10, 23,  9 }, 6, 1.0f,  C },
        { "LIMIT",      "limiterOnButton_",  "outputContainer_", {   28,   -6, 22,  9 }, 5, 0.9f,  C },
        { "OUTPUT",     "outputVolumeKnob_", "outputContainer_", {   28,    7, 39, 10 }, 6, 0.9f,  C },

        // Amplifier plate
        { "A MZK60\nB MZSQ\nC MZBL", "ampTypeSwitch_", "", {   -3,  -32, 47, 31 }, 6, 1.0f, L },
        { "1\n2",       "ampChannelSwitch_", "",                {    0,  -22, 39, 21 }, 6, 1.0f,  C },
        { "POWER",      "ampOnSwitch_",      "",                {   -2,   52, 48,  9 }, 6, 1.0f,  C },
        { "TYPE",       "ampTypeSwitch_",    "",                {   -2,   52, 45,  9 }, 6, 1.0f,  C },
        { "CHANNEL",    "ampChannelSwitch_", "",                {   -1,   52, 43,  9 }, 6, 0.85f, C },
        { "GAIN",       "ampGainKnob_",      "",                {   -2,   44, 44,  9 }, 6, 1.0f,  C },
        { "LOW",        "ampLowKnob_",       "",                {   -2,   44, 44,  9 }, 6, 1.0f,  C },
        { "MID",        "ampMidKnob_",       "",                {   -2,   44, 44,  9 }, 6, 1.0f,  C },
        { "HIGH",       "ampHighKnob_",      "",                {   -2,   44, 44,  9 }, 6, 1.0f,  C },
        { "MASTER",     "ampMasterKnob_",    "",                {   -2,   44, 44,  9 }, 6, 0.9f,  C },
        { "BIAS",       "ampBiasKnob_",      "",                {   -7,  -18, 34,  9 }, 6, 1.0f,  C },
        { "SAG",        "ampSagKnob_",       "",                {   -7,   25, 33,  9 }, 6, 1.0f,  C },

        // Cabinet panel: side A's buttons on the left, side B's on the right
        { "A",          "cabOnButtonA_",      "", {  -27,    3, 25, 14 }, 9, 1.0f, C },
        { "PHASE",      "micPhaseOnButtonA_", "", {  -28,    5, 26, 10 }, 6, 0.8f, C },
        { "ANGLE",      "micAngledOnButtonA_","", {  -28,    5, 26, 10 }, 6, 0.8f, C },
        { "B",          "cabOnButtonB_",      "", {   22,    3, 25, 14 }, 9, 1.0f, C },
        { "PHASE",      "micPhaseOnButtonB_", "", {   22,    5, 26, 10 }, 6, 0.8f, C },
        { "ANGLE",      "micAngledOnButtonB_","", {   22,    5, 26, 10 }, 6, 0.8f, C },

        // Mix bar (mono cabinet) and the volume/pan bars (stereo cabinet)
        { "A",          "micMixSliderAB_",    "cabMicMonoSliderBG_", {   12,   10, 12, 10 }, 6, 1.0f, C },
        { "MIX",        "micMixSliderAB_",    "cabMicMonoSliderBG_", {  130,   10, 32, 10 }, 6, 1.0f, C },
        { "B",          "micMixSliderAB_",    "cabMicMonoSliderBG_", {  268,   10, 12, 10 }, 6, 1.0f, C },
        { "VOLUME",     "micVolumeSliderA_",  "micVolPanLeftBG_",    {    3,   10, 44, 10 }, 6, 0.85f, C },
        { "L",          "micPanningSliderA_", "micVolPanLeftBG_",    {    1,   10,  8, 10 }, 6, 1.0f, C },
        { "PAN",        "micPanningSliderA_", "micVolPanLeftBG_",    {   41,   10, 34, 10 }, 6, 1.0f, C },
        { "R",          "micPanningSliderA_", "micVolPanLeftBG_",    {  106,   10,  8, 10 }, 6, 1.0f, C },
        { "L",          "micPanningSliderB_", "micVolPanRightBG_",   {    2,   10,  8, 10 }, 6, 1.0f, C },
        { "PAN",        "micPanningSliderB_", "micVolPanRightBG_",   {   41,   10, 34, 10 }, 6, 1.0f, C },
        { "R",          "micPanningSliderB_", "micVolPanRightBG_",   {  106,   10,  8, 10 }, 6, 1.0f, C },
        { "VOLUME",     "micVolumeSliderB_",  "micVolPanRightBG_",   {    4,   10, 44, 10 }, 6, 0.85f, C },
    } };
    // clang-format on
} // namespace

const std::array<ControlLabel, numControlLabels>& controlLabels() noexcept
{
    return labels;
}

// Compares names exactly, including case and the trailing underscore, and returns the first match.
// The search is linear over 81 entries. The name must not be null, since strcmp reads it at once.
// The result points into the static inventory, so it stays valid and must not be freed.
const WidgetEntry* findInventoryEntry (const char* name) noexcept
{
    // The loop variable has to be a reference: the address of a copy would dangle once the
    // function returns.
    for (const auto& e : editorInventory())
        if (std::strcmp (e.name, name) == 0)
            return &e;
    return nullptr;
}

// Only the position is converted; width and height come straight from the label. POWER names
// ampOnSwitch_ at (128, 183) with the box (-2, 52, 48, 9), which gives (126, 235, 48, 9).
WidgetBounds labelBoxInEditor (const ControlLabel& label) noexcept
{
    const auto* control = findInventoryEntry (label.control);
    // A label whose control name is not in the inventory yields an empty box at the origin instead
    // of a null dereference, so a zero width tells a caller that the name did not resolve.
    if (control == nullptr)
        return { 0, 0, 0, 0 };
    // The control may be nested, so its own bounds are not enough. For MIX, the slider at (0, 0)
    // lies in the bar at (146, 52) inside the panel at (32, 357), which makes (178, 409); the
    // offset (130, 10) then puts the text at (308, 419).
    const auto place = boundsInEditor (*control);
    return { place.x + label.box.x, place.y + label.box.y, label.box.width, label.box.height };
}

WidgetBounds boundsInEditor (const WidgetEntry& e) noexcept
{
    // Works on a copy, because the table entry is constant and only x and y change on the way up.
    auto b = e.bounds;
    // Ends at parent 0, which stands for the editor and has no entry to look up. It is sure to get
    // there, because the inventory's compile-time check makes each parent number smaller than its
    // child's.
    for (int parent = e.parent; parent != 0; parent = inventoryEntry (parent).parent)
    {
        // cabTypeMenuA_ starts at (0, 1), gains (31, 0) from entry 32 and (32, 357) from entry 28,
        // and ends at (63, 358).
        b.x += inventoryEntry (parent).bounds.x;
        b.y += inventoryEntry (parent).bounds.y;
    }
    return b;
}
} // namespace ui

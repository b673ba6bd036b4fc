#include "ui/editor/EditorLabels.h"

#include <cstring>

namespace ui
{
namespace
{
    constexpr int L = -1, C = 0;

    // Boxes in the editor's coordinates. The amplifier plate: the type and channel legends above
    // their switches (positions from the top), the names below the switches and knobs, bias above
    // and sag below their knobs. The cabinet panel's buttons are named in the margins outside
    // them; mix, volume and pan under their tracks.
    // clang-format off
    constexpr std::array<ControlLabel, numControlLabels> labels { {
        // Top bar
        { "INPUT",      "inputVolumeKnob_",  "inputContainer_", {  89,   1, 43,  8 }, 6, 1.0f,  C },
        { "GATE",       "gateOnSwitch_",     "inputContainer_", { 449,   3, 33,  9 }, 6, 1.0f,  C },
        { "THR",        "gateThrKnob_",      "inputContainer_", { 484,   3, 22,  9 }, 6, 1.0f,  C },
        { "ATT",        "gateAttKnob_",      "inputContainer_", { 508,   3, 22,  9 }, 6, 1.0f,  C },
        { "DEC",        "gateDecKnob_",      "inputContainer_", { 532,   3, 22,  9 }, 6, 1.0f,  C },
        { "OVERSAMPLE", "oversamplingMenu_", "inputContainer_", { 588,   0, 38,  8 }, 5, 0.78f, C },

        // Bottom bar
        { "IR",         "autoIrResampleOnButton_", "outputContainer_", {  93, 630, 12,  9 }, 6, 1.0f,  C },
        { "FILTER",     "filterOnSwitch_",   "outputContainer_", { 436, 623, 37,  9 }, 6, 0.85f, C },
        { "HP",         "hpKnob_",           "outputContainer_", { 476, 623, 23,  9 }, 6, 1.0f,  C },
        { "LP",         "lpKnob_",           "outputContainer_", { 500, 623, 23,  9 }, 6, 1.0f,  C },
        { "LIMIT",      "limiterOnButton_",  "outputContainer_", { 559, 620, 22,  9 }, 5, 0.9f,  C },
        { "OUTPUT",     "outputVolumeKnob_", "outputContainer_", { 609, 630, 39, 10 }, 6, 0.9f,  C },

        // Amplifier plate
        { "A MZK60\nB MZSQ\nC MZBL", "ampTypeSwitch_", "", { 174, 151, 47, 31 }, 6, 1.0f, L },
        { "1\n2",       "ampChannelSwitch_", "",                { 222, 161, 39, 21 }, 6, 1.0f,  C },
        { "POWER",      "ampOnSwitch_",      "",                { 126, 235, 48,  9 }, 6, 1.0f,  C },
        { "TYPE",       "ampTypeSwitch_",    "",                { 175, 235, 45,  9 }, 6, 1.0f,  C },
        { "CHANNEL",    "ampChannelSwitch_", "",                { 221, 235, 43,  9 }, 6, 0.85f, C },
        { "GAIN",       "ampGainKnob_",      "",                { 271, 235, 44,  9 }, 6, 1.0f,  C },
        { "LOW",        "ampLowKnob_",       "",                { 317, 235, 44,  9 }, 6, 1.0f,  C },
        { "MID",        "ampMidKnob_",       "",                { 363, 235, 44,  9 }, 6, 1.0f,  C },
        { "HIGH",       "ampHighKnob_",      "",                { 410, 235, 44,  9 }, 6, 1.0f,  C },
        { "MASTER",     "ampMasterKnob_",    "",                { 456, 235, 44,  9 }, 6, 0.9f,  C },
        { "BIAS",       "ampBiasKnob_",      "",                { 500, 162, 34,  9 }, 6, 1.0f,  C },
        { "SAG",        "ampSagKnob_",       "",                { 500, 228, 33,  9 }, 6, 1.0f,  C },

        // Cabinet panel: side A's buttons on the left, side B's on the right
        { "A",          "cabOnButtonA_",      "", {  12, 360, 25, 14 }, 9, 1.0f, C },
        { "PHASE",      "micPhaseOnButtonA_", "", {  11, 388, 26, 10 }, 6, 0.8f, C },
        { "ANGLE",      "micAngledOnButtonA_","", {  11, 414, 26, 10 }, 6, 0.8f, C },
        { "B",          "cabOnButtonB_",      "", { 613, 360, 25, 14 }, 9, 1.0f, C },
        { "PHASE",      "micPhaseOnButtonB_", "", { 613, 388, 26, 10 }, 6, 0.8f, C },
        { "ANGLE",      "micAngledOnButtonB_","", { 613, 414, 26, 10 }, 6, 0.8f, C },

        // Mix bar (mono cabinet) and the volume/pan bars (stereo cabinet)
        { "A",          "micMixSliderAB_",    "cabMicMonoSliderBG_", { 190, 419, 12, 10 }, 6, 1.0f, C },
        { "MIX",        "micMixSliderAB_",    "cabMicMonoSliderBG_", { 308, 419, 32, 10 }, 6, 1.0f, C },
        { "B",          "micMixSliderAB_",    "cabMicMonoSliderBG_", { 446, 419, 12, 10 }, 6, 1.0f, C },
        { "VOLUME",     "micVolumeSliderA_",  "micVolPanLeftBG_",    {  66, 419, 44, 10 }, 6, 0.85f, C },
        { "L",          "micPanningSliderA_", "micVolPanLeftBG_",    { 189, 419,  8, 10 }, 6, 1.0f, C },
        { "PAN",        "micPanningSliderA_", "micVolPanLeftBG_",    { 229, 419, 34, 10 }, 6, 1.0f, C },
        { "R",          "micPanningSliderA_", "micVolPanLeftBG_",    { 294, 419,  8, 10 }, 6, 1.0f, C },
        { "L",          "micPanningSliderB_", "micVolPanRightBG_",   { 349, 419,  8, 10 }, 6, 1.0f, C },
        { "PAN",        "micPanningSliderB_", "micVolPanRightBG_",   { 388, 419, 34, 10 }, 6, 1.0f, C },
        { "R",          "micPanningSliderB_", "micVolPanRightBG_",   { 453, 419,  8, 10 }, 6, 1.0f, C },
        { "VOLUME",     "micVolumeSliderB_",  "micVolPanRightBG_",   { 475, 419, 44, 10 }, 6, 0.85f, C },
    } };
    // clang-format on
} // namespace

const std::array<ControlLabel, numControlLabels>& controlLabels() noexcept
{
    return labels;
}

const WidgetEntry* findInventoryEntry (const char* name) noexcept
{
    for (const auto& e : editorInventory())
        if (std::strcmp (e.name, name) == 0)
            return &e;
    return nullptr;
}

WidgetBounds boundsInEditor (const WidgetEntry& e) noexcept
{
    auto b = e.bounds;
    for (int parent = e.parent; parent != 0; parent = inventoryEntry (parent).parent)
    {
        b.x += inventoryEntry (parent).bounds.x;
        b.y += inventoryEntry (parent).bounds.y;
    }
    return b;
}
} // namespace ui

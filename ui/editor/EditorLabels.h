#pragma once

#include "ui/editor/EditorInventory.h"

#include <array>

namespace ui
{
/** A name printed on the panel beside a control. The picture generator prints it into the picture
    of the widget named `printedOn` (the editor's background when that is empty); the tests check
    it against the inventory: beside its control, under no widget, legible. */
struct ControlLabel
{
    const char* text;      // capitals and digits; '\n' separates lines of equal height
    const char* control;   // inventory name of the control it names
    const char* printedOn; // inventory name of the picture widget it is printed on; "" = background
    WidgetBounds box;      // from the control's top-left corner (its inventory place); the ink stays inside
    int capHeight;         // height of the capitals in pixels
    float squeeze;         // horizontal scale of the letters (1 = the font's own width)
    int justification;     // -1 left, 0 centred, 1 right
};

constexpr int numControlLabels = 41;

/** Every printed label of the editor's face. */
const std::array<ControlLabel, numControlLabels>& controlLabels() noexcept;

/** The entry of that name, or nullptr. */
const WidgetEntry* findInventoryEntry (const char* name) noexcept;

/** The label's box in the editor's coordinates: its offset added to its control's place. */
WidgetBounds labelBoxInEditor (const ControlLabel& label) noexcept;

/** An entry's bounds in the editor's coordinates (its parents' positions added). The pads, whose
    bounds come from the pad geometry, give their inventory bounds. */
WidgetBounds boundsInEditor (const WidgetEntry& e) noexcept;
} // namespace ui

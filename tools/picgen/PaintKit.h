#pragma once

#include "ui/pictures/PictureManifest.h"

#include <juce_graphics/juce_graphics.h>

// What every picture painter shares: the fonts (loaded from the font files, never from the
// system's font list, so the output is the same on every machine) and the panel palette.
namespace picgen
{
struct PaintKit
{
    juce::Typeface::Ptr sans;
    juce::Typeface::Ptr sansBold;

    juce::Font font (float height, bool bold = true) const { return juce::Font (bold ? sansBold : sans).withHeight (height); }
};

/** A blank ARGB picture of the manifest's size in the software renderer (no platform surface). */
juce::Image blankPicture (const ui::pictures::PictureSpec& spec);

/** Draws the picture of the manifest entry; the result has exactly the manifest's size. */
juce::Image paintPicture (ui::pictures::Picture picture, const PaintKit& kit);

// Painters by family; each draws frame after frame into its strip.
juce::Image paintPanelPicture (ui::pictures::Picture picture, const PaintKit& kit);
juce::Image paintControlPicture (ui::pictures::Picture picture, const PaintKit& kit);
juce::Image paintMicrophonePicture (ui::pictures::Picture picture, const PaintKit& kit);
juce::Image paintDialogPicture (ui::pictures::Picture picture, const PaintKit& kit);

/** Prints the editor's control labels (ui/editor/EditorLabels) that belong on the picture of the
    widget named printedOn ("" for the background) into g, the picture's own coordinates. */
void printLabels (juce::Graphics& g, const char* printedOn, const PaintKit& kit);

/** One sheet with every frame of every picture laid out in rows, for review. */
juce::Image makeContactSheet (const std::vector<juce::Image>& pictures, const PaintKit& kit);

/** A part of the sheet: pictures first..last, every frameStep-th frame of the longer strips,
    magnified zoom times. */
juce::Image makeContactSheet (const std::vector<juce::Image>& pictures, const PaintKit& kit, int first, int last, int frameStep,
                              int zoom);
/** The background with a few pictures at the editor's positions, for review. */
juce::Image makeEditorMockup (const std::vector<juce::Image>& pictures);
} // namespace picgen

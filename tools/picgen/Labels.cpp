/*
 * Prints the editor's control labels onto one picture, using the texts, boxes and sizes of the
 * editor's own label table. Boxes are moved into the picture's coordinates, then each line is
 * measured and drawn. A label that does not fit ends the program through refuse instead of being
 * cut off.
 */
#include "tools/picgen/Drawing.h"
#include "tools/picgen/PaintKit.h"
#include "ui/editor/EditorLabels.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace picgen
{
namespace
{
    /** Font height at which the capitals of the bold face are capHeight pixels tall. */
    float fontHeightForCaps (const PaintKit& kit, int capHeight)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (kit.font (100.0f), "H", 0.0f, 0.0f);
        const float capsAt100 = glyphs.getBoundingBox (0, -1, true).getHeight();
        return 100.0f * (float) capHeight / capsAt100;
    }

    [[noreturn]] void refuse (const ui::ControlLabel& l, const char* why)
    {
        std::fprintf (stderr, "picgen: the label \"%s\" of %s %s\n", l.text, l.control, why);
        std::exit (1);
    }
} // namespace

void printLabels (juce::Graphics& g, const char* printedOn, const PaintKit& kit)
{
    int originX = 0, originY = 0;
    // An empty name keeps the origin at (0, 0), so boxes stay in editor coordinates. A name
    // without an inventory entry prints nothing and reports nothing.
    if (std::strlen (printedOn) > 0)
    {
        const auto* e = ui::findInventoryEntry (printedOn);
        if (e == nullptr)
            return;
        const auto b = ui::boundsInEditor (*e);
        originX = b.x;
        originY = b.y;
    }
    for (const auto& l : ui::controlLabels())
    {
        if (std::strcmp (l.printedOn, printedOn) != 0)
            continue;
        const auto b = ui::labelBoxInEditor (l);
        // A label at editor x 120 on a control that starts at x 100 lands at x 20 of that
        // control's picture.
        const juce::Rectangle<int> box (b.x - originX, b.y - originY, b.width, b.height);
        const auto font = kit.font (fontHeightForCaps (kit, l.capHeight)).withHorizontalScale (l.squeeze);
        juce::StringArray lines;
        lines.addTokens (l.text, "\n", "");
        // The text must not be empty, as it would give no lines to divide by. Rounding down leaves
        // spare rows at the bottom: two lines in 25 pixels get 12 each.
        const int lineHeight = box.getHeight() / lines.size();
        // The extra pixel leaves room for the shadow, which is drawn one row lower.
        if (l.capHeight + 1 > lineHeight)
            refuse (l, "is taller than its box");

        // Restores the clip after each label; otherwise the next box would be cut down to its
        // overlap with this one.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (box); // the ink never leaves the box the tests check
        g.setFont (font);
        for (int i = 0; i < lines.size(); ++i)
        {
            // The spare pixel matches the inset of left and right aligned text below: a 40-pixel
            // box takes lines up to 39 wide.
            if (font.getStringWidthFloat (lines[i]) > (float) box.getWidth() - 1.0f)
                refuse (l, "is wider than its box");
            // Whole-pixel baselines keep the capitals crisp at 1x.
            const int baseline = box.getY() + i * lineHeight + (lineHeight + l.capHeight) / 2;
            const auto justification = l.justification < 0   ? juce::Justification::left
                                       : l.justification > 0 ? juce::Justification::right
                                                             : juce::Justification::horizontallyCentred;
            const int x = l.justification < 0 ? box.getX() + 1 : l.justification > 0 ? box.getRight() - 1
                                                                                     : box.getCentreX();
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            g.drawSingleLineText (lines[i], x, baseline + 1, justification);
            g.setColour (juce::Colour (palette::lettering));
            g.drawSingleLineText (lines[i], x, baseline, justification);
        }
    }
}
} // namespace picgen

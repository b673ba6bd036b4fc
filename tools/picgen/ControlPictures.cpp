/*
 * Paints the pictures of the knobs, switches, buttons, meter and lamps, with one frame for each
 * state or value of the control. paintControlPicture picks a painter by picture; the painter takes
 * the size from the spec, starts from a blank image and, except for the slider handle, draws
 * through a callback that receives the frame index and the frame size. That index alone decides
 * what differs between the frames of a strip. Button painters draw the button face and leave the
 * symbol or text to a second callback, so a new button usually needs only a new icon.
 */
#include "tools/picgen/Drawing.h"
#include "tools/picgen/PaintKit.h"

#include <cmath>

namespace picgen
{
namespace
{
    using juce::Colour;
    using ui::pictures::Picture;
    namespace Colours = juce::Colours;
    using juce::Path;
    using juce::Rectangle;

    const Colour iconOff (0xff8d8c92);
    const Colour iconPressed (0xfff4efe4);

    // For toggles only, whose icon lights up with the button; momentary buttons switch between
    // iconOff and iconPressed instead.
    Colour iconColour (bool lit) { return lit ? Colour (palette::amber) : iconOff; }

    // Spreads the frames evenly over 0..1 with both ends reached: of 101 frames, frame 50 gives 50
    // / 100 = 0.5 and frame 100 gives 1. A strip of one frame returns 0 instead of dividing by
    // zero.
    float valueOfFrame (int k, int frames) { return frames > 1 ? (float) k / (float) (frames - 1) : 0.0f; }

    // The number of knob positions comes from the spec, so a longer strip gives finer steps
    // without a change here. The half-pixel inset keeps the area handed to drawKnob off the
    // frame's border.
    juce::Image knobStrip (Picture p, const KnobStyle& style)
    {
        const auto& s = ui::pictures::spec (p);
        auto image = blankPicture (s);
        forEachFrame (image, s.frames, [&] (juce::Graphics& g, int k, int w, int h) {
            drawKnob (g, Rectangle<float> ((float) w, (float) h).reduced (0.5f), valueOfFrame (k, s.frames), style);
        });
        return image;
    }

    // Sets the colours the amp knobs share and leaves the other fields at their KnobStyle
    // defaults. The style is returned by value, so a caller can alter its own copy, as the bias
    // and sag knobs do with knurled.
    KnobStyle ampKnobStyle (Colour insert)
    {
        KnobStyle style;
        style.skirt = Colour (0xff161618);
        style.cap = Colour (0xff2a2a2e);
        style.insert = insert;
        return style;
    }

    // Two-frame buttons: frame 0 off or up, frame 1 on or pressed. toggle: frame 1 lights the
    // button; otherwise frame 1 shows it pressed.
    using IconPainter = std::function<void (juce::Graphics&, Rectangle<float>, Colour)>;

    // The icon callback gets an area and a colour that already allow for the frame and the kind of
    // button, so it can draw the same shape every time. The count of two frames is fixed here, not
    // read from the spec, and the picture's spec has to agree with it.
    juce::Image buttonStrip (Picture p, bool toggle, const IconPainter& icon, float inset = 1.0f)
    {
        const auto& s = ui::pictures::spec (p);
        auto image = blankPicture (s);
        forEachFrame (image, 2, [&] (juce::Graphics& g, int k, int w, int h) {
            const bool on = k == 1;
            const auto area = Rectangle<float> ((float) w, (float) h).reduced (inset);
            // At most one of the two flags is set: frame 1 of a toggle passes false and true,
            // frame 1 of a momentary button true and false, and frame 0 of either kind passes
            // false twice.
            drawPushButton (g, area, ! toggle && on, toggle && on, Colour (palette::amber));
            // The margin is taken from the height on all four sides: an area 20 high loses 4.4 at
            // each edge and leaves 11.2 for the icon. On a wide button the rest stays wide, which
            // is why several icons centre a square in it first. When pressed, the icon sinks half
            // a pixel with the button.
            const auto iconArea = area.reduced (area.getHeight() * 0.22f).translated (0.0f, ! toggle && on ? 0.5f : 0.0f);
            icon (g, iconArea, toggle ? iconColour (on) : (on ? iconPressed : iconOff));
        });
        return image;
    }

    // The rounded ends reach half the thickness beyond the end points, so a path that ends on the
    // edge of its area is painted slightly outside it.
    void strokeIcon (juce::Graphics& g, const Path& path, Colour colour, float thickness)
    {
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    // A ring open at the top with a bar through the gap. JUCE measures arc angles clockwise from
    // twelve o'clock, so running from 0.7 to 2 pi - 0.7 leaves a gap of 1.4 radians centred on the
    // top.
    Path powerSymbol (Rectangle<float> a)
    {
        const auto sq = a.withSizeKeepingCentre (juce::jmin (a.getWidth(), a.getHeight()), juce::jmin (a.getWidth(), a.getHeight()));
        const auto c = sq.getCentre();
        const float r = sq.getWidth() * 0.45f;
        Path p;
        p.addCentredArc (c.x, c.y, r, r, 0.0f, 0.7f, juce::MathConstants<float>::twoPi - 0.7f, true);
        // The bar reaches a little above the square: with a side of 20, r is 9 and the bar runs
        // from 10.35 to 1.35 above the centre, 0.35 past the edge.
        p.startNewSubPath (c.x, c.y - r * 1.15f);
        p.lineTo (c.x, c.y - r * 0.15f);
        return p;
    }

    // The upright side fills the full height of the area and the tip touches the middle of the
    // opposite side.
    Path triangle (Rectangle<float> a, bool pointsRight)
    {
        Path p;
        if (pointsRight)
            p.addTriangle (a.getX(), a.getY(), a.getRight(), a.getCentreY(), a.getX(), a.getBottom());
        else
            p.addTriangle (a.getRight(), a.getY(), a.getX(), a.getCentreY(), a.getRight(), a.getBottom());
        return p;
    }

    // Used for every previous and next button. Neither frame is lit, so the lamp colour passed to
    // drawPushButton is just an empty one.
    juce::Image arrowStrip (Picture p, bool pointsRight)
    {
        const auto& s = ui::pictures::spec (p);
        auto image = blankPicture (s);
        forEachFrame (image, 2, [&] (juce::Graphics& g, int k, int w, int h) {
            const bool pressed = k == 1;
            const auto area = Rectangle<float> ((float) w, (float) h).reduced (1.0f, 1.5f);
            drawPushButton (g, area, pressed, false, Colour());
            // The smaller of the two limits keeps the arrow inside both narrow and flat buttons:
            // an area of 20 x 17 gives min (9, 8.5) = 8.5 high and 7.2 wide.
            const float th = juce::jmin (area.getWidth() * 0.45f, area.getHeight() * 0.5f);
            // A triangle's centre of mass lies nearer its upright side, so half a pixel towards
            // the tip makes it look centred. The vertical shift follows the pressed button.
            auto tri = area.withSizeKeepingCentre (th * 0.85f, th).translated (pointsRight ? 0.5f : -0.5f, pressed ? 0.5f : 0.0f);
            g.setColour (pressed ? iconPressed : iconOff);
            g.fillPath (triangle (tri, pointsRight));
        });
        return image;
    }

    // Here body paints the whole button, face included, because frame 1 means a lit letter on the
    // A/B button but a pressed face on the copy buttons.
    juce::Image textButtonStrip (Picture p, const PaintKit& kit, const std::function<void (juce::Graphics&, Rectangle<float>, int)>& body)
    {
        const auto& s = ui::pictures::spec (p);
        auto image = blankPicture (s);
        forEachFrame (image, 2, [&] (juce::Graphics& g, int k, int w, int h) {
            juce::ignoreUnused (kit);
            body (g, Rectangle<float> ((float) w, (float) h).reduced (1.0f), k);
        });
        return image;
    }

    // A bat-handle toggle: the nut in the middle, the lever towards the position (-1 up, 0 at the
    // viewer, 1 down).
    void drawToggleLever (juce::Graphics& g, juce::Point<float> nut, float leverLength, float position)
    {
        // The nut is three discs on top of each other, 16, 14 and 8 pixels across for this r:
        // shadow, chrome and dark centre. Each covers the middle of the one before, so their order
        // matters.
        const float r = 6.0f;
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.fillEllipse (Rectangle<float> (2.0f * r + 4.0f, 2.0f * r + 4.0f).withCentre (nut.translated (0.0f, 1.0f)));
        g.setGradientFill (juce::ColourGradient (Colour (palette::chrome), nut.x - r, nut.y - r, Colour (0xff55585e), nut.x + r, nut.y + r, false));
        g.fillEllipse (Rectangle<float> (2.0f * r + 2.0f, 2.0f * r + 2.0f).withCentre (nut));
        g.setColour (Colour (0xff2a2b2f));
        g.fillEllipse (Rectangle<float> (2.0f * r - 4.0f, 2.0f * r - 4.0f).withCentre (nut));
        // y grows downwards, so position -1 puts the tip above the nut: a length of 14 moves it up
        // by 14 pixels.
        const auto tip = nut.translated (0.0f, leverLength * position);
        // In the middle position the lever points at the viewer, so its ball is drawn slightly
        // larger. The comparison has a tolerance because position is a float.
        const float tipR = std::abs (position) < 0.01f ? 3.6f : 3.2f;
        // Lever shadow, lever, ball tip.
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.drawLine ({ nut.translated (1.5f, 2.0f), tip.translated (1.5f, 2.5f) }, 4.0f);
        g.setGradientFill (juce::ColourGradient (Colour (0xfff2f3f5), nut.x - 2.0f, nut.y, Colour (0xff6c7077), nut.x + 2.5f, nut.y, false));
        // In the middle position nut and tip coincide, so the lever has no length and the ball
        // painted last covers the spot.
        g.drawLine ({ nut, tip }, 3.6f);
        g.setGradientFill (juce::ColourGradient (Colours::white, tip.x - tipR * 0.6f, tip.y - tipR * 0.6f, Colour (0xff7a7e86), tip.x + tipR, tip.y + tipR, true));
        g.fillEllipse (Rectangle<float> (tipR * 2.0f, tipR * 2.0f).withCentre (tip));
    }

    // positions sets the number of frames, the lever angles and the number of lamps together. Only
    // 2 and 3 are laid out; the formulas below treat any value other than 3 as a two-way switch.
    juce::Image leverSwitchStrip (Picture p, int positions)
    {
        const auto& s = ui::pictures::spec (p);
        auto image = blankPicture (s);
        forEachFrame (image, positions, [&] (juce::Graphics& g, int k, int w, int h) {
            fillPlate (g, Rectangle<float> ((float) w, (float) h).reduced (1.0f), Colour (palette::plate), 3.0f, 71u);
            // Three positions map frames 0, 1, 2 to -1, 0, 1; two positions map frames 0, 1 to -1,
            // 1 and skip the middle.
            const float position = positions == 3 ? (float) k - 1.0f : (k == 0 ? -1.0f : 1.0f);
            // The lever sits left of the centre to make room for the column of lamps.
            drawToggleLever (g, { (float) w * 0.42f, (float) h * 0.5f }, 14.0f, position);
            // Position lamps down the right edge; the lit one is the switch's position.
            for (int i = 0; i < positions; ++i)
            {
                // The lamps lie evenly about the middle, at 0.22, 0.50 and 0.78 of the height for
                // three or 0.3 and 0.7 for two. They count from the top like the lever positions,
                // so lamp k is on the side the lever points to.
                const float y = positions == 3 ? (float) h * (0.22f + 0.28f * (float) i) : (float) h * (0.3f + 0.4f * (float) i);
                drawLamp (g, { (float) w - 7.0f, y }, 2.6f, Colour (palette::amber), i == k);
            }
        });
        return image;
    }

    // The lamp and the lever keep fixed distances from the left and right edges, and only their
    // height follows the frame. The ring ends near x = 20.7 and the nut's shadow begins at w - 22,
    // so they would touch in a frame narrower than about 43 pixels.
    juce::Image ampOnStrip (Picture p)
    {
        const auto& s = ui::pictures::spec (p);
        auto image = blankPicture (s);
        forEachFrame (image, 2, [&] (juce::Graphics& g, int k, int w, int h) {
            const bool on = k == 1;
            fillPlate (g, Rectangle<float> ((float) w, (float) h).reduced (1.0f), Colour (palette::plate), 3.0f, 73u);
            // Jewel pilot lamp at the left, lever at the right; up is on.
            const juce::Point<float> jewel (12.0f, (float) h * 0.5f);
            drawLamp (g, jewel, 6.5f, Colour (palette::red), on);
            g.setColour (Colour (palette::chrome).withAlpha (0.7f));
            g.drawEllipse (Rectangle<float> (16.0f, 16.0f).withCentre (jewel), 1.4f);
            // Frame 0 has the lever down here, the reverse of leverSwitchStrip, where frame 0 has
            // it up.
            drawToggleLever (g, { (float) w - 14.0f, (float) h * 0.5f }, 14.0f, on ? -1.0f : 1.0f);
        });
        return image;
    }

    // A sliding switch with a lamp beside it; the knob's side and the lamp both follow the frame,
    // so the state can be read from either.
    juce::Image smallSwitchStrip (Picture p)
    {
        const auto& s = ui::pictures::spec (p);
        auto image = blankPicture (s);
        forEachFrame (image, 2, [&] (juce::Graphics& g, int k, int w, int h) {
            const bool on = k == 1;
            // The track ends 11 pixels before the right edge, which leaves room for the lamp
            // centred at w - 5.
            const Rectangle<float> track (1.0f, 1.5f, (float) w - 12.0f, (float) h - 3.0f);
            fillRecess (g, track, track.getHeight() * 0.5f);
            const float knobW = track.getWidth() * 0.5f;
            // The knob takes half the track less one pixel and keeps a gap of one pixel at either
            // end. With w = 32 the track runs from 1 to 21; the knob covers 2 to 11 when off and
            // 11 to 20 when on.
            auto knob = track.reduced (1.0f).withWidth (knobW - 1.0f);
            if (on)
                knob = knob.withX (track.getRight() - knobW);
            g.setGradientFill (juce::ColourGradient (Colour (0xffd8dadf), knob.getX(), knob.getY(), Colour (0xff6d7077), knob.getX(), knob.getBottom(), false));
            g.fillRoundedRectangle (knob, knob.getHeight() * 0.45f);
            g.setColour (Colours::black.withAlpha (0.35f));
            g.drawLine (knob.getCentreX(), knob.getY() + 1.5f, knob.getCentreX(), knob.getBottom() - 1.5f, 1.0f);
            drawLamp (g, { (float) w - 5.0f, (float) h * 0.5f }, 3.0f, Colour (palette::amber), on);
        });
        return image;
    }

    // Frame k shows the first k segments lit, so frame 0 is dark and a full meter needs frame 9,
    // that is a strip of ten frames. Later frames would look the same as frame 9.
    juce::Image meterStrip (Picture p)
    {
        const auto& s = ui::pictures::spec (p);
        auto image = blankPicture (s);
        constexpr int segments = 9;
        forEachFrame (image, s.frames, [&] (juce::Graphics& g, int k, int w, int h) {
            const Rectangle<float> window (0.5f, 0.5f, (float) w - 1.0f, (float) h - 1.0f);
            fillRecess (g, window, 2.0f);
            // Three pixels are kept back for the margins. A frame 60 wide has a window of 59, a
            // pitch of 56 / 9 = 6.22 and segments 4.72 wide with 1.5 between them.
            const float pitch = (window.getWidth() - 3.0f) / (float) segments;
            for (int i = 0; i < segments; ++i)
            {
                // The colour depends on the segment and not on the level: 0 to 5 are green, 6 and
                // 7 amber, 8 red. At k = 7 six green segments and one amber one are lit.
                const Colour c = i < 6 ? Colour (palette::green) : i < 8 ? Colour (palette::amber)
                                                                         : Colour (palette::red);
                const bool lit = i < k;
                const Rectangle<float> seg (window.getX() + 2.0f + pitch * (float) i, window.getY() + 3.0f, pitch - 1.5f, window.getHeight() - 6.0f);
                if (lit)
                {
                    // A faint glow painted under the segment. It reaches one pixel out while the
                    // gap is 1.5, so it does not tint the segment already drawn to its left.
                    g.setColour (c.withAlpha (0.35f));
                    g.fillRoundedRectangle (seg.expanded (1.0f), 1.5f);
                }
                // Unlit segments keep a dark shade of their own colour, so the scale stays
                // readable when the meter is at rest.
                g.setColour (lit ? c : c.darker (2.5f).withAlpha (0.8f));
                g.fillRoundedRectangle (seg, 1.0f);
            }
        });
        return image;
    }

    // Draws only the lamp, with no plate behind it; the rest of the frame stays as blankPicture
    // made it.
    juce::Image clipLedStrip (Picture p)
    {
        const auto& s = ui::pictures::spec (p);
        auto image = blankPicture (s);
        forEachFrame (image, 2, [&] (juce::Graphics& g, int k, int w, int h) {
            drawLamp (g, { (float) w * 0.5f, (float) h * 0.5f }, 4.6f, Colour (palette::red), k == 1);
        });
        return image;
    }

    // Draws straight onto the image without dividing it into frames, so it suits only a picture
    // with a single frame.
    juce::Image handlePicture (Picture p)
    {
        const auto& s = ui::pictures::spec (p);
        auto image = blankPicture (s);
        juce::Graphics g (image);
        // With the half-pixel inset the one-pixel outline, which is centred on this rectangle's
        // edge, falls wholly inside the image instead of losing its outer half.
        const Rectangle<float> a (0.5f, 0.5f, (float) s.width - 1.0f, (float) s.height - 1.0f);
        g.setGradientFill (juce::ColourGradient (Colour (0xfff0f1f3), a.getX(), a.getY(), Colour (0xff70747b), a.getX(), a.getBottom(), false));
        g.fillRoundedRectangle (a, 1.5f);
        g.setColour (Colours::black.withAlpha (0.7f));
        g.drawRoundedRectangle (a, 1.5f, 1.0f);
        g.setColour (Colour (palette::amber));
        // The marker line fills exactly one pixel column if the picture's width is odd: a width of
        // 9 puts it from 4 to 5. An even width spreads it over two columns and blurs it.
        g.fillRect (a.getCentreX() - 0.5f, a.getY() + 1.5f, 1.0f, a.getHeight() - 3.0f);
        return image;
    }

    // Draws a button with a left, a middle and a right part for both the A/B toggle and the two
    // copy buttons. The parts are cut from row one after the other, so they must be taken from
    // left to right.
    void abBody (juce::Graphics& g, Rectangle<float> a, int k, const PaintKit& kit, const juce::String& left, const juce::String& mid,
                 const juce::String& right, bool toggle)
    {
        // toggle (A/B): frame 0 shows A lit, frame 1 B lit. Otherwise (copy) frame 1 is pressed.
        const bool pressed = ! toggle && k == 1;
        // The face is not lit even for the toggle, since the amber letter shows which side is
        // active.
        drawPushButton (g, a, pressed, false, Colour());
        const auto font = kit.font (11.0f);
        auto row = a.reduced (3.0f, 2.0f).translated (0.0f, pressed ? 0.5f : 0.0f);
        // Has to be worked out before the first cut, because removeFromLeft shortens row: a row of
        // 36 gives 12, but after one cut the same sum would give 8.
        const float third = row.getWidth() / 3.0f;
        const Colour dim = iconOff;
        // The toggle lights one letter and dims the other. A copy button treats both letters
        // alike: slightly brighter than the icon grey at rest, iconPressed when held.
        const Colour leftColour = toggle ? (k == 0 ? Colour (palette::amber) : dim) : (pressed ? iconPressed : dim.brighter (0.3f));
        const Colour rightColour = toggle ? (k == 1 ? Colour (palette::amber) : dim) : (pressed ? iconPressed : dim.brighter (0.3f));
        drawCentredText (g, left, row.removeFromLeft (third), font, leftColour);
        const auto midArea = row.removeFromLeft (third);
        // This exact text is a marker for a drawn arrow, which needs no arrow glyph in the font;
        // anything else is set as text.
        if (mid == "->")
        {
            Path arrow;
            arrow.addArrow ({ midArea.getX() + 1.0f, midArea.getCentreY(), midArea.getRight() - 1.0f, midArea.getCentreY() }, 1.4f, 5.0f, 4.0f);
            g.setColour (pressed ? iconPressed : dim);
            g.fillPath (arrow);
        }
        else
        {
            drawCentredText (g, mid, midArea, kit.font (10.0f, false), dim);
        }
        // Whatever is left of row goes to the right-hand part, so rounding in the thirds loses no
        // width.
        drawCentredText (g, right, row, font, rightColour);
    }
} // namespace

// Chooses the painter and its settings for one picture. The case labels call index, which must
// therefore stay usable in constant expressions. A new control picture needs its own case here, or
// it ends at the assertion below the switch.
juce::Image paintControlPicture (Picture picture, const PaintKit& kit)
{
    switch (ui::pictures::index (picture))
    {
        case ui::pictures::index (Picture::smallKnob):
        {
            KnobStyle style;
            style.insert = Colour (0xff3b3d44);
            return knobStrip (picture, style);
        }
        case ui::pictures::index (Picture::tinyKnob):
        {
            KnobStyle style;
            style.knurled = false;
            style.cap = Colour (0xff34353b);
            return knobStrip (picture, style);
        }
        // These five knobs differ only in the insert colour, so a change in ampKnobStyle shows on
        // all of them and on the bias and sag knobs too.
        case ui::pictures::index (Picture::gainKnob): return knobStrip (picture, ampKnobStyle (Colour (0xffb3362c)));
        case ui::pictures::index (Picture::lowKnob): return knobStrip (picture, ampKnobStyle (Colour (0xff2f5f9e)));
        case ui::pictures::index (Picture::midKnob): return knobStrip (picture, ampKnobStyle (Colour (0xff3d8a4a)));
        case ui::pictures::index (Picture::highKnob): return knobStrip (picture, ampKnobStyle (Colour (0xffc9a23a)));
        case ui::pictures::index (Picture::masterKnob): return knobStrip (picture, ampKnobStyle (Colour (0xffc7c9cf)));
        case ui::pictures::index (Picture::biasKnob):
        {
            auto style = ampKnobStyle (Colour (0xffe08a2e));
            style.knurled = false;
            return knobStrip (picture, style);
        }
        case ui::pictures::index (Picture::sagKnob):
        {
            auto style = ampKnobStyle (Colour (0xff7a4fa0));
            style.knurled = false;
            return knobStrip (picture, style);
        }
        case ui::pictures::index (Picture::inputMeter): return meterStrip (picture);
        case ui::pictures::index (Picture::clipLed): return clipLedStrip (picture);
        case ui::pictures::index (Picture::sliderHandle): return handlePicture (picture);
        case ui::pictures::index (Picture::smallSwitch): return smallSwitchStrip (picture);
        case ui::pictures::index (Picture::ampOnSwitch): return ampOnStrip (picture);
        // The second argument must match the number of frames in the picture's spec, because the
        // painter does not read it from there.
        case ui::pictures::index (Picture::ampTypeSwitch): return leverSwitchStrip (picture, 3);
        case ui::pictures::index (Picture::ampChannelSwitch): return leverSwitchStrip (picture, 2);
        case ui::pictures::index (Picture::leftArrow): return arrowStrip (picture, false);
        case ui::pictures::index (Picture::rightArrow): return arrowStrip (picture, true);
        case ui::pictures::index (Picture::irPreviousButton): return arrowStrip (picture, false);
        case ui::pictures::index (Picture::irNextButton): return arrowStrip (picture, true);
        case ui::pictures::index (Picture::abButton):
            return textButtonStrip (picture, kit, [&] (juce::Graphics& g, Rectangle<float> a, int k) { abBody (g, a, k, kit, "A", "/", "B", true); });
        // The arrow always points right; the two copy buttons exchange the letters, so the source
        // stands on the left and the target on the right.
        case ui::pictures::index (Picture::copyAToB):
            return textButtonStrip (picture, kit, [&] (juce::Graphics& g, Rectangle<float> a, int k) { abBody (g, a, k, kit, "A", "->", "B", false); });
        case ui::pictures::index (Picture::copyBToA):
            return textButtonStrip (picture, kit, [&] (juce::Graphics& g, Rectangle<float> a, int k) { abBody (g, a, k, kit, "B", "->", "A", false); });
        case ui::pictures::index (Picture::optionButton):
            return buttonStrip (picture, false, [] (juce::Graphics& g, Rectangle<float> a, Colour c) {
                Path p;
                for (int i = 0; i < 3; ++i)
                {
                    // The three bars lie at 15, 50 and 85 percent of the height. Each begins its
                    // own sub-path, so no line joins one bar to the next.
                    const float y = a.getY() + a.getHeight() * (0.15f + 0.35f * (float) i);
                    p.startNewSubPath (a.getX() + 2.0f, y);
                    p.lineTo (a.getRight() - 2.0f, y);
                }
                strokeIcon (g, p, c, 1.6f);
            });
        case ui::pictures::index (Picture::cabinetPanelButton):
            return buttonStrip (picture, true, [] (juce::Graphics& g, Rectangle<float> a, Colour c) {
                const auto box = a.withSizeKeepingCentre (a.getHeight() * 1.25f, a.getHeight());
                Path p;
                p.addRoundedRectangle (box, 1.0f);
                strokeIcon (g, p, c, 1.2f);
                // The two speakers overlap slightly: in a box 10 high and 12.5 wide the radius is
                // 2.7 and the centres are 5 apart, 0.4 less than the diameter.
                const float r = box.getHeight() * 0.27f;
                g.setColour (c);
                g.drawEllipse (Rectangle<float> (2 * r, 2 * r).withCentre ({ box.getX() + box.getWidth() * 0.3f, box.getCentreY() }), 1.1f);
                g.drawEllipse (Rectangle<float> (2 * r, 2 * r).withCentre ({ box.getX() + box.getWidth() * 0.7f, box.getCentreY() }), 1.1f);
            });
        case ui::pictures::index (Picture::bypassButton):
        case ui::pictures::index (Picture::cabinetOnButton):
            return buttonStrip (picture, true, [] (juce::Graphics& g, Rectangle<float> a, Colour c) { strokeIcon (g, powerSymbol (a), c, 1.6f); });
        case ui::pictures::index (Picture::stereoSwitch):
            return buttonStrip (picture, true, [] (juce::Graphics& g, Rectangle<float> a, Colour c) {
                // The centres are one radius apart, so each circle passes through the middle of
                // the other and the pair is three radii wide, about 1.26 times the icon's height.
                const float r = a.getHeight() * 0.42f;
                g.setColour (c);
                g.drawEllipse (Rectangle<float> (2 * r, 2 * r).withCentre ({ a.getCentreX() - r * 0.5f, a.getCentreY() }), 1.3f);
                g.drawEllipse (Rectangle<float> (2 * r, 2 * r).withCentre ({ a.getCentreX() + r * 0.5f, a.getCentreY() }), 1.3f);
            });
        case ui::pictures::index (Picture::phaseButton):
            return buttonStrip (picture, true, [] (juce::Graphics& g, Rectangle<float> a, Colour c) {
                const auto sq = a.withSizeKeepingCentre (a.getHeight(), a.getHeight());
                Path p;
                // The circle is inset by 12 percent while the stroke runs from corner to corner,
                // so the stroke sticks out at both ends.
                p.addEllipse (sq.reduced (sq.getWidth() * 0.12f));
                p.startNewSubPath (sq.getRight(), sq.getY());
                p.lineTo (sq.getX(), sq.getBottom());
                strokeIcon (g, p, c, 1.3f);
            });
        case ui::pictures::index (Picture::angledAButton):
        case ui::pictures::index (Picture::angledBButton):
        {
            const bool sideA = picture == Picture::angledAButton;
            return buttonStrip (picture, true, [sideA, &kit] (juce::Graphics& g, Rectangle<float> a, Colour c) {
                // A microphone at 45 degrees pointing towards the speaker, with the side letter.
                const auto sq = a.withSizeKeepingCentre (a.getHeight(), a.getHeight());
                // Mirrors the whole icon about its centre. Side A has the head at the top right,
                // the tail at the bottom left and the letter in the free top left corner; side B
                // has them the other way round.
                const float dir = sideA ? 1.0f : -1.0f;
                const auto head = juce::Point<float> (sq.getCentreX() + dir * sq.getWidth() * 0.3f, sq.getY() + 1.5f);
                const auto tail = juce::Point<float> (sq.getCentreX() - dir * sq.getWidth() * 0.35f, sq.getBottom() - 1.0f);
                Path p;
                p.startNewSubPath (tail);
                p.lineTo (head);
                strokeIcon (g, p, c, 2.2f);
                g.setColour (c);
                g.fillEllipse (Rectangle<float> (4.0f, 4.0f).withCentre (head));
                drawCentredText (g, sideA ? "A" : "B",
                                 Rectangle<float> (7.0f, 8.0f).withCentre ({ sq.getCentreX() - dir * sq.getWidth() * 0.35f, sq.getY() + 3.5f }),
                                 kit.font (7.5f), c);
            });
        }
        case ui::pictures::index (Picture::irAutoResampleButton):
            return buttonStrip (picture, true, [] (juce::Graphics& g, Rectangle<float> a, Colour c) {
                Path wave;
                // Twenty-five points draw one full sine period as 24 short lines. The sine is
                // subtracted because y grows downwards, so the wave rises first.
                for (int i = 0; i <= 24; ++i)
                {
                    const float x = a.getX() + a.getWidth() * (float) i / 24.0f;
                    const float y = a.getCentreY() - a.getHeight() * 0.4f * std::sin ((float) i / 24.0f * juce::MathConstants<float>::twoPi);
                    if (i == 0)
                        wave.startNewSubPath (x, y);
                    else
                        wave.lineTo (x, y);
                }
                strokeIcon (g, wave, c.withAlpha (0.6f), 1.0f);
                g.setColour (c);
                for (int i = 0; i < 6; ++i)
                {
                    // The six sample dots sit in the middle of equal sixths, at 30, 90, 150, 210,
                    // 270 and 330 degrees, so they hit both peaks and lie symmetrically, with none
                    // on the edges.
                    const float t = ((float) i + 0.5f) / 6.0f;
                    const float x = a.getX() + a.getWidth() * t;
                    const float y = a.getCentreY() - a.getHeight() * 0.4f * std::sin (t * juce::MathConstants<float>::twoPi);
                    g.fillEllipse (Rectangle<float> (2.6f, 2.6f).withCentre ({ x, y }));
                }
            });
        case ui::pictures::index (Picture::limiterButton):
            return buttonStrip (picture, true, [] (juce::Graphics& g, Rectangle<float> a, Colour c) {
                Path curve;
                curve.startNewSubPath (a.getX(), a.getBottom());
                curve.lineTo (a.getX() + a.getWidth() * 0.55f, a.getY() + a.getHeight() * 0.3f);
                // Bends the straight rise into a level line. The control point lies almost on the
                // extension of the rise, which hides the joint, and at the same height as the end
                // point, which makes the curve finish flat below the ceiling line.
                curve.quadraticTo (a.getX() + a.getWidth() * 0.7f, a.getY() + a.getHeight() * 0.12f, a.getRight(), a.getY() + a.getHeight() * 0.12f);
                strokeIcon (g, curve, c, 1.5f);
                Path ceiling;
                ceiling.startNewSubPath (a.getX(), a.getY());
                ceiling.lineTo (a.getRight(), a.getY());
                strokeIcon (g, ceiling, c.withAlpha (0.5f), 0.8f);
            });
        case ui::pictures::index (Picture::irLoadButton):
            return buttonStrip (picture, false, [] (juce::Graphics& g, Rectangle<float> a, Colour c) {
                // An open folder.
                const auto f = a.withSizeKeepingCentre (a.getWidth() * 1.05f, a.getHeight() * 0.85f);
                // Two outlines make the folder: an open one for the back with its tab, then a
                // closed slanted one for the front flap. The back's right edge stops at 40 percent
                // of the height, just above the flap, which starts at 45 percent.
                Path p;
                p.startNewSubPath (f.getX(), f.getBottom());
                p.lineTo (f.getX(), f.getY());
                p.lineTo (f.getX() + f.getWidth() * 0.35f, f.getY());
                p.lineTo (f.getX() + f.getWidth() * 0.45f, f.getY() + f.getHeight() * 0.2f);
                p.lineTo (f.getRight() - 1.0f, f.getY() + f.getHeight() * 0.2f);
                p.lineTo (f.getRight() - 1.0f, f.getY() + f.getHeight() * 0.4f);
                p.startNewSubPath (f.getX(), f.getBottom());
                p.lineTo (f.getX() + f.getWidth() * 0.2f, f.getY() + f.getHeight() * 0.45f);
                p.lineTo (f.getRight() + 1.0f, f.getY() + f.getHeight() * 0.45f);
                p.lineTo (f.getRight() - f.getWidth() * 0.2f, f.getBottom());
                p.closeSubPath();
                strokeIcon (g, p, c, 1.1f);
            });
        case ui::pictures::index (Picture::irUnloadButton):
            return buttonStrip (picture, false, [] (juce::Graphics& g, Rectangle<float> a, Colour c) {
                const auto sq = a.withSizeKeepingCentre (a.getHeight() * 0.8f, a.getHeight() * 0.8f);
                Path p;
                p.startNewSubPath (sq.getTopLeft());
                p.lineTo (sq.getBottomRight());
                p.startNewSubPath (sq.getTopRight());
                p.lineTo (sq.getBottomLeft());
                strokeIcon (g, p, c, 1.6f);
            });
        default: break;
    }
    // Reached only by a picture without a case above. Debug builds stop here; otherwise the caller
    // still gets a blank image made from the picture's spec.
    jassertfalse;
    return blankPicture (ui::pictures::spec (picture));
}
} // namespace picgen

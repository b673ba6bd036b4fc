/*
 * Paints the panel's surfaces, lamps, buttons, knobs and text into a juce::Graphics that the
 * caller supplies. forEachFrame cuts a vertical strip into frames and hands the painter a context
 * whose origin is the frame's top left corner, so the other helpers can work in frame coordinates.
 * Those helpers build their shapes from back to front, so the order of the fills matters. The two
 * textured surfaces take their grain from a local Noise, which makes the pixels depend on the seed
 * and on the order of the draws.
 */
#include "tools/picgen/Drawing.h"

#include <cmath>

namespace picgen
{
void forEachFrame (juce::Image& strip, int frames, const std::function<void (juce::Graphics&, int, int, int)>& paint)
{
    const int w = strip.getWidth();
    // Frames are stacked downwards and frames must be at least 1. A strip 40 high with 2 frames
    // gives h = 20 and origins at 0 and 20; rows left over by the integer division are not
    // painted.
    const int h = strip.getHeight() / frames;
    juce::Graphics g (strip);
    for (int k = 0; k < frames; ++k)
    {
        // setOrigin adds to the current origin, so each pass must start from the restored state;
        // otherwise the third frame would land at 3h, not 2h. The clip comes after the origin
        // because it is given in frame coordinates.
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (0, k * h);
        g.reduceClipRegion (0, 0, w, h);
        paint (g, k, w, h);
    }
}

void fillTolex (juce::Graphics& g, juce::Rectangle<int> area, juce::uint32 seed)
{
    g.setColour (juce::Colour (palette::tolex));
    g.fillRect (area);
    Noise noise (seed);
    // Short pale and dark dashes in random places give the leathery grain.
    const int count = area.getWidth() * area.getHeight() / 6;
    for (int i = 0; i < count; ++i)
    {
        // Each dash takes four numbers in a fixed order: x, y, shade, length. Adding, dropping or
        // swapping a draw changes the texture for every seed.
        const float x = (float) area.getX() + noise.next() * (float) area.getWidth();
        const float y = (float) area.getY() + noise.next() * (float) area.getHeight();
        const float shade = noise.next();
        // Pale dashes stay faint, with alpha from about 0.05 to 0.065, while dark ones run from
        // 0.125 up to 0.25 as shade falls to 0.
        g.setColour (shade > 0.5f ? juce::Colours::white.withAlpha (0.035f + 0.03f * shade)
                                  : juce::Colours::black.withAlpha (0.25f * (1.0f - shade)));
        g.fillRect (x, y, 1.0f + noise.next() * 1.5f, 1.0f);
    }
}

void fillPlate (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, float corner, juce::uint32 seed)
{
    juce::ColourGradient light (base.brighter (0.25f), area.getX(), area.getY(), base.darker (0.35f), area.getX(),
                                area.getBottom(), false);
    g.setGradientFill (light);
    g.fillRoundedRectangle (area, corner);

    // Brushing: faint horizontal lines.
    juce::Graphics::ScopedSaveState state (g);
    juce::Path clip;
    clip.addRoundedRectangle (area, corner);
    g.reduceClipRegion (clip);
    Noise noise (seed);
    for (float y = area.getY(); y < area.getBottom(); y += 1.0f)
    {
        const float shade = noise.next();
        // The distance from 0.5 sets the strength: a shade of 0.5 gives alpha 0.01, and either
        // extreme gives about 0.05.
        g.setColour ((shade > 0.5f ? juce::Colours::white : juce::Colours::black).withAlpha (0.04f * std::abs (shade - 0.5f) * 2.0f + 0.01f));
        g.fillRect (area.getX(), y, area.getWidth(), 1.0f);
    }
    g.setColour (juce::Colour (palette::bevelLight).withAlpha (0.8f));
    g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
    g.setColour (juce::Colour (palette::bevelDark).withAlpha (0.7f));
    // Drawn after the light outline so that it darkens the bottom edge. It stops one corner radius
    // short at both ends to keep off the curves.
    g.drawLine (area.getX() + corner, area.getBottom() - 0.5f, area.getRight() - corner, area.getBottom() - 0.5f, 1.0f);
}

void fillRecess (juce::Graphics& g, juce::Rectangle<float> area, float corner)
{
    g.setColour (juce::Colour (palette::display));
    g.fillRoundedRectangle (area, corner);
    // The shadow under the top edge is 6 pixels deep, or half the height of a low window: 4 for a
    // height of 8. Below that the gradient stays transparent.
    juce::ColourGradient inner (juce::Colours::black.withAlpha (0.6f), area.getX(), area.getY(),
                                juce::Colours::transparentBlack, area.getX(), area.getY() + juce::jmin (6.0f, area.getHeight() * 0.5f), false);
    g.setGradientFill (inner);
    g.fillRoundedRectangle (area, corner);
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.drawLine (area.getX() + corner, area.getBottom() - 0.5f, area.getRight() - corner, area.getBottom() - 0.5f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawRoundedRectangle (area.reduced (0.5f), corner, 1.0f);
}

void drawLamp (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool lit)
{
    const auto box = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.fillEllipse (box.expanded (1.0f));
    if (lit)
    {
        // The glow reaches zero alpha at 2.2 radii, which is also the edge of the ellipse filled
        // with it (radius + 1.2 radius), so no rim shows. A lit lamp of radius 5 therefore needs
        // 11 pixels around its centre.
        juce::ColourGradient glow (colour.withAlpha (0.55f), centre.x, centre.y, colour.withAlpha (0.0f), centre.x + radius * 2.2f,
                                   centre.y, true);
        g.setGradientFill (glow);
        g.fillEllipse (box.expanded (radius * 1.2f));
        juce::ColourGradient body (colour.brighter (0.9f), centre.x - radius * 0.3f, centre.y - radius * 0.3f, colour,
                                   centre.x + radius, centre.y + radius, true);
        g.setGradientFill (body);
        g.fillEllipse (box);
    }
    else
    {
        const auto dim = colour.darker (2.2f).withSaturation (colour.getSaturation() * 0.6f);
        juce::ColourGradient body (dim.brighter (0.4f), centre.x - radius * 0.4f, centre.y - radius * 0.4f, dim.darker (0.6f),
                                   centre.x + radius, centre.y + radius, true);
        g.setGradientFill (body);
        g.fillEllipse (box);
    }
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.7f : 0.25f));
    g.fillEllipse (juce::Rectangle<float> (radius * 0.6f, radius * 0.45f).withCentre (centre.translated (-radius * 0.3f, -radius * 0.4f)));
}

void drawPushButton (juce::Graphics& g, juce::Rectangle<float> area, bool pressed, bool lit, juce::Colour litColour)
{
    // Low buttons get tighter corners: a height of 8 gives 2, and from 12 upwards the radius stays
    // at 3.
    const float corner = juce::jmin (3.0f, area.getHeight() * 0.25f);
    g.setColour (juce::Colours::black.withAlpha (0.85f));
    g.fillRoundedRectangle (area, corner);
    auto face = area.reduced (1.0f);
    if (pressed)
        face = face.translated (0.0f, 0.5f);
    const auto top = juce::Colour (pressed ? 0xff25252a : 0xff3a3a41);
    const auto bottom = juce::Colour (pressed ? 0xff1a1a1e : 0xff202024);
    g.setGradientFill (juce::ColourGradient (top, face.getX(), face.getY(), bottom, face.getX(), face.getBottom(), false));
    g.fillRoundedRectangle (face, corner);
    g.setColour (juce::Colours::white.withAlpha (pressed ? 0.05f : 0.16f));
    g.drawLine (face.getX() + corner, face.getY() + 0.5f, face.getRight() - corner, face.getY() + 0.5f, 1.0f);
    if (lit)
    {
        g.setColour (litColour.withAlpha (0.9f));
        g.drawRoundedRectangle (face.reduced (0.5f), corner, 1.0f);
        g.setColour (litColour.withAlpha (0.12f));
        g.fillRoundedRectangle (face, corner);
    }
}

void drawKnob (juce::Graphics& g, juce::Rectangle<float> area, float value, const KnobStyle& style)
{
    constexpr float startAngle = -0.75f * juce::MathConstants<float>::pi;
    constexpr float sweep = 1.5f * juce::MathConstants<float>::pi;
    // Angles count clockwise from straight up. Value 0 gives -135 degrees, 0.5 gives 0 and 1 gives
    // +135; values outside the range stop at the ends.
    const float angle = startAngle + sweep * juce::jlimit (0.0f, 1.0f, value);
    const auto c = area.getCentre();
    const float r = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f;

    // Shadow and skirt.
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillEllipse (juce::Rectangle<float> (r * 2.0f, r * 2.0f).withCentre (c.translated (0.0f, r * 0.06f)));
    const float skirtR = r * 0.94f;
    g.setGradientFill (juce::ColourGradient (style.skirt.brighter (0.5f), c.x - skirtR, c.y - skirtR, style.skirt.darker (0.8f),
                                             c.x + skirtR, c.y + skirtR, false));
    g.fillEllipse (juce::Rectangle<float> (skirtR * 2.0f, skirtR * 2.0f).withCentre (c));

    // Knurling turns with the knob.
    if (style.knurled && r >= 9.0f)
    {
        const int ridges = r > 15.0f ? 36 : 24;
        for (int i = 0; i < ridges; ++i)
        {
            const float a = angle + juce::MathConstants<float>::twoPi * (float) i / (float) ridges;
            // Brightness follows where a ridge stands now, not its number: it peaks at a = -45
            // degrees, the upper left, so the light stays still while the ridges turn.
            const float light = 0.5f + 0.5f * std::cos (a + juce::MathConstants<float>::pi * 0.25f);
            g.setColour (juce::Colours::white.withAlpha (0.05f + 0.14f * light));
            // With y growing downwards, (sin, -cos) turns a clockwise angle into a direction: 0
            // gives (0, -1), straight up.
            const juce::Point<float> dir (std::sin (a), -std::cos (a));
            g.drawLine ({ c + dir * (skirtR * 0.8f), c + dir * (skirtR * 0.98f) }, r > 15.0f ? 1.0f : 0.8f);
        }
    }

    // Cap with a fixed highlight (the light does not turn with the knob).
    const float capR = r * (style.knurled ? 0.74f : 0.8f);
    const auto capBox = juce::Rectangle<float> (capR * 2.0f, capR * 2.0f).withCentre (c);
    g.setGradientFill (juce::ColourGradient (style.cap.brighter (0.6f), c.x - capR * 0.6f, c.y - capR * 0.7f, style.cap.darker (0.5f),
                                             c.x + capR * 0.8f, c.y + capR, true));
    g.fillEllipse (capBox);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (capBox, 0.8f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.35f), c.x - capR * 0.35f, c.y - capR * 0.55f,
                                             juce::Colours::white.withAlpha (0.0f), c.x - capR * 0.35f, c.y + capR * 0.2f, true));
    g.fillEllipse (capBox.reduced (capR * 0.15f).translated (-capR * 0.1f, -capR * 0.15f));

    if (! style.insert.isTransparent())
    {
        const float insR = capR * 0.42f;
        g.setGradientFill (juce::ColourGradient (style.insert.brighter (0.5f), c.x - insR * 0.5f, c.y - insR * 0.5f,
                                                 style.insert.darker (0.4f), c.x + insR, c.y + insR, true));
        g.fillEllipse (juce::Rectangle<float> (insR * 2.0f, insR * 2.0f).withCentre (c));
    }

    // Pointer: a bright line from near the centre to the cap's rim.
    const juce::Point<float> dir (std::sin (angle), -std::cos (angle));
    const float width = juce::jmax (1.2f, r * 0.13f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // The shadow goes first, slightly wider and shifted down and right. The pointer comes after
    // the insert because it starts inside it, at 0.35 of the cap radius against 0.42, and it runs
    // on past the cap to 0.97 of the skirt radius.
    g.drawLine ({ c + dir * (capR * 0.35f) + juce::Point<float> (0.4f, 0.6f), c + dir * (skirtR * 0.97f) + juce::Point<float> (0.4f, 0.6f) }, width + 0.6f);
    g.setColour (style.pointer);
    g.drawLine ({ c + dir * (capR * 0.35f), c + dir * (skirtR * 0.97f) }, width);
}

void drawCentredText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
                      juce::Colour colour)
{
    g.setFont (font);
    g.setColour (colour);
    // The false turns off the ellipsis for text that is too wide. The font and colour set here
    // stay on the context afterwards.
    g.drawText (text, area, juce::Justification::centred, false);
}
} // namespace picgen

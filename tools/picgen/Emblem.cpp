/*
 * Paints a glossy oval badge into whatever rectangle the caller gives, in layers from back to
 * front: shadow, light metal rim, dark face, glowing wave and a highlight on top. Sizes follow the
 * height of the area, so one routine serves a small badge on a bar and a large one on a panel. The
 * wave and the highlight are drawn inside a clip made from the face, so they must come after it.
 */
#include "tools/picgen/Emblem.h"

#include "tools/picgen/Drawing.h"

#include <cmath>

namespace picgen
{
void drawEmblem (juce::Graphics& g, juce::Rectangle<float> area)
{
    // The inset of 4 % of the height makes room for the shadow, which moves down by the same
    // amount and so ends at the area's lower edge.
    const auto oval = area.reduced (area.getHeight() * 0.04f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillEllipse (oval.translated (0.0f, area.getHeight() * 0.04f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff4f5f7), oval.getX(), oval.getY(), juce::Colour (0xff5c6067),
                                             oval.getRight(), oval.getBottom(), false));
    g.fillEllipse (oval);
    // The rim keeps at least 1.5 pixels: in an area 14 high the oval is 12.88 high, 9 % of that is
    // only 1.16, and the limit takes over.
    const auto inner = oval.reduced (juce::jmax (1.5f, oval.getHeight() * 0.09f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff26252b), inner.getCentreX(), inner.getY(), juce::Colour (0xff0c0c0e),
                                             inner.getCentreX(), inner.getBottom(), false));
    g.fillEllipse (inner);

    juce::Graphics::ScopedSaveState state (g);
    juce::Path clip;
    clip.addEllipse (inner);
    g.reduceClipRegion (clip);
    // Two and a half periods of a wave that grows from left to right, as a driven string would.
    juce::Path wave;
    constexpr int steps = 120;
    for (int i = 0; i <= steps; ++i)
    {
        const float t = (float) i / (float) steps;
        const float x = inner.getX() + inner.getWidth() * t;
        // The swing grows from 10 % to 38 % of the face's height, and t * 5 pi gives the two and a
        // half periods. The term is subtracted because y grows downwards, so the first swing goes
        // up.
        const float y = inner.getCentreY()
                        - inner.getHeight() * (0.1f + 0.28f * t) * std::sin (t * 5.0f * juce::MathConstants<float>::pi);
        if (i == 0)
            wave.startNewSubPath (x, y);
        else
            wave.lineTo (x, y);
    }
    const float thickness = juce::jmax (1.2f, inner.getHeight() * 0.07f);
    g.setColour (juce::Colour (palette::amber).withAlpha (0.25f));
    g.strokePath (wave, juce::PathStrokeType (thickness * 3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colour (palette::amber));
    g.strokePath (wave, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.18f), inner.getCentreX(), inner.getY(),
                                             juce::Colours::transparentWhite, inner.getCentreX(), inner.getCentreY(), false));
    g.fillEllipse (inner);
}
} // namespace picgen

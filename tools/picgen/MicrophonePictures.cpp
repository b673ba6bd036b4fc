#include "tools/picgen/Drawing.h"
#include "tools/picgen/PaintKit.h"
#include "ui/editor/MicPadGeometry.h"

#include <cmath>

namespace picgen
{
namespace
{
    using juce::AffineTransform;
    using juce::Colour;
    using ui::pictures::Picture;
    namespace Colours = juce::Colours;
    using juce::Path;
    using juce::Rectangle;

    // The microphone is drawn inside the handle box of the editor's pad geometry (the box the user
    // grabs), seen from above, its capsule towards the speaker at the top; frame k shows it k/32 of
    // the travel down the pad's travel area.

    // Silhouette sizes in pixels: length from the capsule's front to the connector, and widths.
    struct MicShape
    {
        float length, headWidth, bodyWidth;
    };

    constexpr MicShape shapes[7] = {
        { 118.0f, 26.0f, 20.0f }, // dynamic, ball grille
        { 150.0f, 34.0f, 34.0f }, // dynamic, long slotted body
        { 150.0f, 30.0f, 26.0f }, // dynamic, satin body, black head
        { 200.0f, 44.0f, 42.0f }, // condenser, nickel
        { 196.0f, 46.0f, 36.0f }, // condenser, square champagne head
        { 200.0f, 30.0f, 30.0f }, // ribbon, flat slotted
        { 190.0f, 40.0f, 36.0f }, // ribbon, black with chrome frame
    };

    juce::ColourGradient cylinder (Colour base, float halfWidth)
    {
        juce::ColourGradient grad (base.darker (0.9f), -halfWidth, 0.0f, base.darker (0.9f), halfWidth, 0.0f, false);
        grad.addColour (0.3, base.brighter (0.7f));
        grad.addColour (0.45, base.brighter (0.2f));
        grad.addColour (0.8, base.darker (0.4f));
        return grad;
    }

    void fillCylinder (juce::Graphics& g, Rectangle<float> r, Colour base, float corner = 2.0f)
    {
        g.setGradientFill (cylinder (base, r.getWidth() * 0.5f));
        g.fillRoundedRectangle (r, corner);
    }

    void meshOver (juce::Graphics& g, Path area, Colour line, float pitch)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (area);
        const auto b = area.getBounds();
        g.setColour (line);
        for (float d = -b.getHeight(); d < b.getWidth(); d += pitch)
        {
            g.drawLine (b.getX() + d, b.getY(), b.getX() + d + b.getHeight(), b.getBottom(), 0.7f);
            g.drawLine (b.getX() + d + b.getHeight(), b.getY(), b.getX() + d, b.getBottom(), 0.7f);
        }
    }

    void slotsOver (juce::Graphics& g, Rectangle<float> area, Colour slot, float pitch)
    {
        g.setColour (slot);
        for (float y = area.getY() + pitch * 0.5f; y < area.getBottom() - 1.0f; y += pitch)
            g.fillRoundedRectangle (area.getX() + 2.5f, y, area.getWidth() - 5.0f, pitch * 0.45f, 1.0f);
    }

    void connector (juce::Graphics& g, float y, float width)
    {
        fillCylinder (g, { -width * 0.5f, y - 10.0f, width, 10.0f }, Colour (0xffb8bcc3), 1.5f);
        g.setColour (Colours::black.withAlpha (0.5f));
        g.drawLine (-width * 0.5f, y - 10.0f, width * 0.5f, y - 10.0f, 0.8f);
    }

    Path outline (int type)
    {
        const auto& s = shapes[type];
        Path p;
        p.addRoundedRectangle (-s.headWidth * 0.5f, 0.0f, s.headWidth, s.length * 0.3f, s.headWidth * 0.35f);
        p.addRectangle (-s.bodyWidth * 0.5f, s.length * 0.2f, s.bodyWidth, s.length * 0.8f);
        return p;
    }

    // Draws microphone `type` (0..6) in its own coordinates: capsule front at (0, 0), body along +y.
    void drawMicrophone (juce::Graphics& g, int type)
    {
        const auto& s = shapes[type];
        const float L = s.length, hw = s.headWidth * 0.5f, bw = s.bodyWidth * 0.5f;
        switch (type)
        {
            case 0:
            {
                // Ball-shaped mesh head, dark tapered body.
                fillCylinder (g, { -bw, 34.0f, 2.0f * bw, L - 34.0f }, Colour (0xff303136));
                fillCylinder (g, { -hw + 1.0f, 30.0f, 2.0f * hw - 2.0f, 7.0f }, Colour (0xff1d1d20), 1.0f);
                Path head;
                head.addRoundedRectangle (-hw, 0.0f, 2.0f * hw, 32.0f, 11.0f);
                g.setGradientFill (cylinder (Colour (0xffa9adb4), hw));
                g.fillPath (head);
                meshOver (g, head, Colours::black.withAlpha (0.35f), 3.0f);
                connector (g, L, 2.0f * bw - 2.0f);
                break;
            }
            case 1:
            {
                // Long dark body with a slotted front grille and a chrome clip band.
                fillCylinder (g, { -bw, 0.0f, 2.0f * bw, L }, Colour (0xff2b2622), 7.0f);
                const Rectangle<float> grille (-bw + 3.0f, 3.0f, 2.0f * bw - 6.0f, 42.0f);
                g.setColour (Colour (0xff8e9197));
                g.fillRoundedRectangle (grille, 6.0f);
                slotsOver (g, grille, Colour (0xff151414), 4.0f);
                fillCylinder (g, { -bw - 1.0f, L * 0.55f, 2.0f * bw + 2.0f, 8.0f }, Colour (0xffc4c8ce), 1.0f);
                fillCylinder (g, { -bw, L * 0.8f, 2.0f * bw, 6.0f }, Colour (0xffd8d2c2), 1.0f);
                connector (g, L, 2.0f * bw - 8.0f);
                break;
            }
            case 2:
            {
                // Satin body, black mesh head with a chrome front ring.
                fillCylinder (g, { -bw, 36.0f, 2.0f * bw, L - 36.0f }, Colour (0xff9ea3aa));
                Path head;
                head.addRoundedRectangle (-hw, 0.0f, 2.0f * hw, 40.0f, 8.0f);
                g.setGradientFill (cylinder (Colour (0xff2a2b2e), hw));
                g.fillPath (head);
                meshOver (g, head, Colours::white.withAlpha (0.12f), 2.5f);
                fillCylinder (g, { -hw, 0.0f, 2.0f * hw, 4.0f }, Colour (0xffd0d3d8), 2.0f);
                for (const float y : { L * 0.62f, L * 0.7f })
                    fillCylinder (g, { -bw - 1.0f, y, 2.0f * bw + 2.0f, 5.0f }, Colour (0xff1b1b1d), 1.0f);
                connector (g, L, 2.0f * bw - 4.0f);
                break;
            }
            case 3:
            {
                // Fat nickel condenser: round mesh head, a dark ring, a long body.
                fillCylinder (g, { -bw, 58.0f, 2.0f * bw, L - 58.0f }, Colour (0xffb9bcc1), 3.0f);
                Path head;
                head.addRoundedRectangle (-hw, 0.0f, 2.0f * hw, 60.0f, 20.0f);
                g.setGradientFill (cylinder (Colour (0xffc9ccd1), hw));
                g.fillPath (head);
                meshOver (g, head, Colours::black.withAlpha (0.25f), 3.0f);
                fillCylinder (g, { -bw, 58.0f, 2.0f * bw, 5.0f }, Colour (0xff202023), 1.0f);
                g.setColour (Colour (0xff1a1a1c));
                g.fillEllipse (-3.0f, 76.0f, 6.0f, 6.0f);
                fillCylinder (g, { -bw, L - 22.0f, 2.0f * bw, 8.0f }, Colour (0xff2a2a2e), 1.0f);
                connector (g, L, 2.0f * bw - 10.0f);
                break;
            }
            case 4:
            {
                // Square champagne head on a black body.
                fillCylinder (g, { -bw, 56.0f, 2.0f * bw, L - 56.0f }, Colour (0xff1e1e21), 3.0f);
                Path head;
                head.addRoundedRectangle (-hw, 0.0f, 2.0f * hw, 56.0f, 6.0f);
                g.setGradientFill (cylinder (Colour (0xffd3bd86), hw));
                g.fillPath (head);
                meshOver (g, head, Colours::black.withAlpha (0.28f), 2.6f);
                g.setColour (Colour (0xff8a7444));
                g.drawRoundedRectangle (-hw + 0.5f, 0.5f, 2.0f * hw - 1.0f, 55.0f, 6.0f, 1.2f);
                fillCylinder (g, { -bw + 4.0f, 56.0f, 2.0f * bw - 8.0f, 10.0f }, Colour (0xffd3bd86), 1.0f);
                fillCylinder (g, { -bw, L * 0.75f, 2.0f * bw, 4.0f }, Colour (0xffd3bd86), 1.0f);
                connector (g, L, 2.0f * bw - 10.0f);
                break;
            }
            case 5:
            {
                // Flat silver ribbon body with a slotted window along its length.
                const Rectangle<float> body (-bw, 0.0f, 2.0f * bw, L);
                fillCylinder (g, body, Colour (0xffc3c6cb), 9.0f);
                const Rectangle<float> window (-bw + 4.0f, 6.0f, 2.0f * bw - 8.0f, L * 0.55f);
                g.setColour (Colour (0xff141416));
                g.fillRoundedRectangle (window, 5.0f);
                slotsOver (g, window, Colour (0xff5e6167), 3.5f);
                g.setColour (Colour (palette::amber).withAlpha (0.7f));
                g.fillRect (-0.75f, window.getY() + 3.0f, 1.5f, window.getHeight() - 6.0f); // the ribbon
                connector (g, L, 2.0f * bw - 8.0f);
                break;
            }
            default:
            {
                // Black ribbon with a chrome-framed oval grille and a red mark.
                fillCylinder (g, { -bw, 50.0f, 2.0f * bw, L - 50.0f }, Colour (0xff232326), 4.0f);
                Path head;
                head.addRoundedRectangle (-hw, 0.0f, 2.0f * hw, 72.0f, hw * 0.9f);
                g.setGradientFill (cylinder (Colour (0xffc9ccd2), hw));
                g.fillPath (head);
                Path inner;
                inner.addRoundedRectangle (-hw + 4.0f, 4.0f, 2.0f * hw - 8.0f, 64.0f, hw * 0.75f);
                g.setColour (Colour (0xff161618));
                g.fillPath (inner);
                meshOver (g, inner, Colours::white.withAlpha (0.12f), 2.6f);
                g.setColour (Colour (0xffc8322a));
                g.fillEllipse (-3.0f, 84.0f, 6.0f, 6.0f);
                connector (g, L, 2.0f * bw - 8.0f);
                break;
            }
        }
    }

    juce::Image microphoneStrip (Picture picture)
    {
        using namespace ui::pictures;
        const int offset = index (picture) - index (Picture::firstMicrophone);
        const bool sideA = offset < numMicrophoneTypes * 2;
        const int type = (offset % (numMicrophoneTypes * 2)) / 2;
        const bool angled = (offset % 2) == 1;
        const auto geo = *ui::micPadGeometry (type + 1, angled, sideA);
        const auto& shape = shapes[type];
        const int travel = geo.areaHeight;

        auto image = blankPicture (spec (picture));
        forEachFrame (image, microphoneFrames, [&] (juce::Graphics& g, int k, int w, int h) {
            juce::ignoreUnused (h);
            const float vY = (float) k / (float) (microphoneFrames - 1);
            const float boxTop = std::ceil ((float) travel * vY);
            // Side B's box starts at the picture's left edge; side A's ends at its right edge.
            const float boxX = sideA ? (float) (w - geo.handleWidth) : 0.0f;
            const Rectangle<float> box (boxX, boxTop, (float) geo.handleWidth, (float) geo.handleHeight);

            // Angled microphones lean so that the capsule points back towards the speaker's axis:
            // side B's axis is to its left, side A's to its right.
            float angle = 0.0f;
            if (angled)
                angle = juce::jlimit (0.35f, 0.95f, 0.8f * std::atan2 ((float) geo.handleWidth, (float) geo.handleHeight));
            const float turn = sideA ? angle : -angle;
            auto placement = AffineTransform::rotation (turn);
            const auto bounds = outline (type).getBoundsTransformed (placement);
            const float inset = 5.0f;
            const float dx = angled ? (sideA ? box.getRight() - inset - bounds.getRight() : box.getX() + inset - bounds.getX())
                                    : box.getCentreX();
            placement = placement.translated (dx, box.getY() + inset - bounds.getY());

            // Cable from the connector down to the floor's lower edge.
            const juce::Point<float> tail = juce::Point<float> (0.0f, shape.length).transformedBy (placement);
            Path cable;
            cable.startNewSubPath (tail);
            cable.cubicTo (tail.translated (std::sin (turn) * -30.0f, 30.0f), { tail.x + (sideA ? -10.0f : 10.0f), (float) h + 20.0f },
                           { tail.x + (sideA ? -20.0f : 20.0f), (float) h + 60.0f });
            g.setColour (Colours::black.withAlpha (0.45f));
            g.strokePath (cable, juce::PathStrokeType (6.0f), AffineTransform::translation (4.0f, 5.0f));
            g.setColour (Colour (0xff0e0e10));
            g.strokePath (cable, juce::PathStrokeType (5.0f));
            g.setColour (Colours::white.withAlpha (0.12f));
            g.strokePath (cable, juce::PathStrokeType (1.0f), AffineTransform::translation (-1.0f, 0.0f));

            // The farther from the speaker, the higher the stand holds it: a slightly longer shadow.
            auto silhouette = outline (type);
            silhouette.applyTransform (placement);
            juce::DropShadow (Colours::black.withAlpha (0.65f), 7, { 4 + k / 8, 6 + k / 6 }).drawForPath (g, silhouette);

            juce::Graphics::ScopedSaveState state (g);
            g.addTransform (placement);
            drawMicrophone (g, type);
        });
        return image;
    }
} // namespace

juce::Image paintMicrophonePicture (Picture picture, const PaintKit&)
{
    return microphoneStrip (picture);
}
} // namespace picgen

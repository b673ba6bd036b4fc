/*
 * Paints the editor's background, its bars, the dialog panels and the icon at fixed pixel
 * coordinates, returning one finished image per call. paintPanelPicture at the end picks the
 * painter, which takes a blank image, opens a Graphics on it and builds the scene from back to
 * front, so later calls cover earlier ones. The helpers draw one surface or kind of mark and keep
 * no state of their own, though they leave their last colour or gradient set in the Graphics.
 * Textures use a local Noise with a literal seed that differs from surface to surface. Where a
 * picture carries printed names, printLabels comes last.
 */
#include "tools/picgen/Drawing.h"
#include "tools/picgen/Emblem.h"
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

    // Where the editor puts its controls; the panel drawing follows them.
    constexpr float ampKnobCentresX[] = { 293.0f, 339.0f, 385.0f, 432.0f, 478.0f };
    // The scale marks reach 25.5 px from a knob's centre, so they begin at y 185.5, well below the
    // top of the plate at y 146.
    constexpr float ampKnobCentreY = 211.0f;
    constexpr float ampKnobRadius = 20.0f;
    // The two sides mirror each other about x 325, the middle of the 650 px background: the axes
    // lie 55 px from it and the edges 285 px. Both spans are therefore 230 px, and a value moved
    // on one side needs its partner moved too.
    constexpr float speakerCentreAX = 270.0f, speakerCentreBX = 380.0f; // on-axis positions of the pads
    constexpr float speakerEdgeAX = 40.0f, speakerEdgeBX = 610.0f;
    // The floor, the baffle line and the speaker scales are placed from this height. The floor's
    // 198 px in background() is a separate number that makes it end at 650, so the two have to
    // change together.
    constexpr float baffleY = 452.0f;

    // Works for an area of any size: the base colour goes down first, then the translucent
    // threads, then a vignette that darkens the threads too.
    void fillGrilleCloth (juce::Graphics& g, Rectangle<float> area, juce::uint32 seed)
    {
        g.setColour (Colour (0xff221d1a));
        g.fillRect (area);
        // The threads start and end outside the area and would run over its surroundings without
        // the clip. The saved state gives the caller its old clip back on return.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (area.toNearestInt());
        // A basket weave: two families of diagonal threads, with a slight random sheen.
        Noise noise (seed);
        // A thread moves sideways by the area's full height on its way down, so the first one has
        // to start that far to the left to cover the lower left corner. For the 610 x 92 grille d
        // runs from -92 to 607, which makes 234 threads in each direction.
        for (float d = -area.getHeight(); d < area.getWidth(); d += 3.0f)
        {
            // One draw serves both the light and the dark thread of this step, so their strengths
            // rise and fall together.
            const float sheen = noise.next();
            g.setColour (Colour (0xff8c7a5c).withAlpha (0.10f + 0.10f * sheen));
            g.drawLine (area.getX() + d, area.getY(), area.getX() + d + area.getHeight(), area.getBottom(), 1.0f);
            g.setColour (Colour (0xff0a0808).withAlpha (0.35f + 0.2f * sheen));
            g.drawLine (area.getX() + d + area.getHeight(), area.getY(), area.getX() + d, area.getBottom(), 1.0f);
        }
        // The gradient is radial, and its second point is a corner. The radius is thus the
        // distance from centre to corner, and the full 0.45 is reached just in the four corners.
        g.setGradientFill (juce::ColourGradient (Colours::black.withAlpha (0.0f), area.getCentreX(), area.getCentreY(),
                                                 Colours::black.withAlpha (0.45f), area.getX(), area.getY(), true));
        g.fillRect (area);
    }

    // Light cord with a shadow under it. On the horizontal runs the light stroke covers 0.8 px to
    // either side of the outline and the dark one 0.8 to 1.6 px below it, so they touch without
    // overlapping. On the vertical runs the shift has no sideways effect, and the dark stroke lies
    // along the middle of the light one.
    void drawPiping (juce::Graphics& g, Rectangle<float> area, float corner)
    {
        g.setColour (Colour (0xffb9b09a).withAlpha (0.55f));
        g.drawRoundedRectangle (area, corner, 1.6f);
        g.setColour (Colours::black.withAlpha (0.6f));
        g.drawRoundedRectangle (area.translated (0.0f, 1.2f), corner, 0.8f);
    }

    // The gradient puts the light at the upper left, as on the input jack. The slot ends about
    // 0.76 r from the centre, so it stays inside the head at any size.
    void drawScrew (juce::Graphics& g, juce::Point<float> c, float r)
    {
        g.setGradientFill (juce::ColourGradient (Colour (palette::chrome), c.x - r, c.y - r, Colour (0xff4b4e54), c.x + r, c.y + r, false));
        g.fillEllipse (Rectangle<float> (2 * r, 2 * r).withCentre (c));
        g.setColour (Colours::black.withAlpha (0.6f));
        g.drawLine (c.x - r * 0.7f, c.y + r * 0.3f, c.x + r * 0.7f, c.y - r * 0.3f, 1.0f);
    }

    // Marks a 270 degree sweep, open at the bottom. It needs at least two ticks, since the angle
    // is divided by ticks - 1, and an odd number if the long middle mark is to point straight up.
    // With 11 ticks the step is 27 degrees and the marks 0, 5 and 10 are long, at -135, 0 and +135
    // degrees.
    void drawKnobScale (juce::Graphics& g, juce::Point<float> c, float r, int ticks)
    {
        for (int i = 0; i < ticks; ++i)
        {
            const float a = -0.75f * juce::MathConstants<float>::pi + 1.5f * juce::MathConstants<float>::pi * (float) i / (float) (ticks - 1);
            // Angle 0 points up and grows clockwise; the cosine is negated because y grows
            // downwards in the picture.
            const juce::Point<float> dir (std::sin (a), -std::cos (a));
            const bool major = i == 0 || i == ticks - 1 || i == ticks / 2;
            g.setColour (Colour (palette::legend).withAlpha (major ? 0.9f : 0.55f));
            // Marks start 2 px outside the knob's radius, so the knob picture placed over them
            // does not hide them. For r = 20 they run from 22 to 25.5 px, or to 24 px for a short
            // one.
            g.drawLine ({ c + dir * (r + 2.0f), c + dir * (r + (major ? 5.5f : 4.0f)) }, major ? 1.3f : 1.0f);
        }
    }

    void fillFloorBoards (juce::Graphics& g, Rectangle<float> floor, juce::uint32 seed)
    {
        // Dark stage boards seen from above, running across, with grain and seams; the front of
        // the cabinet's shadow falls on them.
        juce::Graphics::ScopedSaveState state (g);
        // The rows are 24 px high whatever the floor's height. For 198 px the ninth row starts 192
        // px down and just 6 px of it are wanted; the clip cuts off the rest, along with grain
        // lines that slant out of the floor.
        g.reduceClipRegion (floor.toNearestInt());
        // The draws are taken in a fixed order: the tone, three for each of the 14 grain lines,
        // then the seam offset. An extra draw anywhere changes the look of everything painted
        // after it.
        Noise noise (seed);
        constexpr float boardHeight = 24.0f;
        for (float y = floor.getY(); y < floor.getBottom(); y += boardHeight)
        {
            const float tone = noise.next();
            g.setColour (Colour (0xff1c1713).interpolatedWith (Colour (0xff251e18), tone));
            g.fillRect (floor.getX(), y, floor.getWidth(), boardHeight);
            for (int i = 0; i < 14; ++i)
            {
                // With a draw between 0 and 1 the line starts 2 to 22 px down the row, clear of
                // the joints between the boards.
                const float gy = y + 2.0f + noise.next() * (boardHeight - 4.0f);
                g.setColour (Colours::black.withAlpha (0.12f + 0.12f * noise.next()));
                g.drawLine (floor.getX(), gy, floor.getRight(), gy + (noise.next() - 0.5f) * 3.0f, 0.8f);
            }
            // Board ends, staggered from row to row.
            const float offset = noise.next() * 200.0f;
            // Starting at or left of the floor's edge keeps the first seam from being missed. With
            // an offset of 100 and a floor from 8 to 642, x takes the values -92, 168 and 428, so
            // two seams show.
            for (float x = floor.getX() - offset; x < floor.getRight(); x += 260.0f)
            {
                g.setColour (Colours::black.withAlpha (0.5f));
                g.fillRect (x, y, 1.0f, boardHeight);
            }
            // A dark line with a faint light one under it makes the joint look cut in. Both lie
            // inside this row, so the next row's fill does not cover them.
            g.setColour (Colours::black.withAlpha (0.6f));
            g.fillRect (floor.getX(), y, floor.getWidth(), 1.0f);
            g.setColour (Colours::white.withAlpha (0.03f));
            g.fillRect (floor.getX(), y + 1.0f, floor.getWidth(), 1.0f);
        }
        // The cabinet's shadow fades out over the first 40 px. Below that the gradient keeps its
        // transparent end colour, so filling the whole floor changes nothing there. It goes on
        // last to darken grain and joints as well.
        g.setGradientFill (juce::ColourGradient (Colours::black.withAlpha (0.75f), 0.0f, floor.getY(), Colours::black.withAlpha (0.0f),
                                                 0.0f, floor.getY() + 40.0f, false));
        g.fillRect (floor);
    }

    // Must be called after the floor is painted, because the glow is translucent and needs the
    // boards beneath it. The edge may lie on either side of the centre.
    void drawSpeakerAxis (juce::Graphics& g, float centreX, float edgeX)
    {
        // The floor in front of the speaker is lit where the cone faces it: brightest on the axis
        // (the dust cap), fading out towards the cone's edge. A scale along the baffle counts the
        // distance from the axis in tenths.
        const float dir = edgeX > centreX ? 1.0f : -1.0f;
        const float span = std::abs (edgeX - centreX);
        // A radial gradient whose second point is the edge, so the glow has a radius of 230 px and
        // spreads to both sides of the axis. The two speakers' glows overlap between x 150 and 500
        // and add up there.
        juce::ColourGradient glow (Colour (0xff5a5348).withAlpha (0.4f), centreX, baffleY, Colour (0xff5a5348).withAlpha (0.0f),
                                   centreX + dir * span, baffleY, true);
        g.setGradientFill (glow);
        g.fillRect (8.0f, baffleY + 1.0f, 634.0f, 167.0f);
        for (int i = 0; i <= 10; ++i)
        {
            // For side A this steps from 270 to 40 in strides of 23 px, with the half mark at 155.
            // The marks go towards the edge alone, unlike the glow.
            const float x = centreX + dir * span * (float) i / 10.0f;
            const bool major = i == 0 || i == 5 || i == 10;
            g.setColour (Colour (palette::legend).withAlpha (major ? 0.7f : 0.35f));
            g.fillRect (x - 0.5f, baffleY + 1.0f, 1.0f, major ? 6.0f : 3.5f);
        }
        g.setColour (Colour (palette::amber).withAlpha (0.25f));
        const float dashes[] = { 3.0f, 4.0f };
        // The axis starts at y 461, 2 px below the long mark that stands on the same x, and ends
        // at 618 with the cabinet's outline.
        g.drawDashedLine ({ centreX, baffleY + 9.0f, centreX, 618.0f }, dashes, 2, 1.0f);
    }

    // The order matters throughout: the tolex covers the whole picture, plates and grilles go over
    // it, scales and screws over the plates, and the names over everything.
    juce::Image background (const PaintKit& kit)
    {
        auto image = blankPicture (ui::pictures::spec (Picture::background));
        juce::Graphics g (image);
        fillTolex (g, { 0, 0, 650, 650 }, 11u);

        // Amplifier head: grille, badge and the control plate.
        drawPiping (g, { 8.0f, 36.0f, 634.0f, 216.0f }, 10.0f);
        const Rectangle<float> grille (20.0f, 46.0f, 610.0f, 92.0f);
        fillGrilleCloth (g, grille, 21u);
        g.setColour (Colours::black.withAlpha (0.7f));
        g.drawRect (grille, 1.5f);
        drawEmblem (g, Rectangle<float> (150.0f, 62.0f).withCentre (grille.getCentre()));

        // The plate leaves room for the printed names: the type and channel legends above the
        // switches, the names below the switches and knobs.
        const Rectangle<float> plate (112.0f, 146.0f, 428.0f, 102.0f);
        // The plate's shadow has to be there before the plate; what remains visible is the 2 px
        // strip below its lower edge.
        g.setColour (Colours::black.withAlpha (0.6f));
        g.fillRoundedRectangle (plate.translated (0.0f, 2.0f), 5.0f);
        fillPlate (g, plate, Colour (0xff27282d), 5.0f, 31u); // dark enough for the names at its lit top
        for (const auto c : { plate.getTopLeft().translated (7, 7), plate.getTopRight().translated (-7, 7),
                              plate.getBottomLeft().translated (7, -7), plate.getBottomRight().translated (-7, -7) })
            drawScrew (g, c, 3.0f);
        for (const float x : ampKnobCentresX)
            drawKnobScale (g, { x, ampKnobCentreY }, ampKnobRadius, 11);
        // With three ticks the marks fall on both ends and the top, so they all come out long.
        drawKnobScale (g, { 517.0f, 190.0f }, 10.0f, 3);
        drawKnobScale (g, { 517.0f, 213.0f }, 10.0f, 3);
        // Separator between the switch group and the tone controls.
        g.setColour (Colours::black.withAlpha (0.45f));
        // Coordinates ending in .5 put a 1 px line exactly on one pixel column. The dark column
        // 266 and the light column 267 together read as an engraved groove.
        g.drawLine (266.5f, 156.0f, 266.5f, 244.0f, 1.0f);
        g.setColour (Colours::white.withAlpha (0.08f));
        g.drawLine (267.5f, 156.0f, 267.5f, 244.0f, 1.0f);

        // Input jack on the left of the plate.
        const juce::Point<float> jack (62.0f, 207.0f);
        g.setGradientFill (juce::ColourGradient (Colour (palette::chrome), jack.x - 10, jack.y - 10, Colour (0xff3f4248), jack.x + 10, jack.y + 10, false));
        g.fillEllipse (Rectangle<float> (22.0f, 22.0f).withCentre (jack));
        g.setColour (Colour (0xff050505));
        g.fillEllipse (Rectangle<float> (9.0f, 9.0f).withCentre (jack));

        // Cabinet: upper grille, the recessed control band, the baffle edge and the floor in front.
        drawPiping (g, { 8.0f, 258.0f, 634.0f, 360.0f }, 10.0f);
        const Rectangle<float> cabGrille (20.0f, 268.0f, 610.0f, 80.0f);
        fillGrilleCloth (g, cabGrille, 41u);
        g.setColour (Colours::black.withAlpha (0.7f));
        g.drawRect (cabGrille, 1.5f);
        // The band reaches into the margins, where the buttons of each side are named.
        const Rectangle<float> band (11.0f, 352.0f, 628.0f, 96.0f);
        fillPlate (g, band, Colour (0xff1a1a1e), 4.0f, 51u);

        // Painted after the cabinet's piping on purpose: the floor covers the outline's lower run
        // at y 618, so the cabinet seems to end at the baffle.
        const Rectangle<float> floor (8.0f, baffleY, 634.0f, 198.0f);
        fillFloorBoards (g, floor, 61u);
        g.setColour (Colour (0xff3a3834));
        // Covers y 451 to 453, straddling the floor's top. The scale marks begin at 453, right
        // below it.
        g.fillRect (8.0f, baffleY - 1.0f, 634.0f, 2.0f);
        drawSpeakerAxis (g, speakerCentreAX, speakerEdgeAX);
        drawSpeakerAxis (g, speakerCentreBX, speakerEdgeBX);
        printLabels (g, "", kit);
        return image;
    }

    // Assumes the bar starts at the picture's origin. One draw per pixel row gives streaks that
    // run the full width, like brushed metal. The light top row and the black bottom row come
    // afterwards, so the streaks do not tint them.
    void fillBar (juce::Graphics& g, int w, int h, juce::uint32 seed)
    {
        g.setGradientFill (juce::ColourGradient (Colour (0xff2f3035), 0.0f, 0.0f, Colour (0xff16161a), 0.0f, (float) h, false));
        g.fillRect (0, 0, w, h);
        Noise noise (seed);
        for (int y = 0; y < h; ++y)
        {
            g.setColour (Colours::white.withAlpha (0.015f + 0.02f * noise.next()));
            g.fillRect (0, y, w, 1);
        }
        g.setColour (Colours::white.withAlpha (0.12f));
        g.fillRect (0, 0, w, 1);
        g.setColour (Colours::black);
        g.fillRect (0, h - 1, w, 1);
    }

    // The light outline is the dark one moved down a pixel, which looks engraved. Leave room for
    // it: the box in the top bar ends at 28.5, its light copy at 29.5, and that is the last row of
    // a 30 px bar.
    void groupBox (juce::Graphics& g, Rectangle<float> area)
    {
        g.setColour (Colours::black.withAlpha (0.5f));
        g.drawRoundedRectangle (area, 3.0f, 1.0f);
        g.setColour (Colours::white.withAlpha (0.07f));
        g.drawRoundedRectangle (area.translated (0.0f, 1.0f), 3.0f, 1.0f);
    }

    juce::Image topBar (const PaintKit& kit)
    {
        auto image = blankPicture (ui::pictures::spec (Picture::topBar));
        juce::Graphics g (image);
        fillBar (g, 650, 30, 81u);
        fillRecess (g, { 1.0f, 7.0f, 56.0f, 17.0f }, 3.0f);    // input routing
        fillRecess (g, { 170.0f, 4.0f, 141.0f, 22.0f }, 3.0f); // preset name
        fillRecess (g, { 587.0f, 7.0f, 40.0f, 17.0f }, 3.0f);  // oversampling
        groupBox (g, { 446.0f, 1.5f, 110.0f, 27.0f });         // noise gate, its names inside
        printLabels (g, "inputContainer_", kit);
        return image;
    }

    juce::Image bottomBar (const PaintKit& kit)
    {
        auto image = blankPicture (ui::pictures::spec (Picture::bottomBar));
        juce::Graphics g (image);
        fillBar (g, 650, 30, 83u);
        drawEmblem (g, { 13.0f, 8.0f, 30.0f, 14.0f });
        g.setColour (Colour (palette::legend).withAlpha (0.5f));
        // The dots start at x 50, 58, 66, 74 and 82, clear of the badge that ends at 43. Their
        // centres are at y 15, half the bar's height.
        for (int i = 0; i < 5; ++i) // a row of dots after the badge, the about screen's click area
            g.fillEllipse (50.0f + 8.0f * (float) i, 13.5f, 3.0f, 3.0f);
        fillRecess (g, { 184.0f, 3.0f, 212.0f, 23.0f }, 3.0f); // impulse-response name
        groupBox (g, { 434.0f, 1.5f, 91.0f, 27.0f });          // output filter, its names inside
        printLabels (g, "outputContainer_", kit);
        return image;
    }

    juce::Image menuBar()
    {
        auto image = blankPicture (ui::pictures::spec (Picture::menuBar));
        juce::Graphics g (image);
        fillRecess (g, { 0.5f, 0.5f, 239.0f, 20.0f }, 3.0f);
        return image;
    }

    // The groove lies between y 2.5 and 6.5, which leaves the rows from 11 down free for ticks,
    // wedge or names.
    void drawTrack (juce::Graphics& g, float x0, float x1)
    {
        // The groove the 10 x 8 handle rides in (rows 0..8).
        fillRecess (g, { x0, 2.5f, x1 - x0, 4.0f }, 2.0f);
    }

    // The count is the number of intervals, so there is one mark more than that; count and
    // longEvery must not be zero, as both are divisors. The default skip of -1 matches no mark.
    void drawTicks (juce::Graphics& g, float x0, float x1, int count, int longEvery, int skip = -1)
    {
        for (int i = 0; i <= count; ++i)
        {
            if (i == skip)
                continue;
            const float x = x0 + (x1 - x0) * (float) i / (float) count;
            const bool major = i % longEvery == 0;
            g.setColour (Colour (palette::legend).withAlpha (major ? 0.75f : 0.4f));
            g.fillRect (x - 0.5f, 11.0f, 1.0f, major ? 6.0f : 3.5f);
        }
    }

    // The tip lies at x0 on the base line, and the wedge is 6 px high at x1, the height of a long
    // tick.
    void drawVolumeWedge (juce::Graphics& g, float x0, float x1)
    {
        Path wedge;
        wedge.addTriangle (x0, 17.0f, x1, 11.0f, x1, 17.0f);
        g.setColour (Colour (palette::legend).withAlpha (0.35f));
        g.fillPath (wedge);
    }

    // Leaves 8 px at each end for the letters and 42 px in the middle for the name. The track must
    // be longer than 58 px, or the rules get no width. From 1 to 115 they cover 9 to 37 and 79 to
    // 107.
    void drawPanMarks (juce::Graphics& g, float x0, float x1)
    {
        // L and R at the ends and PAN in the middle are printed; a faint rule joins them.
        const float mid = 0.5f * (x0 + x1);
        g.setColour (Colour (palette::legend).withAlpha (0.25f));
        g.fillRect (x0 + 8.0f, 14.0f, mid - 21.0f - (x0 + 8.0f), 1.0f);
        g.fillRect (mid + 21.0f, 14.0f, x1 - 8.0f - (mid + 21.0f), 1.0f);
    }

    juce::Image mixBar (const PaintKit& kit)
    {
        auto image = blankPicture (ui::pictures::spec (Picture::mixBar));
        juce::Graphics g (image);
        drawTrack (g, 1.0f, 291.0f);
        // The ticks keep 4 px from both ends of the track, and both are centred on x 146. Mark 5
        // would fall exactly there; with it left out, the long marks that remain are the two ends.
        drawTicks (g, 5.0f, 287.0f, 10, 5, 5); // the middle one gives way to the name
        printLabels (g, "cabMicMonoSliderBG_", kit);
        return image;
    }

    juce::Image volumePanBar (bool sideA, const PaintKit& kit)
    {
        auto image = blankPicture (ui::pictures::spec (sideA ? Picture::volumePanBarA : Picture::volumePanBarB));
        juce::Graphics g (image);
        // Side A: volume 0..116, pan 125..241; side B mirrored: pan 0..116, volume 124..240.
        const float volX = sideA ? 0.0f : 124.0f, panX = sideA ? 125.0f : 0.0f;
        drawTrack (g, volX + 1.0f, volX + 115.0f);
        // The limit takes effect on side A, where 125 + 115 would give 240; side B ends at 115.
        // The pan marks below use the same expression, so that they stay centred on this track.
        drawTrack (g, panX + 1.0f, juce::jmin (239.0f, panX + 115.0f));
        // The name sits at the quiet end of the volume track, the wedge grows towards loud.
        if (sideA)
            drawVolumeWedge (g, volX + 52.0f, volX + 111.0f);
        else
            drawVolumeWedge (g, volX + 53.0f, volX + 111.0f);
        drawPanMarks (g, panX + 1.0f, juce::jmin (239.0f, panX + 115.0f));
        printLabels (g, sideA ? "micVolPanLeftBG_" : "micVolPanRightBG_", kit);
        return image;
    }

    juce::Image cabinetPicture()
    {
        auto image = blankPicture (ui::pictures::spec (Picture::cabinetPanelPicture));
        juce::Graphics g (image);
        const Rectangle<float> box (1.0f, 3.0f, 26.0f, 30.0f);
        g.setColour (Colour (0xff0c0c0d));
        g.fillRoundedRectangle (box, 2.5f);
        g.setColour (Colour (0xffb9b09a).withAlpha (0.7f));
        g.drawRoundedRectangle (box.reduced (1.0f), 2.0f, 1.0f);
        // The cloth goes inside the piping and beneath the two speakers. It covers x 4 to 24 and y
        // 6 to 30, centred on x 14 as the speakers are.
        fillGrilleCloth (g, box.reduced (3.0f), 91u);
        for (const float y : { 11.0f, 24.0f })
        {
            g.setColour (Colours::black.withAlpha (0.6f));
            g.fillEllipse (Rectangle<float> (11.0f, 11.0f).withCentre ({ 14.0f, y }));
            g.setColour (Colour (0xff6b655c));
            g.drawEllipse (Rectangle<float> (10.0f, 10.0f).withCentre ({ 14.0f, y }), 0.8f);
            g.fillEllipse (Rectangle<float> (3.0f, 3.0f).withCentre ({ 14.0f, y }));
        }
        return image;
    }

    // Base for the three panels, with the size taken from the manifest. The black fill stays
    // visible outside the rounded corners, so the picture is opaque up to its edge. The outline, 2
    // px wide and inset by 1, covers exactly the margin the plate leaves.
    juce::Image lightPanel (Picture p, juce::uint32 seed)
    {
        const auto& s = ui::pictures::spec (p);
        auto image = blankPicture (s);
        juce::Graphics g (image);
        const Rectangle<float> a (0.0f, 0.0f, (float) s.width, (float) s.height);
        g.setColour (Colours::black);
        g.fillRect (a);
        fillPlate (g, a.reduced (2.0f), Colour (0xffb9bcc2), 6.0f, seed);
        g.setColour (Colour (0xff2a2b30));
        g.drawRoundedRectangle (a.reduced (1.0f), 6.0f, 2.0f);
        return image;
    }

    juce::Image dialogPanel()
    {
        auto image = lightPanel (Picture::dialogPanel, 101u);
        juce::Graphics g (image);
        // Message area and the button row below it.
        g.setColour (Colours::black.withAlpha (0.12f));
        // The dark and the light line fill the rows 146 and 147 and form a groove.
        g.drawLine (16.0f, 146.5f, 470.0f, 146.5f, 1.0f);
        g.setColour (Colours::white.withAlpha (0.4f));
        g.drawLine (16.0f, 147.5f, 470.0f, 147.5f, 1.0f);
        return image;
    }

    juce::Image browserPanel()
    {
        auto image = lightPanel (Picture::browserPanel, 103u);
        juce::Graphics g (image);
        // The file list (0, 50, 610, 375) sits in a dark well.
        fillRecess (g, { 0.0f, 48.0f, 610.0f, 379.0f }, 0.0f);
        g.setColour (Colours::black.withAlpha (0.15f));
        g.drawLine (4.0f, 44.5f, 606.0f, 44.5f, 1.0f);
        return image;
    }

    juce::Image aboutPanel()
    {
        auto image = lightPanel (Picture::aboutPanel, 107u);
        juce::Graphics g (image);
        // The plate is already finished when lightPanel returns; this and what follows is drawn
        // over it through a new Graphics on the same image.
        drawEmblem (g, { 230.0f, 40.0f, 200.0f, 90.0f });
        // A small recess frames the version text (black, at 85, 105).
        g.setColour (Colours::white.withAlpha (0.45f));
        g.fillRoundedRectangle (80.0f, 101.0f, 112.0f, 24.0f, 3.0f);
        g.setColour (Colours::black.withAlpha (0.2f));
        g.drawRoundedRectangle (80.0f, 101.0f, 112.0f, 24.0f, 3.0f, 1.0f);
        // A band of tolex across the lower part, as on the amplifier.
        fillTolex (g, { 2, 200, 456, 120 }, 109u);
        // The piping keeps 6 px from the edges of the tolex band, which spans x 2 to 458 and y 200
        // to 320.
        drawPiping (g, { 8.0f, 206.0f, 444.0f, 108.0f }, 6.0f);
        drawEmblem (g, { 170.0f, 235.0f, 120.0f, 52.0f });
        return image;
    }

    juce::Image applicationIcon()
    {
        auto image = blankPicture (ui::pictures::spec (Picture::applicationIcon));
        juce::Graphics g (image);
        const Rectangle<float> a (8.0f, 8.0f, 284.0f, 284.0f);
        g.setColour (Colours::black.withAlpha (0.5f));
        g.fillRoundedRectangle (a.translated (0.0f, 4.0f), 48.0f);
        {
            // The square corners of the tolex are cut to the icon's rounded shape. The block ends
            // the clip, so the piping, emblem, knob and lamp are drawn without it.
            juce::Graphics::ScopedSaveState state (g);
            Path clip;
            clip.addRoundedRectangle (a, 48.0f);
            g.reduceClipRegion (clip);
            fillTolex (g, a.toNearestInt(), 113u);
            fillGrilleCloth (g, { 30.0f, 34.0f, 240.0f, 120.0f }, 117u);
            fillPlate (g, { 30.0f, 176.0f, 240.0f, 90.0f }, Colour (0xff35363c), 8.0f, 119u);
        }
        drawPiping (g, a.reduced (10.0f), 40.0f);
        // Centred on the cloth, which spans x 30 to 270 and y 34 to 154. The knob and the lamp
        // likewise sit at y 221, the middle of the plate below.
        drawEmblem (g, Rectangle<float> (170.0f, 74.0f).withCentre ({ 150.0f, 94.0f }));
        KnobStyle style;
        style.insert = Colour (0xffb3362c);
        drawKnob (g, Rectangle<float> (64.0f, 64.0f).withCentre ({ 112.0f, 221.0f }), 0.7f, style);
        drawLamp (g, { 212.0f, 221.0f }, 14.0f, Colour (palette::red), true);
        return image;
    }
} // namespace

// A picture without a branch here comes out as the application icon, not as an error. A new panel
// picture therefore needs its own branch, and the caller has to pass pictures of this family
// alone.
juce::Image paintPanelPicture (Picture picture, const PaintKit& kit)
{
    if (picture == Picture::background)
        return background (kit);
    if (picture == Picture::topBar)
        return topBar (kit);
    if (picture == Picture::bottomBar)
        return bottomBar (kit);
    if (picture == Picture::menuBar)
        return menuBar();
    if (picture == Picture::mixBar)
        return mixBar (kit);
    if (picture == Picture::volumePanBarA || picture == Picture::volumePanBarB)
        return volumePanBar (picture == Picture::volumePanBarA, kit);
    if (picture == Picture::cabinetPanelPicture)
        return cabinetPicture();
    if (picture == Picture::dialogPanel)
        return dialogPanel();
    if (picture == Picture::browserPanel)
        return browserPanel();
    if (picture == Picture::aboutPanel)
        return aboutPanel();
    return applicationIcon();
}
} // namespace picgen

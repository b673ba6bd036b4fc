/*
 * Paints lettered buttons, heading words, a warning triangle and a smiling or sad face, each into
 * an image made from its picture's spec. The entry point picks a painter by enum value: a range
 * test finds the captions, direct tests find the three icons, and whatever is left becomes a
 * title. Captions are two-frame strips filled through forEachFrame, while titles and icons are
 * single images drawn in fixed pixel coordinates. Buttons and text go through the shared drawing
 * helpers, with fonts taken from the kit.
 */
#include "tools/picgen/Drawing.h"
#include "tools/picgen/PaintKit.h"

namespace picgen
{
namespace
{
    using juce::Colour;
    using ui::pictures::Picture;
    namespace Colours = juce::Colours;
    using juce::Path;
    using juce::Rectangle;

    juce::String captionText (Picture p)
    {
        if (p == Picture::captionCancel)
            return "CANCEL";
        if (p == Picture::captionSave)
            return "SAVE";
        if (p == Picture::captionImport)
            return "IMPORT";
        if (p == Picture::captionNewFolder)
            return "NEW FOLDER";
        if (p == Picture::captionDownload)
            return "DOWNLOAD";
        if (p == Picture::captionOverwrite)
            return "OVERWRITE";
        // Doubles as the fallback: captionOk lands here, and so would a new caption that has no
        // test above.
        return "OK";
    }

    juce::String titleText (Picture p)
    {
        if (p == Picture::titleSaveAs)
            return "SAVE AS";
        if (p == Picture::titleLoad)
            return "LOAD";
        return "IMPORT";
    }

    juce::Image caption (Picture p, const PaintKit& kit)
    {
        auto image = blankPicture (ui::pictures::spec (p));
        const auto text = captionText (p);
        // Frame 0 is the button at rest, frame 1 the button held down. Capturing by reference
        // works because forEachFrame runs the lambda before it returns.
        forEachFrame (image, 2, [&] (juce::Graphics& g, int k, int w, int h) {
            const bool pressed = k == 1;
            const auto area = Rectangle<float> ((float) w, (float) h).reduced (1.0f);
            drawPushButton (g, area, pressed, false, Colour());
            // The text drops by the same half pixel that drawPushButton moves its pressed face, so
            // both sink together.
            drawCentredText (g, text, area.translated (0.0f, pressed ? 0.5f : 0.0f), kit.font (12.0f),
                             pressed ? Colour (palette::amber) : Colour (0xffe8e4da));
        });
        return image;
    }

    juce::Image title (Picture p, const PaintKit& kit)
    {
        auto image = blankPicture (ui::pictures::spec (p));
        juce::Graphics g (image);
        const Rectangle<float> area (0.0f, 0.0f, 100.0f, 20.0f);
        // The pale copy, one pixel lower, has to go first: the dark letters then leave just its
        // lower edges showing, which makes them look cut in.
        drawCentredText (g, titleText (p), area.translated (0.0f, 1.0f), kit.font (14.0f), Colours::white.withAlpha (0.5f));
        drawCentredText (g, titleText (p), area, kit.font (14.0f), Colour (0xff17171a));
        return image;
    }

    juce::Image warningIcon()
    {
        auto image = blankPicture (ui::pictures::spec (Picture::iconWarning));
        juce::Graphics g (image);
        Path triangle;
        // The triangle is symmetric about x = 25, and the mark keeps to that axis: the dot starts
        // at 22.4 and is 5.2 wide, so its centre is 22.4 + 2.6 = 25.
        triangle.addTriangle (25.0f, 4.0f, 47.0f, 44.0f, 3.0f, 44.0f);
        const auto rounded = triangle.createPathWithRoundedCorners (4.0f);
        g.setColour (Colours::black.withAlpha (0.35f));
        g.fillPath (rounded, juce::AffineTransform::translation (0.0f, 1.5f));
        g.setGradientFill (juce::ColourGradient (Colour (0xffffc65a), 25.0f, 4.0f, Colour (0xffe08a16), 25.0f, 44.0f, false));
        g.fillPath (rounded);
        g.setColour (Colour (0xff3a2a10));
        g.strokePath (rounded, juce::PathStrokeType (1.2f));
        // The exclamation mark: a tapering bar and a dot.
        Path bar;
        bar.addQuadrilateral (22.5f, 16.0f, 27.5f, 16.0f, 26.3f, 32.0f, 23.7f, 32.0f);
        g.setColour (Colour (0xff1a1208));
        g.fillPath (bar.createPathWithRoundedCorners (1.5f));
        g.fillEllipse (22.4f, 34.5f, 5.2f, 5.2f);
        return image;
    }

    juce::Image face (Picture p, bool smiling)
    {
        auto image = blankPicture (ui::pictures::spec (p));
        juce::Graphics g (image);
        const Rectangle<float> head (4.0f, 4.0f, 42.0f, 42.0f);
        g.setColour (Colours::black.withAlpha (0.35f));
        g.fillEllipse (head.translated (0.0f, 1.5f));
        const Colour skin = smiling ? Colour (0xffffd45a) : Colour (0xff9fb3c8);
        g.setGradientFill (juce::ColourGradient (skin.brighter (0.4f), 18.0f, 12.0f, skin.darker (0.3f), 40.0f, 44.0f, true));
        g.fillEllipse (head);
        g.setColour (Colour (0xff2a2418));
        g.drawEllipse (head, 1.2f);
        g.fillEllipse (16.0f, 17.0f, 5.0f, 7.0f);
        g.fillEllipse (29.0f, 17.0f, 5.0f, 7.0f);
        Path mouth;
        if (smiling)
        {
            mouth.startNewSubPath (14.0f, 29.0f);
            // The middle point pulls the curve without lying on it: at x = 25 the smile reaches y
            // = (29 + 40) / 2 = 34.5. The sad mouth bends upwards the same way, to (37 + 28) / 2 =
            // 32.5.
            mouth.quadraticTo (25.0f, 40.0f, 36.0f, 29.0f);
        }
        else
        {
            mouth.startNewSubPath (15.0f, 37.0f);
            mouth.quadraticTo (25.0f, 28.0f, 35.0f, 37.0f);
        }
        g.strokePath (mouth, juce::PathStrokeType (2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        return image;
    }
} // namespace

juce::Image paintDialogPicture (Picture picture, const PaintKit& kit)
{
    const int i = ui::pictures::index (picture);
    // Depends on the captions standing together in the enum, from captionOk to captionOverwrite; a
    // picture placed between them is painted as a caption.
    if (i >= ui::pictures::index (Picture::captionOk) && i <= ui::pictures::index (Picture::captionOverwrite))
        return caption (picture, kit);
    if (picture == Picture::iconWarning)
        return warningIcon();
    if (picture == Picture::iconSmile || picture == Picture::iconSad)
        return face (picture, picture == Picture::iconSmile);
    // No test guards this branch, so a picture not matched above gets a title, and titleText gives
    // it "IMPORT" unless it has its own entry there.
    return title (picture, kit);
}
} // namespace picgen

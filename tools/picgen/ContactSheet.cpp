/*
 * Lays out the frames of a range of pictures under text labels on one sheet of fixed width. A
 * first pass only measures and records positions, because the image cannot be created before its
 * height is known; a second pass draws labels and frames from those records. The pictures and the
 * manifest are read with the same index, so both must be in the same order.
 */
#include "tools/picgen/PaintKit.h"

namespace picgen
{
namespace
{
    constexpr int sheetWidth = 2000;
    constexpr int margin = 8;
    constexpr int gap = 3;
    constexpr int labelHeight = 16;
    constexpr int largeFrameWidth = 200; // strips of frames wider than this are shown at half size

    struct Placement
    {
        int picture, frame;
        juce::Rectangle<int> bounds;
    };
} // namespace

juce::Image makeContactSheet (const std::vector<juce::Image>& pictures, const PaintKit& kit)
{
    return makeContactSheet (pictures, kit, 0, (int) pictures.size() - 1, 1, 1);
}

juce::Image makeContactSheet (const std::vector<juce::Image>& pictures, const PaintKit& kit, int first, int last, int frameStep,
                              int zoom)
{
    using namespace ui::pictures;
    std::vector<Placement> placements;
    std::vector<std::pair<int, int>> labels; // picture, y
    int y = margin;
    for (int i = first; i <= last; ++i)
    {
        const auto& s = manifest()[(std::size_t) i];
        const int fw = s.width, fh = s.frameHeight();
        // A strip 300 wide is shown at 150 with zoom 1; a single large picture keeps its full
        // size.
        const int scale = fw > largeFrameWidth && s.frames > 1 ? 2 : 1;
        const int w = fw * zoom / scale, h = fh * zoom / scale;
        labels.emplace_back (i, y);
        y += labelHeight;
        int x = margin;
        // Strips of one or two frames ignore frameStep, so a button's second state is not skipped.
        // The step must be positive or the loop would not end.
        for (int k = 0; k < s.frames; k += (s.frames > 2 ? frameStep : 1))
        {
            // The second test keeps a frame wider than the sheet from leaving an empty row above
            // itself.
            if (x + w > sheetWidth - margin && x > margin)
            {
                x = margin;
                y += h + gap;
            }
            placements.push_back ({ i, k, { x, y, w, h } });
            x += w + gap;
        }
        y += h + 2 * gap;
    }
    y += margin;

    juce::Image sheet (juce::Image::RGB, sheetWidth, y, true, juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff4a4e54));
    g.setFont (kit.font (12.0f, false));
    for (const auto& [i, ly] : labels)
    {
        const auto& s = manifest()[(std::size_t) i];
        g.setColour (juce::Colours::white);
        g.drawText (juce::String (s.name) + "  " + juce::String (s.width) + " x " + juce::String (s.height) + ", "
                        + juce::String (s.frames) + (s.frames == 1 ? " frame" : " frames"),
                    margin, ly, sheetWidth - 2 * margin, labelHeight, juce::Justification::centredLeft);
    }
    for (const auto& p : placements)
    {
        const auto& s = manifest()[(std::size_t) p.picture];
        const int fh = s.frameHeight();
        g.setColour (juce::Colour (0xff2c2f33));
        g.fillRect (p.bounds);
        // Frames are stacked downwards in the strip, so frame 3 starts at 3 * fh.
        g.drawImage (pictures[(std::size_t) p.picture], p.bounds.getX(), p.bounds.getY(), p.bounds.getWidth(),
                     p.bounds.getHeight(), 0, p.frame * fh, s.width, fh);
    }
    return sheet;
}
} // namespace picgen

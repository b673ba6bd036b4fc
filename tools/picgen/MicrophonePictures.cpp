#include "tools/picgen/PaintKit.h"

namespace picgen
{
juce::Image paintMicrophonePicture (ui::pictures::Picture picture, const PaintKit&)
{
    const auto& s = ui::pictures::spec (picture);
    auto image = blankPicture (s);
    juce::Graphics g (image);
    const int fh = s.frameHeight();
    for (int k = 0; k < s.frames; ++k)
    {
        g.setColour (juce::Colour (0xff202020));
        g.fillRect (0, k * fh, s.width, fh);
        g.setColour (juce::Colour (0xffc08030));
        g.fillRect (0, k * fh, s.frames > 1 ? s.width * k / (s.frames - 1) : s.width, juce::jmax (1, fh / 4));
    }
    return image;
}
} // namespace picgen

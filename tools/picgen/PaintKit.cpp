/*
 * Creates empty pictures and hands each manifest entry to the painter of its family.
 */
#include "tools/picgen/PaintKit.h"

#include <algorithm>
#include <initializer_list>

namespace picgen
{
using ui::pictures::Picture;

juce::Image blankPicture (const ui::pictures::PictureSpec& spec)
{
    // The true clears the pixels, so whatever a painter leaves untouched stays transparent.
    return juce::Image (juce::Image::ARGB, spec.width, spec.height, true, juce::SoftwareImageType());
}

juce::Image paintPicture (Picture picture, const PaintKit& kit)
{
    using namespace ui::pictures;
    const int i = index (picture);
    if (i >= index (Picture::firstMicrophone) && i <= index (Picture::lastMicrophone))
        return paintMicrophonePicture (picture, kit);
    const auto isOneOf = [picture] (std::initializer_list<Picture> set) {
        return std::find (set.begin(), set.end(), picture) != set.end();
    };
    if (isOneOf ({ Picture::background, Picture::topBar, Picture::bottomBar, Picture::menuBar, Picture::mixBar,
                   Picture::volumePanBarA, Picture::volumePanBarB, Picture::cabinetPanelPicture, Picture::dialogPanel,
                   Picture::browserPanel, Picture::aboutPanel, Picture::applicationIcon }))
        return paintPanelPicture (picture, kit);
    // This test goes by index, so an entry placed between these two in the manifest lands with the
    // dialog painter. An entry that none of the tests catches falls through to the control
    // painter.
    if (i >= index (Picture::captionOk) && i <= index (Picture::titleImport))
        return paintDialogPicture (picture, kit);
    return paintControlPicture (picture, kit);
}
} // namespace picgen

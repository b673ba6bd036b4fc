/*
 * Builds the lists of numbered discs for the manual's pictures and paints them. Controls are
 * looked up by name in the editor's inventory, while the browser's positions come from rectangles
 * the caller has measured. Positions stay in unscaled editor coordinates until drawCallouts
 * shifts, scales and clamps them for one picture.
 */
#include "tools/manualshots/Callouts.h"

#include "ui/editor/EditorLabels.h"

namespace manualshots
{
namespace
{
    constexpr float radius = 7.0f;             // screen pixels
    constexpr juce::uint32 amber = 0xffffae35; // the panel's lamp colour

    // The name must be one the inventory knows, because the entry found is dereferenced; a control
    // renamed there needs its string changed here too.
    juce::Rectangle<int> boundsOf (const char* name)
    {
        const auto* e = ui::findInventoryEntry (name);
        jassert (e != nullptr);
        const auto b = ui::boundsInEditor (*e);
        return { b.x, b.y, b.width, b.height };
    }

    /** Below a control of the top bar, on the amplifier's edge. */
    Callout belowTopBar (int number, const char* name) { return { number, { boundsOf (name).getCentreX(), 34 } }; }

    /** Above a control of the bottom bar, on the floor. */
    Callout aboveBottomBar (int number, const char* name) { return { number, { boundsOf (name).getCentreX(), 613 } }; }

    /** At a control's left edge, half way down. */
    Callout leftOf (int number, const char* name, int dx = 0)
    {
        const auto b = boundsOf (name);
        // With the left edge at x 100 and dx 0, the centre lies at 98 and the disc covers 91 to
        // 105, so it hides 5 pixels of the control; a negative dx uncovers more.
        return { number, { b.getX() - 2 + dx, b.getCentreY() } };
    }

    /** At a control's top-left corner. */
    Callout cornerOf (int number, const char* name, int dx = 0, int dy = 0)
    {
        const auto b = boundsOf (name);
        return { number, { b.getX() + dx, b.getY() + dy } };
    }

    // Shared by both window pictures so that the numbers agree between them; only the position of
    // 24 depends on stereo. Number 25 is a fixed point with no inventory entry behind it.
    std::vector<Callout> cabinetItems (bool stereo)
    {
        return {
            cornerOf (18, "cabOnButtonB_", 20, 3),
            cornerOf (19, "cabTypeRightBG_", 40, 10),
            cornerOf (20, "micTypeRightBG_", 40, 10),
            cornerOf (21, "micPhaseOnButtonB_", 20, 3),
            cornerOf (22, "micAngledOnButtonB_", 20, 3),
            cornerOf (23, "stereoCabIrOnSwitch_", -8, 10),
            stereo ? cornerOf (24, "micVolPanLeftBG_", 60, 12) : cornerOf (24, "cabMicMonoSliderBG_", 60, 12),
            { 25, { 60, 520 } },
        };
    }
} // namespace

std::vector<Callout> mainViewCallouts()
{
    std::vector<Callout> c {
        belowTopBar (1, "inputChannelMenu_"),
        belowTopBar (2, "inputVolumeKnob_"),
        belowTopBar (3, "inputMeter_"),
        belowTopBar (4, "fileButton_"),
        belowTopBar (5, "presetMenu_"),
        belowTopBar (6, "presetABButton_"),
        belowTopBar (7, "presetCopyButton_"),
        belowTopBar (8, "gateAttKnob_"),
        belowTopBar (9, "cabsetButton_"),
        belowTopBar (10, "oversamplingMenu_"),
        belowTopBar (11, "onBypassButton_"),
        leftOf (12, "ampOnSwitch_", -3),
        leftOf (13, "ampTypeSwitch_"),
        leftOf (14, "ampChannelSwitch_"),
        leftOf (15, "ampGainKnob_"),
        cornerOf (16, "ampBiasKnob_", 28, 8),
        cornerOf (17, "ampSagKnob_", 28, 10),
        aboveBottomBar (26, "aboutShowButton_"),
        aboveBottomBar (27, "autoIrResampleOnButton_"),
        aboveBottomBar (28, "irMenu_"),
        aboveBottomBar (29, "filterOnSwitch_"),
        aboveBottomBar (30, "limiterOnButton_"),
        aboveBottomBar (31, "outputVolumeKnob_"),
    };
    // The stereo argument has to match the cabinet setting the picture is taken with.
    for (const auto& item : cabinetItems (true))
        c.push_back (item);
    return c;
}

std::vector<Callout> cabinetCallouts()
{
    return cabinetItems (false);
}

std::vector<Callout> browserCallouts (const Anchors& a)
{
    return {
        { 32, a.pathBox.getTopLeft().translated (-8, a.pathBox.getHeight() / 2) },
        { 33, a.fileList.getCentre() },
        { 34, a.fileName.getTopLeft().translated (-8, a.fileName.getHeight() / 2) },
        { 35, a.newFolder.getTopLeft().translated (0, 0) },
        { 36, a.save.getTopLeft().translated (0, 0) },
        { 37, a.cancel.getTopLeft().translated (0, 0) },
    };
}

void drawCallouts (juce::Image& picture, const std::vector<Callout>& callouts, juce::Point<int> origin, float scale)
{
    juce::Graphics g (picture);
    const float r = radius * scale;
    const auto font = juce::Font (juce::Font::getDefaultSansSerifFontName(), 10.0f * scale, juce::Font::bold);
    for (const auto& c : callouts)
    {
        // The origin is unscaled too, so it is subtracted first: at scale 2 with origin (0, 345),
        // the point (60, 520) becomes (120, 350).
        auto centre = ((c.at - origin).toFloat() * scale);
        // A point outside the crop is not dropped but pulled to the nearest edge. At scale 2 the
        // centre stays 16 pixels inside, just enough for the disc and its white ring, so the
        // picture must measure at least 32 pixels each way.
        centre.x = juce::jlimit (r + 2.0f, (float) picture.getWidth() - r - 2.0f, centre.x);
        centre.y = juce::jlimit (r + 2.0f, (float) picture.getHeight() - r - 2.0f, centre.y);
        const auto disc = juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre (centre);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // Shadow, ring and disc go from large to small, with radii 17, 16 and 14 at scale 2, so
        // each leaves a rim of the one before.
        g.fillEllipse (disc.expanded (1.5f * scale).translated (0.0f, 0.8f * scale));
        g.setColour (juce::Colours::white);
        g.fillEllipse (disc.expanded (1.0f * scale));
        g.setColour (juce::Colour (amber));
        g.fillEllipse (disc);
        g.setColour (juce::Colours::black);
        g.setFont (font);
        g.drawText (juce::String (c.number), disc.translated (0.0f, 0.3f * scale), juce::Justification::centred, false);
    }
}
} // namespace manualshots

/*
 * Gives the standard widgets one dark scheme by two means. The constructor fills the colour table
 * that widgets consult when they have no colour of their own, and the drawing methods replace
 * shapes of the base class. Most of those methods read their colours back through findColour, so a
 * colour changed in the table or on a single widget also changes what they draw. The level meter
 * is the exception: it uses fixed colours. No state changes after construction, so the drawing
 * methods depend only on their arguments and the table.
 */
#include "ui/LookAndFeel_PravokJ5.h"

namespace ui
{
namespace
{
    // Shared by the outlines in the colour table, the menu border and the meter frame, so one
    // change here moves them all together.
    constexpr float faintAlpha = 0.45f;
    constexpr float menuAlpha = 0.9f;
    constexpr int levelSegments = 7;
} // namespace

LookAndFeel_PravokJ5::LookAndFeel_PravokJ5()
{
    using juce::Colour;
    // The base values are written as 0xAARRGGBB; their leading ff makes them opaque, and
    // translucent variants are derived below with withAlpha.
    const Colour darkColour (dark), panel (panelGrey), thumb (thumbGrey), light (lightGrey);
    const Colour white = juce::Colours::white;
    const Colour faintWhite = white.withAlpha (faintAlpha);

    setColour (juce::ComboBox::backgroundColourId, darkColour);
    setColour (juce::ComboBox::textColourId, white);
    setColour (juce::ComboBox::outlineColourId, faintWhite);
    setColour (juce::ComboBox::buttonColourId, white);
    setColour (juce::ComboBox::arrowColourId, white);
    setColour (juce::ComboBox::focusedOutlineColourId, faintWhite);
    // The menu ground is slightly translucent. drawPopupMenuBackground fills with this colour as
    // it stands, so the alpha has to be set here.
    setColour (juce::PopupMenu::backgroundColourId, panel.withAlpha (menuAlpha));
    setColour (juce::PopupMenu::textColourId, white);
    // A highlighted row swaps the scheme, grey text on white; the file lists below do the same.
    // The two colours must change together or the text of the row becomes hard to read.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, white);
    setColour (juce::PopupMenu::highlightedTextColourId, panel);
    setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, white);
    setColour (juce::DirectoryContentsDisplayComponent::highlightedTextColourId, panel);
    setColour (juce::DirectoryContentsDisplayComponent::textColourId, white);
    setColour (juce::ListBox::backgroundColourId, darkColour);
    setColour (juce::ListBox::textColourId, white);
    setColour (juce::ListBox::outlineColourId, faintWhite);
    setColour (juce::TextEditor::backgroundColourId, darkColour);
    setColour (juce::TextEditor::textColourId, white);
    setColour (juce::TextEditor::highlightColourId, white);
    setColour (juce::TextEditor::highlightedTextColourId, panel);
    setColour (juce::TextEditor::focusedOutlineColourId, faintWhite);
    setColour (juce::TextEditor::outlineColourId, faintWhite);
    setColour (juce::FileBrowserComponent::currentPathBoxArrowColourId, white);
    setColour (juce::FileBrowserComponent::currentPathBoxBackgroundColourId, darkColour);
    setColour (juce::FileBrowserComponent::currentPathBoxTextColourId, white);
    setColour (juce::FileBrowserComponent::filenameBoxBackgroundColourId, darkColour);
    setColour (juce::FileBrowserComponent::filenameBoxTextColourId, white);
    // Labels go the other way from the rest: dark text, and a white ground while being edited. A
    // label placed on a dark ground needs its own text colour.
    setColour (juce::Label::textColourId, darkColour);
    setColour (juce::Label::backgroundWhenEditingColourId, white);
    setColour (juce::Label::textWhenEditingColourId, darkColour);
    setColour (juce::Label::outlineWhenEditingColourId, darkColour.withAlpha (faintAlpha));
    setColour (juce::CaretComponent::caretColourId, white);
    // Thumb and track share one colour, but drawScrollbar below reads only the thumb's.
    setColour (juce::ScrollBar::thumbColourId, thumb);
    setColour (juce::ScrollBar::trackColourId, thumb);
    // The on and off colours are equal, so a text button that toggles does not show its state by
    // colour. textColourOnId also colours the arrow made by createFileBrowserGoUpButton.
    setColour (juce::TextButton::buttonColourId, light);
    setColour (juce::TextButton::buttonOnColourId, light);
    setColour (juce::TextButton::textColourOnId, darkColour);
    setColour (juce::TextButton::textColourOffId, darkColour);
    setColour (juce::AlertWindow::backgroundColourId, panel);
    setColour (juce::AlertWindow::textColourId, white);
    setColour (juce::AlertWindow::outlineColourId, faintWhite);
    setColour (juce::TooltipWindow::backgroundColourId, panel);
    setColour (juce::TooltipWindow::textColourId, white);
    setColour (juce::TooltipWindow::outlineColourId, faintWhite);
    setColour (juce::BubbleComponent::backgroundColourId, panel);
    setColour (juce::BubbleComponent::outlineColourId, faintWhite);
    // The disabled tick colour has a second use: drawTickBox takes it for the frame of the box,
    // whether or not the button is enabled.
    setColour (juce::ToggleButton::textColourId, faintWhite);
    setColour (juce::ToggleButton::tickColourId, white);
    setColour (juce::ToggleButton::tickDisabledColourId, faintWhite);
}

LookAndFeel_PravokJ5::~LookAndFeel_PravokJ5() = default;

void LookAndFeel_PravokJ5::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                          bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                          bool isMouseOver, bool isMouseDown)
{
    // Only the thumb: no track, background or arrow buttons.
    if (thumbSize <= 0)
        return;
    // The thumb's start and size run along the bar, and it fills the whole width across it. A
    // vertical bar with x 0, width 12, start 30 and size 40 gets the rectangle 0, 30, 12, 40.
    const auto thumb = isScrollbarVertical
                           ? juce::Rectangle<float> ((float) x, (float) thumbStartPosition, (float) width, (float) thumbSize)
                           : juce::Rectangle<float> ((float) thumbStartPosition, (float) y, (float) thumbSize, (float) height);
    // An amount of 0 leaves the colour as it is, while 0.05 shifts it slightly towards its
    // contrast when the mouse is over the bar or pressed. The true lets a parent component supply
    // the colour.
    const auto colour = bar.findColour (juce::ScrollBar::thumbColourId, true)
                            .contrasting ((isMouseOver || isMouseDown) ? 0.05f : 0.0f);
    juce::Path path;
    path.addRectangle (thumb);
    g.setColour (colour);
    g.fillPath (path);
}

void LookAndFeel_PravokJ5::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Text and tick box scale with the button until the font reaches 15. A height of 16 gives a
    // font of 12, a box of 13.2 and a top edge of 1.4, which centres the box; from a height of 20
    // on, the box stays at 16.5.
    const float fontSize = juce::jmin (15.0f, (float) button.getHeight() * 0.75f);
    const float tickWidth = fontSize * 1.1f;

    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (fontSize);
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    // The text must clear the box, which starts at x 4. For a box of 13.2 the text starts at 13 +
    // 10 = 23, and the box ends at 17.2. Long text may wrap to as many as ten lines.
    g.drawFittedText (button.getButtonText(),
                      button.getLocalBounds().withTrimmedLeft (juce::roundToInt (tickWidth) + 10).withTrimmedRight (2),
                      juce::Justification::centredLeft, 10, 0.0f);
}

// The enabled, highlighted and pressed flags are ignored, so the box looks the same in those
// states and only the tick changes.
void LookAndFeel_PravokJ5::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w,
                                        float h, bool ticked, bool, bool, bool)
{
    const juce::Rectangle<float> box (x, y, w, h);
    g.setColour (component.findColour (juce::ToggleButton::tickDisabledColourId));
    g.drawRoundedRectangle (box, 4.0f, 1.0f);

    if (ticked)
    {
        g.setColour (component.findColour (juce::ToggleButton::tickColourId));
        // The height asked for here does not set the final size, because the path is stretched to
        // the target rectangle below.
        const auto tick = getTickShape (0.75f);
        // The margins come off both sides, so a box of 16.5 leaves 8.5 by 6.5 for the tick. The
        // clamps keep the size from going negative for a box smaller than its margins.
        const auto inner = box.reduced (4.0f, 5.0f);
        const juce::Rectangle<float> target (inner.getX(), inner.getY(), juce::jmax (0.0f, inner.getWidth()),
                                             juce::jmax (0.0f, inner.getHeight()));
        // With false the tick fills the target in both directions and does not keep its
        // proportions.
        g.fillPath (tick, tick.getTransformToScaleToFit (target, false));
    }
}

// The caller takes ownership of the returned button.
juce::Button* LookAndFeel_PravokJ5::createFileBrowserGoUpButton()
{
    auto* goUpButton = new juce::DrawableButton ("up", juce::DrawableButton::ImageOnButtonBackground);

    juce::Path arrowPath;
    // The line runs from y 100 to y 0, so the arrow points up: a shaft 40 wide below and a head
    // 100 wide over the upper half. Only the proportions matter, as the button scales its image.
    arrowPath.addArrow ({ 50.0f, 100.0f, 50.0f, 0.0f }, 40.0f, 100.0f, 50.0f);

    juce::DrawablePath arrowImage;
    arrowImage.setFill (findColour (juce::TextButton::textColourOnId));
    arrowImage.setPath (arrowPath);

    // The button makes its own copy of the drawable, so the local image may end with this method.
    goUpButton->setImages (&arrowImage);
    return goUpButton;
}

void LookAndFeel_PravokJ5::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (faintAlpha));
    g.drawRect (0, 0, width, height, 1);
}

// The level is expected in 0 to 1 but is not clamped: a higher one lights all the segments and a
// negative one lights none.
void LookAndFeel_PravokJ5::drawLevelMeter (juce::Graphics& g, int width, int height, float level)
{
    g.setColour (juce::Colour (dark));
    g.fillRect (0, 0, width, height);
    g.setColour (juce::Colours::white.withAlpha (faintAlpha));
    g.drawRect (0, 0, width, height, 1);

    // The level is rounded to whole segments: 0.6 gives 4.2 and so 4 lit. The last segment lights
    // only above about 0.93, where the product passes 6.5.
    const int lit = juce::roundToInt (level * (float) levelSegments);
    // Two pixels stay free on each side for the frame. A width of 74 gives a pitch of 10; segment
    // 2 then starts at 22.3 and is 9.4 wide, which leaves a gap of 0.6 to the next.
    const float pitch = (float) (width - 4) / (float) levelSegments;
    for (int i = 0; i < levelSegments; ++i)
    {
        const bool isLit = i < lit;
        // The last segment is red when lit. The cast for the unlit ones selects the overload that
        // takes 0 to 255, so 128 is about half opacity.
        if (isLit)
            g.setColour (i < levelSegments - 1 ? juce::Colours::white : juce::Colour (0xffff0000));
        else
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 128));
        g.fillRect (2.0f + (float) i * pitch + 0.03f * pitch, 2.0f, 0.94f * pitch, (float) (height - 4));
    }
}
} // namespace ui

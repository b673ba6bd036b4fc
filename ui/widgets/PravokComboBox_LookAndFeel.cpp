/*
 * Reduces a combo box to a fill, a thin border and a text label over its whole area. The
 * constructor sets default colours and the drawing code looks them up through the box, so colours
 * set on a single box win over them. Once the label exists, positionComboBoxText gives it its
 * bounds and the font that getComboBoxFont derives from the box height.
 */
#include "ui/widgets/PravokComboBox_LookAndFeel.h"

namespace ui
{
namespace
{
    constexpr float maxFontHeight = 13.0f;
    constexpr float fontShareOfHeight = 0.85f;
    constexpr int popupRowHeight = 20;
} // namespace

PravokComboBox_LookAndFeel::PravokComboBox_LookAndFeel()
{
    setColour (juce::ComboBox::textColourId, juce::Colours::white);
    setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
}

void PravokComboBox_LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                               juce::ComboBox& box)
{
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRect (0, 0, width, height);
    // An enabled box that holds the focus itself gets no outline; the false leaves out focus held
    // by a child such as the label.
    if (box.isEnabled() && box.hasKeyboardFocus (false))
        return;
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (0, 0, width, height, 1);
}

juce::Font PravokComboBox_LookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // The cap applies from 16 pixels up: a 12-pixel box gets 10.2, a 20-pixel box 13 instead of
    // 17.
    return juce::Font (juce::jmin (maxFontHeight, (float) box.getHeight() * fontShareOfHeight));
}

juce::Label* PravokComboBox_LookAndFeel::createComboBoxTextBox (juce::ComboBox&)
{
    // The combo box takes ownership of the returned label.
    return new juce::Label (juce::String(), juce::String());
}

void PravokComboBox_LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    label.setBounds (0, 0, box.getWidth(), box.getHeight());
    label.setFont (getComboBoxFont (box));
}

juce::PopupMenu::Options PravokComboBox_LookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label&)
{
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withItemThatMustBeVisible (box.getSelectedId())
        .withMinimumWidth (box.getWidth())
        .withMaximumNumColumns (1)
        .withStandardItemHeight (popupRowHeight);
}
} // namespace ui

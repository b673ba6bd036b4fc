#pragma once

#include "ui/LookAndFeel_PravokJ5.h"

namespace ui
{
/** The product scheme with the combo-box drawing of PravokComboBox: white text only, over
    whatever the parent draws, no arrow, a one-column pop-up with 20-pixel rows. [message thread] */
class PravokComboBox_LookAndFeel : public LookAndFeel_PravokJ5
{
public:
    PravokComboBox_LookAndFeel();

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;
};
} // namespace ui

#pragma once

#include "ui/widgets/PravokComboBox_LookAndFeel.h"

namespace ui
{
/** The product's drop-down list: a juce::ComboBox that shows only the selected item's text, in
    white, and owns its look-and-feel for exactly its own life. [message thread] */
class PravokComboBox : public juce::ComboBox
{
public:
    explicit PravokComboBox (const juce::String& name);

    /** Closes an open pop-up and detaches the look-and-feel before it goes. */
    ~PravokComboBox() override;

private:
    PravokComboBox_LookAndFeel comboLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PravokComboBox)
};
} // namespace ui

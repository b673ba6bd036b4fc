/*
 * Keeps a combo box attached to its own look-and-feel member until destruction begins.
 */
#include "ui/widgets/PravokComboBox.h"

namespace ui
{
PravokComboBox::PravokComboBox (const juce::String& name) : juce::ComboBox (name)
{
    setLookAndFeel (&comboLookAndFeel);
}

PravokComboBox::~PravokComboBox()
{
    hidePopup();
    setLookAndFeel (nullptr);
}
} // namespace ui

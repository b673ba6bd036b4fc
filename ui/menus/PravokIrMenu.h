#pragma once

#include "ui/menus/PravokOptionMenuTree.h"

namespace ui
{
/** The impulse-response selector: lists the files next to the current one (no sub-folders) and
    shows a pale placeholder while none is loaded. [message thread] */
class PravokIrMenu : public PravokOptionMenuTree
{
public:
    explicit PravokIrMenu (const juce::String& componentName);

    /** "" shows "(Load Impulse Response...)"; otherwise the menu lists the file's folder and
        shows the file's name, white when it is listed and dark grey when it is missing or does
        not match the wildcard. A path that is not absolute is shown as missing. */
    void setIrFile (const juce::String& path);

    /** The full path of the selected file; "" when none. */
    juce::String getSelectedIrPath() const;

    static constexpr const char* placeholderText = "(Load Impulse Response...)";
};
} // namespace ui

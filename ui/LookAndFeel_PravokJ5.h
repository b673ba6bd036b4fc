#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ui
{
/** The product's dark scheme for the framework's standard widgets (menus, text editors, labels,
    lists, file browsers, scroll bars, alert and tooltip windows, toggle buttons, the device
    selector's level meters). 49 colours over LookAndFeel_V3 and six drawing operations.
    An editor owns one and sets it on itself with setLookAndFeel; it never becomes the process
    default from an editor, so two plug-in instances in one host cannot leave a dangling default.
    [message thread] */
class LookAndFeel_PravokJ5 : public juce::LookAndFeel_V3
{
public:
    // The four base colours of the scheme.
    static constexpr juce::uint32 dark = 0xff121011;
    static constexpr juce::uint32 panelGrey = 0xff232323;
    static constexpr juce::uint32 thumbGrey = 0xff353535;
    static constexpr juce::uint32 lightGrey = 0xffaeaeae;

    LookAndFeel_PravokJ5();
    ~LookAndFeel_PravokJ5() override;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isScrollbarVertical,
                        int thumbStartPosition, int thumbSize, bool isMouseOver, bool isMouseDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool isEnabled,
                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Button* createFileBrowserGoUpButton() override;
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawLevelMeter (juce::Graphics&, int width, int height, float level) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel_PravokJ5)
};
} // namespace ui

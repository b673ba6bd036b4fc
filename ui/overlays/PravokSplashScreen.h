#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ui
{
/** The about screen: the 460 x 381 about picture with the version text; modal while shown, a
    click anywhere closes it. [message thread] */
class PravokSplashScreen : public juce::Component
{
public:
    explicit PravokSplashScreen (const juce::String& componentName);
    ~PravokSplashScreen() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    /** Without notification; the editor passes versionText(). */
    void setVersionText (const juce::String& text);
    juce::String getVersionText() const { return versionLabel->getText(); }
    void showSplash();
    void hideSplash();

private:
    juce::Image splashImage;
    std::unique_ptr<juce::Label> versionLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PravokSplashScreen)
};
} // namespace ui

/*
 * Shows the about picture with a version line and blocks the rest of the editor meanwhile.
 * showSplash and hideSplash enter and leave the modal state directly, without the hand-over the
 * other overlays share, and a mouse press ends in hideSplash.
 */
#include "ui/overlays/PravokSplashScreen.h"

#include "ui/pictures/Pictures.h"

namespace ui
{
PravokSplashScreen::PravokSplashScreen (const juce::String& name)
    : juce::Component (name), splashImage (pictures::get (pictures::Picture::aboutPanel))
{
    setSize (460, 381);
    versionLabel = std::make_unique<juce::Label> ("versionLabel_", juce::String());
    addAndMakeVisible (*versionLabel);
    versionLabel->setBounds (85, 105, 100, 16);
    versionLabel->setJustificationType (juce::Justification::bottomLeft);
    versionLabel->setColour (juce::Label::textColourId, juce::Colours::black);
    versionLabel->setInterceptsMouseClicks (false, false); // a click on the text closes the screen too
    setVisible (false);
}

PravokSplashScreen::~PravokSplashScreen() = default;

void PravokSplashScreen::mouseDown (const juce::MouseEvent&)
{
    hideSplash();
}

void PravokSplashScreen::paint (juce::Graphics& g)
{
    g.drawImage (splashImage, getLocalBounds().toFloat());
}

void PravokSplashScreen::setVersionText (const juce::String& text)
{
    versionLabel->setText (text, juce::dontSendNotification);
}

void PravokSplashScreen::showSplash()
{
    // The false argument also counts a modal state that has another modal component in front, so a
    // repeated call does not enter it twice.
    if (! isCurrentlyModal (false))
        enterModalState (true, nullptr, false);
    setVisible (true);
}

void PravokSplashScreen::hideSplash()
{
    exitModalState (1);
    setVisible (false);
}
} // namespace ui

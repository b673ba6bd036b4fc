/*
 * Draws a message panel with an icon and one or two buttons, and runs its time on screen. The
 * constructor builds the children, showAlert arranges them for each use, and the buttons call
 * okClicked and cancelClicked, whose base versions end in hideAlert. showAlert leaves the text
 * alone, so the message is set separately through setMessage.
 */
#include "ui/overlays/PravokAlertComponent.h"

#include "ui/overlays/OverlayModal.h"
#include "ui/pictures/Pictures.h"

namespace ui
{
namespace
{
    constexpr int buttonWidth = 108, buttonHeight = 30, buttonY = 154;
    constexpr int iconY = 12;
} // namespace

PravokAlertComponent::PravokAlertComponent (const juce::String& name, int icon, int ok, int cancel)
    : juce::Component (name),
      backgroundImage (pictures::get (pictures::Picture::dialogPanel)),
      iconImage (pictures::get (pictures::iconPicture (icon))),
      iconKind (icon),
      okKind (ok),
      cancelKind (cancel)
{
    setSize (backgroundImage.getWidth(), backgroundImage.getHeight());

    messageLabel = std::make_unique<juce::Label> ("titleText_", juce::String());
    addAndMakeVisible (*messageLabel);
    messageLabel->setJustificationType (juce::Justification::centred);
    messageLabel->setColour (juce::Label::textColourId, juce::Colours::black);

    okButton = makeKickButton (*this, "OK", pictures::get (pictures::captionPicture (okKind)), [this] { okClicked(); });
    cancelButton = makeKickButton (*this, "CANCEL", pictures::get (pictures::captionPicture (cancelKind)),
                                   [this] { cancelClicked(); });
}

PravokAlertComponent::~PravokAlertComponent() = default;

void PravokAlertComponent::paint (juce::Graphics& g)
{
    g.drawImageAt (backgroundImage, 0, 0);
    // Centres the icon: on the 486-pixel panel a 50-pixel icon starts at 243 - 25 = 218.
    g.drawImageAt (iconImage, proportionOfWidth (0.5f) - iconImage.getWidth() / 2, iconY);
}

void PravokAlertComponent::setMessage (const juce::String& text)
{
    messageLabel->setText (text, juce::dontSendNotification);
}

void PravokAlertComponent::showAlert (int buttons, int icon)
{
    // Must come before beginShow: a refused count then leaves the owner's modal state untouched.
    if (buttons != 1 && buttons != 2)
        return;

    overlay::beginShow (*this, releasesOwnerModal);
    if (icon != iconKind)
    {
        iconKind = icon;
        iconImage = pictures::get (pictures::iconPicture (iconKind));
    }
    messageLabel->setBounds (6, 56, 472, 92);
    // Two buttons cover 129..237 and 248..356, a pair centred on the panel; the single one covers
    // 189..297, centred too.
    if (buttons == 2)
    {
        okButton->setBounds (129, buttonY, buttonWidth, buttonHeight);
        cancelButton->setBounds (248, buttonY, buttonWidth, buttonHeight);
        cancelButton->setVisible (true);
    }
    else
    {
        okButton->setBounds (189, buttonY, buttonWidth, buttonHeight);
        cancelButton->setVisible (false);
    }
    setVisible (true);
    repaint();
}

void PravokAlertComponent::hideAlert()
{
    // The flag has to be the same as at showAlert, or the owner's modal state is not handed back.
    overlay::hide (*this, releasesOwnerModal);
}
} // namespace ui

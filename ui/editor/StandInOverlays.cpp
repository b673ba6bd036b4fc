/*
 * Provides panels that lie over the editor: a message box, an about screen and a launcher for a
 * file browser. The message box and the about screen paint themselves with fixed pixel offsets.
 * The message box hides itself before it reports OK, while the browser runs asynchronously and
 * reports only a real choice. Callbacks are optional and are tested before each call.
 */
#include "ui/editor/StandInOverlays.h"

namespace ui::standin
{
AlertOverlay::AlertOverlay (const juce::String& name) : juce::Component (name)
{
    addAndMakeVisible (okButton);
    // Stays hidden until `showAlert` asks for two buttons.
    addChildComponent (cancelButton);
    okButton.onClick = [this] {
        // Hiding comes first so that `onOk` can show a follow-up alert; in the other order that
        // alert would be hidden at once.
        hideAlert();
        if (onOk)
            onOk();
    };
    cancelButton.onClick = [this] { hideAlert(); };
}

void AlertOverlay::showAlert (int buttons, int iconKind)
{
    numButtons = buttons;
    icon = iconKind;
    cancelButton.setVisible (buttons == 2);
    // The size need not have changed, so JUCE would not call this by itself, yet the layout
    // depends on the number of buttons.
    resized();
    setVisible (true);
    toFront (false);
}

// At a width of 400, two buttons cover 90..190 and 210..310, while a single one covers 150..250.
void AlertOverlay::resized()
{
    const int y = getHeight() - 40;
    if (numButtons == 2)
    {
        okButton.setBounds (getWidth() / 2 - 110, y, 100, 26);
        cancelButton.setBounds (getWidth() / 2 + 10, y, 100, 26);
    }
    else
        okButton.setBounds (getWidth() / 2 - 50, y, 100, 26);
}

void AlertOverlay::paint (juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xf0202020));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (juce::Colour (0xffffa726));
    g.drawRoundedRectangle (r.reduced (1.0f), 6.0f, 2.0f);

    const juce::Rectangle<float> iconArea (20.0f, 24.0f, 48.0f, 48.0f);
    if (icon == 4)
    {
        g.drawEllipse (iconArea, 3.0f);
        g.fillEllipse (iconArea.getX() + 13, iconArea.getY() + 14, 6, 6);
        g.fillEllipse (iconArea.getX() + 29, iconArea.getY() + 14, 6, 6);
        juce::Path mouth;
        // Angles run clockwise from the top, so -72 to +72 degrees traces the upper part of the
        // ellipse and the corners of the mouth point down.
        mouth.addCentredArc (iconArea.getCentreX(), iconArea.getY() + 40, 12, 8, 0,
                             -juce::MathConstants<float>::halfPi * 0.8f, juce::MathConstants<float>::halfPi * 0.8f, true);
        g.strokePath (mouth, juce::PathStrokeType (3.0f));
    }
    else
    {
        juce::Path sign;
        sign.addTriangle (iconArea.getCentreX(), iconArea.getY(), iconArea.getRight(), iconArea.getBottom(),
                          iconArea.getX(), iconArea.getBottom());
        g.strokePath (sign, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved));
        g.setFont (juce::Font (26.0f, juce::Font::bold));
        g.drawText ("!", iconArea.translated (0, 6), juce::Justification::centred);
    }
    g.setColour (juce::Colours::white);
    g.setFont (14.0f);
    // The icon ends at x = 68, which leaves a gap of 16 before the text; the bottom trim of 50
    // keeps it 10 above the buttons.
    g.drawFittedText (message, getLocalBounds().withTrimmedLeft (84).withTrimmedRight (16).withTrimmedTop (18).withTrimmedBottom (50),
                      juce::Justification::centredLeft, 8);
}

// The lines sit at fixed heights from the top, the last one ending at 360, so the component has to
// be at least that tall.
void AboutOverlay::paint (juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xf0181818));
    g.fillRoundedRectangle (r, 8.0f);
    g.setColour (juce::Colour (0xffffa726));
    g.drawRoundedRectangle (r.reduced (1.0f), 8.0f, 2.0f);
    g.setFont (juce::Font (34.0f, juce::Font::bold));
    g.drawText ("Brumvale Vistrel", getLocalBounds().withHeight (140).withY (60), juce::Justification::centred);
    g.setColour (juce::Colours::white);
    g.setFont (16.0f);
    g.drawText ("Guitar amplifier simulator", getLocalBounds().withHeight (30).withY (160), juce::Justification::centred);
    g.drawText ("Version " + versionText, getLocalBounds().withHeight (30).withY (200), juce::Justification::centred);
    g.setColour (juce::Colours::grey);
    g.setFont (13.0f);
    g.drawText ("Pravok", getLocalBounds().withHeight (30).withY (300), juce::Justification::centred);
    g.drawText ("Click to close", getLocalBounds().withHeight (30).withY (330), juce::Justification::centred);
}

BrowserOverlay::BrowserOverlay (const juce::String& name, const juce::String& title, const juce::File& initialFolder,
                                const juce::String& wildcard, bool saving)
    : juce::Component (name), titleText (title), pattern (wildcard), initial (initialFolder), saveMode (saving)
{
}

void BrowserOverlay::showBrowser()
{
    // The chooser is a member because it must stay alive while its window is open; a new one
    // replaces it on each call, with the folder set at that time. The last argument selects JUCE's
    // own browser instead of the system's.
    chooser = std::make_unique<juce::FileChooser> (titleText, initial, pattern, false);
    auto mode = saveMode ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                          : juce::FileBrowserComponent::openMode;
    mode |= juce::FileBrowserComponent::canSelectFiles;
    juce::Component::SafePointer<BrowserOverlay> safe (this);
    chooser->launchAsync (mode, [safe] (const juce::FileChooser& fc) {
        if (safe == nullptr)
            return;
        const auto chosen = fc.getResult();
        // Cancelling gives an empty file, which is dropped without a callback.
        if (chosen != juce::File() && safe->onChosen)
            safe->onChosen (chosen);
    });
}
} // namespace ui::standin

#pragma once

#include "ui/widgets/Pravok2StateKickButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ui
{
/** The in-editor message box: a 486 x 200 panel with an icon, the message and one (OK) or two
    (OK, CANCEL) buttons; modal while shown. Subclasses act on the buttons by overriding
    okClicked and cancelClicked. [message thread] */
class PravokAlertComponent : public juce::Component
{
public:
    /** The kinds select the pictures: iconKind 3 smile, 4 sad face, other warning; okKind and
        cancelKind the button captions (3 or 4 CANCEL, 5 SAVE, 7 IMPORT, 8 NEW FOLDER, 9 DOWNLOAD,
        10 OVERWRITE, other OK). */
    PravokAlertComponent (const juce::String& componentName, int iconKind, int okKind, int cancelKind);
    ~PravokAlertComponent() override;

    void paint (juce::Graphics& g) override;

    /** The message, without notification. */
    virtual void setMessage (const juce::String& text);
    /** buttons 1: OK only, centred; 2: OK and CANCEL; any other count does nothing. */
    virtual void showAlert (int buttons, int iconKind);
    virtual void hideAlert();
    virtual void okClicked() { hideAlert(); }
    virtual void cancelClicked() { hideAlert(); }
    virtual void setReleasesOwnerModal (bool shouldRelease) { releasesOwnerModal = shouldRelease; }

    juce::String getMessage() const { return messageLabel->getText(); }
    juce::Button& getOkButton() noexcept { return *okButton; }
    juce::Button& getCancelButton() noexcept { return *cancelButton; }
    int getIconKind() const noexcept { return iconKind; }

private:
    juce::Image backgroundImage, iconImage;
    bool releasesOwnerModal = false;
    int iconKind, okKind, cancelKind;
    std::unique_ptr<juce::Label> messageLabel;
    std::unique_ptr<Pravok2StateKickButton> okButton, cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PravokAlertComponent)
};
} // namespace ui

/*
 * Asks for a folder name and creates that folder where the file browser's list currently stands.
 * showDialog takes the modal state and starts a timer that enables OK while the field holds text;
 * createFolder then checks the name in stages, and either reports a problem in the nested alert or
 * refreshes the list and closes the prompt. The browser is not owned and has to outlive the
 * prompt's use of it.
 */
#include "ui/overlays/PravokNewFolderComponent.h"

#include "ui/overlays/OverlayModal.h"
#include "ui/pictures/Pictures.h"
#include "ui/settings/UserNames.h"

namespace ui
{
namespace
{
    constexpr int enablePollMs = 200;
}

PravokNewFolderComponent::PravokNewFolderComponent (const juce::String& name,
                                                    juce::FileBrowserComponent* browser, const juce::String& prompt)
    : juce::Component (name),
      backgroundImage (pictures::get (pictures::Picture::dialogPanel)),
      fileBrowser (browser)
{
    setSize (486, 200);

    promptLabel = std::make_unique<juce::Label> ("titleText_", prompt);
    addAndMakeVisible (*promptLabel);
    promptLabel->setJustificationType (juce::Justification::centred);
    promptLabel->setColour (juce::Label::textColourId, juce::Colours::black);
    promptLabel->setBounds (0, 20, 472, 60);

    nameEditor = std::make_unique<juce::TextEditor> ("textEditor_");
    addAndMakeVisible (*nameEditor);
    nameEditor->setBounds (20, 88, 446, 24);
    // The buttons do not exist yet here; the lambdas look them up through this when a key is
    // pressed. Using the buttons means that Return does nothing while OK is disabled.
    nameEditor->onReturnKey = [this] { okButton->triggerClick(); };
    nameEditor->onEscapeKey = [this] { cancelButton->triggerClick(); };

    okButton = makeKickButton (*this, "OK", pictures::get (pictures::Picture::captionOk), [this] { createFolder(); });
    okButton->setBounds (129, 154, 108, 30);
    cancelButton = makeKickButton (*this, "CANCEL", pictures::get (pictures::Picture::captionCancel), [this] { hideDialog(); });
    cancelButton->setBounds (248, 154, 108, 30);

    alert = std::make_unique<PravokAlertComponent> ("alertComponent_", 1, 1, 3);
    addChildComponent (*alert);
    alert->setBounds (0, 0, 486, 200);
    // The alert covers the whole prompt and takes over its modal state, which returns to the
    // prompt when the alert is hidden.
    alert->setReleasesOwnerModal (true);
    overlay::showCarets (*nameEditor, false);
}

PravokNewFolderComponent::~PravokNewFolderComponent()
{
    stopTimer();
}

void PravokNewFolderComponent::paint (juce::Graphics& g)
{
    g.drawImageAt (backgroundImage, 0, 0);
}

void PravokNewFolderComponent::showDialog()
{
    overlay::beginShow (*this, releasesOwnerModal);
    nameEditor->clear();
    setVisible (true);
    overlay::showCarets (*nameEditor, true);
    nameEditor->grabKeyboardFocus();
    timerCallback();
    startTimer (enablePollMs);
}

void PravokNewFolderComponent::hideDialog()
{
    overlay::hide (*this, releasesOwnerModal);
    stopTimer();
    overlay::showCarets (*nameEditor, false);
}

void PravokNewFolderComponent::timerCallback()
{
    const bool hasName = nameEditor->getText().isNotEmpty();
    okButton->setAlpha (hasName ? 1.0f : 0.5f);
    okButton->setEnabled (hasName);
}

void PravokNewFolderComponent::createFolder()
{
    const auto typed = nameEditor->getText().trim();
    if (fileBrowser == nullptr)
        return;
    // A separator would put the folder somewhere else: refused, not dropped like the characters
    // that are only awkward in file names.
    if (typed.containsAnyOf ("/\\"))
    {
        alert->setMessage (failedMessage);
        alert->showAlert (1, 1);
        return;
    }
    // Characters that are illegal in file names are removed: " ab:c " is trimmed to "ab:c" and
    // becomes "abc", while "?" becomes empty and leaves the prompt open without a message.
    const auto name = juce::File::createLegalFileName (typed);
    if (name.isEmpty())
        return;

    const auto parent = fileBrowser->getRoot();
    const auto folder = childForUserName (parent, name);
    // This test has to precede the creation, because createDirectory also reports success for a
    // folder that already exists. exists is true for a plain file of that name too.
    if (folder != juce::File() && folder.exists())
    {
        alert->setMessage (existsMessage);
        alert->showAlert (1, 1);
        return;
    }
    // An empty File stands for a refused name; testing it first keeps createDirectory from being
    // called on it.
    if (folder == juce::File() || ! folder.createDirectory().wasOk() || ! folder.isDirectory())
    {
        alert->setMessage (failedMessage);
        alert->showAlert (1, 1);
        return;
    }

    fileBrowser->refresh();
    hideDialog();
}
} // namespace ui

#pragma once

#include "ui/overlays/PravokAlertComponent.h"
#include "ui/widgets/Pravok2StateKickButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ui
{
/** The prompt for a new folder's name inside a file browser: the folder is made in the folder
    the browser's list shows, which is then refreshed. An existing name, a name that is refused
    (see isAcceptableUserName, and the shared path limit) or a failed creation is reported in the
    prompt's own alert, after which the prompt is modal again with the typed name. Modal while
    shown. [message thread] */
class PravokNewFolderComponent : public juce::Component, private juce::Timer
{
public:
    PravokNewFolderComponent (const juce::String& componentName, juce::FileBrowserComponent* browser,
                              const juce::String& prompt);
    ~PravokNewFolderComponent() override;

    void paint (juce::Graphics& g) override;

    void setReleasesOwnerModal (bool shouldRelease) { releasesOwnerModal = shouldRelease; }
    void showDialog();
    void hideDialog();
    /** The OK action (also Return in the name field). */
    void createFolder();

    juce::TextEditor& getNameEditor() noexcept { return *nameEditor; }
    juce::Button& getOkButton() noexcept { return *okButton; }
    juce::Button& getCancelButton() noexcept { return *cancelButton; }
    PravokAlertComponent& getAlert() noexcept { return *alert; }

    static constexpr const char* existsMessage = "The folder name already exist! Try different name.";
    static constexpr const char* failedMessage = "Couldn't create the folder! Try different name.";

private:
    void timerCallback() override;

    juce::Image backgroundImage;
    bool releasesOwnerModal = false;
    std::unique_ptr<juce::Label> promptLabel;
    std::unique_ptr<juce::TextEditor> nameEditor;
    std::unique_ptr<Pravok2StateKickButton> okButton, cancelButton;
    std::unique_ptr<PravokAlertComponent> alert;
    juce::FileBrowserComponent* fileBrowser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PravokNewFolderComponent)
};
} // namespace ui

#pragma once

#include "ui/overlays/PravokNewFolderComponent.h"
#include "ui/widgets/Pravok2StateKickButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace ui
{
/** A file or folder chooser drawn on the 640 x 480 browser panel around JUCE's
    FileBrowserComponent, with OK and CANCEL (and in save mode New Folder) buttons; modal while
    shown. The impulse-response and preset browsers derive from it. [message thread] */
class PravokFileBrowser : public juce::Component, public juce::FileBrowserListener, protected juce::Timer
{
public:
    /** Modes: 1 open a file, 2 open files, 3 open files and folders, 4 open a folder, 5 save a
        file (with New Folder and the framework's overwrite warning). Other modes build nothing.
        The title is not drawn: titleKind selects the title picture (1 SAVE AS, 2 LOAD, 3 IMPORT). */
    PravokFileBrowser (const juce::String& componentName, const juce::String& title, const juce::File& initialFileOrFolder,
                       const juce::String& wildcard, int mode, int titleKind, int okKind, int cancelKind, int newFolderKind);
    ~PravokFileBrowser() override;

    void paint (juce::Graphics& g) override;

    virtual void showBrowser();
    virtual void hideBrowser();
    virtual void okClicked() { hideBrowser(); }
    virtual void cancelClicked() { hideBrowser(); }
    /** Shows the new-folder prompt while the list shows an existing folder. */
    virtual void newFolderClicked();
    virtual void setReleasesOwnerModal (bool shouldRelease) { releasesOwnerModal = shouldRelease; }

    // juce::FileBrowserListener
    void selectionChanged() override {}
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    /** A double-click on a list entry acts as OK. */
    void fileDoubleClicked (const juce::File&) override;
    void browserRootChanged (const juce::File&) override {}

    /** The framework's list; null for a mode outside 1..5. */
    juce::FileBrowserComponent* getFileBrowser() noexcept { return fileBrowser.get(); }
    juce::Button* getOkButton() noexcept { return okButton.get(); }
    juce::Button* getCancelButton() noexcept { return cancelButton.get(); }
    juce::Button* getNewFolderButton() noexcept { return newFolderButton.get(); }
    PravokNewFolderComponent* getNewFolderPrompt() noexcept { return newFolderPrompt.get(); }
    int getMode() const noexcept { return mode; }

    /** The FileBrowserComponent flags of a mode; 0 outside 1..5. */
    static int flagsForMode (int mode) noexcept;

    static constexpr const char* newFolderPromptText = "Please enter the name of the new folder:";

protected:
    /** OK enabling, every 200 ms while shown: mode 1 while the selection is an existing file,
        mode 5 while the framework judges the name valid for saving. */
    void timerCallback() override;
    void setOkEnabled (bool enabled);
    /** Sets the children's bounds (a browser 610 pixels wide shows all of them). */
    void layoutChildren();

private:
    void buildBrowser (int chooserFlags);

    juce::String wildcard;
    juce::File initialFile;
    int mode;
    int titleKind, okKind, cancelKind, newFolderKind;
    bool releasesOwnerModal = false;
    juce::Image backgroundImage, titleImage;
    std::unique_ptr<juce::WildcardFileFilter> fileFilter; // declared first: outlives fileBrowser
    std::unique_ptr<Pravok2StateKickButton> okButton, cancelButton, newFolderButton;
    std::unique_ptr<juce::FileBrowserComponent> fileBrowser;
    std::unique_ptr<PravokNewFolderComponent> newFolderPrompt;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PravokFileBrowser)
};
} // namespace ui

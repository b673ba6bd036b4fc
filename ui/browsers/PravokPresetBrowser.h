#pragma once

#include "ui/browsers/PravokOverwriteComponent2.h"
#include "ui/overlays/PravokFileBrowser.h"

namespace ui
{
/** The save-as browser (mode 5, "*.pvsp"): saves the current setting as a preset file inside
    the preset menu's root folder, asking before an existing file is replaced. OK and New Folder
    are enabled only while the browser is inside the root; a name is refused as the new-folder
    prompt refuses one. A failed write is reported in the browser's alert and the browser stays
    open. [message thread] */
class PravokPresetBrowser : public PravokFileBrowser
{
public:
    PravokPresetBrowser (const juce::String& componentName, const juce::String& title, const juce::File& initialFileOrFolder,
                         const juce::String& wildcard, int mode, int titleKind, int okKind, int cancelKind, int newFolderKind,
                         processor::BrumvaleVistrelAudioProcessor* processor, PravokPresetMenu* presetMenu);
    ~PravokPresetBrowser() override;

    void okClicked() override;

    /** The file a save would write: the selection with ".pvsp" appended unless it ends in exactly
        ".pvsp"; a non-existent File when there is no acceptable name inside the root. */
    juce::File fileToSave();
    void savePresetFromBrowser();

    /** Told when the typed name is one the user may not give (a separator in it, a hidden name). */
    static constexpr const char* refusedNameMessage = "Couldn't save the preset! Try different name.";

    PravokOverwriteComponent2& getOverwriteQuestion() noexcept { return *overwriteQuestion; }
    PravokAlertComponent& getAlert() noexcept { return *alert; }

protected:
    void timerCallback() override;

private:
    juce::File presetRoot() const;
    /** A name was typed inside the root, but the name rule refuses it. */
    bool typedNameIsRefused();

    PravokPresetMenu* presetMenu;
    processor::BrumvaleVistrelAudioProcessor* processor;
    std::unique_ptr<PravokOverwriteComponent2> overwriteQuestion;
    std::unique_ptr<PravokAlertComponent> alert;
};
} // namespace ui

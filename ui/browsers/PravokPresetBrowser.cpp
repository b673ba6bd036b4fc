/*
 * Turns the selection in the file list into a preset file below the preset menu's root and writes
 * it in mode 5. The timer keeps OK and New Folder in step with the folder on show, and pressing OK
 * runs the name checks again before anything is written. A new file is saved and the browser
 * closes; an existing one is handed to the overwrite question; a refused name or a failed write is
 * reported in the alert with the browser still open.
 */
#include "ui/browsers/PravokPresetBrowser.h"

#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "ui/menus/PravokPresetMenu.h"
#include "ui/settings/UserNames.h"

namespace ui
{
namespace
{
    constexpr const char* presetExtension = ".pvsp";

    // An unset root contains nothing. Without that test, two unset files would compare equal and
    // count as inside.
    bool isInsideOrAt (const juce::File& file, const juce::File& root)
    {
        return root != juce::File() && (file == root || file.isAChildOf (root));
    }
} // namespace

PravokPresetBrowser::PravokPresetBrowser (const juce::String& name, const juce::String& title,
                                          const juce::File& initialFileOrFolder, const juce::String& pattern, int browserMode,
                                          int titlePicture, int okPicture, int cancelPicture, int newFolderPicture,
                                          processor::BrumvaleVistrelAudioProcessor* p, PravokPresetMenu* menu)
    : PravokFileBrowser (name, title, initialFileOrFolder, pattern, browserMode, titlePicture, okPicture, cancelPicture, newFolderPicture),
      presetMenu (menu),
      processor (p)
{
    overwriteQuestion = std::make_unique<PravokOverwriteComponent2> ("overwriteComponent_", processor, presetMenu);
    addChildComponent (*overwriteQuestion);
    overwriteQuestion->setReleasesOwnerModal (true);

    alert = std::make_unique<PravokAlertComponent> ("alert_", 1, 1, 3);
    addChildComponent (*alert);
    alert->setBounds (62, 130, 486, 200);
}

PravokPresetBrowser::~PravokPresetBrowser() = default;

juce::File PravokPresetBrowser::presetRoot() const
{
    return presetMenu != nullptr ? presetMenu->getRootFolder() : juce::File();
}

juce::File PravokPresetBrowser::fileToSave()
{
    auto* list = getFileBrowser();
    if (list == nullptr || presetMenu == nullptr)
        return {};

    const auto selected = list->getSelectedFile (0);
    if (selected == list->getRoot() || ! selected.isAChildOf (presetRoot()))
        return {};
    // A separator in the typed name makes the selection a file of another folder: refused.
    if (selected.getParentDirectory() != list->getRoot())
        return {};

    // The name as typed must be a name the user may give, in the folder the list shows.
    const auto named = childForUserName (selected.getParentDirectory(), selected.getFileName());
    if (named == juce::File() || ! isInsideOrAt (named.getParentDirectory(), presetRoot()))
        return {};

    // The extension test is case-sensitive: "Lead" becomes "Lead.pvsp", "Lead.wav" becomes
    // "Lead.wav.pvsp", and "Lead.PVSP" becomes "Lead.PVSP.pvsp".
    const auto file = named.getFileName().endsWith (presetExtension) ? named
                                                                     : named.getSiblingFile (named.getFileName() + presetExtension);
    // The limit is tested on the final path, so the appended extension counts towards it.
    return isPathWithinLimit (file) ? file : juce::File();
}

bool PravokPresetBrowser::typedNameIsRefused()
{
    auto* list = getFileBrowser();
    if (list == nullptr)
        return false;
    const auto selected = list->getSelectedFile (0);
    if (selected == list->getRoot() || ! selected.isAChildOf (presetRoot()))
        return false; // nothing typed, or outside the root: OK stays disabled
    return selected.getParentDirectory() != list->getRoot() || ! isAcceptableUserName (selected.getFileName());
}

void PravokPresetBrowser::timerCallback()
{
    auto* list = getFileBrowser();
    if (getMode() != 5 || list == nullptr)
        return;

    const bool inside = isInsideOrAt (list->getRoot(), presetRoot());
    // A refused name leaves OK enabled so that pressing it reaches the message in
    // savePresetFromBrowser(). A path over the length limit is not a refused name, so there the
    // button is disabled.
    setOkEnabled (inside && list->currentFileIsValid() && (fileToSave() != juce::File() || typedNameIsRefused()));
    if (auto* newFolder = getNewFolderButton())
    {
        newFolder->setAlpha (inside ? 1.0f : 0.5f);
        newFolder->setEnabled (inside);
    }
}

void PravokPresetBrowser::okClicked()
{
    if (getMode() != 5)
        return;
    savePresetFromBrowser();
    if (processor != nullptr)
        processor->updateHostDisplay();
}

void PravokPresetBrowser::savePresetFromBrowser()
{
    if (presetMenu == nullptr || processor == nullptr)
        return;
    // This test has to come before fileToSave(), which returns the same empty File for a refused
    // name as for no selection; the user would then get no message.
    if (typedNameIsRefused())
    {
        alert->setMessage (refusedNameMessage);
        alert->showAlert (1, 1);
        return;
    }
    const auto file = fileToSave();
    if (file == juce::File())
        return;

    // Nothing is written on this path; the overwrite question takes over the save, and the browser
    // stays open behind it.
    if (file.existsAsFile())
    {
        overwriteQuestion->setBounds (62, 130, 486, 200);
        overwriteQuestion->askAbout (file, presetRoot());
        return;
    }

    if (! presetMenu->savePreset (processor, file))
    {
        alert->setMessage (PravokPresetMenu::saveFailedMessage (file));
        alert->showAlert (1, 4);
        return;
    }
    // Recorded only after a successful write, so a failed one leaves the processor's preset path
    // as it was. The path is read back from the menu rather than taken from the local variable.
    processor->setCurrentPresetPath (presetMenu->getCurrentFile());
    if (auto* list = getFileBrowser())
        list->refresh();
    hideBrowser();
}
} // namespace ui

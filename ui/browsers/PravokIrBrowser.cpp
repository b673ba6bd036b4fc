/*
 * Turns a choice in the file browser into the processor's current impulse response. showBrowser
 * picks the start folder, and okClicked puts the selection through its checks before it stores
 * anything. The processor gets the new path first and the change flags afterwards, so code that
 * acts on a flag finds the path already in place.
 */
#include "ui/browsers/PravokIrBrowser.h"

#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "ui/menus/PravokIrMenu.h"
#include "ui/settings/UserNames.h"

namespace ui
{
PravokIrBrowser::PravokIrBrowser (const juce::String& name, const juce::String& title,
                                  const juce::File& initialFileOrFolder, const juce::String& pattern, int browserMode,
                                  int titlePicture, int okPicture, int cancelPicture, int newFolderPicture,
                                  processor::BrumvaleVistrelAudioProcessor* p, PravokIrMenu* menu)
    : PravokFileBrowser (name, title, initialFileOrFolder, pattern, browserMode, titlePicture, okPicture, cancelPicture, newFolderPicture),
      irMenu (menu),
      processor (p),
      documentsFolder (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory))
{
    alert = std::make_unique<PravokAlertComponent> ("alert_", 1, 1, 3);
    addChildComponent (*alert);
    // The alert is a hidden child until showAlert; its bounds are fixed here once and serve both
    // messages.
    alert->setBounds (62, 130, 486, 200);
    alert->setMessage (unrecognisedMessage);
    layoutChildren();
}

PravokIrBrowser::~PravokIrBrowser() = default;

// Only checks the file and changes nothing in the processor. The length test comes first, so an
// overlong path never reaches the reader.
bool PravokIrBrowser::tryLoadIr (const juce::String& path)
{
    return isPathWithinLimit (juce::File::createFileWithoutCheckingPath (path)) && wavReader.validate (path.toRawUTF8());
}

void PravokIrBrowser::showBrowser()
{
    if (irMenu == nullptr || processor == nullptr)
        return;

    const auto path = processor->getCurrentIrPath();
    // juce::File needs an absolute path. An empty or relative one becomes an empty File, which
    // does not exist, and so leads to the documents folder.
    const auto loaded = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    const auto start = loaded.existsAsFile() ? loaded.getParentDirectory() : documentsFolder;
    if (auto* list = getFileBrowser())
        list->setRoot (start);
    PravokFileBrowser::showBrowser();
}

void PravokIrBrowser::okClicked()
{
    auto* list = getFileBrowser();
    if (getMode() != 1 || irMenu == nullptr || processor == nullptr || list == nullptr)
        return;

    const auto file = list->getSelectedFile (0);
    const auto path = file.getFullPathName();
    if (! isPathWithinLimit (file))
    {
        alert->setMessage (tooLongMessage);
        alert->showAlert (1, 1);
        return;
    }
    // A folder, a missing file or another extension is passed over without a message, and the
    // browser stays open.
    if (! file.existsAsFile() || ! file.getFileName().endsWithIgnoreCase (".wav"))
        return;

    if (! tryLoadIr (path))
    {
        alert->setMessage (unrecognisedMessage);
        alert->showAlert (1, 1);
        return;
    }

    processor->setCurrentIrPath (path);
    irMenu->setIrFile (path);
    // The mark belongs to the caller and must stay alive until a choice succeeds. It is set before
    // the flags are raised and dropped afterwards, so it works once.
    if (skipUpdateMark != nullptr)
        *skipUpdateMark = true;
    processor->widgetsNeedRefresh.store (true);
    processor->irChanged.store (true);
    skipUpdateMark = nullptr;
    hideBrowser();
}
} // namespace ui

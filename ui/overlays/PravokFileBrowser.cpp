/*
 * Wraps JUCE's file browser in a modal panel whose mode decides what can be chosen and which
 * children exist. The constructor turns the mode into chooser flags and builds the children once;
 * showBrowser then takes the modal state, refreshes the list and starts a timer that keeps the OK
 * button in line with the selection, and hideBrowser undoes this. In save mode a nested prompt
 * works on the same list and borrows the modal state while it is open.
 */
#include "ui/overlays/PravokFileBrowser.h"

#include "ui/overlays/OverlayModal.h"
#include "ui/pictures/Pictures.h"

namespace ui
{
namespace
{
    constexpr int enablePollMs = 200;
    using Flags = juce::FileBrowserComponent::FileChooserFlags;
} // namespace

int PravokFileBrowser::flagsForMode (int m) noexcept
{
    switch (m)
    {
        case 1: return Flags::openMode | Flags::canSelectFiles;
        case 2: return Flags::openMode | Flags::canSelectFiles | Flags::canSelectMultipleItems;
        case 3: return Flags::openMode | Flags::canSelectFiles | Flags::canSelectDirectories | Flags::canSelectMultipleItems;
        case 4: return Flags::openMode | Flags::canSelectDirectories;
        case 5: return Flags::saveMode | Flags::canSelectFiles | Flags::warnAboutOverwriting;
        default: return 0;
    }
}

PravokFileBrowser::PravokFileBrowser (const juce::String& name, const juce::String&, const juce::File& initialFileOrFolder,
                                      const juce::String& pattern, int browserMode, int title, int ok, int cancel, int newFolder)
    : juce::Component (name),
      wildcard (pattern.isEmpty() ? juce::String ("*") : pattern),
      initialFile (initialFileOrFolder),
      mode (browserMode),
      titleKind (title),
      okKind (ok),
      cancelKind (cancel),
      newFolderKind (newFolder)
{
    // With flags of 0 nothing is built and the child pointers stay null, which is why the other
    // methods test fileBrowser or the button before using them.
    if (const int chooserFlags = flagsForMode (mode); chooserFlags != 0)
        buildBrowser (chooserFlags);
}

PravokFileBrowser::~PravokFileBrowser()
{
    stopTimer();
    if (fileBrowser != nullptr)
        fileBrowser->removeListener (this);
}

void PravokFileBrowser::buildBrowser (int chooserFlags)
{
    // The filter matches case-insensitively, so "*.wav" lists the "*.WAV" files of a Windows disk.
    fileFilter = std::make_unique<juce::WildcardFileFilter> ((chooserFlags & Flags::canSelectFiles) != 0 ? wildcard : juce::String(),
                                                             (chooserFlags & Flags::canSelectDirectories) != 0 ? "*" : "", "");
    backgroundImage = pictures::get (pictures::Picture::browserPanel);
    setSize (backgroundImage.getWidth(), backgroundImage.getHeight());
    if (const auto title = pictures::titlePicture (titleKind); title != pictures::Picture::count)
        titleImage = pictures::get (title);

    // The browser keeps a plain pointer to the filter, so the filter has to exist before this line
    // and be destroyed after the browser.
    fileBrowser = std::make_unique<juce::FileBrowserComponent> (chooserFlags, initialFile, fileFilter.get(), nullptr);
    addAndMakeVisible (*fileBrowser);
    fileBrowser->setColour (juce::Label::textColourId, juce::Colours::black);
    fileBrowser->addListener (this);

    okButton = makeKickButton (*this, "OK", pictures::get (pictures::captionPicture (okKind)), [this] { okClicked(); });
    cancelButton = makeKickButton (*this, "CANCEL", pictures::get (pictures::captionPicture (cancelKind)),
                                   [this] { cancelClicked(); });

    if (mode == 5)
    {
        newFolderButton = makeKickButton (*this, "New Folder", pictures::get (pictures::captionPicture (newFolderKind)),
                                          [this] { newFolderClicked(); });
        // The prompt stores the browser's raw pointer, so it is made after the browser; being
        // declared last among the members, it is also destroyed first.
        newFolderPrompt = std::make_unique<PravokNewFolderComponent> ("newFolderComponent_", fileBrowser.get(), newFolderPromptText);
        addChildComponent (*newFolderPrompt);
        newFolderPrompt->setReleasesOwnerModal (true);
    }
    layoutChildren();
    // The panel starts hidden, so its text boxes lose their carets until showBrowser gives them
    // back.
    overlay::showCarets (*this, false);
}

void PravokFileBrowser::layoutChildren()
{
    if (fileBrowser == nullptr)
        return;
    fileBrowser->setBounds (0, 50, 610, 375);
    okButton->setBounds (375, 435, 108, 30);
    cancelButton->setBounds (494, 435, 108, 30);
    if (newFolderButton != nullptr)
        newFolderButton->setBounds (37, 435, 108, 30);
}

void PravokFileBrowser::paint (juce::Graphics& g)
{
    g.drawImageAt (backgroundImage, 0, 0);
    // Centres the title by its own width: a 100-pixel picture on a 640-pixel panel starts at 320 -
    // 50 = 270.
    if (titleImage.isValid())
        g.drawImageAt (titleImage, proportionOfWidth (0.5f) - titleImage.getWidth() / 2, 12);
    g.setColour (juce::Colours::grey);
    g.drawRect (getLocalBounds(), 1);
}

void PravokFileBrowser::showBrowser()
{
    overlay::beginShow (*this, releasesOwnerModal);
    if (fileBrowser != nullptr)
    {
        // The list is read again because files may have changed while the panel was hidden, and a
        // name left from the last use is cleared.
        fileBrowser->refresh();
        fileBrowser->setFileName ({});
    }
    // Centred across the 610-pixel list: 62 + 486 + 62 = 610.
    if (newFolderPrompt != nullptr)
        newFolderPrompt->setBounds (62, 130, 486, 200);
    // Has to come before the focus search below, because isShowing is false for children of a
    // hidden component and the name box would be skipped.
    setVisible (true);
    if (fileBrowser != nullptr)
        overlay::showCarets (*fileBrowser, true);

    // The file-name box is the browser's own text editor child.
    if (fileBrowser != nullptr)
        for (auto* child : fileBrowser->getChildren())
            if (auto* box = dynamic_cast<juce::TextEditor*> (child); box != nullptr && box->isShowing())
                box->grabKeyboardFocus();

    // Called once directly so that OK has the right state at once instead of after the first 200
    // ms.
    timerCallback();
    startTimer (enablePollMs);
}

void PravokFileBrowser::hideBrowser()
{
    overlay::hide (*this, releasesOwnerModal);
    stopTimer();
    if (fileBrowser != nullptr)
        overlay::showCarets (*fileBrowser, false);
}

void PravokFileBrowser::newFolderClicked()
{
    if (newFolderPrompt != nullptr && fileBrowser != nullptr && fileBrowser->getRoot().isDirectory())
        newFolderPrompt->showDialog();
}

void PravokFileBrowser::fileDoubleClicked (const juce::File&)
{
    // Goes through the button rather than calling okClicked, so a disabled OK also blocks the
    // double-click. triggerClick posts the click, which lets the list finish handling its mouse
    // event before the panel is hidden.
    if (okButton != nullptr)
        okButton->triggerClick();
}

void PravokFileBrowser::setOkEnabled (bool enabled)
{
    okButton->setAlpha (enabled ? 1.0f : 0.5f);
    okButton->setEnabled (enabled);
}

void PravokFileBrowser::timerCallback()
{
    if (fileBrowser == nullptr)
        return;
    // Modes 2, 3 and 4 match neither branch, so their OK button is left as it is. In mode 1
    // existsAsFile also turns down a selected folder.
    if (mode == 5)
        setOkEnabled (fileBrowser->currentFileIsValid());
    else if (mode == 1)
        setOkEnabled (fileBrowser->getSelectedFile (0).existsAsFile());
}
} // namespace ui

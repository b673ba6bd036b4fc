/*
 * Lists the files beside the current impulse response by moving the base menu's root to that
 * file's own folder. setIrFile sets the root and the bare file name, rebuilds the lists, then
 * chooses text and colour from whether the file was found. getSelectedIrPath joins the same two
 * values again.
 */
#include "ui/menus/PravokIrMenu.h"

namespace ui
{
namespace
{
    constexpr float placeholderAlpha = 0.3f;
}

PravokIrMenu::PravokIrMenu (const juce::String& name) : PravokOptionMenuTree (name)
{
    // Replaces the base class's documents folder, so nothing is listed before a path is set.
    setSearchSubfolders (false);
    rootFolder = juce::File();
    currentFile.clear();
}

void PravokIrMenu::setIrFile (const juce::String& path)
{
    if (path.isEmpty())
    {
        rootFolder = juce::File();
        currentFile.clear();
        isCurrentInList(); // empties the lists
        setText (placeholderText, juce::dontSendNotification);
        setColour (juce::Label::textColourId,
                   getLookAndFeel().findColour (juce::ComboBox::textColourId).withAlpha (placeholderAlpha));
        return;
    }

    if (! juce::File::isAbsolutePath (path))
    {
        rootFolder = juce::File();
        currentFile.clear();
        isCurrentInList();
        setText (juce::File::createFileWithoutCheckingPath (path).getFileNameWithoutExtension(),
                 juce::dontSendNotification);
        setColour (juce::Label::textColourId, juce::Colours::darkgrey);
        return;
    }

    const juce::File file (path);
    rootFolder = file.getParentDirectory();
    currentFile = file.getFileName();
    // The rebuild reads rootFolder and currentFile, so both must be set before it.
    const bool listed = isCurrentInList();
    // Item IDs start at 1 but getItemName takes an index from 0: ID 3 is index 2.
    setText (listed ? getItemName (getSelectedItemId() - 1) : file.getFileNameWithoutExtension(),
             juce::dontSendNotification);
    setColour (juce::Label::textColourId, listed ? juce::Colours::white : juce::Colours::darkgrey);
}

juce::String PravokIrMenu::getSelectedIrPath() const
{
    if (rootFolder == juce::File() || currentFile.isEmpty())
        return {};
    return rootFolder.getChildFile (currentFile).getFullPathName();
}
} // namespace ui

/*
 * Turns a folder on disk into a pop-up menu and keeps a label in step with the chosen file. A scan
 * fills `items` and the menu together, so a menu ID is also a position in that list, and stepping
 * and picking both go through `selectItem`. The current file is kept as a path relative to the
 * root folder, so the root must be set before the file. The preset label adds a modified mark, and
 * the impulse-response label takes its root from the loaded file.
 */
#include "ui/editor/StandInMenus.h"

#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "processor/StoredPath.h"

namespace ui::standin
{
namespace
{
constexpr int maxFolderDepth = 16; // guards against symbolic-link cycles

// Lists one level only; `addFolder` does the descending. The natural sort puts "Amp 2" before "Amp
// 10" and gives item IDs an order that does not depend on the file system.
juce::Array<juce::File> sortedChildren (const juce::File& folder, int type, const juce::String& pattern)
{
    auto found = folder.findChildFiles (type | juce::File::ignoreHiddenFiles, false, pattern);
    struct ByName
    {
        static int compareElements (const juce::File& a, const juce::File& b)
        {
            return a.getFileName().compareNatural (b.getFileName());
        }
    } byName;
    found.sort (byName);
    return found;
}

// Ignores case, so "*.wav" also accepts "ROOM.WAV".
bool matches (const juce::File& f, const juce::String& pattern)
{
    return f.getFileName().matchesWildcard (pattern, true);
}
} // namespace

FileMenuLabel::FileMenuLabel (const juce::String& name, bool searchSubfolders)
    : juce::Label (name, {}), subfolders (searchSubfolders)
{
    setJustificationType (juce::Justification::centred);
    setColour (juce::Label::textColourId, juce::Colours::white);
    // A click has to open the menu, not the label's text editor.
    setEditable (false, false, false);
}

// Closes every open JUCE pop-up menu, not just this label's, so that none stays open on behalf of
// a deleted label.
FileMenuLabel::~FileMenuLabel()
{
    juce::PopupMenu::dismissAllActiveMenus();
}

// Adds subfolders first, then files. IDs run on through all the submenus because each one is the
// size of `items` just after the file was added: the third file found gets ID 3 wherever it lies.
// A folder at depth 16 still lists its files but is not descended into.
void FileMenuLabel::addFolder (juce::PopupMenu& menu, const juce::File& folder, int depth)
{
    if (subfolders && depth < maxFolderDepth)
        for (const auto& sub : sortedChildren (folder, juce::File::findDirectories, "*"))
        {
            if (sub.isSymbolicLink())
                continue;
            juce::PopupMenu subMenu;
            addFolder (subMenu, sub, depth + 1);
            // A folder without a matching file at any scanned level gets no entry.
            if (subMenu.getNumItems() > 0)
                menu.addSubMenu (sub.getFileName(), subMenu);
        }
    for (const auto& f : sortedChildren (folder, juce::File::findFiles, "*"))
        if (matches (f, wildcard))
        {
            items.add (f);
            menu.addItem (items.size(), f.getFileNameWithoutExtension(), true, items.size() == selectedItemId);
        }
}

// Runs the same scan as the menu but throws the menu away; only `items` is wanted. `indexOf` gives
// -1 for a file that is not listed, which becomes ID 0, while index 2 becomes ID 3.
bool FileMenuLabel::rebuild()
{
    items.clear();
    juce::PopupMenu scratch;
    const auto current = processor::resolveStoredPath (rootFolder, currentFile);
    selectedItemId = 0;
    if (rootFolder.isDirectory())
        addFolder (scratch, rootFolder, 0);
    selectedItemId = currentFile.isEmpty() ? 0 : items.indexOf (current) + 1;
    return selectedItemId > 0;
}

void FileMenuLabel::showSelection (bool listed, bool notify)
{
    const auto file = processor::resolveStoredPath (rootFolder, currentFile);
    setText (currentFile.isEmpty() ? juce::String() : file.getFileNameWithoutExtension(),
             notify ? juce::sendNotification : juce::dontSendNotification);
    // Grey marks a current file that the scan did not find.
    setColour (juce::Label::textColourId, listed || currentFile.isEmpty() ? juce::Colours::white : juce::Colours::darkgrey);
}

void FileMenuLabel::setCurrentFile (const juce::String& relativePath)
{
    currentFile = relativePath.replaceCharacter ('\\', '/');
    showSelection (rebuild(), false);
}

// An ID outside 1..n is ignored, which also covers stepping through an empty list.
void FileMenuLabel::selectItem (int id, bool notify)
{
    if (id < 1 || id > items.size())
        return;
    selectedItemId = id;
    currentFile = processor::makeStoredPath (rootFolder, items[id - 1]);
    if (notify)
        setText ({}, juce::dontSendNotification); // picking the shown file again still notifies
    showSelection (true, notify);
}

// With 5 items, ID 5 wraps to 1, and ID 0 (nothing selected) also goes to 1. The folder is read
// again only when the list is empty.
void FileMenuLabel::selectNext()
{
    if (items.isEmpty())
        rebuild();
    selectItem (selectedItemId < items.size() ? selectedItemId + 1 : 1, false);
}

void FileMenuLabel::selectPrevious()
{
    if (items.isEmpty())
        rebuild();
    // With 5 items, IDs 1 and 0 both give 6 - 1 = 5; with none the result is 0, which `selectItem`
    // ignores.
    selectItem ((selectedItemId <= 1 ? items.size() + 1 : selectedItemId) - 1, false);
}

// Scans the disk on each click, so files added or removed since the last scan show up.
void FileMenuLabel::mouseDown (const juce::MouseEvent&)
{
    items.clear();
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    const auto current = processor::resolveStoredPath (rootFolder, currentFile);
    if (rootFolder.isDirectory())
        addFolder (menu, rootFolder, 0);
    selectedItemId = currentFile.isEmpty() ? 0 : items.indexOf (current) + 1;
    if (items.isEmpty())
        return;
    // The menu outlives this call, so the label may be gone when the result arrives. Result 0
    // means the menu was closed without a choice.
    juce::Component::SafePointer<FileMenuLabel> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [safe] (int result) {
        if (safe != nullptr && result > 0)
            safe->selectItem (result, true);
    });
}

//==================================================================================================
void PresetMenuLabel::showSelection (bool listed, bool notify)
{
    const auto file = processor::resolveStoredPath (rootFolder, currentFile);
    // A preset that the scan did not find counts as modified; an empty path does not.
    presetModified = ! listed && currentFile.isNotEmpty();
    const auto name = currentFile.isEmpty() ? juce::String() : file.getFileNameWithoutExtension();
    setText (presetModified ? name + "*" : name, notify ? juce::sendNotification : juce::dontSendNotification);
}

void PresetMenuLabel::markModified()
{
    // Without this return a second call would append another star.
    if (presetModified)
        return;
    setText (getText() + "*", juce::dontSendNotification);
    presetModified = true;
}

void PresetMenuLabel::checkModified (processor::BrumvaleVistrelAudioProcessor& processor)
{
    const auto file = processor::resolveStoredPath (rootFolder, currentFile);
    std::unique_ptr<juce::XmlElement> xml;
    if (file.existsAsFile())
        xml = juce::parseXML (file);
    // A missing or unreadable file counts as modified, and the null test has to come first so that
    // no null XML is passed on.
    const bool modified = xml == nullptr || processor::isPatchModified (xml.get(), processor.getState());
    const auto name = currentFile.isEmpty() ? juce::String() : file.getFileNameWithoutExtension();
    presetModified = modified && currentFile.isNotEmpty();
    setText (presetModified ? name + "*" : name, juce::dontSendNotification);
}

// Leaves the label alone: the current file, the text and the mark keep their values, so the caller
// must update them separately.
int PresetMenuLabel::loadPreset (processor::BrumvaleVistrelAudioProcessor& processor, const juce::String& path)
{
    const auto file = processor::resolveStoredPath (rootFolder, path);
    if (! file.existsAsFile())
        return 0;
    const auto xml = juce::parseXML (file);
    if (xml == nullptr)
        return 0;
    return processor.loadPreset (*xml);
}

//==================================================================================================
IrMenuLabel::IrMenuLabel (const juce::String& name) : FileMenuLabel (name, false)
{
    setIrFile ({});
}

void IrMenuLabel::setIrFile (const juce::String& path)
{
    if (path.isEmpty())
    {
        // Without a root folder the scan is skipped, so a click on the placeholder opens no menu.
        rootFolder = juce::File();
        currentFile = {};
        items.clear();
        selectedItemId = 0;
        setText (placeholder, juce::dontSendNotification);
        setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (0.3f));
        return;
    }
    const juce::File file (path);
    // The parent folder becomes the root, so the bare file name is a complete relative path and
    // the menu offers the file's neighbours.
    rootFolder = file.getParentDirectory();
    currentFile = file.getFileName();
    showSelection (rebuild(), false);
}

juce::String IrMenuLabel::getSelectedIrPath() const
{
    if (currentFile.isEmpty() || rootFolder == juce::File())
        return {};
    return rootFolder.getChildFile (currentFile).getFullPathName();
}
} // namespace ui::standin

/*
 * A label that shows the current file of a folder tree and offers the tree as a pop-up menu.
 * `isCurrentInList` rescans the disk and refills both `tree` and `itemFiles`; the menu is drawn
 * from the first and item IDs are looked up in the second, so the two must be walked in the same
 * order. A menu pick goes through `pickFile`, which rescans and may notify listeners. Stepping
 * goes through `selectItem`, which uses the last scan and notifies nobody.
 */
#include "ui/menus/PravokOptionMenuTree.h"

#include "processor/StoredPath.h"

#include <memory>

namespace ui
{
namespace
{
    constexpr int menuItemHeight = 20;

    /** The label text for a path that is not listed: its last component without extension. */
    juce::String nameOfPath (const juce::String& path)
    {
        // Both separators are accepted, so a path written on another platform still shortens to
        // its last component.
        const auto last = path.replaceCharacter ('\\', '/').fromLastOccurrenceOf ("/", false, false);
        // A dot at position 0 is part of the name, not the start of an extension: "Sub/Take.2.wav"
        // gives "Take.2", but ".wav" stays ".wav".
        const int dot = last.lastIndexOfChar ('.');
        return dot > 0 ? last.substring (0, dot) : last;
    }
} // namespace

PravokOptionMenuTree::PravokOptionMenuTree (const juce::String& name)
    : juce::Label (name, {}),
      rootFolder (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory))
{
    setJustificationType (juce::Justification::centred);
    setColour (juce::Label::textColourId, juce::Colours::white);
    // With text editing off, a click serves only to open the menu.
    setEditable (false, false, false);
}

// An open pop-up does not notice that its target went; its callback, run after this, finds the
// safe pointer null and does nothing.
PravokOptionMenuTree::~PravokOptionMenuTree()
{
    juce::PopupMenu::dismissAllActiveMenus();
}

juce::String PravokOptionMenuTree::relativePathOf (const juce::File& file) const
{
    // The result depends on `rootFolder`; `getCurrentFileInRoot` turns it back into a file and
    // must use the same root.
    return processor::makeStoredPath (rootFolder, file);
}

juce::File PravokOptionMenuTree::getCurrentFileInRoot() const
{
    return processor::resolveStoredPath (rootFolder, currentFile);
}

juce::File PravokOptionMenuTree::getItemFile (int itemId) const
{
    // IDs run from 1 because a pop-up menu returns 0 when it is dismissed. Anything outside the
    // list gives an empty `File`, which callers test for.
    if (itemId < 1 || itemId > (int) itemFiles.size())
        return {};
    return itemFiles[(std::size_t) itemId - 1];
}

juce::String PravokOptionMenuTree::getItemPath (int index) const
{
    // `index` counts from 0 and item IDs from 1, so index 0 is item 1, and index -1 gives an empty
    // string.
    const auto file = getItemFile (index + 1);
    return file == juce::File() ? juce::String() : file.getFullPathName();
}

juce::String PravokOptionMenuTree::getItemName (int index) const
{
    const auto file = getItemFile (index + 1);
    return file == juce::File() ? juce::String() : file.getFileNameWithoutExtension();
}

void PravokOptionMenuTree::collect (const FolderTree::Folder& folder, const juce::File& target, bool& found)
{
    // Sub-folders come first, then the folder's own files. With a.wav in a sub-folder and x.wav
    // and y.wav in the root, the IDs are 1, 2 and 3. `addFolder` has to number them alike, or a
    // pick would load a different file.
    for (const auto& sub : folder.subfolders)
        collect (sub, target, found);
    for (const auto& file : folder.files)
    {
        itemFiles.push_back (file);
        if (file == target)
        {
            found = true;
            selectedItemId = (int) itemFiles.size();
        }
    }
}

// Only a true result means that `selectedItemId` belongs to the current file; on a miss it is left
// as it was.
bool PravokOptionMenuTree::isCurrentInList()
{
    tree = FolderTree::scan (rootFolder, wildcard, searchSubfolders);
    truncated = tree.truncated;
    itemFiles.clear();

    bool found = false;
    collect (tree.root, getCurrentFileInRoot(), found);
    return found;
}

// `nextId` is passed by reference so that numbering runs on through nested sub-menus instead of
// restarting in each.
void PravokOptionMenuTree::addFolder (juce::PopupMenu& menu, const FolderTree::Folder& folder, int& nextId) const
{
    // IDs follow the order of collect: the sub-folders' items first, then the folder's own files.
    for (const auto& sub : folder.subfolders)
    {
        juce::PopupMenu subMenu;
        addFolder (subMenu, sub, nextId);
        menu.addSubMenu (sub.folder.getFileName(), subMenu, true);
    }
    for (const auto& file : folder.files)
    {
        const int id = nextId++;
        menu.addItem (id, file.getFileName(), true, id == selectedItemId);
    }
}

juce::PopupMenu PravokOptionMenuTree::createPopupMenu() const
{
    juce::PopupMenu menu;
    int nextId = 1;
    addFolder (menu, tree.root, nextId);
    return menu;
}

void PravokOptionMenuTree::mouseDown (const juce::MouseEvent&)
{
    // Rescans on each click so that the menu shows the files now on disk. The result is not
    // needed, only the refreshed lists.
    isCurrentInList();
    auto menu = createPopupMenu();
    if (menu.getNumItems() == 0)
        return;

    // The pick refers to this build's items, even when the lists are rebuilt while the menu is open.
    auto items = std::make_shared<const std::vector<juce::File>> (itemFiles);
    // The menu's window has no parent: it takes this label's look-and-feel (the editor's), not the
    // process default, so that the menu looks the same inside any host.
    menu.setLookAndFeel (&getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withStandardItemHeight (menuItemHeight),
                        [safe = juce::Component::SafePointer<PravokOptionMenuTree> (this), items] (int result) {
                            if (safe != nullptr && result >= 1 && result <= (int) items->size())
                                safe->pickFile ((*items)[(std::size_t) result - 1]);
                        });
}

void PravokOptionMenuTree::pickItem (int itemId)
{
    // A local copy is needed here: `pickFile` rescans, which clears `itemFiles` while its
    // reference parameter is still in use.
    const auto file = getItemFile (itemId);
    if (file != juce::File())
        pickFile (file);
}

void PravokOptionMenuTree::pickFile (const juce::File& file)
{
    currentFile = relativePathOf (file);
    const auto text = isCurrentInList() ? getItemName (selectedItemId - 1) : file.getFileNameWithoutExtension();
    selectionMade();

    // This must be evaluated before `setText`, which would make the texts equal. Picking the same
    // file again stays silent, but if A was notified and the user stepped to B, picking A notifies
    // because the label still reads B.
    const bool notify = currentFile != lastNotifiedFile || getText() != text;
    setText (text, juce::dontSendNotification);
    lastNotifiedFile = currentFile;
    if (notify)
        callChangeListeners();
}

void PravokOptionMenuTree::setCurrentFile (const juce::String& relativePath)
{
    // A path that cannot be normalised leaves `currentFile` empty, yet the label below still shows
    // the name taken from the path as given.
    currentFile = processor::normaliseStoredPath (relativePath).value_or (juce::String());
    if (isCurrentInList())
        setText (getItemName (selectedItemId - 1), juce::dontSendNotification);
    else
        setText (nameOfPath (relativePath.isEmpty() ? rootFolder.getFileName() : relativePath),
                 juce::dontSendNotification);
}

void PravokOptionMenuTree::selectItem (int itemId)
{
    const auto file = getItemFile (itemId);
    if (file == juce::File())
        return;
    // `lastNotifiedFile` is deliberately not touched, since no listener hears of this change.
    selectedItemId = itemId;
    currentFile = relativePathOf (file);
    setText (file.getFileNameWithoutExtension(), juce::dontSendNotification);
    selectionMade();
}

void PravokOptionMenuTree::selectNext()
{
    const int last = getNextItemId() - 1;
    // With items 1 to 5, 2 goes to 3 and 5 wraps to 1. `selectItem` ignores an ID that is not in
    // the list.
    selectItem (selectedItemId < last ? selectedItemId + 1 : 1);
}

void PravokOptionMenuTree::selectPrevious()
{
    // With items 1 to 5, 3 goes to 2, while 1, or 0 for no selection, becomes 6 - 1 = 5.
    selectItem ((selectedItemId <= 1 ? getNextItemId() : selectedItemId) - 1);
}
} // namespace ui

#pragma once

#include "ui/menus/FolderTree.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace ui
{
/** A label that shows the current file's name and, when clicked, pops up a menu built fresh
    from the folder tree on disk: one sub-menu per sub-folder (sub-folders first), one item per
    matching file. Item IDs run 1..n over the whole tree depth-first, a folder's sub-folders
    before its own files, so stepping with selectNext / selectPrevious walks the tree in menu
    order and wraps around.

    The current file is kept as a path relative to the root folder with "/" separators (the form
    the program slots store); a path that is absolute or climbs out with ".." is never resolved.
    The menu opens asynchronously; a pick that arrives after the label was deleted does nothing.
    [message thread] */
class PravokOptionMenuTree : public juce::Label
{
public:
    explicit PravokOptionMenuTree (const juce::String& componentName);
    ~PravokOptionMenuTree() override;

    void mouseDown (const juce::MouseEvent& event) override;

    void setRootFolder (const juce::File& folder) { rootFolder = folder; }
    const juce::File& getRootFolder() const noexcept { return rootFolder; }
    void setSearchSubfolders (bool shouldSearch) { searchSubfolders = shouldSearch; }
    /** One or more ";"-separated patterns, matched with case ignored. */
    void setWildcard (const juce::String& pattern) { wildcard = pattern; }

    /** Rebuilds the lists; shows the item's name when the file is listed, else the name (without
        extension) of the path's last component. No listener is called. */
    virtual void setCurrentFile (const juce::String& relativePath);
    /** Selects a listed item without rebuilding and without calling the listeners. */
    virtual void selectItem (int itemId);
    /** The user's pick of item itemId of the last build, as the pop-up menu delivers it: the
        listeners are called when the picked file differs from the one last announced, or when
        the label showed another text (the preset menu's modified mark). */
    void pickItem (int itemId);

    void selectNext();
    void selectPrevious();

    /** The current file relative to the root ("/" separators); "" when none or refused. */
    const juce::String& getCurrentFile() const noexcept { return currentFile; }
    /** The current file under the root; a non-existent File when none or refused. */
    juce::File getCurrentFileInRoot() const;
    int getSelectedItemId() const noexcept { return selectedItemId; }
    /** The item IDs of the last build run 1 .. getNextItemId() - 1. */
    int getNextItemId() const noexcept { return (int) itemFiles.size() + 1; }
    /** Full path / name without extension of item index + 1; "" outside the list. */
    juce::String getItemPath (int index) const;
    juce::String getItemName (int index) const;
    juce::File getItemFile (int itemId) const;
    /** Whether the last build was cut short by the scan's limits. */
    bool wasTruncated() const noexcept { return truncated; }

    /** Rebuilds the lists from disk; true when the current file is among them (then it is the
        selected item). */
    bool isCurrentInList();
    /** The pop-up menu of the last build. */
    juce::PopupMenu createPopupMenu() const;

protected:
    /** Called after every selection made by the user or by selectItem. */
    virtual void selectionMade() {}
    juce::String relativePathOf (const juce::File& file) const;

    juce::String currentFile;
    juce::File rootFolder;

private:
    void pickFile (const juce::File& file);
    void addFolder (juce::PopupMenu& menu, const FolderTree::Folder& folder, int& nextId) const;
    void collect (const FolderTree::Folder& folder, const juce::File& target, bool& found);

    FolderTree tree;
    std::vector<juce::File> itemFiles; // item ID i at index i - 1
    juce::String lastNotifiedFile;
    juce::String wildcard { "*" };
    int selectedItemId = 0;
    bool searchSubfolders = true;
    bool truncated = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PravokOptionMenuTree)
};
} // namespace ui

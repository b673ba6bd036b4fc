#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace ui
{
/** Bounds of a folder scan. */
struct FolderScanLimits
{
    int maxDepth = 16;
    int maxFolders = 2000;
    int maxFiles = 20000;
};

/** A folder's matching files and sub-folders as read from disk, each list sorted by name
    (natural order, case ignored, stable). The scan is bounded so that a large or looping tree
    cannot hang or swamp a menu: hidden entries are skipped, a folder reached twice (a symbolic
    link back up the tree or across to a folder already listed) is listed once only, and depth,
    folder and file counts are limited. */
struct FolderTree
{
    struct Folder
    {
        juce::File folder;
        std::vector<Folder> subfolders;
        std::vector<juce::File> files;
    };

    Folder root;
    bool truncated = false; // a limit was reached: the tree is incomplete

    /** [message thread] Reads root; wildcard is one or more patterns separated by ";", matched
        against file names with case ignored ("*.wav" lists "Tone.WAV"). Without subfolders only
        root's own files are read. A root that is no folder gives an empty tree. */
    static FolderTree scan (const juce::File& root, const juce::String& wildcard, bool subfolders,
                            FolderScanLimits limits = FolderScanLimits());
};

/** Name order of the menus: natural (Take 2 before Take 10), case ignored. */
bool comesBeforeInMenu (const juce::File& a, const juce::File& b);

/** Whether a file name matches one of the ";"-separated patterns, case ignored. */
bool matchesWildcardList (const juce::String& fileName, const juce::StringArray& patterns);
} // namespace ui

/*
 * Reads a folder from disk into nested Folder nodes and stops adding entries once the given limits
 * are reached. FolderTree::scan creates the result, and a short-lived Scanner fills it through a
 * reference. The folder and file counts and the set of visited folders are shared by the whole
 * recursion, so the limits hold for the tree and not for one folder. Sorting and name matching are
 * free functions, usable without a scan.
 */
#include "ui/menus/FolderTree.h"

#include <algorithm>
#include <set>
#include <utility>

#include <sys/stat.h>

namespace ui
{
namespace
{
    using FolderId = std::pair<dev_t, ino_t>;

    class Scanner
    {
    public:
        Scanner (const juce::String& wildcard, bool subfolders, FolderScanLimits l, FolderTree& t)
            : searchSubfolders (subfolders), limits (l), tree (t)
        {
            patterns.addTokens (wildcard, ";", "");
            patterns.trim();
            patterns.removeEmptyStrings();
            // A wildcard such as " ; " leaves no pattern after trimming, and an empty list would
            // match no file, so it falls back to listing everything.
            if (patterns.isEmpty())
                patterns.add ("*");
        }

        void read (FolderTree::Folder& node, int depth)
        {
            for (const auto& entry : juce::RangedDirectoryIterator (node.folder, false, "*",
                                                                    juce::File::findFilesAndDirectories
                                                                        | juce::File::ignoreHiddenFiles))
            {
                const auto& file = entry.getFile();
                if (entry.isDirectory())
                {
                    if (! searchSubfolders)
                        continue;
                    // The root is depth 0, so a maxDepth of 16 admits folders at depths 1 to 16.
                    // Testing before enter keeps a refused folder out of the visited set, so a
                    // shorter path can still list it.
                    if (depth + 1 > limits.maxDepth || folderCount >= limits.maxFolders)
                    {
                        tree.truncated = true;
                        continue;
                    }
                    if (! enter (file))
                        continue;
                    ++folderCount;
                    node.subfolders.push_back ({ file, {}, {} });
                }
                else if (matchesWildcardList (file.getFileName(), patterns))
                {
                    // Skips the file instead of ending the loop, because later entries may be
                    // sub-folders that still have to be recorded.
                    if (fileCount >= limits.maxFiles)
                    {
                        tree.truncated = true;
                        continue;
                    }
                    ++fileCount;
                    node.files.push_back (file);
                }
            }

            std::stable_sort (node.files.begin(), node.files.end(), comesBeforeInMenu);
            std::stable_sort (node.subfolders.begin(), node.subfolders.end(),
                              [] (const auto& a, const auto& b) { return comesBeforeInMenu (a.folder, b.folder); });
            // Recursion waits until the list is complete and sorted: adding to or sorting the
            // vector during it would invalidate the reference held by the deeper call.
            for (auto& sub : node.subfolders)
                read (sub, depth + 1);
        }

        /** False for a folder already listed (through a link) or one that cannot be examined. */
        bool enter (const juce::File& folder)
        {
            struct stat info
            {};
            // stat follows symbolic links, so a link and its target give the same device and inode
            // pair, which is what breaks loops.
            if (::stat (folder.getFullPathName().toRawUTF8(), &info) != 0)
                return false;
            return visited.insert ({ info.st_dev, info.st_ino }).second;
        }

    private:
        juce::StringArray patterns;
        bool searchSubfolders;
        FolderScanLimits limits;
        FolderTree& tree;
        std::set<FolderId> visited;
        int folderCount = 0;
        int fileCount = 0;
    };
} // namespace

bool comesBeforeInMenu (const juce::File& a, const juce::File& b)
{
    return a.getFileName().compareNatural (b.getFileName(), false) < 0;
}

bool matchesWildcardList (const juce::String& fileName, const juce::StringArray& patterns)
{
    for (const auto& pattern : patterns)
        if (fileName.matchesWildcard (pattern, true))
            return true;
    return false;
}

FolderTree FolderTree::scan (const juce::File& root, const juce::String& wildcard, bool subfolders, FolderScanLimits limits)
{
    FolderTree tree;
    tree.root.folder = root;
    if (! root.isDirectory())
        return tree;

    Scanner scanner (wildcard, subfolders, limits, tree);
    // Registers the root first, so that a link leading back to it is not listed as a sub-folder.
    scanner.enter (root);
    scanner.read (tree.root, 0);
    return tree;
}
} // namespace ui

#include "ui/settings/FactoryPresets.h"

#include "ui/settings/SafeFileWrite.h"

#include "dsp/io/RegularFile.h"

namespace ui::factory
{
namespace
{
    // Factory sets are two levels deep (category folders of presets); the bound only guards
    // against a damaged or looping installation.
    constexpr int maxCopyDepth = 8;

    bool copyTree (const juce::File& source, const juce::File& target, InstallResult& result, int depth)
    {
        if (depth > maxCopyDepth || ! target.createDirectory())
            return false;

        bool ok = true;
        for (const auto& entry : juce::RangedDirectoryIterator (source, false, "*",
                                                                juce::File::findFilesAndDirectories
                                                                    | juce::File::ignoreHiddenFiles))
        {
            const auto& file = entry.getFile();
            if (file.isSymbolicLink())
                continue;

            const auto destination = target.getChildFile (file.getFileName());
            if (entry.isDirectory())
            {
                ok = copyTree (file, destination, result, depth + 1) && ok;
            }
            else if (! dsp::isRegularFile (file))
            {
                continue; // a FIFO, a device or a socket is no preset: skipped, never opened
            }
            else if (! destination.exists())
            {
                if (copyFileReplacing (file, destination))
                    ++result.filesCopied;
                else
                {
                    ++result.filesFailed;
                    ok = false;
                }
            }
            else if (destination.isDirectory())
            {
                ok = false; // a folder stands where the preset belongs: the set is not complete
            }
        }
        return ok;
    }
} // namespace

bool copyMissingFiles (const juce::File& source, const juce::File& target, InstallResult& result)
{
    return source.isDirectory() && copyTree (source, target, result, 0);
}

InstallResult installFactoryPresets (const Locations& locations, bool v100Copied)
{
    InstallResult result;
    result.v100Copied = v100Copied;
    if (v100Copied)
        return result;

    const auto userFolder = locations.userPresetFolder();
    if (locations.factorySet100().isDirectory())
        result.v100Copied = copyMissingFiles (locations.factorySet100(), userFolder, result);
    // Even a partly failed copy normally leaves the user folder in place, so this return also
    // keeps the "All" set from being mixed into it.
    if (result.v100Copied || userFolder.isDirectory())
        return result;

    // The result is dropped on purpose of the mark: v100Copied stays false, so a later run tries
    // the 1.0.0 set again.
    if (locations.factorySetAll().isDirectory())
        copyMissingFiles (locations.factorySetAll(), userFolder, result);
    return result;
}
} // namespace ui::factory

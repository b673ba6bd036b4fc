#pragma once

#include "ui/settings/Locations.h"

namespace ui
{
/** Installation of the factory presets into the user's preset folder. */
namespace factory
{
    /** What an installation did. */
    struct InstallResult
    {
        bool v100Copied = false; // the 1.0.0 set is complete in the user folder (mark to store)
        int filesCopied = 0;     // files that were missing and have been copied
        int filesFailed = 0;     // files that were missing and could not be copied
    };

    /** [message thread] Each editor runs this once at construction with the stored mark:
    1. mark set: nothing;
    2. the 1.0.0 factory set is a folder: it is copied into the user preset folder and the mark
       is set when every file of the set is then there;
    3. otherwise, while the user preset folder does not exist yet, the "All" set is copied into
       it (the mark stays unset).
    Only missing files are copied: a user file that has the name of a factory preset is never
    replaced (the copy runs again whenever the mark was not stored). Each copy is written to a
    temporary file in the target folder and renamed once complete, so no cut preset is left. */
    InstallResult installFactoryPresets (const Locations& locations, bool v100Copied);

    /** [message thread] Copies the files of source's tree that target lacks; hidden entries,
    symbolic links and anything that is not a regular file or a folder (a FIFO, a device) are
    skipped, the depth is bounded; each file is read without blocking. Counts into result; true when nothing
    failed. */
    bool copyMissingFiles (const juce::File& source, const juce::File& target, InstallResult& result);
} // namespace factory
} // namespace ui

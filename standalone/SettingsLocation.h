#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace standalone
{
/** [message thread] The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute
    path, else ~/.config. The standalone settings live in its "Pravok" folder (not in a visible
    ~/Pravok, where JUCE's options alone would put them on Linux). */
juce::File userConfigurationFolder();

/** [message thread] Where the program's one-copy lock lives (see InstanceLock.h): the "Pravok"
    folder in the user's runtime folder ($XDG_RUNTIME_DIR when it is an absolute path to a folder
    of this user), else the settings folder. Per user either way. */
juce::File instanceLockFolder();

/** The options of the standalone settings file: "BrumvaleVistrel.settings" (XML) in
    `userConfigurationFolder()`/Pravok, per user. */
juce::PropertiesFile::Options settingsFileOptions();

/** "<name>.bak" next to the settings file. */
juce::File backupFileOf (const juce::File& settingsFile);

/** [message thread] Copies an unreadable settings file next to itself as "<name>.bak" before
    anything can replace it. The existing backup is replaced only once the copy is complete.
    Returns false when no copy could be made. */
bool keepBackupOf (const juce::File& settingsFile);
} // namespace standalone

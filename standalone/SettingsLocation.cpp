#include "standalone/SettingsLocation.h"

#include "ui/settings/SafeFileWrite.h"

#include <sys/stat.h>
#include <unistd.h>

namespace standalone
{
juce::File userConfigurationFolder()
{
    const auto xdg = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    // The XDG base-directory rules ignore a relative value.
    if (juce::File::isAbsolutePath (xdg))
        return juce::File (xdg);
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
}

juce::File instanceLockFolder()
{
    const auto runtime = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});
    struct stat info;
    // The XDG rules: the runtime folder is the user's own; anything else is not trusted with the lock.
    if (juce::File::isAbsolutePath (runtime) && ::stat (runtime.toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode)
        && info.st_uid == ::getuid())
        return juce::File (runtime).getChildFile ("Pravok");
    return userConfigurationFolder().getChildFile ("Pravok");
}

juce::PropertiesFile::Options settingsFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "BrumvaleVistrel";
    options.filenameSuffix = "settings";
    // On Linux JUCE resolves the folder name against the home folder; an absolute path is kept.
    options.folderName = userConfigurationFolder().getChildFile ("Pravok").getFullPathName();
    options.osxLibrarySubFolder = "Application Support";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

juce::File backupFileOf (const juce::File& settingsFile)
{
    return settingsFile.getSiblingFile (settingsFile.getFileName() + ".bak");
}

bool keepBackupOf (const juce::File& settingsFile)
{
    // The guarded reading (a regular file only, never waiting) and the safe write.
    return ui::copyFileReplacing (settingsFile, backupFileOf (settingsFile));
}
} // namespace standalone

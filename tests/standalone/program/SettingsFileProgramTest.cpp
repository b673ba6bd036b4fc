#include "tests/standalone/program/ProgramFixture.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace standalone_test;

namespace
{
constexpr int windowTimeoutMs = 5000;
constexpr unsigned long dataLimitBytes = 1ul << 30; // the program needs about 70 MB

enum class Backup
{
    sameBytes,    // a regular file, kept as it was
    fifo,         // moved aside, still a FIFO
    linkToDevZero // moved aside, still the link
};

struct HostileSettingsCase
{
    const char* name;
    bool (*make) (const juce::File& settingsFile);
    Backup backup;
};

bool makeFifo (const juce::File& file)
{
    return mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
}

bool makeLinkToDevZero (const juce::File& file)
{
    return symlink ("/dev/zero", file.getFullPathName().toRawUTF8()) == 0;
}

bool makeProcessingInstructionInElement (const juce::File& file)
{
    return file.replaceWithText ("<PROPERTIES><VALUE name=\"a\" val=\"b\"><?x y?>t</VALUE></PROPERTIES>");
}

bool makeDeeplyNested (const juce::File& file)
{
    constexpr int levels = 100000;
    std::string text = "<PROPERTIES>";
    for (int i = 0; i < levels; ++i)
        text += "<a>";
    return file.replaceWithData (text.data(), text.size());
}

bool makeLargerThanTheLimit (const juce::File& file)
{
    // Well-formed, but larger than any settings file (the bound is 8 MiB).
    const std::string text = "<PROPERTIES>" + std::string (9u << 20, ' ') + "</PROPERTIES>";
    return file.replaceWithData (text.data(), text.size());
}

class HostileSettingsTest : public ProgramFixture, public ::testing::WithParamInterface<HostileSettingsCase>
{
};

const HostileSettingsCase hostileCases[] = {
    { "Fifo", makeFifo, Backup::fifo },
    { "LinkToDevZero", makeLinkToDevZero, Backup::linkToDevZero },
    { "ProcessingInstructionInElement", makeProcessingInstructionInElement, Backup::sameBytes },
    { "DeeplyNested", makeDeeplyNested, Backup::sameBytes },
    { "LargerThanTheLimit", makeLargerThanTheLimit, Backup::sameBytes },
};

bool isSettingsDocumentWithTheThreeKeys (const juce::File& file)
{
    if (! file.existsAsFile() || file.isSymbolicLink())
        return false;
    const auto keys = openSettings (file)->getAllProperties().getAllKeys();
    return keys.contains ("audioDeviceState") && keys.contains ("filterState") && keys.contains ("mainWindowPos");
}
} // namespace

// A settings file that would hang or crash JUCE's reader (blocking open, endless read, endless
// parse, stack overflow) or is larger than any settings file: the program opens its window at
// once with empty settings, the file is kept aside as ".bak" (a FIFO or a link moved, never read),
// the user is told, and the close button quits and writes a new settings file.
TEST_P (HostileSettingsTest, WindowOpensAndTheFileIsKeptAside)
{
    const auto& row = GetParam();
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (row.make (settingsFile()));
    juce::MemoryBlock bytesBefore;
    if (row.backup == Backup::sameBytes)
    {
        ASSERT_TRUE (settingsFile().loadFileAsData (bytesBefore));
    }

    auto program = startCommand ({ BV_STANDALONE_BINARY }, environment(), dataLimitBytes);
    const auto window = findWindow (program->pid(), windowTitle, windowTimeoutMs);
    ASSERT_NE (window, 0u) << "no window within 5 s; the program's output:\n"
                           << log.loadFileAsString();
    EXPECT_EQ (closeAndWait (*program, window), std::optional<int> (0));

    const auto backup = settingsFile().getSiblingFile ("BrumvaleVistrel.settings.bak");
    struct stat entry;
    ASSERT_EQ (lstat (backup.getFullPathName().toRawUTF8(), &entry), 0) << "no backup";
    switch (row.backup)
    {
        case Backup::fifo: EXPECT_TRUE (S_ISFIFO (entry.st_mode)); break;
        case Backup::linkToDevZero:
        {
            ASSERT_TRUE (S_ISLNK (entry.st_mode));
            char target[64] = {};
            EXPECT_EQ (std::string (target, (size_t) readlink (backup.getFullPathName().toRawUTF8(), target,
                                                               sizeof (target) - 1)),
                       "/dev/zero");
            break;
        }
        case Backup::sameBytes:
        {
            juce::MemoryBlock kept;
            ASSERT_TRUE (backup.loadFileAsData (kept));
            EXPECT_TRUE (kept == bytesBefore);
            break;
        }
    }
    EXPECT_TRUE (isSettingsDocumentWithTheThreeKeys (settingsFile()));
    const auto said = log.loadFileAsString();
    EXPECT_TRUE (said.contains ("kept as \"" + backup.getFullPathName() + "\"")) << said;
}

INSTANTIATE_TEST_SUITE_P (SettingsFiles, HostileSettingsTest, ::testing::ValuesIn (hostileCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

namespace
{
enum class Place
{
    folderInItsPlace, // a folder has the settings file's name
    readOnlyFolder,   // a read-only bind mount of the settings folder (root) or mode 0555
    fullDisk          // the settings folder is a tmpfs with no space left (root)
};

struct SaveFailureCase
{
    const char* name;
    Place place;
};

class SettingsSaveFailureTest : public ProgramFixture, public ::testing::WithParamInterface<SaveFailureCase>
{
};

const SaveFailureCase saveFailureCases[] = {
    { "FolderInItsPlace", Place::folderInItsPlace },
    { "ReadOnlyFolder", Place::readOnlyFolder },
    { "FullDisk", Place::fullDisk },
};

/** Whether this process may make mounts in a mount namespace of its own. */
bool canMountPrivately()
{
    return geteuid() == 0 && std::system ("unshare -m mount -t tmpfs -o size=4k tmpfs /mnt >/dev/null 2>&1") == 0;
}

/** The entries of a folder, by name. */
juce::StringArray entriesOf (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());
    names.sort (false);
    return names;
}
} // namespace

// A settings file that cannot be saved: the old file stays as it was (nothing half-written, no
// temporary file left), the user is told, and the close button still quits normally.
TEST_P (SettingsSaveFailureTest, OldFileStaysAndTheUserIsTold)
{
    const auto& row = GetParam();
    const auto folder = settingsFile().getParentDirectory();
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const bool mounts = canMountPrivately();
    if (row.place == Place::fullDisk && ! mounts)
        GTEST_SKIP() << "a full disk needs a private tmpfs mount (root in a mount namespace)";

    std::vector<std::string> commandLine { BV_STANDALONE_BINARY };
    juce::File seed = temp.folder.getChildFile ("seed.settings");
    {
        auto settings = openSettings (seed);
        settings->setValue ("filterState", makeDistinctProgramsState().toBase64Encoding());
        ASSERT_TRUE (settings->save());
    }
    bool restoreMode = false;
    switch (row.place)
    {
        case Place::folderInItsPlace:
            ASSERT_TRUE (settingsFile().createDirectory().wasOk());
            ASSERT_TRUE (settingsFile().getChildFile ("inside").replaceWithText ("x"));
            break;
        case Place::readOnlyFolder:
            ASSERT_TRUE (seed.copyFileTo (settingsFile()));
            if (mounts)
            {
                commandLine = { "/usr/bin/unshare", "-m", "sh", "-c",
                                "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && exec \"$0\"",
                                BV_STANDALONE_BINARY, folder.getFullPathName().toStdString() };
            }
            else
            {
                restoreMode = chmod (folder.getFullPathName().toRawUTF8(), 0555) == 0;
            }
            break;
        case Place::fullDisk:
            // The seed goes in first; a filler then takes every block that is left.
            commandLine = { "/usr/bin/unshare", "-m", "sh", "-c",
                            "mount -t tmpfs -o size=1m tmpfs \"$1\" && cp \"$2\" \"$1/BrumvaleVistrel.settings\" && "
                            "{ dd if=/dev/zero of=\"$1/filler\" bs=4k >/dev/null 2>&1; true; } && exec \"$0\"",
                            BV_STANDALONE_BINARY, folder.getFullPathName().toStdString(),
                            seed.getFullPathName().toStdString() };
            break;
    }
    juce::MemoryBlock seedBytes;
    ASSERT_TRUE (seed.loadFileAsData (seedBytes));

    auto program = startCommand (commandLine, environment());
    const auto window = findWindow (program->pid(), windowTitle, 20000);
    ASSERT_NE (window, 0u) << log.loadFileAsString();
    ASSERT_TRUE (waitForStartUp (environment(), 20000)); // its first save has been tried

    // The folder as the program sees it (its own mounts), after the first save.
    const auto seen = juce::File ("/proc/" + juce::String (program->pid()) + "/root" + folder.getFullPathName());
    const auto expectedEntries = row.place == Place::fullDisk ? juce::StringArray { "BrumvaleVistrel.settings", "filler" }
                                                              : juce::StringArray { "BrumvaleVistrel.settings" };
    EXPECT_EQ (entriesOf (seen), expectedEntries);
    if (row.place != Place::folderInItsPlace)
    {
        juce::MemoryBlock now;
        ASSERT_TRUE (seen.getChildFile ("BrumvaleVistrel.settings").loadFileAsData (now));
        EXPECT_TRUE (now == seedBytes) << "the old settings file was changed";
    }

    EXPECT_EQ (closeAndWait (*program, window), std::optional<int> (0));
    if (restoreMode)
        chmod (folder.getFullPathName().toRawUTF8(), 0755);

    if (row.place == Place::folderInItsPlace)
    {
        EXPECT_TRUE (settingsFile().getChildFile ("inside").existsAsFile());
    }
    if (row.place == Place::readOnlyFolder)
    {
        juce::MemoryBlock after;
        ASSERT_TRUE (settingsFile().loadFileAsData (after));
        EXPECT_TRUE (after == seedBytes) << "the old settings file was changed";
    }
    const auto said = log.loadFileAsString();
    EXPECT_TRUE (said.contains ("could not be saved to \"" + settingsFile().getFullPathName() + "\"")) << said;
}

INSTANTIATE_TEST_SUITE_P (SettingsFiles, SettingsSaveFailureTest, ::testing::ValuesIn (saveFailureCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

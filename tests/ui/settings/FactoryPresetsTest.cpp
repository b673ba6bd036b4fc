/*
 * Checks how factory preset sets are copied into the user's preset folder, using real files under
 * two temporary roots. The table rows and the single tests write a set, call installFactoryPresets
 * with a mark, and compare the resulting tree as a map of path to content. With the 1.0.0 set
 * present and no mark, missing files are filled in and the mark comes back true unless a copy
 * failed. Without that set, the All set goes in only while the user folder does not exist, and the
 * mark stays false. The caller keeps the mark and passes it in at the next opening.
 */
#include "ui/settings/FactoryPresets.h"
#include "ui/settings/SettingsFile.h"

#include "tests/ui/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using ui_test::TempFolder;
using Files = std::map<juce::String, juce::String>; // relative path -> content

/** The files of a folder's tree, by relative path. */
Files filesIn (const juce::File& folder)
{
    Files files;
    // The search is recursive and matches files only, so an empty or missing folder gives an empty
    // map. A test comparing with Files() therefore cannot tell whether the folder itself was
    // created.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
        files[entry.getFile().getRelativePathFrom (folder)] = entry.getFile().loadFileAsString();
    return files;
}

// The texts differ between the sets, so a comparison also shows which set a file came from. Both
// maps must stay above installCases, which copies them during static initialisation in order of
// definition.
const Files set100 = { { "Clean/Alpha.pvsp", "factory 1.0.0 Alpha" }, { "Lead.pvsp", "factory 1.0.0 Lead" } };
const Files setAll = { { "Clean/Alpha.pvsp", "factory All Alpha" },
                       { "Extra.pvsp", "factory All Extra" },
                       { "Lead.pvsp", "factory All Lead" } };

struct InstallCase
{
    const char* name;
    // The rows fill these fields by position, and swapped bools would still compile, so keep the
    // order in step with the table.
    bool has100, hasAll;
    bool storedMark;
    Files userBefore; // files in the user folder before; the folder exists when given or userFolderExists
    bool userFolderExists;
    // Compared with v100Copied. It is also true when the mark was already stored and nothing was
    // copied.
    bool expectedMark;
    Files userAfter;
};

// In RerunKeepsUserFileOfFactoryName the user's Lead.pvsp keeps its text, the absent
// Clean/Alpha.pvsp is added, and the mark is still set: a kept user file does not count as a
// failure.
const InstallCase installCases[] = {
    { "BothSetsFirstOpening", true, true, false, {}, false, true, set100 },
    { "OnlyAllSet", false, true, false, {}, false, false, setAll },
    { "NoSet100ExistingUserFolder", false, true, false, {}, true, false, {} },
    { "NoSetsAtAll", false, false, false, {}, false, false, {} },
    { "MarkStoredCopiesNothing", true, true, true, {}, false, true, {} },
    { "RerunKeepsUserFileOfFactoryName", true, true, false, { { "Lead.pvsp", "my own Lead" } }, true, true, { { "Clean/Alpha.pvsp", "factory 1.0.0 Alpha" }, { "Lead.pvsp", "my own Lead" } } },
    { "RerunKeepsUserFileInSubfolder", true, false, false, { { "Clean/Alpha.pvsp", "mine" }, { "Mine.pvsp", "x" } }, true, true, { { "Clean/Alpha.pvsp", "mine" }, { "Lead.pvsp", "factory 1.0.0 Lead" }, { "Mine.pvsp", "x" } } },
};

// The TEST_F cases share this fixture but have no parameter, so GetParam may be called only in the
// TEST_P body.
class FactoryInstall : public ::testing::TestWithParam<InstallCase>
{
protected:
    // Declared before locations, whose initialiser reads both folders; members are initialised in
    // order of declaration.
    TempFolder documents, commonData;
    ui::Locations locations { documents.get(), commonData.get() };

    void writeSet (const juce::File& folder, const Files& files)
    {
        for (const auto& [path, text] : files)
        {
            folder.getChildFile (path).getParentDirectory().createDirectory();
            folder.getChildFile (path).replaceWithText (text);
        }
    }
};

TEST_P (FactoryInstall, CopiesWhatIsMissingAndSetsTheMark)
{
    const auto& c = GetParam();
    if (c.has100)
        writeSet (locations.factorySet100(), set100);
    if (c.hasAll)
        writeSet (locations.factorySetAll(), setAll);
    if (c.userFolderExists)
        locations.userPresetFolder().createDirectory();
    // An empty userBefore writes nothing and creates no folder, which leaves the first-opening
    // rows without a user folder.
    writeSet (locations.userPresetFolder(), c.userBefore);

    const auto result = ui::factory::installFactoryPresets (locations, c.storedMark);

    EXPECT_EQ (result.v100Copied, c.expectedMark);
    EXPECT_EQ (filesIn (locations.userPresetFolder()), c.userAfter);
    EXPECT_EQ (result.filesFailed, 0);
    EXPECT_EQ (filesIn (locations.factorySet100()), c.has100 ? set100 : Files()) << "sets are only read";
}

// The row name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P (Openings, FactoryInstall, ::testing::ValuesIn (installCases),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST_F (FactoryInstall, MarkStoredAtCloseStopsLaterCopies)
{
    writeSet (locations.factorySet100(), set100);
    const auto first = ui::factory::installFactoryPresets (locations, ui::settings::readV100Copied (locations.settingsFile()));
    ASSERT_TRUE (first.v100Copied);
    ASSERT_TRUE (ui::settings::writeV100Copied (locations.settingsFile(), first.v100Copied));

    locations.userPresetFolder().getChildFile ("Lead.pvsp").deleteFile(); // the user deleted a preset
    const auto second = ui::factory::installFactoryPresets (locations, ui::settings::readV100Copied (locations.settingsFile()));
    EXPECT_TRUE (second.v100Copied);
    EXPECT_EQ (second.filesCopied, 0);
    EXPECT_FALSE (locations.userPresetFolder().getChildFile ("Lead.pvsp").exists());
}

TEST_F (FactoryInstall, OnlyAllSetIsCopiedOnceOnly)
{
    writeSet (locations.factorySetAll(), setAll);
    EXPECT_FALSE (ui::factory::installFactoryPresets (locations, false).v100Copied);
    locations.userPresetFolder().getChildFile ("Extra.pvsp").deleteFile();
    // The mark passed is still false, so it is the user folder left by the first call that
    // prevents a second copy.
    const auto second = ui::factory::installFactoryPresets (locations, false);
    EXPECT_EQ (second.filesCopied, 0);
    EXPECT_FALSE (locations.userPresetFolder().getChildFile ("Extra.pvsp").exists());
}

TEST_F (FactoryInstall, FailedCopyLeavesTheMarkUnsetAndNoPartialFile)
{
    // 4096 characters exceed the 1024 limit set below, so this copy cannot complete. The set is
    // written before the limit applies.
    writeSet (locations.factorySet100(), { { "Big.pvsp", juce::String::repeatedString ("x", 4096) } });
    ui::factory::InstallResult result;
    {
        ui_test::ScopedWriteLimit full (1024);
        result = ui::factory::installFactoryPresets (locations, false);
    }
    EXPECT_FALSE (result.v100Copied);
    EXPECT_EQ (result.filesFailed, 1);
    EXPECT_EQ (filesIn (locations.userPresetFolder()), Files()) << "no half-written preset";

    // The limit ended with the block above, so the retry can write the whole file; the false mark
    // from the failed run is what lets it copy again.
    EXPECT_TRUE (ui::factory::installFactoryPresets (locations, result.v100Copied).v100Copied) << "next opening";
}

TEST_F (FactoryInstall, SymbolicLinkLoopInASetIsNotFollowed)
{
    writeSet (locations.factorySet100(), set100);
    // The link Clean/Loop points back to the set's root. Following it would yield paths such as
    // Clean/Loop/Lead.pvsp, which the comparison with set100 would reject.
    ASSERT_TRUE (locations.factorySet100().createSymbolicLink (locations.factorySet100().getChildFile ("Clean/Loop"), true));
    const auto result = ui::factory::installFactoryPresets (locations, false);
    EXPECT_TRUE (result.v100Copied);
    EXPECT_EQ (filesIn (locations.userPresetFolder()), set100);
}

TEST (Locations, DefaultsLieUnderTheTwoRoots)
{
    // Only paths are composed here, so neither root has to exist.
    const ui::Locations l { juce::File ("/home/u/Documents"), juce::File ("/opt") };
    EXPECT_EQ (l.settingsFile().getFullPathName(), "/home/u/Documents/Pravok/Settings/BrumvaleVistrel.setting");
    EXPECT_EQ (l.userPresetFolder().getFullPathName(), "/home/u/Documents/Pravok/Presets/BrumvaleVistrel");
    EXPECT_EQ (l.factorySet100().getFullPathName(), "/opt/Pravok/Default Presets/BrumvaleVistrel/Ver.1.0.0");
    EXPECT_EQ (l.factorySetAll().getFullPathName(), "/opt/Pravok/Default Presets/BrumvaleVistrel/All");
    EXPECT_EQ (l.userManual().getFullPathName(), "/opt/Pravok/User Manuals/BrumvaleVistrel Manual.pdf");
}
} // namespace

// A FIFO in a factory set (a damaged installation) is skipped without being opened: JUCE's
// loadFileAsData would wait in open() for a writer, and the first editor would never appear.
TEST_F (FactoryInstall, FifoInASetIsSkipped)
{
    writeSet (locations.factorySet100(), set100);
    const auto fifo = locations.factorySet100().getChildFile ("Clean/Pipe.pvsp");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    // Runs on its own thread so that the wait below can time out. The future's destructor also
    // waits for that thread, so a blocked installation must be released before the test returns.
    auto install = std::async (std::launch::async, [this] { return ui::factory::installFactoryPresets (locations, false); });
    if (install.wait_for (std::chrono::seconds (10)) != std::future_status::ready)
    {
        // Let the blocked open (and read) end, so that the test ends.
        const int fd = open (fifo.getFullPathName().toRawUTF8(), O_WRONLY);
        // Closing the only writer gives the blocked reader end of file, so its read finishes too.
        if (fd >= 0)
            close (fd);
        install.wait();
        FAIL() << "the installation waited on the FIFO";
    }
    const auto result = install.get();
    EXPECT_TRUE (result.v100Copied);
    EXPECT_EQ (result.filesFailed, 0);
    EXPECT_EQ (filesIn (locations.userPresetFolder()), set100);
    EXPECT_FALSE (locations.userPresetFolder().getChildFile ("Clean/Pipe.pvsp").exists());
}

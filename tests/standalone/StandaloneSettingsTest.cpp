/*
 * Tests the settings class on a file in a temporary folder. Files it must refuse are put in place
 * first, and the entry is then looked for under the ".bak" name. The other tests exchange files
 * with JUCE's PropertiesFile in both directions, wait for a save made by the message loop, and
 * make a save fail. The file is always prepared before the settings object is built, because that
 * is when it is read or moved aside.
 */
#include "standalone/StandaloneSettings.h"

#include "standalone/SettingsLocation.h"
#include "tests/standalone/StandaloneTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace standalone_test;

namespace
{
struct SettingsFixture : public ::testing::Test
{
    // The program's own options with only the folder replaced. The file name they lead to has to
    // agree with the fixture's file and backup.
    juce::PropertiesFile::Options options() const
    {
        auto o = standalone::settingsFileOptions();
        o.folderName = temp.folder.getFullPathName();
        return o;
    }

    TemporaryFolder temp;
    juce::File file { temp.folder.getChildFile ("BrumvaleVistrel.settings") };
    juce::File backup { temp.folder.getChildFile ("BrumvaleVistrel.settings.bak") };
};

struct RefusedFileCase
{
    const char* name;
    // Returns whether the entry could be created, so that a failed preparation is not taken for a
    // result.
    bool (*make) (const juce::File&);
};

class RefusedFileTest : public SettingsFixture, public ::testing::WithParamInterface<RefusedFileCase>
{
};

// The first three are not regular files: opening a FIFO for reading waits for a writer, /dev/zero
// never ends, and the last link leads nowhere. The others are regular files refused for their
// content.
const RefusedFileCase refusedCases[] = {
    { "Fifo", [] (const juce::File& f) { return mkfifo (f.getFullPathName().toRawUTF8(), 0600) == 0; } },
    { "LinkToDevZero", [] (const juce::File& f) { return symlink ("/dev/zero", f.getFullPathName().toRawUTF8()) == 0; } },
    { "DanglingLink", [] (const juce::File& f) { return symlink ("/nonexistent/x", f.getFullPathName().toRawUTF8()) == 0; } },
    { "ProcessingInstructionInElement",
      [] (const juce::File& f) { return f.replaceWithText ("<PROPERTIES><VALUE name=\"a\" val=\"b\"><?x y?>t</VALUE></PROPERTIES>"); } },
    { "NotUtf8",
      [] (const juce::File& f) {
          // The byte 0xff never occurs in UTF-8. The data is written raw, without the string's
          // closing zero.
          const char text[] = "<PROPERTIES><VALUE name=\"a\" val=\"\xff\"/></PROPERTIES>";
          return f.replaceWithData (text, sizeof (text) - 1);
      } },
    { "OtherRoot", [] (const juce::File& f) { return f.replaceWithText ("<OTHER><VALUE name=\"a\" val=\"b\"/></OTHER>"); } },
    { "CutShort", [] (const juce::File& f) { return f.replaceWithText ("<PROPERTIES><VALUE name=\"a\" val=\"b\"/>"); } },
};
} // namespace

// Whatever is refused is moved aside (the entry itself: a FIFO stays a FIFO, a link a link) and the
// settings start empty; the user is told where it was kept.
TEST_P (RefusedFileTest, IsMovedAsideAndTheSettingsStartEmpty)
{
    ASSERT_TRUE (GetParam().make (file));
    struct stat before;
    // lstat looks at the entry itself; stat would follow a link and fail on the dangling one.
    ASSERT_EQ (lstat (file.getFullPathName().toRawUTF8(), &before), 0);

    standalone::StandaloneSettings settings (options());
    EXPECT_EQ (settings.getAllProperties().size(), 0);
    struct stat kept;
    ASSERT_EQ (lstat (backup.getFullPathName().toRawUTF8(), &kept), 0);
    // The same inode number shows that the entry was renamed and not copied.
    EXPECT_EQ (kept.st_ino, before.st_ino);
    // A result other than zero means that nothing is left under the old name; kept is only scratch
    // space here.
    EXPECT_NE (lstat (file.getFullPathName().toRawUTF8(), &kept), 0);
    const auto notice = settings.takeNotice();
    EXPECT_TRUE (notice.contains ("kept as \"" + backup.getFullPathName() + "\"")) << notice;
    EXPECT_TRUE (settings.takeNotice().isEmpty());
}

INSTANTIATE_TEST_SUITE_P (SettingsFiles, RefusedFileTest, ::testing::ValuesIn (refusedCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

// A file that JUCE itself wrote is read, and what is written is read back by JUCE's own reader,
// the device state as an element.
TEST_F (SettingsFixture, JuceFilesAreReadAndWrittenFilesReadByJuce)
{
    juce::XmlElement device ("DEVICESETUP");
    device.setAttribute ("deviceType", "ALSA");
    {
        auto juceSettings = openSettings (file);
        juceSettings->setValue ("audioDeviceState", &device);
        juceSettings->setValue ("mainWindowPos", "10 20 650 674");
        ASSERT_TRUE (juceSettings->save());
    }
    {
        // Adds one value to a file that already holds two. The checks further down show that the
        // device state survives being read and written again.
        standalone::StandaloneSettings settings (options());
        EXPECT_TRUE (settings.takeNotice().isEmpty());
        EXPECT_EQ (settings.getValue ("mainWindowPos"), "10 20 650 674");
        settings.setValue ("filterState", "c3RhdGU=");
        EXPECT_TRUE (settings.saveNow());
    }
    EXPECT_FALSE (backup.exists());
    const auto reread = openSettings (file);
    EXPECT_EQ (reread->getValue ("filterState"), "c3RhdGU=");
    const auto xml = reread->getXmlValue ("audioDeviceState");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("deviceType"), "ALSA");
    // Looks for the literal tag: had the element been stored as text in an attribute, its "<"
    // would appear as "&lt;".
    EXPECT_TRUE (file.loadFileAsString().contains ("<DEVICESETUP"));
}

// A change is saved by itself on the message loop (the holder only sets its values).
TEST_F (SettingsFixture, AChangeIsSavedSoonAfter)
{
    standalone::StandaloneSettings settings (options());
    settings.setValue ("audioDeviceState", "x");
    // Nothing calls saveNow and the file did not exist before, so its appearance proves the
    // delayed save. The wait ends as soon as it is there.
    EXPECT_TRUE (pumpMessagesUntil ([this] { return file.existsAsFile(); }, 5000));
    EXPECT_EQ (openSettings (file)->getValue ("audioDeviceState"), "x");
}

// A save that fails (a folder in the file's place) keeps what is there and is told once; the
// folder is never read at start.
TEST_F (SettingsFixture, FailedSaveIsToldOnce)
{
    ASSERT_TRUE (file.createDirectory().wasOk());
    ASSERT_TRUE (file.getChildFile ("inside").replaceWithText ("x"));
    standalone::StandaloneSettings settings (options());
    // The folder alone causes no notice at start; only the failed save does.
    EXPECT_TRUE (settings.takeNotice().isEmpty());
    int told = 0;
    juce::String text;
    settings.onNotice = [&] (const juce::String& t) {
        ++told;
        text = t;
    };
    // The first save is asked for before anything has changed, the second after a real change.
    // Both fail, yet told stays at 1.
    EXPECT_FALSE (settings.saveNow (true));
    settings.setValue ("a", "b");
    EXPECT_FALSE (settings.saveNow());
    EXPECT_EQ (told, 1);
    EXPECT_TRUE (text.contains ("could not be saved to \"" + file.getFullPathName() + "\" (a folder has its name)"))
        << text;
    EXPECT_TRUE (file.getChildFile ("inside").existsAsFile());
    // The one entry is the folder itself, so the failed saves left neither a temporary file nor a
    // backup beside it.
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    // told and text are destroyed before settings, so a notice raised in its destructor would
    // otherwise write to variables that are gone.
    settings.onNotice = nullptr;
}

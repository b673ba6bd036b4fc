/*
 * Checks the preset menu together with a real processor: saving the parameters to a file, loading
 * them back, the "*" mark for a changed setting, and refusals. The menu holds the current file and
 * the mark, while the processor holds the parameters and the path of the preset in effect. Tests
 * change one side and check that the other follows, or that both stay as they were when a load or
 * save fails.
 */
#include "ui/menus/PravokPresetMenu.h"

#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "tests/ui/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
using processor::BrumvaleVistrelAudioProcessor;
using ui_test::TempFolder;
namespace param = processor::param;

class PresetMenu : public ::testing::Test
{
protected:
    PresetMenu()
    {
        menu.setRootFolder (root.get());
        menu.setWildcard ("*.pvsp");
    }

    // Values are the host's normalised ones from 0 to 1, and both helpers use that scale, so a set
    // can be compared directly with a read.
    void set (int index, float value) { processor.parameter (index).setValueNotifyingHost (value); }
    float value (int index) const { return processor.parameter (index).getValue(); }

    /** The values a host sees, every parameter. */
    std::vector<float> values() const
    {
        std::vector<float> v;
        for (int i = 0; i < processor::numParameters; ++i)
            v.push_back (value (i));
        return v;
    }

    TempFolder root;
    BrumvaleVistrelAudioProcessor processor;
    ui::PravokPresetMenu menu { "presetMenu_" };
};

TEST_F (PresetMenu, SaveThenLoadGivesTheSameSetting)
{
    set (param::ampGain, 0.25f);
    set (param::ampType, 0.0f);
    set (param::cabTypeA, 0.5f);
    set (param::micAxisB, 0.125f);
    set (param::limiterOn, 1.0f);
    const auto saved = values();

    ASSERT_TRUE (menu.savePreset (&processor, root / "Crunch/My Tone.pvsp"));
    EXPECT_EQ (menu.getCurrentFile(), "Crunch/My Tone.pvsp");
    EXPECT_EQ (menu.getText(), "My Tone");
    EXPECT_FALSE (menu.isModified());

    set (param::ampGain, 0.9f);
    set (param::ampType, 1.0f);
    set (param::micAxisB, 0.75f);
    set (param::limiterOn, 0.0f);
    // Makes sure the setting really differs before loading, since otherwise a load that did
    // nothing would pass.
    ASSERT_NE (values(), saved);

    // No file is named here: the load relies on savePreset having made the new file the current
    // one.
    EXPECT_EQ (menu.loadCurrentSelection (processor), processor::presetLoaded);
    EXPECT_EQ (values(), saved);
    EXPECT_EQ (processor.getCurrentPresetPath(), "Crunch/My Tone.pvsp");
}

TEST_F (PresetMenu, ModifiedMarkFollowsTheSetting)
{
    ASSERT_TRUE (menu.savePreset (&processor, root / "Lead 2.pvsp"));
    menu.checkModified (&processor);
    EXPECT_EQ (menu.getText(), "Lead 2") << "same setting: no mark";

    // Changing one parameter is enough for checkModified to find a difference from the saved file.
    set (param::ampMid, 0.1f);
    menu.checkModified (&processor);
    EXPECT_EQ (menu.getText(), "Lead 2*");
    menu.markModified();
    EXPECT_EQ (menu.getText(), "Lead 2*") << "the mark is added once";

    menu.setCurrentFile ("Lead 2.pvsp");
    EXPECT_EQ (menu.getText(), "Lead 2") << "a listed preset clears the mark";
    EXPECT_FALSE (menu.isModified());

    menu.markModified();
    // Id 1 is the only preset in the folder, so the selection stays on the same file and only the
    // mark goes.
    menu.selectItem (1);
    EXPECT_EQ (menu.getText(), "Lead 2") << "a selection clears it";

    (root / "Lead 2.pvsp").deleteFile();
    menu.setCurrentFile ("Lead 2.pvsp");
    EXPECT_EQ (menu.getText(), "Lead 2*") << "a preset that is gone is shown modified";
    EXPECT_TRUE (menu.isModified());
}

TEST_F (PresetMenu, PickWhileMarkedNotifiesAgainSoTheEditorReloads)
{
    ASSERT_TRUE (menu.savePreset (&processor, root / "Lead 2.pvsp"));
    int notifications = 0;
    // Attached after the save, so that only the picks below are counted.
    menu.onTextChange = [&] { ++notifications; };
    menu.pickItem (1);
    EXPECT_EQ (notifications, 1);
    menu.pickItem (1);
    EXPECT_EQ (notifications, 1) << "same preset, no mark";
    menu.markModified();
    menu.pickItem (1);
    EXPECT_EQ (notifications, 2);
    EXPECT_EQ (menu.getText(), "Lead 2");
}

TEST_F (PresetMenu, PresetThatFailsToLoadIsNotRecorded)
{
    ASSERT_TRUE (menu.savePreset (&processor, root / "Good.pvsp"));
    // Sets the preset in effect by hand; this is what the menu has to return to after each
    // failure.
    processor.setCurrentPresetPath ("Good.pvsp");
    // Two ways to fail: well-formed XML with the wrong root element, and bytes that are not XML.
    root.write ("Broken.pvsp", "<notAPatch/>");
    root.write ("Garbage.pvsp", "\x01\x02 not xml at all");
    // Moves the gain after Good.pvsp was saved. Returning to that preset must restore only its
    // name, so reloading its values would break the comparison with before.
    set (param::ampGain, 0.3f);
    const auto before = values();

    for (const juce::String name : { "Broken.pvsp", "Garbage.pvsp" })
    {
        menu.setCurrentFile (name);
        EXPECT_EQ (menu.loadCurrentSelection (processor), processor::patchNotLoaded) << name;
        EXPECT_EQ (processor.getCurrentPresetPath(), "Good.pvsp") << name;
        EXPECT_EQ (menu.getCurrentFile(), "Good.pvsp") << "the menu is back on the preset in effect";
        EXPECT_EQ (values(), before);
    }
}

TEST_F (PresetMenu, LoadRefusesPathsOutsideTheRoot)
{
    TempFolder outside;
    ASSERT_TRUE (menu.savePreset (&processor, root / "Inside.pvsp"));
    // The file outside is a copy of a preset that loads, so its location is the only reason for
    // the refusals.
    ASSERT_TRUE ((root / "Inside.pvsp").copyFileTo (outside / "Outside.pvsp"));
    const auto relativeOut = "../" + outside.get().getFileName() + "/Outside.pvsp";
    EXPECT_EQ (menu.loadPreset (&processor, relativeOut), processor::patchNotLoaded);
    EXPECT_EQ (menu.loadPreset (&processor, (outside / "Outside.pvsp").getFullPathName()), processor::patchNotLoaded);
    EXPECT_EQ (menu.loadPreset (&processor, "Inside.pvsp"), processor::presetLoaded);
    // Without a processor the load reports failure, even for a path that has just been accepted.
    EXPECT_EQ (menu.loadPreset (nullptr, "Inside.pvsp"), processor::patchNotLoaded);
}

TEST_F (PresetMenu, SavePresetOverwritesOnlyAnExistingPresetFile)
{
    ASSERT_TRUE (menu.savePreset (&processor, root / "Amp/Lead.pvsp"));
    EXPECT_EQ (menu.existingPresetFile ("Amp/Lead.pvsp"), root / "Amp/Lead.pvsp");
    // Backslashes are taken as separators, so both spellings give the same file.
    EXPECT_EQ (menu.existingPresetFile ("Amp\\Lead.pvsp"), root / "Amp/Lead.pvsp");
    // Refused are the empty path, a folder, a missing file, a climbing path and an absolute one,
    // the last even though it names the very file accepted above.
    for (const auto& path : juce::StringArray { "", "Amp", "Gone.pvsp", "../Amp/Lead.pvsp", (root / "Amp/Lead.pvsp").getFullPathName() })
        EXPECT_EQ (menu.existingPresetFile (path), juce::File()) << path << ": the save browser opens instead";
}

struct SaveFailureCase
{
    const char* name;
    bool needsNonRoot; // file permissions do not stop root
};

// Both rows make the same save fail, one through folder permissions and one through a limit on
// writing. The first can't be provoked as root and is skipped there.
const SaveFailureCase saveFailures[] = { { "ReadOnlyFolder", true }, { "DiskFull", false } };

class PresetSaveFailure : public PresetMenu, public ::testing::WithParamInterface<SaveFailureCase>
{
};

TEST_P (PresetSaveFailure, IsReportedAndTheOldFileStays)
{
    if (GetParam().needsNonRoot && geteuid() == 0)
        GTEST_SKIP() << "running as root";

    const auto target = root / "Amp/Clean.pvsp";
    ASSERT_TRUE (menu.savePreset (&processor, target));
    const auto before = target.loadFileAsString();
    // Moves the menu to another name, so that a failed save that still changed the current preset
    // would be noticed.
    menu.setCurrentFile ("Other.pvsp");
    set (param::ampGain, 0.05f);

    // Starts as true, so the expected false can only come from the save.
    bool ok = true;
    if (GetParam().needsNonRoot)
    {
        // A folder without write permission blocks creating and renaming files in it, while the
        // old preset keeps its own permissions. The permission is given back right after the save
        // so that the folder can be cleaned up.
        ASSERT_TRUE (target.getParentDirectory().setReadOnly (true));
        ok = menu.savePreset (&processor, target);
        target.getParentDirectory().setReadOnly (false);
    }
    else
    {
        ui_test::ScopedWriteLimit full;
        ok = menu.savePreset (&processor, target);
    }
    EXPECT_FALSE (ok);
    EXPECT_EQ (target.loadFileAsString(), before);
    // A count of one means that only the old preset is there, with nothing half-written beside it.
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary left";
    EXPECT_EQ (menu.getCurrentFile(), "Other.pvsp") << "a failed save does not change the current preset";
}

INSTANTIATE_TEST_SUITE_P (Writes, PresetSaveFailure, ::testing::ValuesIn (saveFailures),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST_F (PresetMenu, SaveOutsideTheRootOrPastTheLengthLimitIsRefused)
{
    TempFolder outside;
    EXPECT_FALSE (menu.savePreset (&processor, outside / "x.pvsp"));
    // The root itself is refused too, as it is a folder and not a file inside the root.
    EXPECT_FALSE (menu.savePreset (&processor, root.get()));
    // The name alone has 265 characters, 260 plus the extension, before the path of the root is
    // added.
    EXPECT_FALSE (menu.savePreset (&processor, root / (juce::String::repeatedString ("n", 260) + ".pvsp")));
    EXPECT_FALSE (menu.savePreset (nullptr, root / "x.pvsp"));
    EXPECT_FALSE ((outside / "x.pvsp").exists());
}
} // namespace

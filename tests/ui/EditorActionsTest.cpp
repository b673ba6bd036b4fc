#include "tests/ui/EditorFixture.h"

#include "processor/PatchXmlWriter.h"
#include "tests/support/WavFixture.h"

namespace ui::test
{
namespace pi = processor::param;
using Editor = BrumvaleVistrelAudioProcessorEditor;

using EditorActionsTest = EditorFixture;

TEST_F (EditorActionsTest, OptionMenuListsItsItemsAndTicksTheLock)
{
    auto& ed = openEditor();
    const auto menu = ed.createOptionMenu();
    juce::StringArray texts;
    bool lockTicked = false;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        texts.add (item.isSeparator ? "-" : item.text + "=" + juce::String (item.itemID));
        if (item.itemID == Editor::lockInputChannelItem)
            lockTicked = item.isTicked;
    }
    EXPECT_EQ (texts.joinIntoString ("|"), "Save Preset=1|Save Preset As...=2|-|Go to Preset Folder...=3|-|"
                                           "Lock Input Channel=4|-|User Manual=5|-|Pravok Website=6");
    EXPECT_TRUE (lockTicked); // locked from the start
}

TEST_F (EditorActionsTest, LockingTwiceRestoresTheLockAndRechecksThePresetEachTime)
{
    auto& ed = openEditor();
    const auto id = processor->getParamId (pi::inputChannel);
    for (bool expected : { false, true })
    {
        ed.optionMenuItemChosen (Editor::lockInputChannelItem);
        EXPECT_EQ (processor->isParameterLocked (id), expected);
        EXPECT_TRUE (processor->presetChanged.load());
        ed.refresh();
        EXPECT_EQ (ed.getPresetRecheckCount(), 1);
    }
}

TEST_F (EditorActionsTest, UserManualOpensTheFileOrSaysWhereItIsMissing)
{
    auto& ed = openEditor();
    ed.optionMenuItemChosen (Editor::userManualItem);
    auto& alert = ed.widget<AlertWidget> (entry::alert);
    EXPECT_TRUE (alert.isVisible());
    EXPECT_EQ (alert.getMessage(), "User manual on: \"" + environment().manualFile().getFullPathName() + "\" is not available.");
    EXPECT_EQ (alert.getIconKind(), 4);
    EXPECT_TRUE (launched.isEmpty());

    ASSERT_TRUE (environment().manualFile().create().wasOk());
    ed.optionMenuItemChosen (Editor::userManualItem);
    ASSERT_EQ (launched.size(), 1);
    EXPECT_EQ (juce::URL (launched[0]).getLocalFile(), environment().manualFile());
}

TEST_F (EditorActionsTest, WebSiteAndPresetFolderGoToTheLauncher)
{
    auto& ed = openEditor();
    ed.optionMenuItemChosen (Editor::websiteItem);
    ed.optionMenuItemChosen (Editor::goToPresetFolderItem);
    ed.optionMenuItemChosen (0); // dismissed
    ASSERT_EQ (launched.size(), 2);
    EXPECT_TRUE (launched[0].startsWith ("https://"));
    EXPECT_EQ (juce::URL (launched[1]).getLocalFile(), environment().presetRoot());
    EXPECT_TRUE (environment().presetRoot().isDirectory());
}

// When the desktop cannot open the folder, the manual or the web site, the alert names the path
// or address for the user to open by hand; when it can, no alert.
TEST_F (EditorActionsTest, FailedOpeningShowsThePathOrAddress)
{
    struct Case
    {
        int item;
        juce::String shown;
    };
    ASSERT_TRUE (environment().manualFile().create().wasOk());
    const Case cases[] = {
        { Editor::goToPresetFolderItem, environment().presetRoot().getFullPathName() },
        { Editor::userManualItem, environment().manualFile().getFullPathName() },
        { Editor::websiteItem, "https://www.pravok.example/brumvale-vistrel" },
    };
    auto& ed = openEditor();
    auto& alert = ed.widget<AlertWidget> (entry::alert);
    for (const auto& row : cases)
    {
        for (const bool succeeds : { true, false })
        {
            launchSucceeds = succeeds;
            alert.hideAlert();
            ed.optionMenuItemChosen (row.item);
            EXPECT_EQ (alert.isVisible(), ! succeeds) << row.shown;
            if (! succeeds)
            {
                EXPECT_EQ (alert.getMessage(), "No program could open:\n\"" + row.shown + "\"\nPlease open it by hand.");
                EXPECT_EQ (alert.getIconKind(), 4);
            }
        }
    }
    EXPECT_EQ (launched.size(), 6);
}

TEST_F (EditorActionsTest, AboutScreenNamesTheRealBuild)
{
    auto& ed = openEditor();
    click (ed.widget<juce::Button> (62));
    auto& about = ed.widget<AboutWidget> (entry::aboutContainer);
    EXPECT_TRUE (about.isVisible());
    EXPECT_EQ (about.getVersionText(), "1.0.0 (64-bit, Linux)");
}

//==================================================================================================
struct StepCase
{
    const char* name;
    int button; // entry number
    int parameter;
    int start, expected;
};

class StepTest : public EditorFixture, public ::testing::WithParamInterface<StepCase>
{
};

TEST_P (StepTest, StepsAndWraps)
{
    const auto& c = GetParam();
    hostSetsChoice (c.parameter, c.start);
    auto& ed = openEditor();
    auto& host = record();
    click (ed.widget<juce::Button> (c.button));
    EXPECT_EQ (juce::roundToInt (processor->parameter (c.parameter).convertFrom0to1 (valueOf (c.parameter))), c.expected);
    EXPECT_EQ (host.changedIndices(), std::vector<int> { c.parameter });
    EXPECT_TRUE (host.gestureAround (c.parameter));
}

INSTANTIATE_TEST_SUITE_P (
    CabinetAndMicrophones, StepTest,
    ::testing::Values (StepCase { "cabinetAForwardFromTheLastToTheFirst", 35, pi::cabTypeA, 4, 0 },
                       StepCase { "cabinetABackwardFromTheFirstToTheLast", 34, pi::cabTypeA, 0, 4 },
                       StepCase { "cabinetBForward", 46, pi::cabTypeB, 1, 2 },
                       StepCase { "cabinetBBackwardFromTheFirstToTheLast", 45, pi::cabTypeB, 0, 4 },
                       StepCase { "microphoneAForwardFromTheLastToTheFirst", 40, pi::micTypeA, 6, 0 },
                       StepCase { "microphoneABackward", 39, pi::micTypeA, 3, 2 },
                       StepCase { "microphoneBForward", 51, pi::micTypeB, 2, 3 },
                       StepCase { "microphoneBBackwardFromTheFirstToTheLast", 50, pi::micTypeB, 0, 6 }),
    [] (const auto& row) { return std::string (row.param.name); });

//==================================================================================================
struct AbCase
{
    const char* name;
    bool locked;
};

class ChannelAbTest : public EditorFixture, public ::testing::WithParamInterface<AbCase>
{
};

TEST_P (ChannelAbTest, SwitchingTakesTheOtherSidesValuesExceptALockedInput)
{
    const auto id = processor->getParamId (pi::inputChannel);
    processor->setParameterLocked (id, GetParam().locked);
    auto& ed = openEditor();
    // Side A: input "Sum L+R", gain 0.3; side B keeps the defaults.
    hostSetsChoice (pi::inputChannel, 2);
    hostSets (pi::ampGain, 0.3f);
    processor->setTextParameter (0, "/tmp/a.wav");
    const float defaultGain = processor->getDefaultValue (pi::ampGain);

    click (ed.widget<juce::Button> (entry::presetABButton));
    EXPECT_EQ (processor->getState().getPrograms().currentSlot().activeChannel.load(), 1);
    EXPECT_NEAR (valueOf (pi::ampGain), defaultGain, 1.0e-5f);
    EXPECT_EQ (processor->getTextParameter (0), "");
    EXPECT_NEAR (valueOf (pi::inputChannel), GetParam().locked ? 2.0f / 3.0f : 0.0f, 1.0e-5f);
    ed.refresh();
    EXPECT_EQ (ed.widget<juce::Button> (entry::presetCopyButton).getButtonText(), "B>A");
}

INSTANTIATE_TEST_SUITE_P (InputChannel, ChannelAbTest,
                          ::testing::Values (AbCase { "locked", true }, AbCase { "unlocked", false }),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST_F (EditorActionsTest, CopyAToBThenSwitchingGivesBTheValuesAndPathOfA)
{
    auto& ed = openEditor();
    hostSets (pi::ampMaster, 0.11f);
    processor->setTextParameter (0, "/tmp/cab.wav");
    auto& host = record();
    click (ed.widget<juce::Button> (entry::presetCopyButton));
    EXPECT_TRUE (host.events.empty()); // nothing audible changes
    click (ed.widget<juce::Button> (entry::presetABButton));
    EXPECT_NEAR (valueOf (pi::ampMaster), 0.11f, 1.0e-5f);
    EXPECT_EQ (processor->getTextParameter (0), "/tmp/cab.wav");
}

//==================================================================================================
class ImpulseResponseTest : public EditorFixture
{
protected:
    juce::File writeWav (const juce::String& name)
    {
        auto f = root.getChildFile ("irs").getChildFile (name);
        f.getParentDirectory().createDirectory();
        std::vector<float> samples (256u, 0.0f);
        samples[0] = 1.0f;
        EXPECT_TRUE (test_support::writeFile (f, test_support::makeFloatWav (samples, 1, 48000)));
        return f;
    }
    void pick (Editor& ed, const juce::File& f)
    {
        auto& menu = ed.widget<IrMenuWidget> (entry::irMenu);
        menu.setIrFile (f.getFullPathName());
        ed.selectImpulseResponse(); // the menu's pick
    }
};

TEST_F (ImpulseResponseTest, AGoodFileBecomesThePath)
{
    const auto good = writeWav ("room.wav");
    auto& ed = openEditor();
    pick (ed, good);
    EXPECT_EQ (processor->getTextParameter (0), good.getFullPathName());
    EXPECT_FALSE (ed.getWidget (entry::alert).isVisible());
}

TEST_F (ImpulseResponseTest, ABadFileIsRefusedAndThePreviousResponseKept)
{
    const auto good = writeWav ("room.wav");
    auto bad = root.getChildFile ("irs/broken.wav");
    bad.replaceWithText ("not a wave file");
    auto& ed = openEditor();
    pick (ed, good);
    pick (ed, bad);
    EXPECT_EQ (processor->getTextParameter (0), good.getFullPathName());
    auto& alert = ed.widget<AlertWidget> (entry::alert);
    EXPECT_TRUE (alert.isVisible());
    EXPECT_EQ (alert.getMessage(), "Unrecognised *.wav format. Please use another file.");
}

TEST_F (ImpulseResponseTest, PathsLongerThan259BytesAreRefused)
{
    auto& ed = openEditor();
    for (int extra : { 0, 1 })
    {
        // <root>/irs/<padding>.wav, exactly 259 + extra bytes long
        const auto folder = root.getChildFile ("irs").getFullPathName() + "/";
        const int pad = 259 + extra - (int) folder.getNumBytesAsUTF8() - 4;
        const auto path = folder + juce::String::repeatedString ("x", pad) + ".wav";
        ASSERT_EQ ((int) path.getNumBytesAsUTF8(), 259 + extra);
        ed.widget<AlertWidget> (entry::alert).setVisible (false);
        ed.widget<IrMenuWidget> (entry::irMenu).setIrFile (path);
        ed.selectImpulseResponse();
        const auto message = ed.widget<AlertWidget> (entry::alert).getMessage();
        if (extra == 0)
            EXPECT_EQ (message, "Unrecognised *.wav format. Please use another file.") << "tried, found missing";
        else
            EXPECT_EQ (message, "The Impulse Response file path is too long, it cannot be loaded.");
    }
    EXPECT_EQ (processor->getTextParameter (0), "");
}

TEST_F (ImpulseResponseTest, StepsThroughTheFolderAndUnloads)
{
    const auto a = writeWav ("a.wav");
    const auto b = writeWav ("b.wav");
    auto& ed = openEditor();
    click (ed.widget<juce::Button> (68)); // nothing loaded, nothing selected: nothing happens
    EXPECT_EQ (processor->getTextParameter (0), "");
    pick (ed, a);
    click (ed.widget<juce::Button> (68));
    EXPECT_EQ (processor->getTextParameter (0), b.getFullPathName());
    click (ed.widget<juce::Button> (68)); // wraps
    EXPECT_EQ (processor->getTextParameter (0), a.getFullPathName());
    click (ed.widget<juce::Button> (66));
    EXPECT_EQ (processor->getTextParameter (0), "");
    EXPECT_EQ (ed.widget<juce::Label> (entry::irMenu).getText(), "(Load Impulse Response...)");
}

// A refused file (unreadable, missing or with a path past the limit) leaves the label naming the
// file the processor plays, now and after the next refresh; stepping again goes on from the
// refused file, so one broken file in a folder does not block the arrows.
TEST_F (ImpulseResponseTest, TheLabelNamesWhatPlaysAfterARefusal)
{
    const auto a = writeWav ("a.wav");
    auto broken = root.getChildFile ("irs/b.wav");
    broken.replaceWithText ("not a wave file");
    const auto c = writeWav ("c.wav");
    const auto tooLong = root.getChildFile ("irs").getFullPathName() + "/" + juce::String::repeatedString ("x", 300) + ".wav";

    struct Row
    {
        const char* what;
        std::function<void (Editor&)> act;
        juce::File playingAfter;  // what the processor plays and the label names
        juce::File afterNextStep; // what a step forward then plays
    };
    const std::vector<Row> rows {
        { "the menu picks the broken file", [&] (Editor& ed) { pick (ed, broken); }, a, c },
        { "stepping forward onto it", [] (Editor& ed) { click (ed.widget<juce::Button> (68)); }, a, c },
        { "stepping back onto it", [&] (Editor& ed) {
             pick (ed, c);
             click (ed.widget<juce::Button> (67));
         },
          c, c },
        { "a path past the limit", [&] (Editor& ed) {
             ed.widget<IrMenuWidget> (entry::irMenu).setIrFile (tooLong);
             ed.selectImpulseResponse();
         },
          a, a },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        auto& ed = openEditor();
        pick (ed, a);
        ed.refresh();
        ed.widget<AlertWidget> (entry::alert).setVisible (false);
        row.act (ed);
        EXPECT_TRUE (ed.getWidget (entry::alert).isVisible()) << "the refusal is told";
        auto& label = ed.widget<IrMenuWidget> (entry::irMenu);
        EXPECT_EQ (processor->getTextParameter (0), row.playingAfter.getFullPathName());
        EXPECT_EQ (label.getText(), row.playingAfter.getFileNameWithoutExtension());
        EXPECT_EQ (label.getSelectedIrPath(), row.playingAfter.getFullPathName());
        ed.refresh();
        EXPECT_EQ (label.getText(), row.playingAfter.getFileNameWithoutExtension()) << "after the next tick";
        click (ed.widget<juce::Button> (68));
        EXPECT_EQ (processor->getTextParameter (0), row.afterNextStep.getFullPathName());
        EXPECT_EQ (label.getText(), row.afterNextStep.getFileNameWithoutExtension());
        editor.reset();
        processor->setTextParameter (0, "");
        processor->waitForPendingWork();
    }
}
} // namespace ui::test

namespace ui::test
{
namespace pi = processor::param;

class PresetLoadTest : public EditorFixture
{
public:
    /** A preset of the current setting with one value changed, optionally from a newer version. */
    juce::String writePreset (const juce::String& relativePath, float gain, const char* version = nullptr)
    {
        const auto saved = valueOf (pi::ampGain);
        hostSets (pi::ampGain, gain);
        auto xml = processor::createPatchXml (processor->getState(), true);
        hostSets (pi::ampGain, saved);
        if (version != nullptr)
            setVersion (xml, version);
        const auto file = environment().presetRoot().getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (xml.writeTo (file));
        return relativePath;
    }
    static void setVersion (juce::XmlElement& e, const char* version)
    {
        if (e.hasAttribute ("presetVersion"))
            e.setAttribute ("presetVersion", version);
        for (auto* child : e.getChildIterator())
            setVersion (*child, version);
    }
    void pick (Editor& ed, const juce::String& relativePath)
    {
        ed.widget<PresetMenuWidget> (entry::presetMenu).setCurrentFile (relativePath);
        ed.loadPresetFromMenu();
    }
};

TEST_F (PresetLoadTest, APresetFromANewerVersionLoadsAndSaysWhereToUpdate)
{
    const auto path = writePreset ("Lead/Future.pvsp", 0.31f, "9.0");
    auto& ed = openEditor();
    pick (ed, path);
    EXPECT_NEAR (valueOf (pi::ampGain), 0.31f, 1.0e-5f);
    EXPECT_EQ (processor->getCurrentPresetPath(), path);
    auto& alert = ed.widget<AlertWidget> (entry::alert);
    EXPECT_TRUE (alert.isVisible());
    EXPECT_TRUE (alert.getMessage().startsWith ("\"" + path + "\"\nwas made using a newer version of Brumvale Vistrel.\n"
                                                              "To use this preset correctly, please install the newest version from: https://"));
}

TEST_F (PresetLoadTest, AFileThatIsNoPatchLeavesTheSlotsPresetAndTheSound)
{
    const auto good = writePreset ("Good.pvsp", 0.42f);
    auto& ed = openEditor();
    pick (ed, good);
    auto junk = environment().presetRoot().getChildFile ("Junk.pvsp");
    junk.replaceWithText ("<notAPatch/>");
    pick (ed, "Junk.pvsp");
    EXPECT_EQ (processor->getCurrentPresetPath(), good);
    EXPECT_NEAR (valueOf (pi::ampGain), 0.42f, 1.0e-5f);
    EXPECT_FALSE (ed.getWidget (entry::alert).isVisible());
    ed.refresh();
    EXPECT_EQ (ed.widget<juce::Label> (entry::presetMenu).getText(), "Good");
}

TEST_F (PresetLoadTest, TheArrowsStepThroughThePresetsAndWrap)
{
    const auto a = writePreset ("A.pvsp", 0.1f);
    const auto b = writePreset ("B.pvsp", 0.2f);
    auto& ed = openEditor();
    pick (ed, b);
    click (ed.widget<juce::Button> (8)); // next, from the last: the first
    EXPECT_EQ (processor->getCurrentPresetPath(), a);
    EXPECT_NEAR (valueOf (pi::ampGain), 0.1f, 1.0e-5f);
    click (ed.widget<juce::Button> (7)); // previous, from the first: the last
    EXPECT_EQ (processor->getCurrentPresetPath(), b);
    EXPECT_NEAR (valueOf (pi::ampGain), 0.2f, 1.0e-5f);
}

TEST_F (ImpulseResponseTest, TheLengthLimitCountsUtf8Bytes)
{
    auto& ed = openEditor();
    // 150 characters of two bytes each: under 259 characters, over 259 bytes.
    const auto path = root.getFullPathName() + "/" + juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 150) + ".wav";
    ASSERT_LT (path.length(), 259);
    ed.widget<IrMenuWidget> (entry::irMenu).setIrFile (path);
    ed.selectImpulseResponse();
    EXPECT_EQ (ed.widget<AlertWidget> (entry::alert).getMessage(), "The Impulse Response file path is too long, it cannot be loaded.");
}
} // namespace ui::test

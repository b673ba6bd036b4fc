/*
 * Drives an editor on a prepared processor the way a user and a host would: by menu item ids,
 * button clicks, mouse drags and parameter writes. The outcome is read back from the parameters,
 * text parameter 0 (the impulse response path), the alert, the recorded host events, the launcher
 * list and files under a temporary root. Most cases set a starting state, open the editor, act and
 * then check. refresh() stands in for the timer tick, so a check made without it demands that the
 * effect is immediate. record() is called right before the action, because events from earlier
 * writes would otherwise be counted too.
 */
#include "tests/ui/EditorFixture.h"

#include "processor/PatchXmlWriter.h"
#include "tests/support/WavFixture.h"
#include "tests/ui/widgets/WidgetTestSupport.h"

#include <algorithm>
#include <set>

namespace ui::test
{
namespace pi = processor::param;
using Editor = BrumvaleVistrelAudioProcessorEditor;

using EditorActionsTest = EditorFixture;

// The menu is flattened into one string, so a single comparison covers the order, the texts, the
// ids and the places of the separators.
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

// The lock starts on, so the first choice unlocks and the second locks again. Choosing the item
// raises presetChanged and the following refresh does the recheck. The count is 1 in both rounds,
// so it is not a total that grows from round to round.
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

// The item is chosen twice, before and after the manual exists. The first time only the alert may
// appear and the launcher must not be called, which is why the list holds exactly one entry after
// the second.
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
    // The launcher receives a URL string, so it is turned back into a file before comparing;
    // characters escaped in the URL then make no difference.
    EXPECT_EQ (juce::URL (launched[0]).getLocalFile(), environment().manualFile());
}

TEST_F (EditorActionsTest, WebSiteAndPresetFolderGoToTheLauncher)
{
    auto& ed = openEditor();
    ed.optionMenuItemChosen (Editor::websiteItem);
    ed.optionMenuItemChosen (Editor::goToPresetFolderItem);
    // A popup menu reports 0 when it closes without a choice, so this call must add nothing and
    // the count below stays at two.
    ed.optionMenuItemChosen (0); // dismissed
    ASSERT_EQ (launched.size(), 2);
    EXPECT_TRUE (launched[0].startsWith ("https://"));
    EXPECT_EQ (juce::URL (launched[1]).getLocalFile(), environment().presetRoot());
    // The test does not create this folder itself, so it exists only if the code under test made
    // it before handing it to the launcher.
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
    // Without the file, the manual's row would get the message about a missing manual instead of
    // the one about a failed launch.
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
            // The launcher callback reads this member when it is called, not when the editor is
            // built, so changing it here affects the editor that is already open.
            launchSucceeds = succeeds;
            // Hidden before the choice, so that the visibility checked below comes from this round
            // and not from the failed one before it.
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
    // Three items times two outcomes: the launcher is asked in the failing rounds as well.
    EXPECT_EQ (launched.size(), 6);
}

// The exact text is compared, so a change to the version, the word size or the platform shown on
// the about screen needs a change here.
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
    // Becomes part of the gtest case name, so it must be unique within the suite and hold only
    // letters, digits and underscores. The other case tables below use their names the same way.
    const char* name;
    int button; // entry number
    int parameter;
    // Zero-based choice indices, not normalised values; hostSetsChoice converts the start and the
    // test converts the result back.
    int start, expected;
};

class StepTest : public EditorFixture, public ::testing::WithParamInterface<StepCase>
{
};

// The start value is written before the editor opens and the recorder is attached after that, so
// the recorded events come from the click alone.
TEST_P (StepTest, StepsAndWraps)
{
    const auto& c = GetParam();
    hostSetsChoice (c.parameter, c.start);
    auto& ed = openEditor();
    auto& host = record();
    click (ed.widget<juce::Button> (c.button));
    // The parameter stores a value from 0 to 1. It is converted back to a choice index and
    // rounded, so a small floating-point error cannot turn a right step into a wrong one.
    EXPECT_EQ (juce::roundToInt (processor->parameter (c.parameter).convertFrom0to1 (valueOf (c.parameter))), c.expected);
    // Exactly one parameter may change. This check also gives the next one its meaning, since
    // gestureAround returns true for a parameter without any events.
    EXPECT_EQ (host.changedIndices(), std::vector<int> { c.parameter });
    EXPECT_TRUE (host.gestureAround (c.parameter));
}

// The cabinet rows run over choices 0 to 4 and the microphone rows over 0 to 6. Forward from 4
// gives 0 for a cabinet and backward from 0 gives 6 for a microphone, while rows such as 3 to 2
// check a plain step without wrapping.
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

// The two sides are made to differ in a choice, a gain and a path, then the A/B button is clicked.
// Gain and path must take side B's values in both rows; the input channel does so only when it is
// unlocked.
TEST_P (ChannelAbTest, SwitchingTakesTheOtherSidesValuesExceptALockedInput)
{
    const auto id = processor->getParamId (pi::inputChannel);
    // Written for both rows, because the lock is on by default and the unlocked row would
    // otherwise test the same thing as the locked one.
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
    // Choice 2 of the input channel is 2/3 when normalised. The locked row keeps that value from
    // side A, and the unlocked row gets side B's default, 0.
    EXPECT_NEAR (valueOf (pi::inputChannel), GetParam().locked ? 2.0f / 3.0f : 0.0f, 1.0e-5f);
    // The caption of the copy button is checked after a tick; it names the direction from the side
    // that is now active.
    ed.refresh();
    EXPECT_EQ (ed.widget<juce::Button> (entry::presetCopyButton).getButtonText(), "B>A");
}

INSTANTIATE_TEST_SUITE_P (InputChannel, ChannelAbTest,
                          ::testing::Values (AbCase { "locked", true }, AbCase { "unlocked", false }),
                          [] (const auto& row) { return std::string (row.param.name); });

// Copying writes to the side that is not playing, so the host must see no event. Only the switch
// afterwards shows whether the value and the path arrived.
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
    // Writes a unit impulse, 1.0 followed by 255 zeros, into the irs folder under the root. The
    // files of one test share that folder, which is what lets the arrow buttons step between them.
    juce::File writeWav (const juce::String& name)
    {
        auto f = root.getChildFile ("irs").getChildFile (name);
        f.getParentDirectory().createDirectory();
        std::vector<float> samples (256u, 0.0f);
        samples[0] = 1.0f;
        // EXPECT rather than ASSERT, because the fatal gtest macros can only be used in functions
        // that return void.
        EXPECT_TRUE (test_support::writeFile (f, test_support::makeFloatWav (samples, 1, 48000)));
        return f;
    }
    // Puts the path into the menu widget and then calls the editor's handler, which takes its file
    // from there. No popup is opened, so the result can be checked as soon as this returns.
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

// The good file is loaded first, so that there is an earlier response which the refusal could
// wrongly replace.
TEST_F (ImpulseResponseTest, ABadFileIsRefusedAndThePreviousResponseKept)
{
    const auto good = writeWav ("room.wav");
    auto bad = root.getChildFile ("irs/broken.wav");
    // The irs folder must exist before this write; the writeWav call above has created it.
    bad.replaceWithText ("not a wave file");
    auto& ed = openEditor();
    pick (ed, good);
    pick (ed, bad);
    EXPECT_EQ (processor->getTextParameter (0), good.getFullPathName());
    auto& alert = ed.widget<AlertWidget> (entry::alert);
    EXPECT_TRUE (alert.isVisible());
    EXPECT_EQ (alert.getMessage(), "Unrecognised *.wav format. Please use another file.");
}

// Tests both sides of the limit with files that do not exist. At 259 bytes the path passes the
// length check and fails later as an unreadable file; at 260 bytes the length itself is refused.
// The two messages tell which check stopped it.
TEST_F (ImpulseResponseTest, PathsLongerThan259BytesAreRefused)
{
    auto& ed = openEditor();
    for (int extra : { 0, 1 })
    {
        // <root>/irs/<padding>.wav, exactly 259 + extra bytes long
        const auto folder = root.getChildFile ("irs").getFullPathName() + "/";
        // The 4 is the length of ".wav". With a folder of 40 bytes, the padding is 259 - 40 - 4 =
        // 215 for the first round and 216 for the second.
        const int pad = 259 + extra - (int) folder.getNumBytesAsUTF8() - 4;
        const auto path = folder + juce::String::repeatedString ("x", pad) + ".wav";
        // Stops the test when the temporary folder is already so long that no padding can bring
        // the path to the wanted length.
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
    // Neither refused path may have reached the processor.
    EXPECT_EQ (processor->getTextParameter (0), "");
}

// Button 68 steps forward and button 66 unloads. The folder holds just a.wav and b.wav, so two
// steps from a lead back to a.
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
    // The 300 padding characters alone pass the 259-byte limit, however short the root folder is.
    const auto tooLong = root.getChildFile ("irs").getFullPathName() + "/" + juce::String::repeatedString ("x", 300) + ".wav";

    struct Row
    {
        const char* what;
        std::function<void (Editor&)> act;
        juce::File playingAfter;  // what the processor plays and the label names
        juce::File afterNextStep; // what a step forward then plays
    };
    // Every row starts with a.wav playing, in a folder with a.wav, the broken b.wav and c.wav.
    // After b is refused, a step forward must give c: counted from a it would land on b again. In
    // the last row the step gives a, not the b that would follow a.
    const std::vector<Row> rows {
        { "the menu picks the broken file", [&] (Editor& ed) { pick (ed, broken); }, a, c },
        { "stepping forward onto it", [] (Editor& ed) { click (ed.widget<juce::Button> (68)); }, a, c },
        { "stepping back onto it", [&] (Editor& ed) {
             // Stepping back reaches b only from c, so this row loads c first; c is then the file
             // that must keep playing.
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
        // Clears the alert after the setup, so that its visibility below proves that this row's
        // action was refused.
        ed.widget<AlertWidget> (entry::alert).setVisible (false);
        row.act (ed);
        EXPECT_TRUE (ed.getWidget (entry::alert).isVisible()) << "the refusal is told";
        auto& label = ed.widget<IrMenuWidget> (entry::irMenu);
        EXPECT_EQ (processor->getTextParameter (0), row.playingAfter.getFullPathName());
        EXPECT_EQ (label.getText(), row.playingAfter.getFileNameWithoutExtension());
        // The label's text and the path behind it are checked separately, because a widget could
        // show the playing file's name while still holding the refused path.
        EXPECT_EQ (label.getSelectedIrPath(), row.playingAfter.getFullPathName());
        // A tick rewrites widgets from the processor's state, so the label must still be right
        // after it and the step below must still start from the refused file.
        ed.refresh();
        EXPECT_EQ (label.getText(), row.playingAfter.getFileNameWithoutExtension()) << "after the next tick";
        click (ed.widget<juce::Button> (68));
        EXPECT_EQ (processor->getTextParameter (0), row.afterNextStep.getFullPathName());
        EXPECT_EQ (label.getText(), row.afterNextStep.getFileNameWithoutExtension());
        // Closes this row's editor before the next one is built; openEditor constructs the new
        // editor before it lets go of the old one, so two would otherwise share the processor for
        // a moment. Clearing the path and waiting for the pending work gives the next row an empty
        // start.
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
        // The patch is taken from the live state, so the gain is changed, captured and put back.
        // Without the restore, the parameter would hold the preset's value already and a later
        // check could not tell that the preset was loaded.
        const auto saved = valueOf (pi::ampGain);
        hostSets (pi::ampGain, gain);
        auto xml = processor::createPatchXml (processor->getState(), true);
        hostSets (pi::ampGain, saved);
        // Without a version, the attributes stay as createPatchXml wrote them.
        if (version != nullptr)
            setVersion (xml, version);
        const auto file = environment().presetRoot().getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (xml.writeTo (file));
        return relativePath;
    }
    // Walks the whole tree and rewrites the attribute only on elements that already carry it, so
    // the structure of the patch stays the same.
    static void setVersion (juce::XmlElement& e, const char* version)
    {
        if (e.hasAttribute ("presetVersion"))
            e.setAttribute ("presetVersion", version);
        for (auto* child : e.getChildIterator())
            setVersion (*child, version);
    }
    // Takes a path relative to the preset root, hands it to the menu widget and runs the editor's
    // load handler directly, as the impulse response tests do with their menu.
    void pick (Editor& ed, const juce::String& relativePath)
    {
        ed.widget<PresetMenuWidget> (entry::presetMenu).setCurrentFile (relativePath);
        ed.loadPresetFromMenu();
    }
};

// A newer version is a warning and not a refusal: the gain and the current preset path must change
// even though the alert is shown. Only the start of the message is compared, up to the beginning
// of the address.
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
    // Well-formed XML with a foreign root element, so the refusal has to come from looking at the
    // content and not from a parse error.
    junk.replaceWithText ("<notAPatch/>");
    pick (ed, "Junk.pvsp");
    EXPECT_EQ (processor->getCurrentPresetPath(), good);
    EXPECT_NEAR (valueOf (pi::ampGain), 0.42f, 1.0e-5f);
    EXPECT_FALSE (ed.getWidget (entry::alert).isVisible());
    // pick left the junk file's name in the menu widget; after the tick the label must name the
    // preset that is still loaded.
    ed.refresh();
    EXPECT_EQ (ed.widget<juce::Label> (entry::presetMenu).getText(), "Good");
}

// The two presets hold different gains, so the value shows that the step loaded the file and did
// not merely change the current path.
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
    // Makes sure the path would pass a limit counted in characters. With a root of 25 characters
    // it has 25 + 1 + 150 + 4 = 180 characters but 330 bytes, so only a count of bytes refuses it.
    ASSERT_LT (path.length(), 259);
    ed.widget<IrMenuWidget> (entry::irMenu).setIrFile (path);
    ed.selectImpulseResponse();
    EXPECT_EQ (ed.widget<AlertWidget> (entry::alert).getMessage(), "The Impulse Response file path is too long, it cannot be loaded.");
}
} // namespace ui::test

namespace ui::test
{
//==================================================================================================
// "Save Preset" asks before it overwrites the slot's preset file; without one, and always for
// "Save Preset As...", the save browser opens.
struct SaveCase
{
    const char* name;
    int item;
    const char* storedPath; // the slot's preset path
    bool fileExists;
    bool asksToOverwrite;
};
// The backslash row names the same file as the row above it and must be treated alike. In the row
// that climbs out of the root the target exists, yet the editor must offer the browser instead of
// overwriting it.
const SaveCase saveCases[] = {
    { "saveOverAFileAsks", Editor::savePresetItem, "Amp/Lead.pvsp", true, true },
    { "saveOverAFileBackslashAsks", Editor::savePresetItem, "Amp\\Lead.pvsp", true, true },
    { "saveWithoutTheFileBrowses", Editor::savePresetItem, "Amp/Lead.pvsp", false, false },
    { "saveWithoutAPathBrowses", Editor::savePresetItem, "", false, false },
    { "saveOutsideTheRootBrowses", Editor::savePresetItem, "../Amp/Lead.pvsp", true, false },
    { "saveAsOverAFileBrowses", Editor::savePresetAsItem, "Amp/Lead.pvsp", true, false },
    { "saveAsWithoutTheFileBrowses", Editor::savePresetAsItem, "Gone.pvsp", false, false },
};

class SaveMenuTest : public EditorFixture, public ::testing::WithParamInterface<SaveCase>
{
};

TEST_P (SaveMenuTest, AsksBeforeOverwritingOrOpensTheSaveBrowser)
{
    const auto& row = GetParam();
    auto& ed = openEditor();
    const auto presetRoot = environment().presetRoot();
    // Written by hand (not by the code under test): where the stored path points, and a file
    // of the same name one level above the root for the path that climbs out of it.
    const auto inside = presetRoot.getChildFile ("Amp").getChildFile ("Lead.pvsp");
    const auto outside = presetRoot.getParentDirectory().getChildFile ("Amp").getChildFile ("Lead.pvsp");
    // Both files are created in these rows, so the path outside the root cannot reach the browser
    // merely because its target is missing.
    if (row.fileExists)
    {
        ASSERT_TRUE (inside.create().wasOk());
        ASSERT_TRUE (outside.create().wasOk());
    }
    processor->setCurrentPresetPath (row.storedPath);

    ed.optionMenuItemChosen (row.item);
    auto& question = ed.widget<OverwriteWidget> (entry::overwritePresetComponent);
    auto& browser = ed.widget<PresetBrowserWidget> (entry::savePresetBrowser);
    EXPECT_EQ (question.isVisible(), row.asksToOverwrite);
    // Exactly one of the two may open, so the browser's visibility is the opposite of the
    // question's.
    EXPECT_EQ (browser.isVisible(), ! row.asksToOverwrite);
    if (row.asksToOverwrite)
    {
        // Both asking rows expect this same text, so a path stored with a backslash must be shown
        // with a forward slash.
        EXPECT_EQ (question.getMessage(), juce::String ("Are you sure you want to overwrite this preset?\n\n\"Amp/Lead.pvsp\""));
    }
    // Holds in the rows that create no file as well, where the folder has to come from the code
    // under test.
    EXPECT_TRUE (presetRoot.isDirectory());
}

INSTANTIATE_TEST_SUITE_P (OptionMenu, SaveMenuTest, ::testing::ValuesIn (saveCases), [] (const auto& row) { return std::string (row.param.name); });

//==================================================================================================
// The cabinet button shows and hides the panel, and the flag it stores is what the next tick
// shows (and what a new editor opens with).
TEST_F (EditorActionsTest, CabinetButtonHidesAndShowsThePanelAndKeepsTheFlag)
{
    auto& ed = openEditor();
    auto& button = ed.widget<juce::Button> (entry::cabsetButton);
    auto& panel = ed.getWidget (entry::cabContainer);
    ASSERT_TRUE (panel.isVisible());
    // Ends on hidden, which differs from the state the panel started in, so the new editor below
    // can only get it from the stored flag.
    for (const bool visible : { false, true, false })
    {
        click (button);
        EXPECT_EQ (button.getToggleState(), visible);
        EXPECT_EQ (panel.isVisible(), visible);
        EXPECT_EQ (processor->cabinetPanelVisible.load(), visible);
        // Asks the next refresh to set the widgets again from the processor. Without it the tick
        // might leave the panel alone and the check would prove nothing about the stored flag.
        processor->widgetsNeedRefresh = true;
        ed.refresh();
        EXPECT_EQ (panel.isVisible(), visible) << "the tick reads the stored flag";
        EXPECT_EQ (button.getToggleState(), visible);
    }
    // The button and panel references die with this editor, so the checks below fetch both from
    // the new one.
    editor.reset();
    auto& again = openEditor();
    EXPECT_FALSE (again.getWidget (entry::cabContainer).isVisible());
    EXPECT_FALSE (again.widget<juce::Button> (entry::cabsetButton).getToggleState());
}

//==================================================================================================
// An angle button writes its parameter and moves its pad to the picture's place at once.
struct AngleCase
{
    const char* name;
    bool sideA;
    int micType;                                        // item ID 1..7
    // Only the horizontal place and the width are listed; the test uses y 453 and height 197 for
    // every row. For bType1 the pad goes from x 330, width 320 to x 350, width 410.
    int straightX, straightWidth, angledX, angledWidth; // the pad in the editor (from the pictures)
};
const AngleCase angleCases[] = {
    { "aType1", true, 1, 0, 320, -110, 410 },
    { "bType1", false, 1, 330, 320, 350, 410 },
    { "aType2", true, 2, -16, 334, -170, 466 },
    { "bType2", false, 2, 332, 334, 354, 456 },
    { "aType6", true, 6, 0, 305, -10, 305 },
    { "bType7", false, 7, 344, 306, 359, 306 },
};

class AngleButtonTest : public EditorFixture, public ::testing::WithParamInterface<AngleCase>
{
};

TEST_P (AngleButtonTest, WritesItsParameterAndPlacesThePadAtOnce)
{
    const auto& row = GetParam();
    auto& ed = openEditor();
    // The table counts microphones from 1 and the choice parameter from 0, so type 6 is written as
    // choice 5.
    hostSetsChoice (row.sideA ? pi::micTypeA : pi::micTypeB, row.micType - 1);
    hostSets (row.sideA ? pi::micAngledOnA : pi::micAngledOnB, 0.0f);
    // Applies the two host writes to the widgets, so that the pad stands at its straight place
    // before the first click.
    ed.refresh();
    auto& pad = ed.widget<MicPadWidget> (row.sideA ? entry::micAxisDistancePadA : entry::micAxisDistancePadB);
    auto& button = ed.widget<juce::Button> (row.sideA ? entry::micAngledOnButtonA : entry::micAngledOnButtonB);
    const int parameter = row.sideA ? pi::micAngledOnA : pi::micAngledOnB;
    ASSERT_EQ (pad.getBounds(), juce::Rectangle<int> (row.straightX, 453, row.straightWidth, 197));

    auto& host = record();
    click (button); // no tick after it
    EXPECT_EQ (valueOf (parameter), 1.0f);
    EXPECT_TRUE (host.gestureAround (parameter));
    EXPECT_EQ (pad.getBounds(), juce::Rectangle<int> (row.angledX, 453, row.angledWidth, 197));

    // The second click must undo both effects, again without a tick in between.
    click (button);
    EXPECT_EQ (valueOf (parameter), 0.0f);
    EXPECT_EQ (pad.getBounds(), juce::Rectangle<int> (row.straightX, 453, row.straightWidth, 197));
}

INSTANTIATE_TEST_SUITE_P (Microphones, AngleButtonTest, ::testing::ValuesIn (angleCases), [] (const auto& row) { return std::string (row.param.name); });

//==================================================================================================
// A drag of a pad's handle writes its axis and distance inside one gesture each; pad A's axis
// runs the other way (its microphone faces the other side).
struct PadDragCase
{
    const char* name;
    bool sideA;
    int dx, dy;           // the drag, far enough to reach the area's edge
    float axis, distance; // what the parameters then hold
};
// Dragging right takes pad A's axis to 0 and pad B's to 1, while dragging down raises the distance
// to 1 on both. The drags of 1000 pixels run past the area, so the values must stop at the ends of
// the range.
const PadDragCase padDragCases[] = {
    { "aToRightBottom", true, 1000, 1000, 0.0f, 1.0f },
    { "aToLeftTop", true, -1000, -1000, 1.0f, 0.0f },
    { "bToRightBottom", false, 1000, 1000, 1.0f, 1.0f },
    { "bToLeftTop", false, -1000, -1000, 0.0f, 0.0f },
};

class PadDragEditorTest : public EditorFixture, public ::testing::WithParamInterface<PadDragCase>
{
};

TEST_P (PadDragEditorTest, WritesAxisAndDistanceInsideOneGesture)
{
    const auto& row = GetParam();
    auto& ed = openEditor();
    const int axis = row.sideA ? pi::micAxisA : pi::micAxisB;
    const int distance = row.sideA ? pi::micDistanceA : pi::micDistanceB;
    // Start from the middle, so that either way is a move.
    hostSets (axis, 0.5f);
    hostSets (distance, 0.5f);
    ed.refresh();
    auto& pad = ed.widget<MicPadWidget> (row.sideA ? entry::micAxisDistancePadA : entry::micAxisDistancePadB);
    // The image is dropped; the snapshot is taken because painting sets the handle box that the
    // next line reads.
    pad.createComponentSnapshot (pad.getLocalBounds()); // places the handle
    const auto from = pad.getHandleBox().getCentre();
    // A first short move of 10 pixels each way, so that the drag consists of two mouse moves and a
    // gesture opened per move would be noticed.
    const auto half = from + juce::Point<int> (row.dx / 100, row.dy / 100);
    const auto to = from + juce::Point<int> (row.dx, row.dy);

    auto& host = record();
    pad.mouseDown (ui_test::mouseAt (pad, from, from));
    pad.mouseDrag (ui_test::mouseAt (pad, half, from));
    pad.mouseDrag (ui_test::mouseAt (pad, to, from));
    pad.mouseUp (ui_test::mouseAt (pad, to, from));

    EXPECT_NEAR (valueOf (axis), row.axis, 1e-5f);
    EXPECT_NEAR (valueOf (distance), row.distance, 1e-5f);
    for (const int index : { axis, distance })
    {
        EXPECT_TRUE (host.gestureAround (index)) << index;
        // gestureAround accepts several closed gestures in a row, so the begin events are counted
        // to prove that one gesture spans both moves.
        const auto begins = std::count_if (host.events.begin(), host.events.end(), [index] (const auto& e) {
            return e.index == index && e.kind == HostRecorder::Event::begin;
        });
        EXPECT_EQ (begins, 1) << "one gesture for the whole drag, parameter " << index;
    }
    const auto changed = host.changedIndices();
    // Compared as sets, since it does not matter which of the two parameters is written first.
    EXPECT_EQ (std::set<int> (changed.begin(), changed.end()), (std::set<int> { axis, distance }));
}

INSTANTIATE_TEST_SUITE_P (Pads, PadDragEditorTest, ::testing::ValuesIn (padDragCases), [] (const auto& row) { return std::string (row.param.name); });

//==================================================================================================
// Closing the editor writes its settings file: one element, one attribute.
TEST_F (EditorActionsTest, ClosingWritesTheSettingsFileWithItsOneKey)
{
    // The round without the factory set must come first, because installed files stay under the
    // root for the rest of the test.
    for (const bool factoryInstalled : { false, true })
    {
        const auto file = environment().locations.settingsFile();
        if (factoryInstalled)
            installFactorySet();
        openEditor();
        // Removes whatever opening may have written, so that a file found after the reset must
        // come from closing the editor.
        file.deleteFile();
        ASSERT_FALSE (file.existsAsFile());
        editor.reset();
        ASSERT_TRUE (file.existsAsFile()) << factoryInstalled;
        const auto xml = juce::parseXML (file);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), "pravokPluginProperty");
        // Asserted before the child is used, since the lines below dereference it.
        ASSERT_EQ (xml->getNumChildElements(), 1);
        const auto* properties = xml->getChildElement (0);
        EXPECT_EQ (properties->getTagName(), "PresetProperties");
        ASSERT_EQ (properties->getNumAttributes(), 1);
        EXPECT_EQ (properties->getAttributeName (0), "v100Copied");
        // The attribute tells whether the factory set was in place when the editor opened: "false"
        // in the first round and "true" in the second.
        EXPECT_EQ (properties->getStringAttribute ("v100Copied"), factoryInstalled ? "true" : "false");
    }
}
} // namespace ui::test

/*
 * Checks that the editor catches up with its processor at a tick, and not before. Changes are made
 * on the processor, as a host or a preset would make them, and raise flags there; refresh() is
 * called by hand in place of the timer and picks them up. Most tests therefore open the editor,
 * make the change, call refresh() and compare what the widgets show. The general refresh waits for
 * widgetsNeedRefresh, while the meter and the clip light are followed without it. The preset tests
 * count ticks, and the first of these already happens inside openEditor().
 */
#include "tests/ui/EditorFixture.h"

#include "processor/PatchXmlWriter.h"
#include "tests/ui/ExpectedEntries.h"

namespace ui::test
{
namespace pi = processor::param;

using EditorRefreshTest = EditorFixture;

// The pad geometry as the cabinet's microphone pictures were drawn for it: type, angled, then
// per side x, width, handle w x h, travel area origin x, w x h.
struct PadRow
{
    int type;
    bool angled;
    // Names starting with a or b belong to that side's pad; hw and hh are shared by both. The
    // handle's top-left corner moves from (aax, 0) to (aax + aaw, aah). For type 3 straight on
    // side A that is x 15 to 15 + 196 = 211, where the 100 wide handle ends at 311, the pad's
    // right edge.
    int ax, aw, bx, bw, hw, hh, aax, aaw, aah, bax, baw, bah;
};
constexpr PadRow padRows[] = {
    { 1, false, 0, 320, 330, 320, 100, 130, 0, 220, 100, 0, 220, 100 },
    { 1, true, -110, 410, 350, 410, 190, 110, 0, 220, 100, 0, 220, 100 },
    { 2, false, -16, 334, 332, 334, 130, 170, 0, 204, 90, 0, 204, 90 },
    { 2, true, -170, 466, 354, 456, 260, 120, 0, 206, 90, 0, 206, 90 },
    { 3, false, 0, 311, 339, 311, 100, 170, 15, 196, 90, 0, 196, 90 },
    { 3, true, -160, 446, 364, 446, 250, 120, 0, 196, 90, 0, 196, 90 },
    { 4, false, 0, 310, 340, 310, 130, 230, 0, 180, 100, 0, 180, 100 },
    { 4, true, -22, 310, 362, 310, 130, 230, 0, 180, 100, 0, 180, 100 },
    { 5, false, -12, 325, 337, 325, 130, 230, 0, 195, 100, 0, 195, 100 },
    { 5, true, -32, 330, 352, 340, 130, 230, 0, 200, 100, 0, 200, 100 },
    { 6, false, 0, 305, 345, 301, 80, 230, 25, 200, 100, 0, 200, 100 },
    { 6, true, -10, 305, 355, 315, 80, 230, 25, 200, 100, 0, 200, 100 },
    { 7, false, 0, 306, 344, 306, 105, 220, 5, 196, 100, 0, 196, 110 },
    { 7, true, -15, 306, 359, 306, 105, 220, 5, 196, 100, 0, 196, 100 },
};

class MicPadRowTest : public EditorFixture, public ::testing::WithParamInterface<PadRow>
{
};

/** The handle box as the pad last painted it. */
juce::Rectangle<int> paintedHandle (MicPadWidget& pad)
{
    // The snapshot has to come first: it makes the pad paint, and without it the box could still
    // be the one from before the last refresh.
    pad.createComponentSnapshot (pad.getLocalBounds());
    return pad.getHandleBox();
}

// Sets both sides to the same microphone and checks the pads' bounds, then moves the handles to
// two opposite corners, which together fix the whole travel area.
TEST_P (MicPadRowTest, BothPadsTakeTheirRowAtTheNextTick)
{
    const auto& r = GetParam();
    auto& ed = openEditor();
    // Rows count types from 1 and the choice counts from 0, so type 7 is choice 6.
    hostSetsChoice (pi::micTypeA, r.type - 1);
    hostSets (pi::micAngledOnA, r.angled ? 1.0f : 0.0f);
    hostSetsChoice (pi::micTypeB, r.type - 1);
    hostSets (pi::micAngledOnB, r.angled ? 1.0f : 0.0f);
    // Handles at the travel area's top-left corner (pad A's axis runs right to left).
    hostSets (pi::micAxisA, 1.0f);
    hostSets (pi::micDistanceA, 0.0f);
    hostSets (pi::micAxisB, 0.0f);
    hostSets (pi::micDistanceB, 0.0f);
    // One tick has to bring the new geometry and the new handle positions together.
    ed.refresh();

    auto& a = ed.widget<MicPadWidget> (entry::micAxisDistancePadA);
    auto& b = ed.widget<MicPadWidget> (entry::micAxisDistancePadB);
    // Top and height are the same in every row: 453 + 197 = 650, the editor's bottom edge. Only x
    // and width depend on the microphone.
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (r.ax, 453, r.aw, 197));
    EXPECT_EQ (b.getBounds(), juce::Rectangle<int> (r.bx, 453, r.bw, 197));
    EXPECT_EQ (paintedHandle (a), juce::Rectangle<int> (r.aax, 0, r.hw, r.hh));
    EXPECT_EQ (paintedHandle (b), juce::Rectangle<int> (r.bax, 0, r.hw, r.hh));

    // ... and at its bottom-right corner.
    hostSets (pi::micAxisA, 0.0f);
    // Side A again uses the opposite axis value to side B: 0 is its right end. For type 1 straight
    // both handles must land at (0 + 220, 100).
    hostSets (pi::micDistanceA, 1.0f);
    hostSets (pi::micAxisB, 1.0f);
    hostSets (pi::micDistanceB, 1.0f);
    ed.refresh();
    // Only the corner is compared, as the handle's size was checked in the first half.
    EXPECT_EQ (paintedHandle (a).getPosition(), juce::Point<int> (r.aax + r.aaw, r.aah));
    EXPECT_EQ (paintedHandle (b).getPosition(), juce::Point<int> (r.bax + r.baw, r.bah));
}

// Gives names such as type2Angled, which are unique because each type has one straight and one
// angled row.
INSTANTIATE_TEST_SUITE_P (Microphones, MicPadRowTest, ::testing::ValuesIn (padRows), [] (const auto& row) {
    return "type" + std::to_string (row.param.type) + (row.param.angled ? "Angled" : "Straight");
});

//==================================================================================================
/** What a bound widget shows: a slider's value, a switch's frame, a menu's item index, a
    button's state (1 on). */
double shownBy (BrumvaleVistrelAudioProcessorEditor& ed, const ExpectedEntry& e)
{
    // A switch is read by its frame and not by its slider value, so that it compares directly with
    // a choice index, as a menu does.
    if (e.widgetClass == WidgetClass::VerticalSwitch)
        return ed.widget<VerticalSwitchWidget> (e.number).getFrame();
    if (e.widgetClass == WidgetClass::ComboBox)
        return ed.widget<juce::ComboBox> (e.number).getSelectedItemIndex();
    if (e.widgetClass == WidgetClass::StateButton)
        return ed.widget<juce::Button> (e.number).getToggleState() ? 1.0 : 0.0;
    // the knobs and the horizontal sliders
    return ed.widget<juce::Slider> (e.number).getValue();
}

// These widgets show an index, so the tests must set their parameter as a choice and not as a
// value from 0 to 1.
bool isChoice (WidgetClass c) noexcept { return c == WidgetClass::VerticalSwitch || c == WidgetClass::ComboBox; }

class HostChangeTest : public EditorFixture, public ::testing::WithParamInterface<ExpectedEntry>
{
};

// Guards the list itself: a row lost from it would take its tests along without any failure.
TEST (HostChangeRows, FortyWidgetsShowAParameter) { EXPECT_EQ (expectedBoundEntries().size(), 40u); }

TEST_P (HostChangeTest, MovesExactlyItsWidgetAtTheNextTickWithoutAWriteBack)
{
    const auto& e = GetParam();
    auto& ed = openEditor();
    const auto bound = expectedBoundEntries();
    // Holds what each bound widget shows before the change, in the order of bound, so that index i
    // means the same widget in both.
    std::vector<double> before;
    for (const auto& other : bound)
        before.push_back (shownBy (ed, other));
    const double shownBefore = shownBy (ed, e);

    // The host sets the parameter to another value than the widget shows.
    double expected = 0.0;
    auto& p = processor->parameter (e.parameter);
    if (isChoice (e.widgetClass))
    {
        const int choices = p.getNumSteps();
        // With a single choice the step below would come back to the same index and the test would
        // prove nothing.
        ASSERT_GT (choices, 1);
        // The next choice, wrapping at the end: of three choices, 2 goes to (2 + 1) % 3 = 0.
        const int k = ((int) shownBefore + 1) % choices;
        hostSetsChoice (e.parameter, k);
        expected = k;
    }
    else if (e.widgetClass == WidgetClass::StateButton)
    {
        expected = shownBefore > 0.5 ? 0.0 : 1.0;
        hostSets (e.parameter, (float) expected);
    }
    else
    {
        hostSets (e.parameter, shownBefore > 0.5 ? 0.25f : 0.75f);
        // Read back from the parameter instead of repeating the constant, so the widget is held to
        // the value the parameter really took.
        expected = valueOf (e.parameter);
    }
    // A precondition: if both were equal, a widget that never moves would pass.
    ASSERT_NE (expected, shownBefore);
    EXPECT_EQ (shownBy (ed, e), shownBefore) << "moved before the tick";

    // The input channel raises no refresh of its own (ALockedInputChannelChangeRaisesNoRefresh):
    // it is shown with the next refresh another change raises.
    if (e.parameter == pi::inputChannel)
        processor->widgetsNeedRefresh = true;
    // Starts after the host's own change, which would otherwise be among the events and hide
    // whether the editor wrote.
    auto& host = record();
    ed.refresh();
    EXPECT_NEAR (shownBy (ed, e), expected, 1.0e-6);
    for (std::size_t i = 0; i < bound.size(); ++i)
    {
        if (bound[i].number != e.number)
        {
            // Compared exactly, without a tolerance: a widget of another parameter has no reason
            // to shift at all.
            EXPECT_EQ (shownBy (ed, bound[i]), before[i]) << bound[i].name << " moved too";
        }
    }
    EXPECT_TRUE (host.events.empty()) << "the editor wrote back to the host";
}

INSTANTIATE_TEST_SUITE_P (EveryBoundWidget, HostChangeTest, ::testing::ValuesIn (expectedBoundEntries()),
                          [] (const auto& row) { return juce::String (row.param.name).trimCharactersAtEnd ("_").toStdString(); });

//==================================================================================================
struct FlagCase
{
    // Used as the test's suffix, so it must be unique among the rows and free of spaces.
    const char* name;
    std::function<void (EditorFixture&)> change;                      // as the host or a preset would
    // Must be false on a freshly opened editor and true one tick after the change.
    std::function<bool (BrumvaleVistrelAudioProcessorEditor&)> shown; // what the tick must show
};

class TimerFlagTest : public EditorFixture, public ::testing::WithParamInterface<FlagCase>
{
public:
    // Hands the running fixture to the row's function, which is how a plain lambda in the table
    // reaches this test's processor and folder.
    void runChange() { GetParam().change (*this); }
};

TEST_P (TimerFlagTest, TheTickAfterTheChangeShowsIt)
{
    auto& ed = openEditor();
    runChange();
    // Shows two things: the row really describes a change, and the change does not reach the
    // widgets ahead of the tick.
    EXPECT_FALSE (GetParam().shown (ed)) << "shown before the tick";
    ed.refresh();
    EXPECT_TRUE (GetParam().shown (ed));
}

const FlagCase flagCases[] = {
    { "stereoOffShowsTheMixBar", [] (EditorFixture& f) { f.processor->parameter (pi::stereoCabIrOn).setValueNotifyingHost (0.0f); },
      [] (BrumvaleVistrelAudioProcessorEditor& ed) {
          // All three widgets have to agree. As this must be false before the change, the row
          // relies on the editor not opening in the mono state.
          return ed.getWidget (entry::cabMicMonoSliderBG).isVisible() && ! ed.getWidget (entry::micVolPanLeftBG).isVisible()
                 && ! ed.getWidget (entry::micVolPanRightBG).isVisible();
      } },
    { "cabinetAOffHidesPadA", [] (EditorFixture& f) { f.processor->parameter (pi::cabOnA).setValueNotifyingHost (0.0f); },
      [] (BrumvaleVistrelAudioProcessorEditor& ed) { return ! ed.getWidget (entry::micAxisDistancePadA).isVisible(); } },
    { "cabinetBOffHidesPadB", [] (EditorFixture& f) { f.processor->parameter (pi::cabOnB).setValueNotifyingHost (0.0f); },
      [] (BrumvaleVistrelAudioProcessorEditor& ed) { return ! ed.getWidget (entry::micAxisDistancePadB).isVisible(); } },
    { "microphoneAType2AngledMovesPadA",
      [] (EditorFixture& f) {
          // Choice 1 is microphone type 2, converted to the 0 to 1 form the host call takes.
          auto& p = f.processor->parameter (pi::micTypeA);
          p.setValueNotifyingHost (p.convertTo0to1 (1.0f));
          f.processor->parameter (pi::micAngledOnA).setValueNotifyingHost (1.0f);
      },
      [] (BrumvaleVistrelAudioProcessorEditor& ed) {
          // The same numbers as the type 2 angled row of padRows: x -170 and width 466. Type and
          // angle must both have arrived, since type 2 straight gives -16 and 334.
          return ed.getWidget (entry::micAxisDistancePadA).getBounds() == juce::Rectangle<int> (-170, 453, 466, 197);
      } },
    { "programChangeSetsTheABButton",
      [] (EditorFixture& f) {
          // The slot is prepared before the switch to it, so that the program change finds channel
          // 1 there.
          f.processor->getState().getPrograms().slot (3).activeChannel = 1;
          f.processor->setCurrentProgram (3);
      },
      [] (BrumvaleVistrelAudioProcessorEditor& ed) {
          // The button is on for channel 1.
          return ed.widget<juce::Button> (entry::presetABButton).getToggleState();
      } },
    { "pathChangeShowsTheFileInTheMenu",
      [] (EditorFixture& f) { f.processor->setTextParameter (0, f.root.getChildFile ("room.wav").getFullPathName()); },
      [] (BrumvaleVistrelAudioProcessorEditor& ed) { return ed.widget<juce::Label> (entry::irMenu).getText() == "room"; } },
};

INSTANTIATE_TEST_SUITE_P (Flags, TimerFlagTest, ::testing::ValuesIn (flagCases),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST_F (EditorRefreshTest, ALockedInputChannelChangeRaisesNoRefresh)
{
    auto& ed = openEditor();
    hostSetsChoice (pi::inputChannel, 2);
    ed.refresh();
    // Still the old item: the parameter has changed, but no flag was raised, so this tick passed
    // it over.
    EXPECT_EQ (ed.widget<juce::ComboBox> (entry::inputChannelMenu).getSelectedItemIndex(), 0);
    // An unrelated parameter is enough: its refresh also brings the menu up to date.
    hostSets (pi::ampLow, 0.3f); // the next refresh brings it along
    ed.refresh();
    EXPECT_EQ (ed.widget<juce::ComboBox> (entry::inputChannelMenu).getSelectedItemIndex(), 2);
}

// The tick that is skipped must also leave the sub-flag standing; if it cleared it, the pad would
// stay visible after the master flag returns.
TEST_F (EditorRefreshTest, ASubFlagWithoutTheMasterFlagWaits)
{
    auto& ed = openEditor();
    processor->parameter (pi::cabOnA).setValueNotifyingHost (0.0f);
    // Has to follow the parameter change, which raises this flag along with the cabinet's own.
    processor->widgetsNeedRefresh = false; // as a locked change does
    ed.refresh();
    EXPECT_TRUE (ed.getWidget (entry::micAxisDistancePadA).isVisible());
    processor->widgetsNeedRefresh = true;
    ed.refresh();
    EXPECT_FALSE (ed.getWidget (entry::micAxisDistancePadA).isVisible());
}

/** Pixels that differ between two pictures of one size. */
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    // The loops run over the size of a, so b has to be at least as large.
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            n += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return n;
}

TEST_F (EditorRefreshTest, MeterAndClipLightFollowTheProcessorEveryTick)
{
    auto& ed = openEditor();
    // With the general refresh out of the way, whatever changes on screen comes from the part that
    // runs on every tick.
    processor->widgetsNeedRefresh = false;
    for (int number : { (int) entry::outputClipLed, (int) entry::inputMeter })
    {
        auto& c = ed.getWidget (number);
        const auto before = c.createComponentSnapshot (c.getLocalBounds());
        processor->outputClipLed = 1.0f;
        processor->inputMeterLevel = 1.0f;
        ed.refresh();
        EXPECT_GT (differingPixels (before, c.createComponentSnapshot (c.getLocalBounds())), 0) << c.getName();
        processor->outputClipLed = 0.0f;
        processor->inputMeterLevel = 0.0f;
        ed.refresh();
        // Zero differences means the light and the meter return to their first picture in a single
        // tick, with no slow fall. It also leaves the levels at 0 for the next widget's first
        // snapshot.
        EXPECT_EQ (differingPixels (before, c.createComponentSnapshot (c.getLocalBounds())), 0) << c.getName();
    }
}

//==================================================================================================
class PresetMarkTest : public EditorFixture
{
protected:
    /** A preset file holding the current setting, selected as the slot's preset. */
    void writeCurrentSettingAsPreset()
    {
        auto folder = environment().presetRoot();
        folder.createDirectory();
        const auto xml = processor::createPatchXml (processor->getState(), true);
        // A failure here returns from this helper only; the calling test carries on.
        ASSERT_TRUE (xml.writeTo (folder.getChildFile ("Clean.pvsp")));
        processor->setCurrentPresetPath ("Clean.pvsp");
    }
};

// Opening counts as tick 1 and two more make 3, yet the recheck is still pending then. Only the
// fourth tick finds nothing left to do and ends it, without raising the count.
TEST_F (PresetMarkTest, ThePresetIsReCheckedOnExactlyThreeTicks)
{
    writeCurrentSettingAsPreset();
    auto& ed = openEditor(); // tick 1 handles the constructor's preset flag
    EXPECT_EQ (ed.getPresetRecheckCount(), 1);
    ed.refresh();
    ed.refresh();
    EXPECT_EQ (ed.getPresetRecheckCount(), 3);
    EXPECT_TRUE (ed.isPresetRecheckPending());
    ed.refresh();
    EXPECT_FALSE (ed.isPresetRecheckPending());
    EXPECT_EQ (ed.widget<juce::Label> (entry::presetMenu).getText(), "Clean");
}

TEST_F (PresetMarkTest, AutomationOfAKnobAddsTheMarkOnce)
{
    writeCurrentSettingAsPreset();
    auto& ed = openEditor();
    // Four ticks in all after opening carry the editor past its three rechecks, so the mark can
    // only come from the knob changes below.
    for (int i = 0; i < 4; ++i)
        ed.refresh();
    hostSets (pi::ampMid, 0.1f);
    ed.refresh();
    EXPECT_EQ (ed.widget<juce::Label> (entry::presetMenu).getText(), "Clean*");
    // A second change while the mark is already there must not give Clean**.
    hostSets (pi::ampMid, 0.2f);
    ed.refresh();
    EXPECT_EQ (ed.widget<juce::Label> (entry::presetMenu).getText(), "Clean*");
}
} // namespace ui::test

namespace ui::test
{
TEST_F (PresetMarkTest, AFreshInstallShowsTheDefaultPresetUnmarked)
{
    // The factory presets have to be in place first, because opening the editor is what copies
    // them.
    installFactorySet();
    auto& ed = openEditor(); // copies the factory presets into the user folder
    for (int i = 0; i < 4; ++i)
        ed.refresh();
    const auto shown = ed.widget<juce::Label> (entry::presetMenu).getText();
    // An empty text would pass the check for the mark below, so it is ruled out here.
    EXPECT_TRUE (shown.isNotEmpty());
    EXPECT_FALSE (shown.endsWith ("*")) << shown;
    // The name shown must also stand for a real file in the user folder.
    EXPECT_TRUE (environment().presetRoot().getChildFile (processor->getCurrentPresetPath()).existsAsFile());
}
} // namespace ui::test

/*
 * Compares the opened editor with a separate table of expected entries, then drives its widgets in
 * both directions. The static tests cover names, classes, parents, bounds, stacking and what
 * starts hidden. The binding tests act on a widget as a user would and read the parameter back, or
 * set the parameter and read the widget after refresh(). Where host events matter, record() is
 * called after the editor is open and the starting values are set, so the events it holds come
 * from the step under test. The last test runs two editors side by side to show that closing one
 * leaves the other working.
 */
#include "tests/ui/EditorFixture.h"
#include "tests/ui/ExpectedEntries.h"
#include "ui/pictures/PictureManifest.h"

#include "ui/editor/EditorInventory.h"

namespace ui::test
{
namespace pi = processor::param;

using EditorLayoutTest = EditorFixture;

TEST_F (EditorLayoutTest, EveryEntryHasItsNameClassParentAndBounds)
{
    auto& ed = openEditor();
    EXPECT_EQ (ed.getWidth(), 650);
    EXPECT_EQ (ed.getHeight(), 650);
    // Has to hold before the loop: a missing row at the end of the table would otherwise just go
    // unchecked.
    ASSERT_EQ (std::size (expectedEntries()), (std::size_t) numInventoryEntries);
    juce::StringArray names;
    int number = 0;
    for (const auto& x : expectedEntries())
    {
        SCOPED_TRACE (x.name);
        // The counter ties each row to its position, so the numbers must run 1, 2, 3 and so on
        // without a gap or a repeat.
        EXPECT_EQ (x.number, ++number) << "the copy's rows in creation order";
        auto& c = ed.getWidget (x.number);
        EXPECT_EQ (c.getName(), juce::String (x.name));
        EXPECT_TRUE (isOfClass (c, x.widgetClass));
        // Parent 0 stands for the editor itself; any other number is looked up as a widget.
        const juce::Component* expectedParent = x.parent == 0 ? &ed : &ed.getWidget (x.parent);
        EXPECT_EQ (c.getParentComponent(), expectedParent);
        // The pads' bounds follow the microphone type and the angle switch, so no single rectangle
        // fits them here.
        if (x.widgetClass != WidgetClass::MicPad)
        {
            EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (x.bounds.x, x.bounds.y, x.bounds.width, x.bounds.height));
        }
        // The picture and the binding the editor was built with.
        const auto& e = inventoryEntry (x.number);
        // Both special values are sorted out first, because only a real picture number may be
        // passed to pictures::spec.
        const std::string picture = e.picture == noPicture            ? ""
                                    : e.picture == microphonePictures ? "microphones"
                                                                      : pictures::spec (e.picture).name;
        EXPECT_EQ (picture, x.picture);
        EXPECT_EQ (e.parameter, x.parameter);
        names.addIfNotAlreadyThere (x.name);
    }
    // A repeated name is not added a second time, so one duplicate leaves the list one short of
    // the entry count.
    EXPECT_EQ (names.size(), numInventoryEntries); // every name its own
}

TEST_F (EditorLayoutTest, SiblingsLieInCreationOrderWithTheBottomBarInFrontOfThePads)
{
    auto& ed = openEditor();
    // Compares each pair of siblings once, the lower number first. The bottom bar is left out
    // because it lies in front of the pads whatever its number; its place is checked after the
    // loop.
    for (const auto& e : editorInventory())
        for (const auto& later : editorInventory())
            if (later.number > e.number && later.parent == e.parent && e.number <= numEditorWidgets
                && later.number <= numEditorWidgets && e.number != entry::outputContainer
                && later.number != entry::outputContainer)
            {
                auto* parent = ed.getWidget (e.number).getParentComponent();
                EXPECT_LT (parent->getIndexOfChildComponent (&ed.getWidget (e.number)),
                           parent->getIndexOfChildComponent (&ed.getWidget (later.number)))
                    << e.name << " / " << later.name;
            }
    const int bar = ed.getIndexOfChildComponent (&ed.getWidget (entry::outputContainer));
    EXPECT_GT (bar, ed.getIndexOfChildComponent (&ed.getWidget (entry::micAxisDistancePadA)));
    EXPECT_GT (bar, ed.getIndexOfChildComponent (&ed.getWidget (entry::micAxisDistancePadB)));
    // The pads reach under the bar: their lower 30 pixels are covered.
    EXPECT_EQ (ed.getWidget (entry::micAxisDistancePadA).getBottom() - ed.getWidget (entry::outputContainer).getY(), 30);
}

TEST_F (EditorLayoutTest, OverlaysAndTheVolumePanBarsStartHidden)
{
    // Set before the editor opens, so the bars' very first visibility is already the mono one.
    hostSets (pi::stereoCabIrOn, 0.0f);
    auto& ed = openEditor();
    // Walks the overlays by number, which works only while savePresetBrowser to aboutContainer
    // stay one unbroken run.
    for (int n = entry::savePresetBrowser; n <= entry::aboutContainer; ++n)
        EXPECT_FALSE (ed.getWidget (n).isVisible()) << inventoryEntry (n).name;
    EXPECT_FALSE (ed.getWidget (entry::micVolPanLeftBG).isVisible());
    EXPECT_FALSE (ed.getWidget (entry::micVolPanRightBG).isVisible());
    EXPECT_TRUE (ed.getWidget (entry::cabMicMonoSliderBG).isVisible());
}

//==================================================================================================
/** Drives a bound widget as a user does, to a value other than the current one. */
float driveAsUser (juce::Component& c, const ExpectedEntry& e, float current)
{
    if (auto* s = dynamic_cast<juce::Slider*> (&c))
    {
        // The switch is itself a slider, so it has to be picked out before the general slider
        // case; a target of 0.25 or 0.75 need not be one of its positions.
        if (dynamic_cast<VerticalSwitchWidget*> (&c) != nullptr)
        {
            auto& sw = static_cast<VerticalSwitchWidget&> (*s);
            const int positions = e.parameter == pi::ampType ? 3 : 2;
            const int frame = (sw.getFrame() + 1) % positions;
            // Positions are spread evenly over 0 to 1: with three of them frame 1 gives 1 / 2 =
            // 0.5 and frame 2 gives 1. From frame 2 the next is (2 + 1) % 3 = 0.
            s->setValue ((double) frame / (positions - 1), juce::sendNotificationSync);
            return (float) frame / (float) (positions - 1);
        }
        // The target is at least 0.25 away from the current value: 0.5 goes to 0.75, 0.6 goes to
        // 0.25.
        const float target = current > 0.5f ? 0.25f : 0.75f;
        s->setValue (target, juce::sendNotificationSync);
        return target;
    }
    if (auto* box = dynamic_cast<juce::ComboBox*> (&c))
    {
        const int n = box->getNumItems();
        // Steps to the next item and wraps at the end. The menu needs two items or more: with one,
        // the selection would not change and the division below would be by zero.
        const int k = (box->getSelectedItemIndex() + 1) % n;
        box->setSelectedItemIndex (k, juce::sendNotificationSync);
        return (float) k / (float) (n - 1);
    }
    if (auto* b = dynamic_cast<juce::Button*> (&c))
    {
        // Read before the click, since the click is what changes it.
        const bool wasOn = b->getToggleState();
        EditorFixture::click (*b);
        return wasOn ? 0.0f : 1.0f;
    }
    ADD_FAILURE() << "not a bound widget kind: " << e.name;
    return 0.0f;
}

// Runs once for each expected entry that is bound to a parameter.
class BindingTest : public EditorFixture, public ::testing::WithParamInterface<ExpectedEntry>
{
};

TEST_P (BindingTest, WidgetWritesExactlyItsParameterInsideAGesture)
{
    const auto& e = GetParam();
    auto& ed = openEditor();
    // Taken before the widget is driven, because driveAsUser picks its target from it.
    const float before = valueOf (e.parameter);
    auto& host = record();
    const float expected = driveAsUser (ed.getWidget (e.number), e, before);

    // The whole list is compared, so a write to a second parameter fails as surely as no write at
    // all.
    EXPECT_EQ (host.changedIndices(), std::vector<int> { e.parameter });
    EXPECT_TRUE (host.gestureAround (e.parameter));
    EXPECT_NEAR (valueOf (e.parameter), expected, 1.0e-5f);
}

INSTANTIATE_TEST_SUITE_P (Inventory, BindingTest, ::testing::ValuesIn (expectedBoundEntries()),
                          [] (const auto& row) { return juce::String (row.param.name).trimCharactersAtEnd ("_").toStdString(); });

//==================================================================================================
TEST_F (EditorLayoutTest, AHostChangeMovesTheWidgetAtTheNextTickWithoutAWriteBack)
{
    auto& ed = openEditor();
    hostSets (pi::ampGain, 0.2f);
    hostSetsChoice (pi::cabTypeA, 4);
    hostSets (pi::limiterOn, 1.0f);
    // Recording starts after the three host changes, so the empty event list at the end speaks
    // only for the refresh.
    auto& host = record();
    ed.refresh();
    EXPECT_NEAR (ed.widget<juce::Slider> (21).getValue(), 0.2, 1.0e-5);
    EXPECT_EQ (ed.widget<juce::ComboBox> (entry::cabTypeMenuA).getSelectedItemIndex(), 4);
    EXPECT_TRUE (ed.widget<juce::Button> (72).getToggleState());
    EXPECT_TRUE (host.events.empty());
}

struct DoubleClickCase
{
    // The name becomes the test's suffix; start and expected are parameter values from 0 to 1.
    const char* name;
    int entryNumber;
    float start, expected;
};

class DoubleClickTest : public EditorFixture, public ::testing::WithParamInterface<DoubleClickCase>
{
};

// In each row start differs from expected, so a double click that does nothing fails.
TEST_P (DoubleClickTest, RestoresTheControlsOwnValue)
{
    const auto& c = GetParam();
    const int index = inventoryEntry (c.entryNumber).parameter;
    hostSets (index, c.start);
    auto& ed = openEditor();
    auto& slider = ed.widget<juce::Slider> (c.entryNumber);
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::Point<float> p (2.0f, 2.0f);
    const auto now = juce::Time::getCurrentTime();
    // Built by hand with a click count of 2 and passed straight to the slider, so no mouse-down or
    // drag comes before it.
    const juce::MouseEvent e (source, p, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &slider, &slider, now, p, now, 2, false);
    auto& host = record();
    slider.mouseDoubleClick (e);
    EXPECT_NEAR (valueOf (index), c.expected, 1.0e-6f);
    EXPECT_TRUE (host.gestureAround (index));
}

INSTANTIATE_TEST_SUITE_P (
    EdgeCases, DoubleClickTest,
    ::testing::Values (DoubleClickCase { "gateThresholdToZeroNotItsDefault", 12, 0.5f, 0.0f },
                       DoubleClickCase { "gainToHalfNotItsDefault", 21, 0.9f, 0.5f },
                       DoubleClickCase { "lowpassToFullyOpen", 71, 0.3f, 1.0f },
                       DoubleClickCase { "sagToZero", 27, 0.7f, 0.0f },
                       DoubleClickCase { "mixToTheMiddle", 54, 0.1f, 0.5f }),
    [] (const auto& row) { return std::string (row.param.name); });
} // namespace ui::test

namespace ui::test
{
TEST_F (EditorLayoutTest, TwoEditorsOfTwoProcessorsCloseInEitherOrderAndLeaveTheDefaultLookAndFeel)
{
    auto& defaultBefore = juce::LookAndFeel::getDefaultLookAndFeel();
    // Declared outside the loop so that it outlives the editors that refer to it.
    processor::BrumvaleVistrelAudioProcessor second;
    for (bool firstClosesFirst : { true, false })
    {
        auto a = std::make_unique<BrumvaleVistrelAudioProcessorEditor> (*processor, environment());
        auto b = std::make_unique<BrumvaleVistrelAudioProcessorEditor> (second, environment());
        a->refresh();
        b->refresh();
        EXPECT_NE (&a->getLookAndFeel(), &b->getLookAndFeel()); // nothing mutable shared
        if (firstClosesFirst)
            a.reset();
        else
            b.reset();
        // The other one still works: a host change reaches it.
        auto& open = a != nullptr ? *a : *b;
        auto& p = a != nullptr ? *processor : second;
        // The first pass changes second and the other pass *processor. Each gets 0.125 once, so
        // the value shown cannot be left over from the pass before.
        p.parameter (processor::param::ampHigh).setValueNotifyingHost (0.125f);
        open.refresh();
        EXPECT_NEAR (open.widget<juce::Slider> (24).getValue(), 0.125, 1.0e-5);
        // Paints once more after the other editor is gone, which would touch anything the two had
        // wrongly shared.
        open.createComponentSnapshot (open.getLocalBounds());
    }
    // Compares addresses: the default must be the same object, not merely a similar one.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &defaultBefore);
}
} // namespace ui::test

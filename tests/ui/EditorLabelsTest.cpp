#include "tests/ui/EditorFixture.h"

#include "ui/editor/EditorInventory.h"
#include "ui/editor/EditorLabels.h"
#include "ui/editor/MicPadGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace ui::test
{
namespace pi = processor::param;

namespace
{
    juce::Rectangle<int> rect (const WidgetBounds& b) { return { b.x, b.y, b.width, b.height }; }

    /** Gap between two rectangles (0 when they touch or overlap): the longer of the two axis gaps. */
    int gapBetween (juce::Rectangle<int> a, juce::Rectangle<int> b)
    {
        const int dx = std::max ({ 0, b.getX() - a.getRight(), a.getX() - b.getRight() });
        const int dy = std::max ({ 0, b.getY() - a.getBottom(), a.getY() - b.getBottom() });
        return std::max (dx, dy);
    }

    /** The entry and its parents, by number. */
    std::set<int> selfAndAncestors (int number)
    {
        std::set<int> chain;
        for (int n = number; n != 0; n = inventoryEntry (n).parent)
            chain.insert (n);
        return chain;
    }

    /** The mix bar and the two volume/pan bars are never shown together (the stereo switch picks). */
    bool neverShownTogether (const std::set<int>& a, const std::set<int>& b)
    {
        const auto has = [] (const std::set<int>& s, int n) { return s.count (n) != 0; };
        const bool aMix = has (a, entry::cabMicMonoSliderBG);
        const bool bMix = has (b, entry::cabMicMonoSliderBG);
        const bool aVolPan = has (a, entry::micVolPanLeftBG) || has (a, entry::micVolPanRightBG);
        const bool bVolPan = has (b, entry::micVolPanLeftBG) || has (b, entry::micVolPanRightBG);
        return (aMix && bVolPan) || (aVolPan && bMix);
    }

    int printedOnNumber (const ControlLabel& l)
    {
        if (std::strlen (l.printedOn) == 0)
            return 0;
        const auto* e = findInventoryEntry (l.printedOn);
        return e == nullptr ? -1 : e->number;
    }

    /** Every place a microphone pad can take, for all microphones, straight and angled. */
    std::vector<juce::Rectangle<int>> padPlaces()
    {
        std::vector<juce::Rectangle<int>> places;
        for (int type = 1; type <= numMicrophoneTypes; ++type)
            for (const bool angled : { false, true })
                for (const bool sideA : { true, false })
                {
                    const auto g = *micPadGeometry (type, angled, sideA);
                    places.push_back ({ g.x, padTop, g.width, padHeight });
                }
        return places;
    }

    // WCAG 2 relative luminance and contrast ratio.
    double linear (int c)
    {
        const double s = c / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow ((s + 0.055) / 1.055, 2.4);
    }
    double luminance (juce::Colour c)
    {
        return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
    }
    double contrast (double a, double b) { return (std::max (a, b) + 0.05) / (std::min (a, b) + 0.05); }

    /** Visible, and so are its parents up to the editor (nothing is on a screen here). */
    bool shownInEditor (const juce::Component& editor, const juce::Component& c)
    {
        for (const auto* p = &c; p != nullptr && p != &editor; p = p->getParentComponent())
            if (! p->isVisible())
                return false;
        return true;
    }

    int inkCharacters (const char* text)
    {
        int n = 0;
        for (const char* p = text; *p != 0; ++p)
            n += (*p != ' ' && *p != '\n') ? 1 : 0;
        return n;
    }
} // namespace

//==================================================================================================
// What a guitarist must be able to read on the face: the controls and the words that name them.
struct NamedControl
{
    const char* control;
    std::vector<std::string> words;
};

const NamedControl namedControls[] = {
    { "ampOnSwitch_", { "POWER" } },
    { "ampTypeSwitch_", { "TYPE", "A", "B", "C", "MZK60", "MZSQ", "MZBL" } },
    { "ampChannelSwitch_", { "CHANNEL", "1", "2" } },
    { "ampGainKnob_", { "GAIN" } },
    { "ampLowKnob_", { "LOW" } },
    { "ampMidKnob_", { "MID" } },
    { "ampHighKnob_", { "HIGH" } },
    { "ampMasterKnob_", { "MASTER" } },
    { "ampBiasKnob_", { "BIAS" } },
    { "ampSagKnob_", { "SAG" } },
    { "inputVolumeKnob_", { "INPUT" } },
    { "gateOnSwitch_", { "GATE" } },
    { "gateThrKnob_", { "THR" } },
    { "gateAttKnob_", { "ATT" } },
    { "gateDecKnob_", { "DEC" } },
    { "oversamplingMenu_", { "OVERSAMPLE" } },
    { "autoIrResampleOnButton_", { "IR" } },
    { "hpKnob_", { "HP" } },
    { "lpKnob_", { "LP" } },
    { "filterOnSwitch_", { "FILTER" } },
    { "limiterOnButton_", { "LIMIT" } },
    { "outputVolumeKnob_", { "OUTPUT" } },
    { "cabOnButtonA_", { "A" } },
    { "cabOnButtonB_", { "B" } },
    { "micPhaseOnButtonA_", { "PHASE" } },
    { "micPhaseOnButtonB_", { "PHASE" } },
    { "micAngledOnButtonA_", { "ANGLE" } },
    { "micAngledOnButtonB_", { "ANGLE" } },
    { "micMixSliderAB_", { "A", "MIX", "B" } },
    { "micVolumeSliderA_", { "VOLUME" } },
    { "micVolumeSliderB_", { "VOLUME" } },
    { "micPanningSliderA_", { "L", "PAN", "R" } },
    { "micPanningSliderB_", { "L", "PAN", "R" } },
};

class NamedControlTest : public ::testing::TestWithParam<NamedControl>
{
};

TEST_P (NamedControlTest, CarriesItsWords)
{
    std::set<std::string> printed;
    for (const auto& l : controlLabels())
        if (std::strcmp (l.control, GetParam().control) == 0)
        {
            juce::StringArray words;
            words.addTokens (l.text, " \n", "");
            for (const auto& w : words)
                printed.insert (w.toStdString());
        }
    for (const auto& w : GetParam().words)
        EXPECT_EQ (printed.count (w), 1u) << GetParam().control << " is not labelled " << w;
}

INSTANTIATE_TEST_SUITE_P (Face, NamedControlTest, ::testing::ValuesIn (namedControls),
                          [] (const auto& row) { return juce::String (row.param.control).removeCharacters ("_").toStdString(); });

//==================================================================================================
class LabelPlacementTest : public ::testing::TestWithParam<int>
{
};

TEST_P (LabelPlacementTest, LiesBesideItsControlAndUnderNoWidget)
{
    const auto& l = controlLabels()[(std::size_t) GetParam()];
    SCOPED_TRACE (std::string (l.text) + " for " + l.control);
    const auto* control = findInventoryEntry (l.control);
    ASSERT_NE (control, nullptr);
    const int on = printedOnNumber (l);
    ASSERT_GE (on, 0) << "printed on an unknown widget " << l.printedOn;
    const auto box = rect (labelBoxInEditor (l));
    ASSERT_FALSE (box.isEmpty());

    // Inside the picture it is printed on.
    const auto picture = on == 0 ? juce::Rectangle<int> (0, 0, editorWidth, editorHeight) : rect (boundsInEditor (inventoryEntry (on)));
    if (on != 0)
    {
        EXPECT_NE (inventoryEntry (on).picture, noPicture) << "printed on a widget without a picture";
    }
    EXPECT_TRUE (picture.contains (box)) << "outside " << (on == 0 ? "the background" : l.printedOn);

    // Beside its control: at most 12 pixels away, not on it.
    const auto controlBounds = rect (boundsInEditor (*control));
    EXPECT_LE (gapBetween (box, controlBounds), 12) << "too far from its control";

    // Under no widget that can be shown with the picture it is printed on.
    const auto printedChain = selfAndAncestors (on);
    for (const auto& e : editorInventory())
    {
        if (e.number > numEditorWidgets || e.widgetClass == WidgetClass::MicPad)
            continue; // overlays cover everything while shown; the pads are checked below
        if (printedChain.count (e.number) != 0)
            continue; // the picture itself and its containers
        if (e.widgetClass == WidgetClass::ImageComponent && e.picture == noPicture)
            continue; // a container that draws nothing
        if (neverShownTogether (printedChain, selfAndAncestors (e.number)))
            continue;
        EXPECT_FALSE (box.intersects (rect (boundsInEditor (e)))) << "under " << e.name;
    }
    // The bottom bar lies in front of the pads; anything else is behind them.
    for (const auto& pad : padPlaces())
        if (printedChain.count (entry::outputContainer) == 0)
        {
            EXPECT_FALSE (box.intersects (pad)) << "under a microphone pad at " << pad.toString();
        }

    // Clear of every other label.
    for (int k = 0; k < numControlLabels; ++k)
    {
        const auto& other = controlLabels()[(std::size_t) k];
        if (k == GetParam() || neverShownTogether (printedChain, selfAndAncestors (printedOnNumber (other))))
            continue;
        EXPECT_FALSE (box.intersects (rect (labelBoxInEditor (other)))) << "on the label " << other.text;
    }
}

INSTANTIATE_TEST_SUITE_P (Labels, LabelPlacementTest, ::testing::Range (0, numControlLabels));

TEST (LabelTableTest, NamesTheWholeFace)
{
    // No label table at all, or one that names nothing, leaves the face unreadable.
    std::set<std::string> named;
    for (const auto& l : controlLabels())
        named.insert (l.control);
    for (const auto& c : namedControls)
        EXPECT_EQ (named.count (c.control), 1u) << c.control;
}

//==================================================================================================
/** The editor as shown, in the mono (mix bar) and stereo (volume/pan bars) cabinet states. */
class LabelLegibilityTest : public EditorFixture, public ::testing::WithParamInterface<bool>
{
};

TEST_P (LabelLegibilityTest, EveryShownLabelStandsOutFromWhatIsBehindIt)
{
    hostSets (pi::stereoCabIrOn, GetParam() ? 1.0f : 0.0f);
    auto& ed = openEditor();
    ed.refresh();
    const auto shot = ed.createComponentSnapshot (ed.getLocalBounds(), true, 1.0f);
    int checked = 0;
    for (const auto& l : controlLabels())
    {
        const int on = printedOnNumber (l);
        if (on > 0 && ! shownInEditor (ed, ed.getWidget (on)))
            continue;
        SCOPED_TRACE (std::string (l.text) + " for " + l.control);
        ++checked;
        // What is behind the text is the box's median luminance (the letters cover less than
        // half of it); the letters are the pixels that differ from it by 4.5:1 or more.
        std::vector<double> lum;
        const auto box = rect (labelBoxInEditor (l));
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                lum.push_back (luminance (shot.getPixelAt (x, y)));
        auto sorted = lum;
        std::nth_element (sorted.begin(), sorted.begin() + (long) sorted.size() / 2, sorted.end());
        const double behind = sorted[sorted.size() / 2];
        const auto strong = std::count_if (lum.begin(), lum.end(), [behind] (double v) { return contrast (v, behind) >= 4.5; });
        const double best = contrast (*std::max_element (lum.begin(), lum.end()), behind);
        // Every letter is there: the cores of its strokes (at least three pixels a letter) reach
        // 4.5:1; the soft edges of the strokes lie between.
        EXPECT_GE ((int) strong, 3 * inkCharacters (l.text)) << "only " << strong << " pixels at 4.5:1 or more (best " << best << ":1)";
        EXPECT_GE (best, 4.5);
    }
    EXPECT_GE (checked, GetParam() ? 38 : 33);
}

/** Whether the entry lies inside the cabinet panel (its parents reach the panel's container). */
bool insideCabinetPanel (const WidgetEntry& e)
{
    for (int n = e.parent; n > 0; n = inventoryEntry (n).parent)
        if (n == entry::cabContainer)
            return true;
    return false;
}

// With the cabinet panel hidden the band behind it is bare: the names of the panel's buttons
// printed in its margins go with the panel, and their places show the band's own brushing (each
// of its rows is one shade from edge to edge, as in the middle of the band).
TEST_F (EditorFixture, WithTheCabinetPanelHiddenItsNamesAreGone)
{
    auto& ed = openEditor();
    auto& panelButton = ed.widget<juce::Button> (entry::cabsetButton);
    panelButton.setToggleState (false, juce::dontSendNotification);
    ed.toggleCabinetPanel();
    ASSERT_FALSE (ed.getWidget (entry::cabContainer).isVisible());
    const auto shot = ed.createComponentSnapshot (ed.getLocalBounds(), true, 1.0f);
    const int bandMiddle = editorWidth / 2;
    int checked = 0;
    for (const auto& l : controlLabels())
    {
        const auto* control = findInventoryEntry (l.control);
        ASSERT_NE (control, nullptr);
        if (std::strlen (l.printedOn) != 0 || ! insideCabinetPanel (*control))
            continue;
        SCOPED_TRACE (std::string (l.text) + " for " + l.control);
        ++checked;
        const auto box = rect (labelBoxInEditor (l));
        int differing = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                differing += shot.getPixelAt (x, y) != shot.getPixelAt (bandMiddle, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << "pixels of the name still differ from the bare band";
    }
    EXPECT_EQ (checked, 6) << "A, B and the phase and angle names of both sides";

    // Shown again, the names are back.
    panelButton.setToggleState (true, juce::dontSendNotification);
    ed.toggleCabinetPanel();
    const auto shown = ed.createComponentSnapshot (ed.getLocalBounds(), true, 1.0f);
    int differing = 0;
    for (const auto& l : controlLabels())
        if (std::string (l.control) == "cabOnButtonA_")
        {
            const auto box = rect (labelBoxInEditor (l));
            for (int y = box.getY(); y < box.getBottom(); ++y)
                for (int x = box.getX(); x < box.getRight(); ++x)
                    differing += shown.getPixelAt (x, y) != shown.getPixelAt (bandMiddle, y) ? 1 : 0;
        }
    EXPECT_GT (differing, 0) << "the side's name is printed while the panel shows";
}

TEST (LabelTableTest, CapitalsAreLargeEnoughToReadAtOneToOne)
{
    for (const auto& l : controlLabels())
    {
        EXPECT_GE (l.capHeight, 5) << l.text;
        EXPECT_GE (l.squeeze, 0.75f) << l.text;
    }
}

INSTANTIATE_TEST_SUITE_P (CabinetStates, LabelLegibilityTest, ::testing::Values (false, true),
                          [] (const auto& row) { return std::string (row.param ? "Stereo" : "Mono"); });
} // namespace ui::test

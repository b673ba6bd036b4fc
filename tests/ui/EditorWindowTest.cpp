// The editor on a (virtual) desktop, as a plug-in host shows it: no process-wide look-and-feel is
// set (a host has JUCE's own default, or its own), so everything the editor opens must take the
// editor's look-and-feel: pop-up menus, the browsers' framework parts, tooltips, value bubbles.
#include "tests/ui/EditorFixture.h"
#include "tests/ui/OverlayTestSupport.h"
#include "tests/support/WavFixture.h"

#include "ui/LookAndFeel_PravokJ5.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
namespace pi = processor::param;
using ui::LookAndFeel_PravokJ5;

const juce::Colour menuBackground (0xe6232323); // the scheme's panel grey at the menu's alpha
const juce::Colour boxBackground (0xff121011);  // the scheme's dark boxes
const juce::Colour panelGrey (0xff232323);

template <typename T>
T* findChild (juce::Component& parent)
{
    for (auto* c : parent.getChildren())
    {
        if (auto* t = dynamic_cast<T*> (c))
            return t;
        if (auto* t = findChild<T> (*c))
            return t;
    }
    return nullptr;
}

/** The desktop window of that class, or null. */
template <typename T>
T* findDesktopWindow (std::function<bool (juce::Component&)> accept = {})
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i))
            if (auto* t = dynamic_cast<T*> (c); t != nullptr && (! accept || accept (*c)))
                return t;
    return nullptr;
}

juce::Component* openPopupMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->getName() == "menu" && c->isShowing())
            return c;
    return nullptr;
}

/** The colour most pixels of the snapshot have (the background of a menu or a tooltip). */
juce::Colour dominantColour (juce::Component& c)
{
    const auto image = c.createComponentSnapshot (c.getLocalBounds());
    std::map<juce::uint32, int> counts;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ++counts[image.getPixelAt (x, y).getARGB()];
    const auto best = std::max_element (counts.begin(), counts.end(), [] (auto& a, auto& b) { return a.second < b.second; });
    return best == counts.end() ? juce::Colour() : juce::Colour (best->first);
}

/** Moves the pointer over the middle of a component, as the user's mouse would: the pointer
    itself, and the move as the window receives it from the X server. */
void movePointer (juce::ComponentPeer* peer, juce::Point<int> screenPosition)
{
    juce::Desktop::setMousePosition (screenPosition);
    ui_test::pumpMessages (50); // the server's own motion events first
    if (peer != nullptr)
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (screenPosition.toFloat()), {},
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    ui_test::pumpMessages (50);
}

void hover (juce::Component& c) { movePointer (c.getPeer(), c.getScreenBounds().getCentre()); }

class EditorWindowTest : public ui::test::EditorFixture
{
public:
    /** An editor on the desktop, with the pointer away from it. */
    ui::BrumvaleVistrelAudioProcessorEditor& showEditor()
    {
        auto& e = openEditor();
        e.addToDesktop (0);
        e.setVisible (true);
        e.setWantsKeyboardFocus (true);
        e.toFront (true);
        ui_test::pumpMessages (200); // the window reaches the screen
        return e;
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        ui_test::pumpMessages (50);
        if (editor != nullptr)
            editor->removeFromDesktop();
        EditorFixture::TearDown();
    }
};

TEST_F (EditorWindowTest, TheProcessDefaultIsNotTheEditorsLookAndFeel)
{
    showEditor();
    EXPECT_EQ (dynamic_cast<LookAndFeel_PravokJ5*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr)
        << "the test stands for a host: the editor must not rely on (or set) the process default";
}

TEST_F (EditorWindowTest, PresetAndIrMenusShowTheEditorsColours)
{
    installFactorySet();
    auto& e = showEditor();
    for (int number : { ui::entry::presetMenu, ui::entry::irMenu })
    {
        SCOPED_TRACE (e.getWidget (number).getName());
        if (number == ui::entry::irMenu)
        {
            // The IR menu lists the folder of the loaded response.
            const auto wav = root.getChildFile ("Documents/ir/one.wav");
            wav.getParentDirectory().createDirectory();
            std::vector<float> samples (64, 0.0f);
            samples[0] = 0.5f;
            ASSERT_TRUE (test_support::writeFile (wav, test_support::makeFloatWav (samples, 1, 48000)));
            processor->setTextParameter (0, wav.getFullPathName());
            processor->waitForPendingWork();
            processor->irChanged = true;
            e.refresh();
        }
        auto& menu = e.getWidget (number);
        menu.mouseDown (ui_test::clickOn (menu));
        ui_test::pumpMessages (300);
        auto* window = openPopupMenuWindow();
        ASSERT_NE (window, nullptr) << "the menu opened";
        EXPECT_NE (dynamic_cast<LookAndFeel_PravokJ5*> (&window->getLookAndFeel()), nullptr);
        EXPECT_EQ (window->findColour (juce::PopupMenu::backgroundColourId), menuBackground);
        // Without a compositor the menu window is opaque, and JUCE paints it white under the colour.
        EXPECT_EQ (dominantColour (*window), window->isOpaque() ? juce::Colours::white.overlaidWith (menuBackground) : menuBackground);
        juce::PopupMenu::dismissAllActiveMenus();
        ui_test::pumpMessages (200);
    }
}

TEST_F (EditorWindowTest, BrowserPartsShowTheEditorsColours)
{
    auto& e = showEditor();
    e.optionMenuItemChosen (ui::BrumvaleVistrelAudioProcessorEditor::savePresetAsItem);
    ui_test::pumpMessages (200);
    for (int number : { ui::entry::savePresetBrowser, ui::entry::irBrowser })
    {
        auto& overlay = e.getWidget (number);
        SCOPED_TRACE (overlay.getName());
        auto* browser = findChild<juce::FileBrowserComponent> (overlay);
        ASSERT_NE (browser, nullptr);
        auto* pathBox = findChild<juce::ComboBox> (*browser);
        ASSERT_NE (pathBox, nullptr);
        EXPECT_EQ (pathBox->findColour (juce::ComboBox::backgroundColourId), boxBackground);
        auto* nameBox = findChild<juce::TextEditor> (*browser);
        ASSERT_NE (nameBox, nullptr);
        EXPECT_EQ (nameBox->findColour (juce::TextEditor::backgroundColourId), boxBackground);
        auto* up = findChild<juce::DrawableButton> (*browser);
        ASSERT_NE (up, nullptr);
        auto* arrow = dynamic_cast<juce::DrawablePath*> (up->getNormalImage());
        ASSERT_NE (arrow, nullptr);
        EXPECT_EQ (arrow->getFill().colour, boxBackground) << "the go-up arrow is the scheme's dark, not JUCE's white";
    }
}

TEST_F (EditorWindowTest, TooltipShowsTheEditorsColours)
{
    auto& e = showEditor();
    hover (e.getWidget (63)); // the IR auto-resample switch, the one control with a tooltip
    ui_test::pumpMessages (1500);
    juce::TooltipWindow* tip = findChild<juce::TooltipWindow> (e);
    if (tip == nullptr || ! tip->isVisible())
        tip = findDesktopWindow<juce::TooltipWindow>();
    ASSERT_NE (tip, nullptr);
    ASSERT_TRUE (tip->isVisible()) << "the tooltip is shown";
    EXPECT_NE (dynamic_cast<LookAndFeel_PravokJ5*> (&tip->getLookAndFeel()), nullptr);
    EXPECT_EQ (dominantColour (*tip), panelGrey);
}

TEST_F (EditorWindowTest, TwoEditorsOfTwoInstancesKeepTheirOwnMenus)
{
    installFactorySet();
    auto& first = showEditor();
    auto otherProcessor = std::make_unique<processor::BrumvaleVistrelAudioProcessor>();
    otherProcessor->setPlayConfigDetails (2, 2, 48000.0, 512);
    otherProcessor->prepareToPlay (48000.0, 512);
    auto second = std::make_unique<ui::BrumvaleVistrelAudioProcessorEditor> (*otherProcessor, environment());
    second->refresh();
    second->addToDesktop (0);
    second->setTopLeftPosition (660, 0);
    second->setVisible (true);
    second->toFront (true);
    ui_test::pumpMessages (200);

    for (auto* e : { &first, second.get() })
    {
        auto& menu = e->getWidget (ui::entry::presetMenu);
        menu.mouseDown (ui_test::clickOn (menu));
        ui_test::pumpMessages (300);
        auto* window = openPopupMenuWindow();
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (&window->getLookAndFeel(), &e->getLookAndFeel()) << "each editor's menu has that editor's look-and-feel";
        juce::PopupMenu::dismissAllActiveMenus();
        ui_test::pumpMessages (200);
    }
    second->removeFromDesktop();
    second.reset();
}

TEST_F (EditorWindowTest, FilterKnobsKeepTheirValueBubbleWhileHovered)
{
    auto& e = showEditor();
    for (int number : { 70, 71 }) // the output high-pass and low-pass knobs
    {
        auto& knob = e.widget<juce::Slider> (number);
        SCOPED_TRACE (knob.getName());
        hover (knob);
        ASSERT_NE (knob.getCurrentPopupDisplay(), nullptr) << "hovering shows the value";
        ui_test::pumpMessages (600);
        EXPECT_NE (knob.getCurrentPopupDisplay(), nullptr) << "the value stays readable while the mouse hovers";
        movePointer (knob.getPeer(), e.getScreenBounds().getBottomRight() + juce::Point<int> (40, 40)); // away
    }
}
} // namespace

/*
 * Checks two look-and-feel classes and the combo box by reading back what they set, lay out or
 * draw. Colour tests compare findColour with a fixed table or with a plain framework look. Drawing
 * tests call a draw method on a cleared software image, let the Graphics context end with its
 * block, and then probe single pixels. The probe points are worked out from the sizes passed in,
 * so changing a size means working them out again. Nothing here opens a window.
 */
#include "ui/LookAndFeel_PravokJ5.h"
#include "ui/widgets/PravokComboBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

namespace
{
// The scheme, written out from the design: dark 0xff121011, panel grey 0xff232323, thumb grey
// 0xff353535, light grey 0xffaeaeae, white; alpha 0.45 is byte 0x73, alpha 0.9 byte 0xe6.
struct ColourRow
{
    // A plain int, because the JUCE colour ids come from a different enum in each component class
    // and one table has to hold them together.
    int id;
    // Alpha is the top byte: 0x73ffffff is white at alpha 0x73.
    juce::uint32 argb;
};

// The alpha bytes are rounded products: 0.45 x 255 = 114.75 gives 115 (0x73), and 0.9 x 255 =
// 229.5 gives 230 (0xe6). The outline of a label being edited is the one faint colour built on the
// dark tone instead of white.
const ColourRow scheme[] = {
    { juce::ComboBox::backgroundColourId, 0xff121011 },
    { juce::ComboBox::textColourId, 0xffffffff },
    { juce::ComboBox::outlineColourId, 0x73ffffff },
    { juce::ComboBox::buttonColourId, 0xffffffff },
    { juce::ComboBox::arrowColourId, 0xffffffff },
    { juce::ComboBox::focusedOutlineColourId, 0x73ffffff },
    { juce::PopupMenu::backgroundColourId, 0xe6232323 },
    { juce::PopupMenu::textColourId, 0xffffffff },
    { juce::PopupMenu::highlightedBackgroundColourId, 0xffffffff },
    { juce::PopupMenu::highlightedTextColourId, 0xff232323 },
    { juce::DirectoryContentsDisplayComponent::highlightColourId, 0xffffffff },
    { juce::DirectoryContentsDisplayComponent::highlightedTextColourId, 0xff232323 },
    { juce::DirectoryContentsDisplayComponent::textColourId, 0xffffffff },
    { juce::ListBox::backgroundColourId, 0xff121011 },
    { juce::ListBox::textColourId, 0xffffffff },
    { juce::ListBox::outlineColourId, 0x73ffffff },
    { juce::TextEditor::backgroundColourId, 0xff121011 },
    { juce::TextEditor::textColourId, 0xffffffff },
    { juce::TextEditor::highlightColourId, 0xffffffff },
    { juce::TextEditor::highlightedTextColourId, 0xff232323 },
    { juce::TextEditor::focusedOutlineColourId, 0x73ffffff },
    { juce::TextEditor::outlineColourId, 0x73ffffff },
    { juce::FileBrowserComponent::currentPathBoxArrowColourId, 0xffffffff },
    { juce::FileBrowserComponent::currentPathBoxBackgroundColourId, 0xff121011 },
    { juce::FileBrowserComponent::currentPathBoxTextColourId, 0xffffffff },
    { juce::FileBrowserComponent::filenameBoxBackgroundColourId, 0xff121011 },
    { juce::FileBrowserComponent::filenameBoxTextColourId, 0xffffffff },
    { juce::Label::textColourId, 0xff121011 },
    { juce::Label::backgroundWhenEditingColourId, 0xffffffff },
    { juce::Label::textWhenEditingColourId, 0xff121011 },
    { juce::Label::outlineWhenEditingColourId, 0x73121011 },
    { juce::CaretComponent::caretColourId, 0xffffffff },
    { juce::ScrollBar::thumbColourId, 0xff353535 },
    { juce::ScrollBar::trackColourId, 0xff353535 },
    { juce::TextButton::buttonColourId, 0xffaeaeae },
    { juce::TextButton::buttonOnColourId, 0xffaeaeae },
    { juce::TextButton::textColourOnId, 0xff121011 },
    { juce::TextButton::textColourOffId, 0xff121011 },
    { juce::AlertWindow::backgroundColourId, 0xff232323 },
    { juce::AlertWindow::textColourId, 0xffffffff },
    { juce::AlertWindow::outlineColourId, 0x73ffffff },
    { juce::TooltipWindow::backgroundColourId, 0xff232323 },
    { juce::TooltipWindow::textColourId, 0xffffffff },
    { juce::TooltipWindow::outlineColourId, 0x73ffffff },
    { juce::BubbleComponent::backgroundColourId, 0xff232323 },
    { juce::BubbleComponent::outlineColourId, 0x73ffffff },
    { juce::ToggleButton::textColourId, 0x73ffffff },
    { juce::ToggleButton::tickColourId, 0xffffffff },
    { juce::ToggleButton::tickDisabledColourId, 0x73ffffff },
};

TEST (LookAndFeelTest, SetsTheFortyNineColoursOfTheScheme)
{
    ui::LookAndFeel_PravokJ5 laf;
    // Collects the distinct ids, so that a row entered twice cannot pass for two colours.
    std::set<int> ids;
    for (const auto& row : scheme)
    {
        ids.insert (row.id);
        // The id is printed in hex on failure, the form in which the JUCE headers write it.
        EXPECT_EQ (laf.findColour (row.id).getARGB(), row.argb) << std::hex << row.id;
    }
    // A duplicate id would bring the set below 49. Whoever adds or drops a row has to change this
    // number too.
    EXPECT_EQ (ids.size(), 49u);
}

TEST (LookAndFeelTest, OtherColoursKeepTheFrameworkValues)
{
    ui::LookAndFeel_PravokJ5 laf;
    // The expected values come from a live LookAndFeel_V3 and not from constants, so they follow
    // the framework the tests are built with.
    juce::LookAndFeel_V3 v3;
    // The casts give the list a single element type, since each id belongs to another enum.
    for (const int id : { (int) juce::Slider::thumbColourId, (int) juce::Slider::trackColourId,
                          (int) juce::ResizableWindow::backgroundColourId, (int) juce::HyperlinkButton::textColourId })
    {
        EXPECT_EQ (laf.findColour (id), v3.findColour (id)) << std::hex << id;
    }
}

TEST (LookAndFeelTest, ComboBoxLookSwapsThreeColours)
{
    // Text reads white, as in the table above, while the box's background and outline become fully
    // transparent.
    ui::PravokComboBox_LookAndFeel laf;
    EXPECT_EQ (laf.findColour (juce::ComboBox::textColourId).getARGB(), 0xffffffffu);
    // The whole value is compared, so transparent white (0x00ffffff) would fail although it draws
    // the same.
    EXPECT_EQ (laf.findColour (juce::ComboBox::backgroundColourId).getARGB(), 0x00000000u);
    EXPECT_EQ (laf.findColour (juce::ComboBox::outlineColourId).getARGB(), 0x00000000u);
    EXPECT_EQ (laf.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xe6232323u) << "the rest is the scheme";
}

// Seven segments, lit = round(level x 7); the last lit one is red.
struct MeterRow
{
    const char* name;
    float level;
    // Counts the red segment as well, so it runs from 0 to 7.
    int lit;
};

// Holds no state; it only ties the row type to the parameterised test.
class LevelMeterTest : public ::testing::TestWithParam<MeterRow>
{
};

TEST_P (LevelMeterTest, LightsRoundedSegments)
{
    const auto& row = GetParam();
    ui::LookAndFeel_PravokJ5 laf;
    constexpr int width = 144, height = 20; // segment pitch (144 - 4) / 7 = 20
    // Asking for the software image type makes JUCE's own renderer draw into plain memory, and the
    // true clears the image to transparent first.
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        laf.drawLevelMeter (g, width, height, row.level);
    }
    int lit = 0;
    for (int i = 0; i < 7; ++i)
    {
        // Samples the middle of each pitch on the centre row: x = 12, 32, 52 and so on up to 132,
        // at y = 10.
        const auto c = image.getPixelAt (2 + 20 * i + 10, height / 2);
        // White needs all three channels high, because red alone is high in the red segment too.
        // An unlit segment reads about (18 + 255) / 2 = 136, far under 250, and so matches neither
        // test.
        const bool isWhite = c.getRed() > 250 && c.getGreen() > 250 && c.getBlue() > 250;
        const bool isRed = c.getRed() > 250 && c.getGreen() < 5 && c.getBlue() < 5;
        if (isWhite || isRed)
        {
            ++lit;
            // Works both ways: a red segment before the last fails, and so does a white one in the
            // last place.
            EXPECT_EQ (isRed, i == 6) << "segment " << i;
        }
        else
        {
            // Not lit.
            // White at half alpha over the dark fill.
            EXPECT_NEAR (c.getRed(), (0x12 + 255) / 2, 3) << "segment " << i;
        }
    }
    EXPECT_EQ (lit, row.lit);
    EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), 0xff121011u) << "dark inside the outline";
}

// The levels sit close to the rounding steps: 0.07 x 7 = 0.49 lights none, 0.08 x 7 = 0.56 lights
// one, 0.5 x 7 = 3.5 goes up to four, and 0.93 x 7 = 6.51 reaches all seven. The row names become
// test names, so they may hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P (Levels, LevelMeterTest,
                          ::testing::Values (MeterRow { "Silence", 0.0f, 0 }, MeterRow { "JustBelowOne", 0.07f, 0 },
                                             MeterRow { "One", 0.08f, 1 }, MeterRow { "Half", 0.5f, 4 },
                                             MeterRow { "AllWithRed", 0.93f, 7 }),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST (LookAndFeelTest, ScrollBarWithoutThumbDrawsNothing)
{
    ui::LookAndFeel_PravokJ5 laf;
    juce::ScrollBar bar (true);
    bar.setLookAndFeel (&laf); // the thumb colour is looked up on the bar
    juce::Image image (juce::Image::ARGB, 12, 100, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        // The thumb has size 0 at position 10. The mouse-over flag is set, to show that hovering
        // draws nothing either.
        laf.drawScrollbar (g, bar, 0, 0, 12, 100, true, 10, 0, true, false);
    }
    // Looks at all 1200 pixels; the assertion ends the test at the first painted one instead of
    // reporting each.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 12; ++x)
            ASSERT_TRUE (image.getPixelAt (x, y).isTransparent());
    {
        juce::Graphics g (image);
        // The same image can be used again because the loop has just shown it to be blank. The
        // thumb now spans y = 10 to 40, so row 20 lies inside it and row 60 outside.
        laf.drawScrollbar (g, bar, 0, 0, 12, 100, true, 10, 30, false, false);
    }
    EXPECT_EQ (image.getPixelAt (6, 20).getARGB(), 0xff353535u) << "the thumb, in the thumb colour";
    EXPECT_TRUE (image.getPixelAt (6, 60).isTransparent()) << "no track";
    // JUCE asserts when a look is destroyed while a component still uses it. Detaching it, with
    // the look declared before the component, rules that out.
    bar.setLookAndFeel (nullptr);
}

TEST (LookAndFeelTest, PopupMenuBackgroundHasAFaintOutline)
{
    ui::LookAndFeel_PravokJ5 laf;
    juce::Image image (juce::Image::ARGB, 40, 30, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        laf.drawPopupMenuBackground (g, 40, 30);
    }
    // Red 35 at alpha 230 is stored as about 31.6, so 31 or 32, and reads back as roughly 34 or
    // 35.
    const auto fill = image.getPixelAt (20, 15); // stored premultiplied, so within a step
    EXPECT_EQ (fill.getAlpha(), 0xe6);
    EXPECT_NEAR (fill.getRed(), 0x23, 1);
    const auto edge = image.getPixelAt (0, 15);
    // A fully covered edge pixel would read about 140; the bound of 75 leaves room for a line that
    // covers it only in part.
    EXPECT_GT (edge.getRed(), 0x23 + 40) << "white at alpha 0.45 over the fill";
}

struct FontRow
{
    const char* name;
    int boxHeight;
    float fontHeight;
};

class ComboBoxFontTest : public ::testing::TestWithParam<FontRow>
{
};

TEST_P (ComboBoxFontTest, FontIsCappedAt13)
{
    const auto& row = GetParam();
    ui::PravokComboBox box ("oversamplingMenu_");
    box.setSize (60, row.boxHeight);
    // The test never sets a look on the box. The reference cast throws if the box did not install
    // its own, so this line checks that as well.
    auto& laf = dynamic_cast<ui::PravokComboBox_LookAndFeel&> (box.getLookAndFeel());
    EXPECT_FLOAT_EQ (laf.getComboBoxFont (box).getHeight(), row.fontHeight);
}

// The heights fit 0.85 x box height with a cap of 13: 15 gives 12.75, just under the cap, 18 would
// give 15.3 and is cut to 13, and 10 gives 8.5.
INSTANTIATE_TEST_SUITE_P (Heights, ComboBoxFontTest,
                          ::testing::Values (FontRow { "Fifteen", 15, 12.75f }, FontRow { "Eighteen", 18, 13.0f },
                                             FontRow { "Ten", 10, 8.5f }),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST (ComboBoxTest, PopupHasOneColumnOfTwentyPixelRowsAtLeastAsWideAsTheBox)
{
    ui::PravokComboBox box ("cabTypeMenuA_");
    box.setSize (207, 18);
    // Ids count up from 1, so "three" has id 3, the one selected below and expected to be visible
    // in the popup.
    box.addItemList ({ "one", "two", "three" }, 1);
    box.setSelectedId (3, juce::dontSendNotification);
    juce::Label label;
    // Only the options are built. No menu is opened, so the test needs no message loop.
    const auto options = box.getLookAndFeel().getOptionsForComboBoxPopupMenu (box, label);
    EXPECT_EQ (options.getStandardItemHeight(), 20);
    EXPECT_EQ (options.getMinimumWidth(), 207);
    EXPECT_EQ (options.getMaximumNumColumns(), 1);
    EXPECT_EQ (options.getItemThatMustBeVisible(), 3);
    EXPECT_EQ (options.getTargetComponent(), &box);
}

TEST (ComboBoxTest, OutlineOnlyWhenNotFocused)
{
    ui::PravokComboBox box ("inputChannelMenu_");
    box.setSize (54, 15);
    // This look's own outline colour is transparent, so an opaque colour is set on the box to make
    // the line visible.
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::red);
    juce::Image image (juce::Image::ARGB, 54, 15, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        // The box is on no desktop and cannot hold the focus, which makes this the unfocused case.
        // The zeros are the arrow button's rectangle.
        box.getLookAndFeel().drawComboBox (g, 54, 15, false, 0, 0, 0, 0, box);
    }
    EXPECT_EQ (image.getPixelAt (0, 7), juce::Colours::red) << "unfocused: a 1-pixel outline";
    EXPECT_TRUE (image.getPixelAt (27, 7).isTransparent()) << "transparent fill, no arrow";
}

TEST (ComboBoxTest, TextFillsTheWholeBox)
{
    ui::PravokComboBox box ("micTypeMenuA_");
    box.setSize (207, 18);
    juce::Label label;
    box.getLookAndFeel().positionComboBoxText (box, label);
    // The label takes the full width, with no strip kept free for an arrow.
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (0, 0, 207, 18));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 13.0f);
}
//==================================================================================================
// The tick box, the toggle button and the file browser's go-up button, drawn over black (or
// their own background): a few pixels in the scheme's colours. Faint white is white at 0x73
// over black, so 0x73 on each channel.
int brightest (const juce::Image& image, juce::Rectangle<int> area)
{
    // Reading red alone is enough for the greys and whites measured here. An empty area gives 0.
    int most = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            most = std::max (most, (int) image.getPixelAt (x, y).getRed());
    return most;
}

struct TickBoxRow
{
    const char* name;
    bool ticked;
    int brightestInside; // the tick is white; the unticked box is empty
};

class TickBoxTest : public ::testing::TestWithParam<TickBoxRow>
{
};

TEST_P (TickBoxTest, OutlineIsFaintWhiteAndTheTickWhite)
{
    ui::LookAndFeel_PravokJ5 laf;
    juce::ToggleButton button ("tick");
    button.setLookAndFeel (&laf);
    juce::Image image (juce::Image::ARGB, 30, 30, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        // A 1-pixel line centred on x = 4.5 covers column 4 exactly.
        laf.drawTickBox (g, button, 4.5f, 4.5f, 20.0f, 20.0f, GetParam().ticked, true, false, false);
    }
    // Both samples lie near the middle of an edge, away from the corners, where two lines meet.
    EXPECT_NEAR (image.getPixelAt (4, 14).getRed(), 0x73, 2) << "left edge";
    EXPECT_NEAR (image.getPixelAt (14, 4).getGreen(), 0x73, 2) << "top edge";
    EXPECT_EQ (image.getPixelAt (4, 14).getRed(), image.getPixelAt (4, 14).getBlue()) << "grey";
    // The area covers 6 to 22 both ways, which keeps it clear of the outline at 4 and 24, so only
    // the tick can brighten it.
    EXPECT_EQ (brightest (image, { 6, 6, 17, 17 }), GetParam().brightestInside);
    button.setLookAndFeel (nullptr);
}

INSTANTIATE_TEST_SUITE_P (States, TickBoxTest,
                          ::testing::Values (TickBoxRow { "unticked", false, 0 }, TickBoxRow { "ticked", true, 0xff }),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST (LookAndFeelTest, ToggleButtonTextIsFaintWhiteBesideItsTickBox)
{
    ui::LookAndFeel_PravokJ5 laf;
    juce::ToggleButton button ("MMM");
    button.setLookAndFeel (&laf);
    button.setSize (120, 20);
    // Each state is drawn on a fresh image, so the tick of one cannot show up in the other.
    for (const bool on : { false, true })
    {
        button.setToggleState (on, juce::dontSendNotification);
        juce::Image image (juce::Image::ARGB, 120, 20, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            g.fillAll (juce::Colours::black);
            laf.drawToggleButton (g, button, false, false);
        }
        // 15-point text after a 16.5-pixel box: the letters' stems reach full cover.
        EXPECT_NEAR (brightest (image, { 30, 0, 90, 20 }), 0x73, 3) << on;
        // Columns 0 to 23 hold the box, and the text is measured from column 30 on, so neither
        // affects the other's reading.
        const int box = brightest (image, { 0, 0, 24, 20 });
        if (on)
        {
            EXPECT_EQ (box, 0xff) << "the white tick";
        }
        else
        {
            // The lower bound proves that an outline is there at all. A line split evenly over two
            // columns would read about 0x39, still above 0x20.
            EXPECT_TRUE (box > 0x20 && box <= 0x75) << box << ": only the faint outline";
        }
    }
    button.setLookAndFeel (nullptr);
}

TEST (LookAndFeelTest, GoUpButtonIsADarkArrowOnTheLightButton)
{
    ui::LookAndFeel_PravokJ5 laf;
    // The factory returns a raw pointer that the caller has to delete.
    std::unique_ptr<juce::Button> button (laf.createFileBrowserGoUpButton());
    button->setLookAndFeel (&laf);
    button->setSize (40, 40);
    // The snapshot paints the button into an image without putting it on the desktop.
    const auto image = button->createComponentSnapshot (button->getLocalBounds(), true, 1.0f);
    // The arrow, filled with the scheme's dark text colour: its head near the top, its shaft
    // down the middle.
    for (const auto p : { juce::Point<int> (20, 12), juce::Point<int> (20, 26), juce::Point<int> (17, 20), juce::Point<int> (22, 28) })
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getARGB(), 0xff121011u) << p.toString();
    // Beside the shaft the button's own light body, not the arrow.
    for (const auto p : { juce::Point<int> (5, 20), juce::Point<int> (34, 20) })
    {
        const auto c = image.getPixelAt (p.x, p.y);
        // The arrow's red is 0x12, far below this bound. A bound is used because the body need not
        // be one flat colour; equal red and blue then show it to be grey.
        EXPECT_GT (c.getRed(), 0x80) << p.toString();
        EXPECT_EQ (c.getRed(), c.getBlue()) << p.toString();
    }
    button->setLookAndFeel (nullptr);
}
} // namespace

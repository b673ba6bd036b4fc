/*
 * Holds the embedded picture set to a table written by hand: every name must be found, decode to
 * the tabled size and report the tabled frame count. Further tests cover the functions that choose
 * a picture by kind or by microphone side, type and angle, where Picture::count means that there
 * is none. The last ones compare single frames with whole strips and watch how many decoded bytes
 * are kept. Decoded pictures are state shared by the whole process, so the budget test releases
 * them before it starts to measure.
 */
#include "ui/pictures/Pictures.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>

namespace
{
using ui::pictures::Picture;

// The picture table of the editor, the overlays and the browsers, written out here from the
// layout and not from the manifest: pixels (w x h) and the number of stacked frames.
struct TabledPicture
{
    // Read when the tests are named and again when they run, so the characters must live as long
    // as the program, not just as long as the table.
    const char* name;
    // The height is that of the whole strip, not of one frame: smallKnob has 1326 / 51 = 26 pixels
    // a frame.
    int width, height, frames;
};

// Gives 60 written rows and 28 generated microphone rows (2 sides x 7 types x 2 angles), 88 in
// all. It is called both to create the parameterised tests and to check the count.
std::vector<TabledPicture> tabledPictures()
{
    // clang-format off
    std::vector<TabledPicture> t = {
        { "background", 650, 650, 1 },        { "topBar", 650, 30, 1 },
        { "bottomBar", 650, 30, 1 },          { "smallKnob", 26, 1326, 51 },
        { "tinyKnob", 15, 765, 51 },          { "inputMeter", 46, 160, 10 },
        { "optionButton", 29, 36, 2 },        { "leftArrow", 14, 32, 2 },
        { "rightArrow", 14, 32, 2 },          { "abButton", 47, 40, 2 },
        { "copyAToB", 47, 40, 2 },            { "copyBToA", 47, 40, 2 },
        { "smallSwitch", 32, 24, 2 },         { "cabinetPanelButton", 29, 38, 2 },
        { "bypassButton", 21, 42, 2 },        { "ampOnSwitch", 44, 98, 2 },
        { "ampTypeSwitch", 39, 147, 3 },      { "ampChannelSwitch", 39, 98, 2 },
        { "gainKnob", 40, 4040, 101 },        { "lowKnob", 40, 4040, 101 },
        { "midKnob", 40, 4040, 101 },         { "highKnob", 40, 4040, 101 },
        { "masterKnob", 40, 4040, 101 },      { "biasKnob", 20, 2020, 101 },
        { "sagKnob", 20, 2020, 101 },         { "cabinetPanelPicture", 28, 35, 1 },
        { "stereoSwitch", 24, 40, 2 },        { "cabinetOnButton", 20, 40, 2 },
        { "menuBar", 240, 21, 1 },            { "phaseButton", 20, 40, 2 },
        { "angledAButton", 20, 40, 2 },       { "angledBButton", 20, 40, 2 },
        { "mixBar", 292, 21, 1 },             { "sliderHandle", 10, 8, 1 },
        { "volumePanBarA", 240, 21, 1 },      { "volumePanBarB", 240, 21, 1 },
        { "irAutoResampleButton", 27, 36, 2 }, { "irLoadButton", 20, 40, 2 },
        { "irUnloadButton", 20, 40, 2 },      { "irPreviousButton", 14, 40, 2 },
        { "irNextButton", 14, 40, 2 },        { "limiterButton", 27, 36, 2 },
        { "clipLed", 13, 26, 2 },
        { "captionOk", 108, 60, 2 },          { "captionCancel", 108, 60, 2 },
        { "captionSave", 108, 60, 2 },        { "captionImport", 108, 60, 2 },
        { "captionNewFolder", 108, 60, 2 },   { "captionDownload", 108, 60, 2 },
        { "captionOverwrite", 108, 60, 2 },   { "iconWarning", 50, 50, 1 },
        { "iconSmile", 50, 50, 1 },           { "iconSad", 50, 50, 1 },
        { "titleSaveAs", 100, 20, 1 },        { "titleLoad", 100, 20, 1 },
        { "titleImport", 100, 20, 1 },        { "dialogPanel", 486, 200, 1 },
        { "browserPanel", 640, 480, 1 },      { "aboutPanel", 460, 381, 1 },
        { "BrumvaleVistrelIcon", 300, 300, 1 },
    };
    // clang-format on
    for (const char side : { 'A', 'B' })
        for (int type = 1; type <= 7; ++type)
            for (const char* angle : { "", "Angled" })
            {
                // A deque does not move its elements when it grows at the end, so earlier c_str()
                // pointers stay valid. A vector would relocate the strings, and with them short
                // names stored inside the string object. Being static, it outlives the returned
                // rows; each call appends its own 28 names.
                static std::deque<std::string> names; // keeps the c-strings alive
                names.push_back (std::string ("microphone") + side + std::to_string (type) + angle);
                // The name is filled in on the next line from the stored string. A strip of 6501
                // pixels with 33 frames gives 197 pixels a frame.
                t.push_back ({ nullptr, 325, 6501, 33 });
                t.back().name = names.back().c_str();
            }
    return t;
}

class TabledPictureTest : public ::testing::TestWithParam<TabledPicture>
{
};

// Adding or removing a picture means changing the manifest, the table above and these counts
// together.
TEST (PictureSetTest, EightySevenPicturesAndTheIcon)
{
    EXPECT_EQ (ui::pictures::numPictures, 88);
    EXPECT_EQ (tabledPictures().size(), 88u);
    std::set<std::string> names;
    for (const auto& s : ui::pictures::manifest())
        names.insert (s.name);
    // findPicture() looks pictures up by name, so a duplicate would hide one of them; the set
    // would then hold fewer than 88 names.
    EXPECT_EQ (names.size(), 88u) << "every picture has a name of its own";
    EXPECT_TRUE (ui::pictures::embeddedSetIsComplete());
}

TEST_P (TabledPictureTest, DecodesWithTheTabledSizeAndFrameCount)
{
    const auto& t = GetParam();
    const auto p = ui::pictures::findPicture (t.name);
    // Stops here for an unknown name, since Picture::count is no picture and has no spec to read.
    ASSERT_NE (p, Picture::count) << t.name;
    const auto& s = ui::pictures::spec (p);
    EXPECT_EQ (s.frames, t.frames);
    EXPECT_EQ (t.height % t.frames, 0) << "frames divide the strip evenly";

    // The frame count above comes from the manifest, while the size below comes from the decoded
    // image, so a picture file that does not match its entry is noticed.
    const auto image = ui::pictures::get (p);
    ASSERT_TRUE (image.isValid()) << t.name;
    EXPECT_EQ (image.getWidth(), t.width);
    EXPECT_EQ (image.getHeight(), t.height);
    EXPECT_TRUE (image.hasAlphaChannel() || image.getFormat() == juce::Image::RGB);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P (AllPictures, TabledPictureTest, ::testing::ValuesIn (tabledPictures()),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST (PictureSetTest, MicrophonePicturesAreChosenBySideTypeAndAngle)
{
    using ui::pictures::microphonePicture;
    // Collects the chosen indices; 28 different ones prove that no two combinations share a
    // picture.
    std::set<int> seen;
    for (const bool sideA : { true, false })
        for (int type = 1; type <= 7; ++type)
            for (const bool angled : { false, true })
            {
                const auto p = microphonePicture (sideA, type, angled);
                // Builds the name from the arguments, for example side B, type 7, angled gives
                // "microphoneB7Angled".
                const std::string expected = std::string ("microphone") + (sideA ? "A" : "B") + std::to_string (type)
                                             + (angled ? "Angled" : "");
                ASSERT_NE (p, Picture::count);
                EXPECT_EQ (std::string (ui::pictures::spec (p).name), expected);
                seen.insert (ui::pictures::index (p));
            }
    EXPECT_EQ (seen.size(), 28u);
    // Types run from 1 to 7; 0 and 8 are the nearest values outside and must give no picture.
    EXPECT_EQ (microphonePicture (true, 0, false), Picture::count);
    EXPECT_EQ (microphonePicture (false, 8, true), Picture::count);
}

// One kind number goes to three independent functions. Kind 3, for instance, selects
// captionCancel, iconSmile and titleImport.
struct KindCase
{
    const char* name;
    int kind;
    const char* caption;
    const char* icon;
    const char* title; // nullptr: no title picture
};

class PictureKindTest : public ::testing::TestWithParam<KindCase>
{
};

TEST_P (PictureKindTest, KindSelectsItsPicture)
{
    const auto& c = GetParam();
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two const char* would compare the
    // addresses.
    EXPECT_STREQ (ui::pictures::spec (ui::pictures::captionPicture (c.kind)).name, c.caption);
    EXPECT_STREQ (ui::pictures::spec (ui::pictures::iconPicture (c.kind)).name, c.icon);
    // Captions and icons fall back to captionOk and iconWarning for kinds without their own, but a
    // title has no fallback and gives Picture::count.
    const auto title = ui::pictures::titlePicture (c.kind);
    if (c.title == nullptr)
        EXPECT_EQ (title, Picture::count);
    else
        EXPECT_STREQ (ui::pictures::spec (title).name, c.title);
}

// Kinds 0 and 11 lie on either side of the numbers with a picture of their own and show the
// fallbacks.
INSTANTIATE_TEST_SUITE_P (Kinds, PictureKindTest,
                          ::testing::Values (KindCase { "Zero", 0, "captionOk", "iconWarning", nullptr },
                                             KindCase { "One", 1, "captionOk", "iconWarning", "titleSaveAs" },
                                             KindCase { "Two", 2, "captionOk", "iconWarning", "titleLoad" },
                                             KindCase { "Three", 3, "captionCancel", "iconSmile", "titleImport" },
                                             KindCase { "Four", 4, "captionCancel", "iconSad", nullptr },
                                             KindCase { "Five", 5, "captionSave", "iconWarning", nullptr },
                                             KindCase { "Six", 6, "captionOk", "iconWarning", nullptr },
                                             KindCase { "Seven", 7, "captionImport", "iconWarning", nullptr },
                                             KindCase { "Eight", 8, "captionNewFolder", "iconWarning", nullptr },
                                             KindCase { "Nine", 9, "captionDownload", "iconWarning", nullptr },
                                             KindCase { "Ten", 10, "captionOverwrite", "iconWarning", nullptr },
                                             KindCase { "Eleven", 11, "captionOk", "iconWarning", nullptr }),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST (PictureSetTest, ADecodedPictureIsSharedUntilReleased)
{
    // Two requests of one picture give the same pixels without decoding again (the cache).
    const auto a = ui::pictures::get (Picture::copyAToB);
    // The first image is still held here. juce::Image is a reference-counted handle, so equal
    // pixel data pointers mean one shared decoded image, not two equal copies.
    const auto b = ui::pictures::get (Picture::copyAToB);
    EXPECT_EQ (a.getPixelData(), b.getPixelData());
    // An unknown name gives an invalid image, which callers can test with isValid().
    EXPECT_FALSE (ui::pictures::get ("no such picture").isValid());
}
} // namespace

namespace
{
using ui::pictures::Picture;

// Compares sizes first, because getPixelAt() outside an image returns a transparent colour instead
// of failing. An invalid image measures 0 x 0 and so differs from any real frame, but two invalid
// images count as equal; the caller therefore asserts that the strip is valid.
bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// A frame asked for alone has exactly the pixels of that frame of the whole strip, for the
// strips stored frame by frame (the microphones) and for those stored whole (a knob).
TEST (PictureFramesTest, AFrameHasThePixelsOfThatFrameOfTheStrip)
{
    for (const auto p : { ui::pictures::microphonePicture (true, 1, false), ui::pictures::microphonePicture (false, 7, true),
                          ui::pictures::findPicture ("gainKnob") })
    {
        const auto& s = ui::pictures::spec (p);
        SCOPED_TRACE (s.name);
        const auto strip = ui::pictures::get (p);
        ASSERT_TRUE (strip.isValid());
        // The first two, the middle and the last frame: 0, 1, 16 and 32 for a microphone, 0, 1, 50
        // and 100 for the knob.
        for (const int frame : { 0, 1, s.frames / 2, s.frames - 1 })
        {
            const auto alone = ui::pictures::getFrame (p, frame);
            // Frames are stacked downwards, so frame 16 of a microphone starts at row 16 * 197 =
            // 3152.
            EXPECT_TRUE (samePixels (alone, strip.getClippedImage ({ 0, frame * s.frameHeight(), s.width, s.frameHeight() })))
                << "frame " << frame;
        }
        // Valid frames are 0 to frames - 1; the neighbours on both sides give an invalid image and
        // are not clamped to the nearest frame.
        EXPECT_FALSE (ui::pictures::getFrame (p, -1).isValid());
        EXPECT_FALSE (ui::pictures::getFrame (p, s.frames).isValid());
    }
}

// Stepping through every frame of every microphone keeps no more than the budget decoded (a
// strip whole is 8.5 MB, all 28 would be 238 MB), and a release frees them all.
TEST (PictureFramesTest, DecodedFramesStayWithinTheBudgetAndAreReleased)
{
    // Tests that ran earlier in the same process may have left decoded frames behind, so the count
    // is brought to 0 first.
    ui::pictures::releaseUnusedPictures();
    EXPECT_EQ (ui::pictures::decodedFrameBytes(), 0u);
    std::size_t largest = 0;
    // Relies on the microphones lying next to each other in the enum. Every fourth frame is
    // requested; with 33 frames that is 0, 4 and so on to 32, nine for each microphone, including
    // the first and the last.
    for (int i = ui::pictures::index (Picture::firstMicrophone); i <= ui::pictures::index (Picture::lastMicrophone); ++i)
        for (int frame = 0; frame < ui::pictures::microphoneFrames; frame += 4)
        {
            // The returned image is a temporary that is gone after this line, so the test itself
            // holds no frame when it measures or releases.
            ASSERT_TRUE (ui::pictures::getFrame (static_cast<Picture> (i), frame).isValid());
            // Measured after every request to catch the peak; a reading at the end alone would
            // miss an excess that was trimmed later.
            largest = std::max (largest, ui::pictures::decodedFrameBytes());
        }
    // A count stuck at 0 would pass the budget check below, so it must have risen at least once.
    EXPECT_GT (largest, 0u);
    EXPECT_LE (largest, ui::pictures::frameBudgetBytes);
    ui::pictures::releaseUnusedPictures();
    EXPECT_EQ (ui::pictures::decodedFrameBytes(), 0u);
}
} // namespace

/*
 * Checks looking up an embedded resource by the hash of its name, the reverse lookup of its file
 * name, and that the icon's bytes decode as an image. A separate hash written here serves as the
 * reference.
 */
#include "ui/pictures/ResourceTable.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
// hash = hash * 31 + (signed) byte, from 0, with 32-bit wrap-around, done in 64 bits and reduced.
std::int32_t referenceHash (const std::string& name)
{
    // After each step the value is cut to 32 bits, so the 64-bit product cannot overflow. For
    // "ab": 97 * 31 + 98 = 3105.
    std::int64_t h = 0;
    for (const char c : name)
        h = (h * 31 + (std::int64_t) (signed char) c) & 0xffffffffLL;
    return (std::int32_t) (std::uint32_t) h;
}

TEST (ResourceTableTest, TheIconIsFoundByItsNameAndDecodesAt300By300)
{
    int size = -1;
    const char* data = ui::resources::getResourceByName ("BrumvaleVistrelIcon_png", size);
    ASSERT_NE (data, nullptr);
    EXPECT_GT (size, 0);
    const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    EXPECT_EQ (image.getWidth(), 300);
    EXPECT_EQ (image.getHeight(), 300);
}

TEST (ResourceTableTest, LookupIsByHash)
{
    EXPECT_EQ (ui::resources::hashName ("BrumvaleVistrelIcon_png"), referenceHash ("BrumvaleVistrelIcon_png"));
    // A name with bytes above 127 hashes them as negative numbers.
    EXPECT_EQ (ui::resources::hashName ("\xc3\xa9t\xc3\xa9"), referenceHash ("\xc3\xa9t\xc3\xa9"));

    // Starts at -1 so that the 0 expected after a failed lookup must have been written by the
    // call.
    int size = -1;
    EXPECT_EQ (ui::resources::getResourceByName ("BrumvaleVistrelIcon.png", size), nullptr);
    EXPECT_EQ (size, 0);
    size = -1;
    EXPECT_EQ (ui::resources::getResourceByName (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (ResourceTableTest, OriginalFilenameComparesThePointerNotTheText)
{
    EXPECT_STREQ (ui::resources::getResourceOriginalFilename (ui::resources::BrumvaleVistrelIcon_png),
                  "BrumvaleVistrelIcon.png");
    // The copy has equal characters at another address, so it is not recognised.
    const std::string sameText = "BrumvaleVistrelIcon_png";
    EXPECT_EQ (ui::resources::getResourceOriginalFilename (sameText.c_str()), nullptr);
    EXPECT_EQ (ui::resources::getResourceOriginalFilename (nullptr), nullptr);
}
} // namespace

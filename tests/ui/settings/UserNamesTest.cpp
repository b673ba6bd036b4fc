/*
 * Checks which typed names may become a file or folder name, and the path built from them. Each
 * table row goes through both the yes-or-no check and the path builder, which must agree; a
 * refusal by the builder is an empty juce::File. A separate test pins the length limit, which
 * applies to the joined path and not to the name.
 */
#include "ui/settings/UserNames.h"

#include "tests/ui/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
struct NameCase
{
    const char* name;
    const char* typed;
    bool accepted;
};

// Blanks around a name are tolerated but a name of blanks is not, and two dots are refused only as
// the whole name, not inside one.
const NameCase nameCases[] = {
    { "Plain", "Clean Tones", true },
    { "Trimmed", "  Lead  ", true },
    { "Unicode", "Rhythmus \xc3\xa4", true },
    { "Empty", "", false },
    { "Blank", "   ", false },
    { "Dot", ".", false },
    { "DotDot", "..", false },
    { "Hidden", ".config", false },
    { "Tilde", "~root", false },
    { "Slash", "a/b", false },
    { "Backslash", "a\\b", false },
    { "Tab", "a\tb", false },
    { "DotsInside", "v1..2", true },
};

class UserName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P (UserName, IsAcceptedOrRefused)
{
    ui_test::TempFolder folder;
    EXPECT_EQ (ui::isAcceptableUserName (GetParam().typed), GetParam().accepted);
    const auto child = ui::childForUserName (folder.get(), GetParam().typed);
    EXPECT_EQ (child != juce::File(), GetParam().accepted);
    if (GetParam().accepted)
    {
        // An accepted name must land directly in the folder, neither above it nor in a subfolder.
        EXPECT_EQ (child.getParentDirectory(), folder.get());
    }
}

INSTANTIATE_TEST_SUITE_P (Names, UserName, ::testing::ValuesIn (nameCases),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST (UserName, LengthLimitCountsUtf8BytesOfTheJoinedPath)
{
    ui_test::TempFolder folder;
    const auto prefixBytes = (int) folder.get().getFullPathName().getNumBytesAsUTF8() + 1; // and the "/"
    const auto nameOfBytes = [] (int bytes) {
        // two-byte characters, padded with one ASCII letter when the count is odd
        return juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), bytes / 2) + (bytes % 2 ? "x" : "");
    };
    // With a prefix of 30 bytes, for example, the name gets 229 bytes: 114 two-byte characters and
    // one "x", giving a path of exactly 259 bytes. One byte more must be refused.
    const auto fits = nameOfBytes (259 - prefixBytes);
    const auto tooLong = nameOfBytes (260 - prefixBytes);
    ASSERT_EQ ((int) folder.get().getChildFile (fits).getFullPathName().getNumBytesAsUTF8(), 259);

    EXPECT_NE (ui::childForUserName (folder.get(), fits), juce::File());
    EXPECT_EQ (ui::childForUserName (folder.get(), tooLong), juce::File());
    EXPECT_LT (tooLong.length(), 259) << "counted in bytes, not characters";
}
} // namespace

/*
 * Checks that a path is accepted up to 259 UTF-8 bytes and refused from 260, whatever the width of
 * its characters.
 */
#include "dsp/io/PathLimit.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string repeat (const std::string& piece, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

struct PathCase
{
    const char* name;
    std::string path;
    bool fits;
};

// These strings stand before the table because it uses them, and dynamic initialisation within a
// file follows the order of definition.
const std::string twoByte = "\xc3\xa4";          // U+00E4
const std::string threeByte = "\xe9\x9f\xb3";    // U+97F3
const std::string fourByte = "\xf0\x9f\x8e\xb8"; // U+1F3B8

// The sizes work out as 1 + 129 * 2 = 259, 1 + 86 * 3 = 259 and 3 + 64 * 4 = 259 for the longest
// accepted multi-byte paths.
const PathCase pathCases[] = {
    { "Empty", "", true },
    { "Ascii259", "/" + repeat ("a", 258), true },
    { "Ascii260", "/" + repeat ("a", 259), false },
    { "TwoByte258PlusOne", "/" + repeat (twoByte, 129), true },
    { "TwoByte260", repeat (twoByte, 130), false },
    { "ThreeByte258PlusOne", "/" + repeat (threeByte, 86), true },
    { "ThreeByte261", repeat (threeByte, 87), false },
    { "FourByte256PlusThree", "/ab" + repeat (fourByte, 64), true },
    { "FourByte256PlusFour", "/abc" + repeat (fourByte, 64), false },
};

class PathLimitTest : public ::testing::TestWithParam<PathCase>
{
};

// Counted in UTF-8 bytes, not characters: 130 characters of two bytes each are over the limit.
TEST_P (PathLimitTest, CountsUtf8Bytes)
{
    const auto& c = GetParam();
    EXPECT_EQ (dsp::isPathWithinLimit (c.path), c.fits);
    // The same bytes decoded into a juce::String must give the same answer, so its character count
    // must not be used.
    EXPECT_EQ (dsp::isPathWithinLimit (juce::String::fromUTF8 (c.path.c_str())), c.fits);
}

INSTANTIATE_TEST_SUITE_P (Paths, PathLimitTest, ::testing::ValuesIn (pathCases),
                          test_support::rowName);
} // namespace

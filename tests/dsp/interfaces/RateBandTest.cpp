/*
 * Pins the length chosen for each sample-rate band, with cases just below and exactly on the band
 * limits.
 */
#include "dsp/interfaces/RateBand.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
struct RateBandCase
{
    const char* name;
    float rate;
    int expected;
};

// Each lower limit belongs to the band above it: 34050 already gives 2048. The float nearest
// 67999.99 is about 67999.992, still under 68000. NaN is below no limit, so it gets the longest
// length.
const RateBandCase rateBandCases[] = {
    { "Rate32000", 32000.0f, 1024 },
    { "JustBelow34050", 34049.9f, 1024 },
    { "At34050", 34050.0f, 2048 },
    { "Rate44100", 44100.0f, 2048 },
    { "Rate48000", 48000.0f, 2048 },
    { "JustBelow68000", 67999.99f, 2048 },
    { "At68000", 68000.0f, 4096 },
    { "Rate96000", 96000.0f, 4096 },
    { "At136000", 136000.0f, 8192 },
    { "Rate192000", 192000.0f, 8192 },
    { "Rate384000", 384000.0f, 8192 },
    { "Zero", 0.0f, 1024 },
    { "NaN", std::nanf (""), 8192 },
};

class RateBandTest : public ::testing::TestWithParam<RateBandCase>
{
};

TEST_P (RateBandTest, LengthForRate)
{
    EXPECT_EQ (dsp::rateBandLength (GetParam().rate), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (Bands, RateBandTest, ::testing::ValuesIn (rateBandCases),
                          test_support::rowName);
} // namespace

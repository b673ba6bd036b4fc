#include "amps/common/PotLaws.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using namespace amps::pot;

// Closed forms in long double; the laws round to single precision on the way, so they agree to
// a few float ulps.
long double taper (long double base, long double v) { return (std::pow (base, v) - 1.0L) / (base - 1.0L); }

struct LawCase
{
    const char* name;
    float (*law) (float) noexcept;
    long double (*closedForm) (long double);
    float quotedAtHalf;
};

const LawCase lawCases[] = {
    { "AudioTaper", audioTaper, [] (long double v) { return taper (81.0L, v); }, 0.1f },
    { "DoubleAudioTaper", doubleAudioTaper, [] (long double v) { return taper (81.0L, taper (81.0L, v)); }, 0.0068981f },
    { "Law32", law32, [] (long double v) { return taper (32.0L, v); }, 0.150221f },
    { "Law16", law16, [] (long double v) { return taper (16.0L, v); }, 0.2f },
    { "Linear", linear, [] (long double v) { return v; }, 0.5f },
};

class PotLaws : public ::testing::TestWithParam<LawCase>
{
};

TEST_P (PotLaws, MatchTheClosedFormAtZeroHalfAndOne)
{
    const auto& c = GetParam();
    EXPECT_EQ (c.law (0.0f), 0.0f);
    EXPECT_EQ (c.law (1.0f), 1.0f);
    for (float v : { 0.25f, 0.5f, 0.75f })
        EXPECT_NEAR (c.law (v), (float) c.closedForm (v), 4e-7f * std::max (1.0f, (float) c.closedForm (v))) << "at " << v;
    EXPECT_NEAR (c.law (0.5f), c.quotedAtHalf, 5e-7f);
}

INSTANTIATE_TEST_SUITE_P (Laws, PotLaws, ::testing::ValuesIn (lawCases),
                          test_support::rowName);

TEST (PotLegs, SplitTheResistanceAtTheWiper)
{
    // 250 kOhm audio pot at 0.5: a = 250e3 x (float) 0.1, a' = R - a.
    const auto legs = amps::pot::legs (250e3, audioTaper (0.5f));
    EXPECT_DOUBLE_EQ (legs.lower, 250e3 * (double) 0.1f);
    EXPECT_DOUBLE_EQ (legs.lower + legs.upper, 250e3);
}
} // namespace

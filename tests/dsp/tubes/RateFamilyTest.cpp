/*
 * Checks two pure rate calculations: the oversampled rate after the factor has been capped for the
 * host rate, and the choice of one of eight table families for any float, including values that
 * are no usable rate.
 */
#include "dsp/tubes/RateFamily.h"
#include "tests/support/RowName.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
struct EffectiveRateCase
{
    const char* name;
    float hostRate;
    int factorIndex;
    float expected;
};

// An index selects the factor 1 << index. The rows at and just above 68100 pin the limit as
// inclusive: 8 * 68100 = 544800, but 4 * 68100.5 = 272402.
const EffectiveRateCase effectiveRateCases[] = {
    { "Host44k1At1x", 44100.0f, 0, 44100.0f },
    { "Host44k1At8x", 44100.0f, 3, 352800.0f },
    { "At68100StillAllows8x", 68100.0f, 3, 544800.0f },
    { "Above68100CapsAt4x", 68100.5f, 3, 272402.0f },
    { "Host96kAt8xCappedAt4x", 96000.0f, 3, 384000.0f },
    { "At136200StillAllows4x", 136200.0f, 2, 544800.0f },
    { "Host192kAt4xCappedAt2x", 192000.0f, 2, 384000.0f },
    { "Host384kAt1x", 384000.0f, 0, 384000.0f },
};

class EffectiveRateTest : public ::testing::TestWithParam<EffectiveRateCase>
{
};

TEST_P (EffectiveRateTest, CapsFactorByHostRate)
{
    const auto& c = GetParam();
    // Exact comparison works because a power of two scales a float without rounding.
    EXPECT_EQ (dsp::RateFamily::effectiveRate (c.hostRate, c.factorIndex), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Rates, EffectiveRateTest, ::testing::ValuesIn (effectiveRateCases),
                          test_support::rowName);

struct FamilyIndexCase
{
    const char* name;
    float rate;
    int expected;
};

// Rates within a family's whole kilohertz take that family, so 44900 counts as 44. Others go to
// the nearest by ratio: 135000 is 1.406 times 96000, but 176400 is only 1.307 times 135000.
// Infinity gives 0, unlike the huge finite value, which gives 7.
const FamilyIndexCase familyIndexCases[] = {
    { "Exact44k1", 44100.0f, 0 },
    { "TruncatedBucket44k9", 44900.0f, 0 },
    { "Exact352k8", 352800.0f, 6 },
    { "TruncatedBucket384k9", 384900.0f, 7 },
    { "Nearest50k", 50000.0f, 1 },
    { "Nearest135kByRatioIs176k4", 135000.0f, 4 }, // by difference it would be 96 kHz
    { "Below22k05", 22050.0f, 0 },
    { "Above768k", 768000.0f, 7 },
    { "Huge", 1e30f, 7 },
    { "Infinity", std::numeric_limits<float>::infinity(), 0 },
    { "Zero", 0.0f, 0 },
    { "Negative", -48000.0f, 0 },
    { "NaN", std::numeric_limits<float>::quiet_NaN(), 0 },
};

class FamilyIndexTest : public ::testing::TestWithParam<FamilyIndexCase>
{
};

TEST_P (FamilyIndexTest, PicksBucketOrNearestFamily)
{
    const auto& c = GetParam();
    EXPECT_EQ (dsp::RateFamily::familyIndex (c.rate), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Rates, FamilyIndexTest, ::testing::ValuesIn (familyIndexCases),
                          test_support::rowName);
} // namespace

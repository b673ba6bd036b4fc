/*
 * Checks how each knob variant turns its 0 to 1 position into display text and how typed text
 * comes back as a position. Two tables, one per direction, name the variant by an enumerator, and
 * a factory builds a fresh knob for each row. A last test covers the step size, which decides the
 * positions a knob can hold at all.
 */
#include "ui/widgets/PravokKnobVariants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// Lets a table row stay plain data: the row names a variant and the knob itself is made only while
// its test runs.
enum class Kind
{
    tenths,
    highPass,
    lowPass,
    plusMinus
};

std::unique_ptr<ui::PravokKnob> make (Kind kind)
{
    switch (kind)
    {
        case Kind::tenths: return std::make_unique<ui::PravokKnob10> ("k_");
        case Kind::highPass: return std::make_unique<ui::PravokOutputFilterHpKnob> ("hpKnob_");
        case Kind::lowPass: return std::make_unique<ui::PravokOutputFilterLpKnob> ("lpKnob_");
        // Leaving the switch leads to the return below it, so every path through the function
        // yields a knob.
        case Kind::plusMinus: break;
    }
    return std::make_unique<ui::PravokKnobPlusMin10> ("k_");
}

// Texts worked by hand: 81^0.5 = 9, so the high-pass shows (9 - 1) / 80 * 995 + 5 = 104.5 Hz and
// the low-pass (9 - 1) / 80 * 19000 + 1000 = 2900 Hz at the middle of their travel.
struct TextRow
{
    const char* name;
    Kind kind;
    double value;
    const char* text;
};

class KnobTextTest : public ::testing::TestWithParam<TextRow>
{
};

TEST_P (KnobTextTest, ValueShowsItsText)
{
    const auto& row = GetParam();
    // The temporary knob lives until the end of the full expression, long enough for the call. The
    // comparison is exact, so decimals and unit count: the filter and plus-minus knobs show two
    // decimals, while the tenths knob shows 10 without any.
    EXPECT_EQ (make (row.kind)->getTextFromValue (row.value), juce::String (row.text));
}

INSTANTIATE_TEST_SUITE_P (Texts, KnobTextTest,
                          ::testing::Values (TextRow { "HighPassBottom", Kind::highPass, 0.0, "5.00 Hz" },
                                             TextRow { "HighPassMiddle", Kind::highPass, 0.5, "104.50 Hz" },
                                             TextRow { "HighPassTop", Kind::highPass, 1.0, "1000.00 Hz" },
                                             TextRow { "LowPassBottom", Kind::lowPass, 0.0, "1000.00 Hz" },
                                             TextRow { "LowPassMiddle", Kind::lowPass, 0.5, "2900.00 Hz" },
                                             TextRow { "LowPassTop", Kind::lowPass, 1.0, "20000.00 Hz" },
                                             TextRow { "PlusMinusBottom", Kind::plusMinus, 0.0, "-10.00" },
                                             TextRow { "PlusMinusMiddle", Kind::plusMinus, 0.5, "0.00" },
                                             TextRow { "PlusMinusTop", Kind::plusMinus, 1.0, "10.00" },
                                             TextRow { "TenthsQuarter", Kind::tenths, 0.25, "2.5" },
                                             TextRow { "TenthsTop", Kind::tenths, 1.0, "10" }),
                          [] (const auto& row) { return std::string (row.param.name); });

struct ReadRow
{
    const char* name;
    Kind kind;
    const char* text;
    double value;
};

class KnobReadTest : public ::testing::TestWithParam<ReadRow>
{
};

// This is the inverse of the texts above. For "104.50 Hz", (104.5 - 5) / 995 x 80 + 1 = 9, and 9
// is 81^0.5, so the position is 0.5; for "+5" on the plus-minus knob it is (5 + 10) / 20 = 0.75.
TEST_P (KnobReadTest, TextReadsBackToItsValue)
{
    const auto& row = GetParam();
    // The way back goes through floating-point arithmetic, so the result is compared with a small
    // tolerance. The rows also show that leading blanks, a plus sign and missing decimals are
    // accepted.
    EXPECT_NEAR (make (row.kind)->getValueFromText (row.text), row.value, 1e-12);
}

INSTANTIATE_TEST_SUITE_P (Reads, KnobReadTest,
                          ::testing::Values (ReadRow { "HighPassMiddle", Kind::highPass, "104.50 Hz", 0.5 },
                                             ReadRow { "HighPassLeadingSpace", Kind::highPass, "  1000 Hz", 1.0 },
                                             ReadRow { "LowPassMiddle", Kind::lowPass, "2900 Hz", 0.5 },
                                             ReadRow { "PlusMinusPlusSign", Kind::plusMinus, "+5", 0.75 },
                                             ReadRow { "PlusMinusNegative", Kind::plusMinus, "-10.00", 0.0 },
                                             ReadRow { "TenthsSeven", Kind::tenths, "7.5", 0.75 }),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST (KnobRangeTest, VariantsStepInThousandthsAndThePlainKnobIsContinuous)
{
    ui::PravokKnob plain ("k_");
    // The value has more than three decimals on purpose: a knob with a step of 0.001 could not
    // keep it.
    plain.setValue (0.12345, juce::dontSendNotification);
    EXPECT_DOUBLE_EQ (plain.getValue(), 0.12345);
    ui::PravokOutputFilterLpKnob lp ("lpKnob_");
    lp.setValue (0.12345, juce::dontSendNotification);
    // 0.12345 lies between the steps 0.123 and 0.124 and goes to the nearer one, 0.123.
    EXPECT_NEAR (lp.getValue(), 0.123, 1e-12);
}
} // namespace

#include "tests/amps/mzk60/MZK60Rig.h"
#include "tests/support/GoldenProfile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Two plucked notes (A2, then G3 over it) at guitar level through each channel at the default
// knobs, 48 kHz, without oversampling. The references change only when the sound is meant to.
TEST (MZK60Golden, PluckedStringProfileOfEachChannel)
{
    constexpr double rate = 48000.0;
    const auto input = test_support::makePluckedString (rate, 1.2, { { 0.0, 110.0 }, { 0.6, 196.0 } }, 0.3f, 7u);
    test_support::GoldenProfileFile golden (BV_MZK60_GOLDEN_FILE);
    for (int channel = 0; channel < 2; ++channel)
    {
        mzk60_test::Rig rig ((float) rate, channel, 0);
        auto x = input;
        rig.process (x);
        golden.check ("MZK60.ch" + std::to_string (channel + 1), test_support::profileOf (x, rate, { 0.05, 0.65, 1.0 }),
                      0.05, 0.005);
    }
}
} // namespace

/*
 * Exercises the oversampling part that OversamplingFxBase gives to a module, through a subclass
 * whose block operations are empty. Setters only record a request; update limits the factor, loads
 * the filter or disables it. Results are compared exactly with a separately driven
 * OversamplingBase2 or with a second module that was left alone.
 */
#include "dsp/oversampling/OversamplingBase2.h"
#include "dsp/variants/OversamplingFxBase.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

namespace
{
/** The smallest module on the base: the block operations are not what is tested here. */
class FxModule final : public dsp::OversamplingFxBase
{
public:
    void processBlockStereo (float*, float*, int) override {}
    void processBlockMono (float*, int) override {}
};

TEST (OversamplingFxBase, UpdateLimitsFactorByOwnRateAndLoadsTheFilter)
{
    FxModule m;
    EXPECT_STREQ (m.getName(), "FxModuleBase");
    m.setSampleRate (96000.0f);
    m.setFactorIndex (9);
    EXPECT_FALSE (m.isEnabled()); // inert until update
    m.update();
    EXPECT_EQ (m.getRequestedIndex(), 3);
    EXPECT_EQ (m.getFactorIndex(), 2);
    ASSERT_TRUE (m.isEnabled());

    dsp::OversamplingBase2 reference;
    reference.setHostRate (96000.0f);
    reference.setFactorIndex (2);
    reference.updateRate();
    reference.loadCoefficients();
    for (float v : test_support::makeNoise (2000, 1))
    {
        // The right channel gets the negated input. It matches the negated mono reference only if
        // both channels are filtered alike and each has its own history.
        double l = v, r = -v, expected = v;
        m.processUpFilterStereo (l, r);
        reference.processUpFilter (expected);
        ASSERT_EQ (l, expected);
        ASSERT_EQ (r, -expected);
    }
}

TEST (OversamplingFxBase, UpdateKeepsHistoriesAndIndexZeroDisables)
{
    FxModule m, uninterrupted;
    for (auto* o : { &m, &uninterrupted })
    {
        o->setFactorIndex (1);
        o->update();
    }
    const auto noise = test_support::makeNoise (512, 2);
    for (size_t i = 0; i < noise.size(); ++i)
    {
        // An update with an unchanged factor, halfway through the noise, must not clear or disturb
        // the filter history: from here on both modules still have to agree bit for bit.
        if (i == 256)
            m.update();
        double a = noise[i], b = noise[i];
        m.processDownFilter (a);
        uninterrupted.processDownFilter (b);
        ASSERT_EQ (a, b) << i;
    }
    m.setFactorIndex (0);
    m.update();
    EXPECT_FALSE (m.isEnabled());
    double x = 0.25;
    m.processDownFilter (x);
    EXPECT_EQ (x, 0.25);
}
} // namespace

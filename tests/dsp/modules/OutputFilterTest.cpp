/*
 * Measures the highpass and lowpass pair from outside, by sending sines, noise and silence through
 * it in place. FilterFixture prepares a filter and can turn its steady-state output into a gain in
 * dB, which the response tests compare with the closed form of two one-poles. The remaining tests
 * cover the timing of cutoff changes, separate channel states, the fade to the dry signal and
 * allocation. A parameter edit counts only after parameterChanged, and a new cutoff then waits for
 * the next block.
 */
#include "dsp/modules/OutputFilter.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/RowName.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using dsp::BypassFadeState;

enum Param
{
    OnParam = 0,
    HpFrequency = 1,
    LpFrequency = 2
};

constexpr int blockSize = 512;

/** A filter prepared the way the processor prepares it: rate, block size, reset, values, activate. */
struct FilterFixture
{
    explicit FilterFixture (float rate, float hpValue = 0.0f, float lpValue = 1.0f, bool on = true) : rate (rate)
    {
        filter.setSampleRate (rate);
        filter.setMaxBlockSize (blockSize, true);
        filter.reset();
        filter.setParameter (OnParam, on ? 1.0f : 0.0f);
        filter.setParameter (HpFrequency, hpValue);
        filter.setParameter (LpFrequency, lpValue);
        filter.activate();
    }

    void change (int index, float value)
    {
        filter.setParameter (index, value);
        filter.parameterChanged (index);
    }

    /** Mono blocks of `blockSize` in place. */
    void process (std::vector<float>& x)
    {
        for (size_t offset = 0; offset < x.size(); offset += blockSize)
            filter.processBlockMono (x.data() + offset, (int) std::min<size_t> (blockSize, x.size() - offset));
    }

    /** Gain in dB at `frequency` for a steady sine: two seconds processed, the amplitude measured
        by correlation over the second (a whole number of periods for whole-hertz frequencies). */
    double gainDb (double frequency)
    {
        // One second of samples. The first second is left out of the sums so that the filter has
        // settled: a 5 Hz highpass has a time constant of about 32 ms.
        const int n = (int) rate;
        auto x = test_support::makeSine (2 * n, frequency, rate, 0.5f);
        process (x);
        double s = 0.0, c = 0.0;
        for (int i = n; i < 2 * n; ++i)
        {
            const double w = 2.0 * M_PI * frequency * i / rate;
            s += x[(size_t) i] * std::sin (w);
            c += x[(size_t) i] * std::cos (w);
        }
        // Using both sine and cosine makes the result independent of the filter's phase shift.
        // Over whole periods hypot (s, c) equals amplitude * n / 2, hence the factor 2 / n.
        const double amplitude = 2.0 * std::hypot (s, c) / n;
        return 20.0 * std::log10 (amplitude / 0.5);
    }

    float rate;
    dsp::OutputFilter filter;
};

/** The two one-poles in closed form: |H_lp| = 1 / sqrt (1 + (t / tc)^2), |H_hp| = 1 / sqrt (1 + (tc / t)^2),
    with t = tan (pi f / fs), tc = tan (pi fc / fs). */
double expectedGainDb (double frequency, double rate, double hpHz, double lpHz)
{
    // The frequency must be above 0, because t is a divisor. When it equals both cutoffs, as in
    // the BandAround1kHz row, each one-pole gives 0.7071 and the product 0.5 is -6.02 dB.
    const double t = std::tan (M_PI * frequency / rate);
    const double hp = 1.0 / std::sqrt (1.0 + std::pow (std::tan (M_PI * hpHz / rate) / t, 2.0));
    const double lp = 1.0 / std::sqrt (1.0 + std::pow (t / std::tan (M_PI * lpHz / rate), 2.0));
    return 20.0 * std::log10 (hp * lp);
}

TEST (OutputFilter, DefaultsPassOneKilohertz)
{
    FilterFixture f (44100.0f);
    // The closed form gives about -0.0006 dB here, nearly all of it from the lowpass, so the
    // tolerance of 0.001 dB leaves little room.
    EXPECT_NEAR (f.gainDb (1000.0), 0.0, 0.001);
}

TEST (OutputFilter, LawEndPoints)
{
    EXPECT_FLOAT_EQ (dsp::OutputFilter::highpassCutoffForValue (0.0f), 5.0f);
    // Half travel gives a tenth of the span in both laws: 5 + 0.1 * 995 = 104.5 here and 1000 +
    // 0.1 * 19000 = 2900 for the lowpass.
    EXPECT_FLOAT_EQ (dsp::OutputFilter::highpassCutoffForValue (0.5f), 104.5f);
    EXPECT_FLOAT_EQ (dsp::OutputFilter::highpassCutoffForValue (1.0f), 1000.0f);
    EXPECT_FLOAT_EQ (dsp::OutputFilter::lowpassCutoffForValue (0.0f), 1000.0f);
    EXPECT_FLOAT_EQ (dsp::OutputFilter::lowpassCutoffForValue (0.5f), 2900.0f);
    EXPECT_FLOAT_EQ (dsp::OutputFilter::lowpassCutoffForValue (1.0f), 20000.0f);
}

struct ResponseCase
{
    const char* name;
    float rate, hpValue, lpValue;
    // hpHz and lpHz are the cutoffs that hpValue and lpValue map to, so a row's knob values and
    // frequencies have to be edited together.
    double frequency, hpHz, lpHz;
};

class OutputFilterResponse : public ::testing::TestWithParam<ResponseCase>
{};

TEST_P (OutputFilterResponse, MatchesClosedForm)
{
    const auto& c = GetParam();
    FilterFixture f (c.rate, c.hpValue, c.lpValue);
    EXPECT_NEAR (f.gainDb (c.frequency), expectedGainDb (c.frequency, c.rate, c.hpHz, c.lpHz), 0.001);
}

const ResponseCase responseCases[] = {
    { "DefaultsAt48k1kHz", 48000.0f, 0.0f, 1.0f, 1000.0, 5.0, 20000.0 },
    { "DefaultsAt96k15kHz", 96000.0f, 0.0f, 1.0f, 15000.0, 5.0, 20000.0 },
    { "DefaultsAt44k1_20Hz", 44100.0f, 0.0f, 1.0f, 20.0, 5.0, 20000.0 },
    { "BandAround1kHz", 48000.0f, 1.0f, 0.0f, 1000.0, 1000.0, 1000.0 },
    { "MidKnobs", 44100.0f, 0.5f, 0.5f, 300.0, 104.5, 2900.0 },
    { "MidKnobsAt192k", 192000.0f, 0.5f, 0.5f, 5000.0, 104.5, 2900.0 },
};
INSTANTIATE_TEST_SUITE_P (Table, OutputFilterResponse, ::testing::ValuesIn (responseCases),
                          test_support::rowName);

TEST (OutputFilter, CutoffActsAtNextBlockOnlyAfterParameterChanged)
{
    FilterFixture stored (48000.0f), reference (48000.0f);
    stored.filter.setParameter (LpFrequency, 0.0f); // stored, not applied
    auto a = test_support::makeNoise (4096, 1), b = a;
    stored.process (a);
    reference.process (b);
    EXPECT_EQ (a, b);

    stored.filter.parameterChanged (LpFrequency);
    EXPECT_EQ (stored.filter.getLowpassCutoff(), 20000.0f); // nothing changes under a running block
    std::vector<float> block (blockSize, 0.0f);
    // The next process call picks up the pending cutoff even when the block is silent: 20000 Hz
    // before it, 1000 Hz after it.
    stored.process (block);
    EXPECT_EQ (stored.filter.getLowpassCutoff(), 1000.0f);
    EXPECT_NEAR (stored.gainDb (1000.0), expectedGainDb (1000.0, 48000.0, 5.0, 1000.0), 0.001);
}

TEST (OutputFilter, DefaultLowpassAtLowHostRateStaysBounded)
{
    // Half of this rate is 16000 Hz, below the default cutoff of 20000 Hz, where tan (pi fc / fs)
    // is negative. The 65536 samples, about two seconds, give a growing recursion time to show.
    FilterFixture f (32000.0f);
    auto x = test_support::makeNoise (1 << 16, 2);
    f.process (x);
    for (float v : x)
        ASSERT_TRUE (std::isfinite (v) && std::abs (v) < 2.0f);
}

TEST (OutputFilter, StereoChannelsHaveSeparateStates)
{
    FilterFixture stereo (44100.0f, 0.3f, 0.2f), mono (44100.0f, 0.3f, 0.2f);
    auto left = test_support::makeNoise (blockSize, 3);
    // With silence on the right, anything leaking over from the left channel's state would appear
    // as a nonzero sample.
    std::vector<float> right (blockSize, 0.0f);
    auto expected = left;
    stereo.filter.processBlockStereo (left.data(), right.data(), blockSize);
    mono.filter.processBlockMono (expected.data(), blockSize);
    EXPECT_EQ (left, expected);
    EXPECT_EQ (right, std::vector<float> (blockSize, 0.0f));
}

TEST (OutputFilter, SwitchedOffFadesToTheUntouchedSignal)
{
    FilterFixture f (48000.0f, 1.0f, 0.0f); // a strong filter, so wet and dry differ
    f.change (OnParam, 0.0f);
    const int fadeLength = f.filter.crossfade().getFadeLength();
    auto x = test_support::makeNoise (fadeLength + 2 * blockSize, 4);
    const auto input = x;
    f.process (x);
    EXPECT_EQ (f.filter.crossfade().getState(), BypassFadeState::Bypassed);
    EXPECT_NE (x[0], input[0]);
    // Past the fade the comparison is bit for bit, which a mix with a dry gain slightly off 1
    // would fail.
    for (size_t i = (size_t) fadeLength + 1; i < x.size(); ++i)
        ASSERT_EQ (x[i], input[i]) << i;
}

TEST (OutputFilter, ProcessingAllocatesNothing)
{
    FilterFixture f (44100.0f);
    auto left = test_support::makeNoise (blockSize, 5), right = left;
    f.change (OnParam, 0.0f);
    f.change (HpFrequency, 0.7f);
    // Both changes are made before counting starts, so the fade-out and the cutoff update run
    // under the counter, along with full blocks and shorter ones of 384 samples.
    test_support::ScopedAllocationCounter counter;
    for (int i = 0; i < 8; ++i)
    {
        f.filter.processBlockStereo (left.data(), right.data(), blockSize);
        f.filter.processBlockMono (left.data(), blockSize);
        f.filter.processBlockMono (left.data(), 3 * blockSize / 4);
    }
    EXPECT_EQ (counter.count(), 0);
}
} // namespace

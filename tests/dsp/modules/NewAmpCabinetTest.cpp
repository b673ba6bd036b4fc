/*
 * Checks the cabinet module against expectations worked out independently from the same impulse
 * data. Deterministic sets feed the module through its provider interface, so a test can name the
 * exact array a parameter choice should reach. Parameter changes go in as a stored value, a
 * notification and then a rebuild, run either directly or by a worker thread. The first groups
 * compare the responses this builds, before and after conversion to the host rate. The later ones
 * push impulses, noise and tones through the audio path to check gain, timing, state resets,
 * threading, and switches without clicks.
 */
#include "dsp/modules/NewAmpCabinet.h"
#include "dsp/resampling/AntiAliasLowpass6.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/Reference.h"
#include "tests/support/RowName.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace
{
using dsp::CabinetIrProvider;
using dsp::NewAmpCabinet;

constexpr int arrayLength = CabinetIrProvider::numSamplesPerArray;
// One set holds its arrays back to back, so array i of a set starts i x arrayLength floats after
// the set does.
constexpr int setLength = CabinetIrProvider::numArraysPerSet * arrayLength;

// The order must match the module's own parameter table, because these values are passed to it as
// plain indices. The tests below pin the end of the table: 21 is MicVolumeAB and 22 is out of
// range.
enum Param
{
    // Despite the name, 1 runs the module and 0 bypasses it.
    OnBypass = 0,
    StereoOn,
    CabOnA,
    CabTypeA,
    MicTypeA,
    MicPhaseOnA,
    MicAngledOnA,
    MicAxisA,
    MicDistanceA,
    MicPanningA,
    MicVolumeA,
    CabOnB,
    CabTypeB,
    MicTypeB,
    MicPhaseOnB,
    MicAngledOnB,
    MicAxisB,
    MicDistanceB,
    MicPanningB,
    MicVolumeB,
    MicMixAB,
    MicVolumeAB
};

/** Decaying seeded noise, different in every array of every set, and a counter of the set copies. */
class SyntheticSets final : public CabinetIrProvider
{
public:
    // Fills all sets from one fixed seed, so each run of the tests sees the same data. The
    // unsigned state wraps around by definition, which the generator relies on.
    SyntheticSets() : samples ((size_t) numCabinets * numMicrophones * setLength)
    {
        std::uint32_t state = 12345u;
        for (size_t i = 0; i < samples.size(); ++i)
        {
            state = state * 1664525u + 1013904223u;
            const int k = (int) (i % arrayLength);
            // The upper 24 bits divided by 2^24 give a value in [0, 1), shifted to [-0.5, 0.5).
            // The decay restarts with k at each array, so sample 0 keeps full scale and sample 600
            // is down to about 0.37 of it.
            samples[i] = ((float) (state >> 8) / 16777216.0f - 0.5f) * std::exp (-(float) k / 600.0f);
        }
    }

    // The module's way to the data. It records each request, so tests can tell whether a rebuild
    // fetched a set and which one; cabinet 2 with microphone 0 is recorded as 2 x 7 + 0 = 14.
    const float* getSet (int cabinet, int microphone) const override
    {
        ++copies;
        lastSet = cabinet * numMicrophones + microphone;
        return set (cabinet, microphone);
    }

    // The same lookup without the bookkeeping, so that working out an expected value does not
    // disturb the counters under test.
    const float* set (int cabinet, int microphone) const
    {
        return samples.data() + (size_t) (cabinet * numMicrophones + microphone) * setLength;
    }
    const float* array (int cabinet, int microphone, int index) const
    {
        return set (cabinet, microphone) + (size_t) index * arrayLength;
    }

    // Mutable because getSet is const, and atomic because a rebuild may call it from the worker's
    // thread.
    mutable std::atomic<int> copies { 0 };
    mutable std::atomic<int> lastSet { -1 };

private:
    std::vector<float> samples;
};

/** A cabinet on synthetic sets, prepared as the processor prepares it; `change` applies one value
    and runs the rebuild it requests, as the worker would. */
struct CabinetFixture
{
    // The sample rate and block size are set before reset and activate. After activate the
    // responses for the default parameters can be read, with no rebuild left pending.
    explicit CabinetFixture (float rate = 96000.0f, int blockSize = 512)
    {
        cabinet.setSampleRate (rate);
        cabinet.setMaxBlockSize (blockSize, true);
        cabinet.reset();
        cabinet.activate();
    }

    // Storing a value builds nothing, and the notification only requests a rebuild. Running the
    // pending rebuild here, on the test's own thread, makes the new response readable as soon as
    // this returns.
    void change (int index, float value)
    {
        cabinet.setParameter (index, value);
        cabinet.parameterChanged (index);
        cabinet.runPendingRebuild();
    }

    // Returns a copy, so a test can keep the response from before a change and compare it with the
    // one after the next rebuild.
    std::vector<float> response (int channel) const
    {
        const float* r = cabinet.getHostRateResponse (channel);
        return { r, r + arrayLength };
    }

    // The response of one microphone, 0 for A and 1 for B, after the position blend but before
    // level, panning and rate conversion. That is why it can be compared directly with the
    // provider's arrays.
    std::vector<float> micResponse (int mic) const
    {
        const float* r = cabinet.getMicResponse (mic);
        return { r, r + arrayLength };
    }

    // Must stay declared before the cabinet: members are constructed in declaration order and
    // destroyed in reverse, so the sets exist for as long as the cabinet refers to them.
    SyntheticSets sets;
    NewAmpCabinet cabinet { sets };
};

// Reads arrayLength samples from x, which must point to at least that many.
std::vector<float> scaled (const float* x, float gain)
{
    std::vector<float> y ((size_t) arrayLength);
    for (int k = 0; k < arrayLength; ++k)
        y[(size_t) k] = x[k] * gain;
    return y;
}

// The largest absolute difference, taken in double so the subtraction adds no float rounding of
// its own. The length of a sets the range, so b must be at least as long.
double maxDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    double d = 0.0;
    for (size_t k = 0; k < a.size(); ++k)
        d = std::max (d, std::fabs ((double) a[k] - b[k]));
    return d;
}

// An exact test: a leftover of 1e-30 or a NaN fails it, while negative zero passes because it
// compares equal to zero.
bool allZero (const std::vector<float>& x)
{
    return std::all_of (x.begin(), x.end(), [] (float v) { return v == 0.0f; });
}

// ---------------------------------------------------------------------------------------------

struct RoundCase
{
    const char* name;
    float x;
    int expected;
};

class RoundHalfUpTest : public ::testing::TestWithParam<RoundCase>
{
};

// Halves go towards positive infinity, so -0.5 gives 0 and not -1. NaN must give 0 and huge values
// must stop at 1000000000, since converting either directly to int is undefined.
TEST_P (RoundHalfUpTest, RoundsHalvesUp)
{
    EXPECT_EQ (NewAmpCabinet::roundHalfUp (GetParam().x), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (Values, RoundHalfUpTest,
                          ::testing::Values (RoundCase { "Zero", 0.0f, 0 }, RoundCase { "HalfUp", 0.5f, 1 },
                                             RoundCase { "OneAndHalf", 1.5f, 2 },
                                             RoundCase { "JustBelowHalf", 0.49999f, 0 },
                                             RoundCase { "NegativeHalf", -0.5f, 0 },
                                             RoundCase { "NotANumber", std::nanf (""), 0 },
                                             RoundCase { "Huge", 1.0e30f, 1000000000 }),
                          test_support::rowName);

// A choice value is scaled by the highest cabinet index, 4, before rounding. Only microphone A
// changes here, so the last set fetched is its own and B's fetch cannot mask it.
TEST (NewAmpCabinet, ChoiceValuesRoundHalfUpToCabinets)
{
    CabinetFixture f;
    f.change (CabTypeA, 0.125f); // 0.5 -> cabinet 1
    EXPECT_EQ (f.sets.lastSet, 1 * 7 + 0);
    f.change (CabTypeA, 0.375f); // 1.5 -> cabinet 2
    EXPECT_EQ (f.sets.lastSet, 2 * 7 + 0);
}

// ---------------------------------------------------------------------------------------------

TEST (NewAmpCabinet, DefaultsInStereoGiveEqualSidesOfHalfArrayZero)
{
    CabinetFixture f;
    f.change (StereoOn, 1.0f);
    // Both microphones start on the same array, and each sends 0.5 level x 0.5 pan = 0.25 to each
    // side, so a side sums to 0.5 of array 0.
    const auto expected = scaled (f.sets.array (0, 0, 0), 0.5f);
    EXPECT_EQ (f.response (0), f.response (1));
    EXPECT_LT (maxDifference (f.response (0), expected), 1e-7);
}

struct PanCase
{
    const char* name;
    float panA;
    int silentSideOfA; // the channel that must not contain microphone A
};

class CabinetPanTest : public ::testing::TestWithParam<PanCase>
{
};

// Panning fully to one side must remove A from the other completely, not merely lower it. Stereo
// has to be on, because panning has no effect in mono.
TEST_P (CabinetPanTest, PanRoutesMicrophoneAToOneSide)
{
    CabinetFixture f;
    f.change (StereoOn, 1.0f);
    // 0.5 x 4 = 2, so B reads cabinet 2, the set used for b below.
    f.change (CabTypeB, 0.5f); // microphone B on another set, so A and B can be told apart
    f.change (MicPanningA, GetParam().panA);
    const float* b = f.sets.array (2, 0, 0);
    const float* a = f.sets.array (0, 0, 0);
    // With pan 0.5 and level 0.5, B gives 0.25 of its response to each side; A gives 0.5 to one.
    const auto onlyB = scaled (b, 0.25f);
    std::vector<float> aAndB ((size_t) arrayLength);
    for (int k = 0; k < arrayLength; ++k)
        aAndB[(size_t) k] = 0.5f * a[k] + 0.25f * b[k];

    const int silent = GetParam().silentSideOfA;
    EXPECT_LT (maxDifference (f.response (silent), onlyB), 1e-7);
    EXPECT_LT (maxDifference (f.response (1 - silent), aAndB), 1e-7);
}

INSTANTIATE_TEST_SUITE_P (Sides, CabinetPanTest,
                          ::testing::Values (PanCase { "PanZeroIsLeft", 0.0f, 1 }, PanCase { "PanOneIsRight", 1.0f, 0 }),
                          test_support::rowName);

// With the defaults both microphones read the same array at the same gain, so inverting A makes
// the two cancel to exact zeros. A tolerance would hide a gain mismatch between the two paths.
TEST (NewAmpCabinet, PhaseInvertedTwinInMonoCancels)
{
    CabinetFixture f;
    f.change (MicPhaseOnA, 1.0f);
    EXPECT_TRUE (allZero (f.response (0)));
    EXPECT_TRUE (allZero (f.response (1)));
}

struct PositionCase
{
    const char* name;
    float axis, distance;
    bool angled;
    // Axis position 0 to 2, plus 3 for the far distance, plus 6 when angled. EdgeFarAngled is 2 +
    // 3 + 6 = 11.
    int expectedArray;
};

class CabinetPositionTest : public ::testing::TestWithParam<PositionCase>
{
};

TEST_P (CabinetPositionTest, GridPointsGiveTheirArraysExactly)
{
    const auto& c = GetParam();
    CabinetFixture f;
    f.change (CabTypeA, 0.75f);       // cabinet 3
    f.change (MicTypeA, 5.0f / 6.0f); // microphone 5
    f.change (MicAngledOnA, c.angled ? 1.0f : 0.0f);
    f.change (MicAxisA, c.axis);
    f.change (MicDistanceA, c.distance);
    const float* expected = f.sets.array (3, 5, c.expectedArray);
    // Compared without a tolerance: on a grid point the blend weights are 0 and 1, so the stored
    // samples must come through unaltered.
    EXPECT_EQ (f.micResponse (0), std::vector<float> (expected, expected + arrayLength));
}

INSTANTIATE_TEST_SUITE_P (Grid, CabinetPositionTest,
                          ::testing::Values (PositionCase { "CentreNear", 0.0f, 0.0f, false, 0 },
                                             PositionCase { "MiddleNear", 0.5f, 0.0f, false, 1 },
                                             PositionCase { "MiddleNearAngled", 0.5f, 0.0f, true, 7 },
                                             PositionCase { "EdgeFar", 1.0f, 1.0f, false, 5 },
                                             PositionCase { "EdgeFarAngled", 1.0f, 1.0f, true, 11 }),
                          test_support::rowName);

// Axis 0.75 spans two grid steps, 0.75 x 2 = 1.5, so it lies halfway between arrays 1 and 2, and
// between 4 and 5 in the far row. Distance 0.25 then weights the near row 0.75 and the far row
// 0.25.
TEST (NewAmpCabinet, BlendBetweenGridPointsIsBilinear)
{
    CabinetFixture f;
    f.change (MicAxisA, 0.75f);
    f.change (MicDistanceA, 0.25f);
    const float *p1 = f.sets.array (0, 0, 1), *p2 = f.sets.array (0, 0, 2), *p4 = f.sets.array (0, 0, 4),
                *p5 = f.sets.array (0, 0, 5);
    const auto blended = f.micResponse (0);
    for (int k = 0; k < arrayLength; ++k)
    {
        const double near = 0.5 * p1[k] + 0.5 * p2[k], far = 0.5 * p4[k] + 0.5 * p5[k];
        ASSERT_NEAR (blended[(size_t) k], 0.75 * near + 0.25 * far, 1e-6) << k;
    }
}

// ---------------------------------------------------------------------------------------------
// Rate conversion, against an interpolation in double over the independently filtered mix.

std::vector<double> lagrangeReference (const std::vector<float>& mix, double q)
{
    // Starts at zero so that outputs past the end of the source stay silent once the loop breaks.
    std::vector<double> out ((size_t) arrayLength, 0.0);
    // The interpolation reads up to three samples ahead, so near the end of the mix the missing
    // neighbours count as zero.
    auto at = [&] (long n) { return n < arrayLength ? (double) mix[(size_t) n] : 0.0; };
    for (int i = 0; i < arrayLength; ++i)
    {
        // The position in the 96 kHz mix. At 48 kHz q is 2 and the source ends halfway through the
        // output; at 192 kHz q is 0.5 and the output holds only the first half of the source.
        const double x = i * q;
        const long n = (long) std::floor (x);
        if (n >= arrayLength)
            break;
        const double t = x - n;
        // Cubic weights for nodes at 0, 1, 2 and 3, with t in [0, 1) measured from the first node.
        // At t = 0 they are 1, 0, 0, 0, so whole positions return the source sample itself.
        const double w0 = -(t - 1) * (t - 2) * (t - 3) / 6, w1 = t * (t - 2) * (t - 3) / 2,
                     w2 = -t * (t - 1) * (t - 3) / 2, w3 = t * (t - 1) * (t - 2) / 6;
        // The factor q keeps the gain of the convolution the same at each rate: at 48 kHz half as
        // many samples cover the same time, so each must weigh twice as much.
        out[(size_t) i] = (w0 * at (n) + w1 * at (n + 1) + w2 * at (n + 2) + w3 * at (n + 3)) * q;
    }
    return out;
}

// Takes x by value and filters that copy in place. The filter is new on each call, so no state
// carries over from an earlier response, and its rate and mode are set before design is called.
std::vector<float> lowpassed (std::vector<float> x, float designRate)
{
    dsp::AntiAliasLowpass6 filter;
    filter.setSampleRate (designRate);
    filter.setMode (1.0f);
    filter.design();
    for (auto& v : x)
        filter.processFirst (v);
    return x;
}

struct RateCase
{
    const char* name;
    float rate;
};

class CabinetRateTest : public ::testing::TestWithParam<RateCase>
{
};

// Stereo defaults: each side's 96 kHz mix is 0.5 x array 0 of set 0.
TEST_P (CabinetRateTest, HostRateResponseIsTheConvertedMix)
{
    // The filter runs at the higher of the two rates. Going down it comes before the
    // interpolation, to remove what would alias; going up it comes after, to remove the images the
    // interpolation leaves. At 96 kHz the mix passes through unconverted.
    const float rate = GetParam().rate;
    CabinetFixture f (rate);
    f.change (StereoOn, 1.0f);
    const auto mix = scaled (f.sets.array (0, 0, 0), 0.5f);
    const double q = 96000.0 / rate;

    std::vector<float> expected ((size_t) arrayLength);
    if (rate == 96000.0f)
        expected = mix;
    else if (rate < 96000.0f)
    {
        const auto reference = lagrangeReference (lowpassed (mix, 96000.0f), q);
        std::copy (reference.begin(), reference.end(), expected.begin());
    }
    else
    {
        const auto reference = lagrangeReference (mix, q);
        std::vector<float> interpolated (reference.begin(), reference.end());
        expected = lowpassed (interpolated, rate);
    }

    // The module takes the position i x q in single precision, as a float filter would: a few 1e-6
    // of the data's scale of 0.5 between it and the double-precision reference.
    EXPECT_LT (maxDifference (f.response (0), expected), 2e-5);
    EXPECT_EQ (f.response (0), f.response (1));
}

INSTANTIATE_TEST_SUITE_P (Rates, CabinetRateTest,
                          ::testing::Values (RateCase { "At44100", 44100.0f }, RateCase { "At88200", 88200.0f },
                                             RateCase { "At96000", 96000.0f }, RateCase { "At100000", 100000.0f },
                                             RateCase { "At192000", 192000.0f }),
                          test_support::rowName);

// The source position advances by 96000 / 44100 = 2.17687 per output sample. Sample 3763 reads at
// about 8191.6, still inside the array, while 3764 would read at about 8193.7, past its end, so
// everything from there on must be exactly zero.
TEST (NewAmpCabinet, At44100OnlyTheFirst3764SamplesTakeData)
{
    CabinetFixture f (44100.0f);
    const auto r = f.response (0);
    EXPECT_NE (r[3763], 0.0f);
    EXPECT_TRUE (std::all_of (r.begin() + 3764, r.end(), [] (float v) { return v == 0.0f; }));
}

TEST (NewAmpCabinet, MonoHalvesTheResponseAndCopiesItToTheSecondChannel)
{
    CabinetFixture f;
    f.change (MicVolumeAB, 1.0f); // g = 2: the mix is 2 x array 0, the response half of it
    EXPECT_LT (maxDifference (f.response (0), scaled (f.sets.array (0, 0, 0), 1.0f)), 1e-7);
    EXPECT_EQ (f.response (0), f.response (1));
}

// ---------------------------------------------------------------------------------------------

TEST (NewAmpCabinet, ChoosingTheSameCabinetAgainCopiesNothingAndResetForcesTheCopy)
{
    CabinetFixture f;
    f.change (CabTypeA, 0.5f);
    // Counted after the first choice, so the copies made by activation and by that choice are
    // already included.
    const int afterChoice = f.sets.copies;
    f.change (CabTypeA, 0.5f);
    EXPECT_EQ (f.sets.copies, afterChoice);
    f.change (MicAxisA, 0.3f); // a rebuild that changes no set copies none either
    EXPECT_EQ (f.sets.copies, afterChoice);

    f.cabinet.reset();
    f.cabinet.activate();
    // Reset discards what the module remembers of its loaded sets, so activation fetches one for
    // each microphone although no choice changed.
    EXPECT_EQ (f.sets.copies, afterChoice + 2);
}

// Switching both microphones off must not build a silent response. B sits on cabinet 4 and A is
// panned off centre, so losing either microphone or its gain would show in the comparison.
TEST (NewAmpCabinet, BothMicrophonesOffBuildWhatBothOnBuild)
{
    for (float stereo : { 0.0f, 1.0f })
    {
        CabinetFixture on, off;
        for (auto* f : { &on, &off })
        {
            f->change (StereoOn, stereo);
            f->change (CabTypeB, 1.0f);
            f->change (MicPanningA, 0.2f);
        }
        // After this step only B contributes; the next one has to bring back the full mix.
        off.change (CabOnA, 0.0f);
        off.change (CabOnB, 0.0f);
        EXPECT_EQ (on.response (0), off.response (0)) << stereo;
        EXPECT_EQ (on.response (1), off.response (1)) << stereo;
    }
}

// Unchecked, cabinet 0 with microphone 8 would give 0 x 7 + 8 = 8, which is a valid set but
// belongs to cabinet 1, microphone 1. Checking only the combined index would therefore miss it.
TEST (NewAmpCabinet, OutOfRangeIndicesSelectSetZeroEachCheckedAlone)
{
    CabinetFixture f;
    f.change (MicTypeA, 8.0f / 6.0f); // cabinet 0, microphone 8: not set 8
    EXPECT_EQ (f.sets.lastSet, 0);
    f.change (CabTypeA, std::nanf (""));
    EXPECT_EQ (f.sets.lastSet, 0);
    // Microphone 3 is valid, so the next step has only the cabinet out of range. The result must
    // be set 0 as a whole, not microphone 3 of cabinet 0.
    f.change (MicTypeA, 0.5f);
    f.change (CabTypeA, 2.0f); // cabinet 8
    EXPECT_EQ (f.sets.lastSet, 0);
    EXPECT_EQ (f.micResponse (0), std::vector<float> (f.sets.array (0, 0, 0), f.sets.array (0, 0, 0) + arrayLength));
}

TEST (NewAmpCabinet, IndicesOutsideTheTableAreIgnored)
{
    CabinetFixture f;
    f.cabinet.setParameter (22, 1.0f);
    f.cabinet.setParameter (-1, 1.0f);
    f.cabinet.parameterChanged (22);
    // False means nothing was pending, so the notification for an unknown index requested no
    // rebuild.
    EXPECT_FALSE (f.cabinet.runPendingRebuild());
    EXPECT_EQ (f.cabinet.getParameter (22), 0.0f);
    EXPECT_STREQ (f.cabinet.getParameterName (22), "");
    EXPECT_STREQ (f.cabinet.getParameterName (21), "MicVolumeAB");
    EXPECT_EQ (f.cabinet.getDefaultParameter (9), 0.5f);
}

// ---------------------------------------------------------------------------------------------
// Processing.

/** Runs x through the cabinet in blocks; stereo when `right` is given. */
void process (NewAmpCabinet& cabinet, std::vector<float>& left, std::vector<float>* right, int blockSize)
{
    // Works in place, and the last block is shorter when the length is not a multiple of
    // blockSize. When right is given it must be as long as left.
    for (size_t start = 0; start < left.size(); start += (size_t) blockSize)
    {
        const int n = (int) std::min ((size_t) blockSize, left.size() - start);
        if (right != nullptr)
            cabinet.processBlockStereo (left.data() + start, right->data() + start, n);
        else
            cabinet.processBlockMono (left.data() + start, n);
    }
}

TEST (NewAmpCabinet, ImpulseComesOutAsTheResponseTimesFifthWithoutLatency)
{
    CabinetFixture f (48000.0f, 64);
    f.change (StereoOn, 1.0f);
    // Off-centre panning makes the two responses differ, so swapped channels would fail.
    f.change (MicPanningA, 0.1f);
    auto left = test_support::makeImpulse (4096);
    auto right = test_support::makeImpulse (4096);
    process (f.cabinet, left, &right, 64);
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto r = f.response (ch);
        const auto& y = ch == 0 ? left : right;
        // Output sample k is compared with response sample k, so a delay of even one sample fails
        // as well as a wrong gain.
        for (int k = 0; k < 4096; ++k)
            ASSERT_NEAR (y[(size_t) k], 0.2f * r[(size_t) k], 2e-6) << ch << " " << k;
    }
}

// Equal inputs give bit-equal outputs only if both channels run the same response, so the extreme
// panning would show up if it leaked into mono.
TEST (NewAmpCabinet, WithoutStereoTheSecondChannelUsesTheFirstResponse)
{
    CabinetFixture f (48000.0f);
    f.change (MicPanningA, 0.0f); // only acts in stereo
    auto left = test_support::makeNoise (3000, 7);
    auto right = left;
    process (f.cabinet, left, &right, 512);
    EXPECT_EQ (left, right);
}

TEST (NewAmpCabinet, ParameterChangesRebuildOnlyThroughTheJobAndActAtTheNextBlock)
{
    CabinetFixture f (48000.0f, 256);
    const auto before = f.response (0);
    f.cabinet.setParameter (CabTypeA, 1.0f);
    f.cabinet.parameterChanged (CabTypeA);
    // The request is pending but the old response must still be in place, for the block processed
    // next as well.
    EXPECT_EQ (f.response (0), before); // nothing was built on the calling thread

    auto x = test_support::makeImpulse (256);
    f.cabinet.processBlockMono (x.data(), 256);
    EXPECT_NEAR (x[0], 0.2f * before[0], 1e-7);

    ASSERT_TRUE (f.cabinet.runPendingRebuild());
    const auto after = f.response (0);
    // Guards the check below: if the two responses began with the same value, x[0] could not tell
    // which one was in use.
    ASSERT_NE (after[0], before[0]);
    // Drops the tail of the first impulse and any transition from the old response, so x[0]
    // depends on the new response alone.
    f.cabinet.clearState();
    x = test_support::makeImpulse (256);
    f.cabinet.processBlockMono (x.data(), 256);
    EXPECT_NEAR (x[0], 0.2f * after[0], 1e-7);
}

TEST (NewAmpCabinet, AudioThreadWorkAllocatesNothing)
{
    CabinetFixture f (44100.0f, 128);
    auto left = test_support::makeNoise (128, 3);
    auto right = left;
    // Created after the fixture and buffers, so their allocations are not counted. No rebuild is
    // run in the loop; the requests only stay pending, as they would until the worker takes them.
    test_support::ScopedAllocationCounter counter;
    for (int block = 0; block < 200; ++block)
    {
        // VST3 automation arrives on the audio thread before the block.
        f.cabinet.setParameter (MicAxisA, (float) (block % 10) / 10.0f);
        f.cabinet.parameterChanged (MicAxisA);
        f.cabinet.setParameter (CabOnB, (float) (block % 2));
        if (block % 3 == 0)
            f.cabinet.processBlockMono (left.data(), 128);
        else
            f.cabinet.processBlockStereo (left.data(), right.data(), 128);
    }
    EXPECT_EQ (counter.count(), 0);
}

TEST (NewAmpCabinet, ResumingAfterBeingSkippedStartsFromSilence)
{
    // The run without a skip is the control: it must still hear the tail of the noise, which shows
    // that the silence in the other run comes from the dropped state.
    for (bool skipped : { false, true })
    {
        CabinetFixture f (48000.0f);
        auto noise = test_support::makeNoise (2048, 11);
        process (f.cabinet, noise, nullptr, 512);
        if (skipped)
        {
            // The processor stops running the module while both microphones are off.
            f.cabinet.setParameter (CabOnA, 0.0f);
            // The moment both switches are off is enough to drop the history. No block and no
            // rebuild runs before they come back on.
            f.cabinet.setParameter (CabOnB, 0.0f);
            f.cabinet.setParameter (CabOnA, 1.0f);
            f.cabinet.setParameter (CabOnB, 1.0f);
        }
        auto silence = std::vector<float> (512, 0.0f);
        process (f.cabinet, silence, nullptr, 512);
        EXPECT_EQ (allZero (silence), skipped) << skipped;
    }
}

TEST (NewAmpCabinet, SwitchedOnAgainFromBypassStartsFromSilence)
{
    CabinetFixture f (48000.0f);
    auto noise = test_support::makeNoise (8192, 5);
    process (f.cabinet, noise, nullptr, 512);
    f.change (OnBypass, 0.0f);
    auto fadeOut = test_support::makeNoise (8192, 6); // longer than the 2048-sample fade
    process (f.cabinet, fadeOut, nullptr, 512);
    // The check is only meaningful once the fade has ended; during it the module would still be
    // processing and its state would still be in use.
    ASSERT_EQ (f.cabinet.crossfade().getState(), dsp::BypassFadeState::Bypassed);
    f.change (OnBypass, 1.0f);
    auto silence = std::vector<float> (512, 0.0f);
    process (f.cabinet, silence, nullptr, 512);
    EXPECT_TRUE (allZero (silence));
}

// Three threads take part: one plays audio and automates the axis, this one picks cabinets, and
// the worker rebuilds. Requests may arrive faster than rebuilds finish, so only the final result
// is checked, not how many were built.
TEST (NewAmpCabinet, WorkerRebuildsWhileAudioRunsAndTheLastChoiceArrives)
{
    CabinetFixture f (48000.0f, 64);
    dsp::Worker worker;
    worker.add (f.cabinet.getRebuildJob());

    std::atomic<bool> stop { false };
    std::thread audio ([&] {
        std::vector<float> l (64), r (64);
        int block = 0;
        while (! stop.load())
        {
            for (int i = 0; i < 64; ++i)
                l[(size_t) i] = r[(size_t) i] = (float) std::sin (0.01 * (block * 64 + i));
            f.cabinet.setParameter (MicAxisA, (float) (block % 7) / 7.0f); // automation on the audio thread
            f.cabinet.parameterChanged (MicAxisA);
            f.cabinet.processBlockStereo (l.data(), r.data(), 64);
            ++block;
        }
    });
    constexpr int numChoices = 40;
    for (int i = 0; i < numChoices; ++i)
    {
        f.cabinet.setParameter (CabTypeB, (float) (i % 5) / 4.0f);
        f.cabinet.parameterChanged (CabTypeB);
        std::this_thread::sleep_for (std::chrono::microseconds (300));
    }
    stop.store (true);
    audio.join();
    // How far the audio thread got depends on timing, so the axis is set to a known value once
    // that thread has ended. The reference uses the same one.
    f.cabinet.setParameter (MicAxisA, 0.5f);
    f.cabinet.parameterChanged (MicAxisA);
    // The response may be read only after this, since until then the worker could still be writing
    // it.
    worker.waitForPendingWork();
    worker.remove (f.cabinet.getRebuildJob());

    CabinetFixture reference (48000.0f, 64);
    // The last pass had i = 39, and 39 % 5 = 4 gives 4 / 4 = 1.0, which is cabinet 4.
    reference.change (CabTypeB, (float) ((numChoices - 1) % 5) / 4.0f);
    reference.change (MicAxisA, 0.5f);
    EXPECT_EQ (f.response (0), reference.response (0));

    f.cabinet.clearState();
    auto x = test_support::makeImpulse (64);
    f.cabinet.processBlockMono (x.data(), 64);
    EXPECT_NEAR (x[10], 0.2f * reference.response (0)[10], 1e-7);
}

// Across every rate family: silence stays silence, and a NaN at the input washes out once the
// response length has passed (nothing in the module keeps it).
class CabinetRateSweepTest : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (CabinetRateSweepTest, SilenceStaysSilentAndNaNInputRecovers)
{
    CabinetFixture f (GetParam().rate, 512);
    f.change (StereoOn, 1.0f);
    std::vector<float> left (2048, 0.0f), right (2048, 0.0f);
    process (f.cabinet, left, &right, 512);
    EXPECT_TRUE (allZero (left) && allZero (right));

    left.assign (512, 0.0f);
    left[100] = std::nanf ("");
    right = left;
    process (f.cabinet, left, &right, 512);
    // Three response lengths of silence, so the final 512 samples lie well beyond anything the NaN
    // can reach through the convolution. State fed back from the output would keep the NaN for
    // good.
    left.assign (3 * arrayLength, 0.0f);
    right = left;
    process (f.cabinet, left, &right, 512);
    const std::vector<float> lastLeft (left.end() - 512, left.end()), lastRight (right.end() - 512, right.end());
    EXPECT_TRUE (allZero (lastLeft) && allZero (lastRight));
}

INSTANTIATE_TEST_SUITE_P (Rates, CabinetRateSweepTest,
                          ::testing::Values (RateCase { "At44100", 44100.0f }, RateCase { "At48000", 48000.0f },
                                             RateCase { "At88200", 88200.0f }, RateCase { "At96000", 96000.0f },
                                             RateCase { "At176400", 176400.0f }, RateCase { "At192000", 192000.0f },
                                             RateCase { "At352800", 352800.0f }, RateCase { "At384000", 384000.0f }),
                          test_support::rowName);

// The embedded data through the whole module: at its defaults the gain at 1 kHz lands near unity.
class CabinetLevelTest : public ::testing::TestWithParam<RateCase>
{
};

// Sets the cabinet up directly, because the fixture would hand it synthetic data.
TEST_P (CabinetLevelTest, DefaultsGiveNearUnityAt1kHz)
{
    const float rate = GetParam().rate;
    NewAmpCabinet cabinet;
    cabinet.setSampleRate (rate);
    cabinet.setMaxBlockSize (512, true);
    cabinet.reset();
    cabinet.activate();
    // The response takes more samples at higher rates, so the impulse is made longer there to
    // leave room for more of it.
    auto x = test_support::makeImpulse (rate < 68000.0f ? 4096 : 8192);
    process (cabinet, x, nullptr, 512);
    EXPECT_NEAR (test_support::magnitudeDb (x, 1000.0, rate), 0.0, 4.0);
}

INSTANTIATE_TEST_SUITE_P (Rates, CabinetLevelTest,
                          ::testing::Values (RateCase { "At44100", 44100.0f }, RateCase { "At48000", 48000.0f },
                                             RateCase { "At96000", 96000.0f }, RateCase { "At192000", 192000.0f }),
                          test_support::rowName);
// ---------------------------------------------------------------------------------------------
// Switches on sets unlike any cabinet: the peak of cabinet c lies at sample 40 + 700 c (deep in the
// long engine's part for the later ones), microphones of odd index are inverted, and a faint
// decaying tail follows. What a switch sounds like must not depend on the data being gentle.

class ExtremeSets final : public CabinetIrProvider
{
public:
    // Samples before the peak stay zero from the initial fill, so later cabinets begin with a real
    // delay: cabinet 4 peaks at 40 + 4 x 700 = 2840.
    ExtremeSets() : samples ((size_t) numCabinets * numMicrophones * setLength, 0.0f)
    {
        for (int c = 0; c < numCabinets; ++c)
            for (int m = 0; m < numMicrophones; ++m)
            {
                const int peak = 40 + 700 * c;
                // The seed 7 x c + m + 1 is different for each set. All arrays of a set share this
                // noise and the peak and differ only in how slowly they decay.
                const auto tail = test_support::makeNoise (arrayLength, (std::uint32_t) (7 * c + m + 1), 0.05f);
                float* set = samples.data() + (size_t) (c * numMicrophones + m) * setLength;
                for (int a = 0; a < numArraysPerSet; ++a)
                {
                    float* array = set + (size_t) a * arrayLength;
                    for (int k = peak + 1; k < arrayLength; ++k)
                        array[k] = tail[(size_t) k] * std::exp (-(float) (k - peak) / (300.0f + 40.0f * (float) a));
                    // Inverting the odd microphones makes a change from microphone 0 to 1 flip the
                    // sign of the peak, a harder case than a mere change of level.
                    array[peak] = m % 2 == 0 ? 0.966f : -0.966f;
                }
            }
    }

    const float* getSet (int cabinet, int microphone) const override
    {
        return samples.data() + (size_t) (cabinet * numMicrophones + microphone) * setLength;
    }

private:
    std::vector<float> samples;
};

struct ExtremeSwitchCase
{
    const char* name;
    // A case that needs stereo must list StereoOn first, because the test looks only at the first
    // entry to choose between stereo and mono processing.
    std::vector<std::pair<int, float>> setUp; // from the module's defaults
    std::pair<int, float> change;
};

struct ExtremeSwitchRow
{
    ExtremeSwitchCase switchCase;
    float rate;
    std::string name;
};

// GoogleTest finds this through the type's namespace and prints the row's name in failure messages
// instead of its raw bytes.
void PrintTo (const ExtremeSwitchRow& row, std::ostream* os) { *os << row.name; }

// Pairs each case with both rates and puts the rate into the name, as in PhaseA_44100Hz, because
// test names within a suite must be unique.
std::vector<ExtremeSwitchRow> extremeSwitchRows()
{
    const ExtremeSwitchCase cases[] = {
        { "CabinetA0To4", {}, { CabTypeA, 1.0f } },
        { "CabinetB3To1", { { CabTypeB, 0.75f } }, { CabTypeB, 0.25f } },
        { "MicrophoneA0To1", {}, { MicTypeA, 1.0f / 6.0f } },
        { "PhaseA", { { CabTypeA, 0.5f } }, { MicPhaseOnA, 1.0f } },
        { "MicrophoneBOff", { { CabTypeB, 1.0f } }, { CabOnB, 0.0f } },
        { "StereoPanning", { { StereoOn, 1.0f }, { CabTypeA, 0.75f } }, { MicPanningA, 0.0f } },
        { "OnFromBypassLatePeak", { { CabTypeA, 1.0f }, { CabTypeB, 1.0f }, { OnBypass, 0.0f } }, { OnBypass, 1.0f } },
    };
    std::vector<ExtremeSwitchRow> rows;
    for (const auto& c : cases)
        for (float rate : { 44100.0f, 96000.0f })
            rows.push_back ({ c, rate, std::string (c.name) + "_" + std::to_string ((int) rate) + "Hz" });
    return rows;
}

class CabinetExtremeSwitchTest : public ::testing::TestWithParam<ExtremeSwitchRow>
{
};

// A 220 Hz tone through the module; the switch is made before block 40 and its rebuild runs at
// once (as offline). Around it the largest step is at most 1.2 x the largest the tone takes over
// the same stretch with the old or the new setting held throughout.
TEST_P (CabinetExtremeSwitchTest, SwitchDoesNotClick)
{
    const auto& row = GetParam();
    constexpr int block = 128, switchBlock = 40;
    const int length = (int) (0.6f * row.rate);
    const auto tone = test_support::makeSine (length, 220.0, row.rate, 0.1f);
    const bool stereo = ! row.switchCase.setUp.empty() && row.switchCase.setUp[0].first == StereoOn;

    // Renders the whole tone with a new cabinet, so runs share no state. A switchAt of -1 matches
    // no block, which holds one setting throughout; newSetting decides whether that is the setting
    // after the change.
    auto render = [&] (int switchAt, bool newSetting) {
        ExtremeSets sets;
        NewAmpCabinet cabinet { sets };
        cabinet.setSampleRate (row.rate);
        cabinet.setMaxBlockSize (block, true);
        for (const auto& [index, value] : row.switchCase.setUp)
            cabinet.setParameter (index, value);
        if (newSetting)
            cabinet.setParameter (row.switchCase.change.first, row.switchCase.change.second);
        // The parameters above are already stored, so activation builds their response and no
        // notification is needed.
        cabinet.reset();
        cabinet.activate();
        std::vector<float> left = tone, right = tone;
        for (int b = 0; b * block < length; ++b)
        {
            if (b == switchAt)
            {
                cabinet.setParameter (row.switchCase.change.first, row.switchCase.change.second);
                cabinet.parameterChanged (row.switchCase.change.first);
                cabinet.runPendingRebuild();
            }
            // At 44.1 kHz the tone has 26460 samples, so the last block holds only 92.
            const int n = std::min (block, length - b * block);
            if (stereo)
                cabinet.processBlockStereo (left.data() + b * block, right.data() + b * block, n);
            else
                cabinet.processBlockMono (left.data() + b * block, n);
        }
        return stereo ? std::vector<std::vector<float>> { left, right } : std::vector<std::vector<float>> { left };
    };
    // The largest jump between neighbouring samples over all channels. It reads c[i - 1], so from
    // must be at least 1.
    auto maxStep = [] (const std::vector<std::vector<float>>& y, size_t from) {
        float worst = 0.0f;
        for (const auto& c : y)
            for (size_t i = from; i < c.size(); ++i)
                worst = std::max (worst, std::fabs (c[i] - c[i - 1]));
        return worst;
    };

    // One block before the switch: 39 x 128 = 4992. That is past the latest peak at 2840, so the
    // start of the tone does not raise the allowed step.
    const size_t from = (size_t) ((switchBlock - 1) * block);
    // The louder of the two settings sets the limit, since a switch may rightly end on a signal
    // with larger steps than it began with.
    const float own = std::max (maxStep (render (-1, false), from), maxStep (render (-1, true), from));
    const auto switched = render (switchBlock, false);
    EXPECT_LE (maxStep (switched, from), 1.2f * own) << maxStep (switched, from) / own << " x the tone's own step";
    // The switch arrived: the end is the new setting's.
    const auto expected = render (-1, true);
    // The last 1000 samples lie far enough behind the switch at sample 5120 for the transition to
    // be over, so they must match a run that had the new setting from the start.
    for (size_t c = 0; c < switched.size(); ++c)
        for (size_t i = switched[c].size() - 1000; i < switched[c].size(); ++i)
            ASSERT_NEAR (switched[c][i], expected[c][i], 1e-5f) << "channel " << c << ", sample " << i;
}

INSTANTIATE_TEST_SUITE_P (Switches, CabinetExtremeSwitchTest, ::testing::ValuesIn (extremeSwitchRows()),
                          test_support::rowName);
} // namespace

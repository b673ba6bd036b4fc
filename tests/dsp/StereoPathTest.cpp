// Every per-sample block with a stereo path (the filter sections, the one-pole filters, the tube
// readers, the push-pull stages and their separate halves, the transformer and its summed
// inputs, the anti-alias low-pass, the oversampling filters) must give on each channel of that path exactly what a mono run of the same block
// gives on that channel alone: the stereo paths run left and right side by side (often in the
// two lanes of one SSE2 register), the mono paths are the scalar form, and a block whose
// channels share a state or a glide step by mistake, or whose lanes round differently, fails
// here. The input is guitar-like (plucked notes, a different one on each channel, one channel
// silent at first), with a stretch 600 dB down where the denormal guards act; blocks with
// coefficient glides get new settings at the block starts, so the glides restart and freeze
// mid-way.
#include "dsp/filters/ModSZBaseY.h"
#include "dsp/filters/OnePoleFilters.h"
#include "dsp/oversampling/OversamplingBase2.h"
#include "dsp/resampling/AntiAliasLowpass6.h"
#include "dsp/transformer/TransformerSS.h"
#include "dsp/tubes/Tube1TableReader.h"
#include "dsp/tubes/Tube2TableReaderPCA.h"
#include "dsp/tubes/Tube2TableReaderPCA_VinVc.h"
#include "dsp/tubes/TubePP1SagBias.h"
#include "dsp/variants/ModSZBase3x.h"
#include "dsp/variants/ModSZBaseTII.h"
#include "dsp/variants/OversamplingBase.h"
#include "dsp/variants/TubePP2PCASagBias.h"
#include "tests/dsp/filters/SectionPrototypes.h"
#include "tests/dsp/tubes/SyntheticPcaTable.h"
#include "tests/support/GoldenProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int blockLength = 512;
constexpr int numBlocks = 60;
constexpr int numSamples = blockLength * numBlocks;
constexpr int quietStart = 2 * numSamples / 3; // from here on the input is 600 dB down

/** Left: low E, then A, plucked and ringing on. Right: silent for the first 150 ms, then G and D
    plucked higher up the neck. Both 600 dB down over the last third. */
struct StereoInput
{
    std::vector<double> left, right;

    StereoInput()
    {
        // Half a sample more: numSamples / 44100 seconds rounds down to one sample short.
        const double seconds = (numSamples + 0.5) / 44100.0;
        const auto l = test_support::makePluckedString (44100.0, seconds, { { 0.0, 82.41 }, { 0.21, 110.0 } }, 0.5f, 3);
        const auto r = test_support::makePluckedString (44100.0, seconds, { { 0.15, 196.0 }, { 0.32, 293.66 } }, 0.35f, 8);
        EXPECT_EQ (l.size(), (size_t) numSamples);
        EXPECT_EQ (r.size(), (size_t) numSamples);
        for (int n = 0; n < numSamples; ++n)
        {
            const double level = n < quietStart ? 1.0 : 1e-30;
            left.push_back (level * (double) l[(size_t) n]);
            right.push_back (level * (double) r[(size_t) n]);
        }
    }
};

const StereoInput& stereoInput()
{
    static const StereoInput input;
    return input;
}

/** One channel's sample, or its two parts for the blocks with two inputs per channel (the
    push-pull halves taken separately, the transformer's summed inputs). A block with one input
    leaves the second part alone. */
using Frame = std::array<double, 2>;

bool sameBits (const Frame& a, const Frame& b) { return std::memcmp (a.data(), b.data(), sizeof (Frame)) == 0; }

// ---------------------------------------------------------------------------------------------
// One traits struct per block type: `Block`, a name, the number of set-ups and `prepare` for
// each, the input gain (the level the block sees in an amplifier), `atBlockStart` (new settings
// for the three copies alike), and the mono and stereo calls on frames.

/** Set-up 0: 44.1 kHz at 1x; set-up 1: 48 kHz at the given factor index (another rate family). */
template <typename Block>
void setRateAndFactor (Block& b, int setup, int factorIndex)
{
    b.setSampleRate (setup == 0 ? 44100.0f : 48000.0f);
    b.setFactorIndex (setup == 0 ? 0 : factorIndex);
    b.update();
}

/** The calls of the module interface; set-ups with nothing to change at block starts. */
struct PerSampleCalls
{
    static constexpr int setups = 1;
    static constexpr double inputGain = 1.0;

    template <typename Block>
    static void atBlockStart (std::mt19937&, int, std::initializer_list<Block*>)
    {
    }

    template <typename Block>
    static void mono (Block& b, Frame& x)
    {
        b.processSample (x[0]);
    }

    template <typename Block>
    static void stereo (Block& b, Frame& left, Frame& right)
    {
        b.processSampleStereo (left[0], right[0]);
    }
};

/** Filter sections: at 44.1 and 384 kHz, a new prototype on most blocks, sometimes two. */
template <typename Section>
struct SectionTraits : PerSampleCalls
{
    using Block = Section;
    static constexpr int setups = 2;

    static void prepare (Block& b, int setup) { b.setSampleRate (setup == 0 ? 44100.0f : 384000.0f); }

    static void atBlockStart (std::mt19937& rng, int block, std::initializer_list<Block*> blocks)
    {
        for (int change = 0; change < (block % 4 == 3 ? 2 : 1); ++change)
        {
            const auto p = section_test::randomPrototype (Section::filterOrder, rng);
            for (auto* b : blocks)
                b->setAnalogCoefficients (p.den.data(), p.num.data());
        }
        for (auto* b : blocks)
            b->startRamp();
    }
};

template <typename Section>
struct DirectForm : SectionTraits<Section>
{
    static std::string name() { return "DirectFormOrder" + std::to_string (Section::filterOrder); }
};

template <typename Section>
struct TransposedForm : SectionTraits<Section>
{
    static std::string name() { return "TransposedOrder" + std::to_string (Section::filterOrder); }
};

struct OlderGlideSection : SectionTraits<dsp::ModSZBase3x>
{
    static std::string name() { return "OlderGlideOrder3"; }
};

/** One-pole filters: a new cut-off (and rate) on every block. */
template <typename Filter>
struct OnePoleTraits : PerSampleCalls
{
    using Block = Filter;
    static void prepare (Block&, int) {}

    static void atBlockStart (std::mt19937& rng, int block, std::initializer_list<Block*> blocks)
    {
        const float cutoff = std::uniform_real_distribution<float> (5.0f, 30000.0f) (rng);
        for (auto* f : blocks)
        {
            f->setSampleRate (block % 2 ? 48000.0f : 352800.0f);
            f->setCutoff (cutoff);
            f->update();
        }
    }
};

struct OnePoleLowpass : OnePoleTraits<dsp::OnePoleLowpass>
{
    static std::string name() { return "OnePoleLowpass"; }
};

struct OnePoleHighpass : OnePoleTraits<dsp::OnePoleHighpass>
{
    static std::string name() { return "OnePoleHighpass"; }
};

/** A table over -250..250 of a soft curve, as the preamp tubes' tables are. */
const std::vector<float>& softCurveTable()
{
    static const std::vector<float> table = [] {
        std::vector<float> t (2049);
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = (float) std::tanh ((-250.0 + (double) i * 500.0 / 2048.0) / 80.0);
        return t;
    }();
    return table;
}

struct OneAxisReader : PerSampleCalls
{
    using Block = dsp::Tube1TableReader;
    static std::string name() { return "OneAxisReader"; }
    static constexpr double inputGain = 150.0;

    static void prepare (Block& b, int)
    {
        b.setRange (-250.0f, 250.0f, 2049);
        b.setTable (softCurveTable().data());
        b.update();
    }
};

/** Two-axis readers at 44.1 kHz and at 48 kHz with 4x oversampling. */
template <typename Reader>
struct TwoAxisTraits : PerSampleCalls
{
    using Block = Reader;
    static constexpr int setups = 2;
    static constexpr double inputGain = 3.0;

    static void prepare (Block& b, int setup)
    {
        static const test_support::SyntheticPcaTable table (5, 3, -2.0f, 2.0f, 0.0f, 1.0f);
        table.attach (b);
        setRateAndFactor (b, setup, 2);
    }
};

struct TwoAxisReader : TwoAxisTraits<dsp::Tube2TableReaderPCA>
{
    static std::string name() { return "TwoAxisReader"; }
};

struct TwoAxisReaderVinVc : TwoAxisTraits<dsp::Tube2TableReaderPCA_VinVc>
{
    static std::string name() { return "TwoAxisReaderVinVc"; }
};

template <typename Stage>
void setBiasAndSag (Stage& b, float offset, float range, float bias, float sag)
{
    b.setBiasOffset (offset);
    b.setBiasRange (range);
    b.setBias (bias);
    b.setSag (sag);
}

/** The power-amp push-pull stage at the power amp's bias settings, without sag and with it. */
struct PushPullOneAxis : PerSampleCalls
{
    using Block = dsp::TubePP1SagBias;
    static std::string name() { return "PushPullOneAxis"; }
    static constexpr int setups = 2;
    static constexpr double inputGain = 20.0;

    static void prepare (Block& b, int setup)
    {
        b.setRange (-250.0f, 250.0f, 2049);
        b.setTable (softCurveTable().data());
        setRateAndFactor (b, setup, 3);
        setBiasAndSag (b, -4.0f, 20.0f, 0.37f, setup == 0 ? 0.0f : 0.5f);
    }
};

struct PushPullTwoAxis : PerSampleCalls
{
    using Block = dsp::TubePP2PCASagBias;
    static std::string name() { return "PushPullTwoAxis"; }
    static constexpr double inputGain = 4.0;

    static void prepare (Block& b, int)
    {
        static const test_support::SyntheticPcaTable table (9, 5, -4.0f, 4.0f, -20.0f, 20.0f);
        table.attach (b);
        b.update();
        setBiasAndSag (b, 0.25f, 2.0f, 0.75f, 0.2f);
    }
};

/** The halves of the one-axis stage taken separately, the shift driven by the larger. */
struct PushPullHalves : PushPullOneAxis
{
    static std::string name() { return "PushPullHalves"; }

    static void mono (Block& b, Frame& x) { b.processSplit (x[0], x[1]); }
    static void stereo (Block& b, Frame& left, Frame& right) { b.processSplitStereo (left[0], right[0], left[1], right[1]); }
};

struct Transformer : PerSampleCalls
{
    using Block = dsp::TransformerSS;
    static std::string name() { return "Transformer"; }
    static constexpr int setups = 2;
    static constexpr double inputGain = 6.0;

    static void prepare (Block& b, int setup)
    {
        setRateAndFactor (b, setup, 1);
        b.clearState();
    }
};

/** The transformer with its two inputs given separately (their sum drives the core). */
struct TransformerSummed : Transformer
{
    static std::string name() { return "TransformerSummed"; }

    static void mono (Block& b, Frame& x) { b.processSumInPlace (x[0], x[1]); }
    static void stereo (Block& b, Frame& left, Frame& right) { b.processSumInPlaceStereo (left[0], left[1], right[0], right[1]); }
};

/** The impulse-response resampler's anti-alias low-pass, in both precisions: mono is its first
    channel alone. */
template <typename Sample>
struct AntiAliasTraits
{
    using Block = dsp::BasicAntiAliasLowpass6<Sample>;
    static std::string name() { return sizeof (Sample) == sizeof (double) ? "AntiAliasDouble" : "AntiAliasFloat"; }
    static constexpr int setups = 2;
    static constexpr double inputGain = 1.0;

    static void prepare (Block& b, int setup)
    {
        b.setSampleRate (setup == 0 ? 48000.0f : 96000.0f);
        b.setMode (setup == 0 ? 1.0f : 0.25f);
        b.design();
    }

    static void atBlockStart (std::mt19937&, int, std::initializer_list<Block*>) {}

    static void mono (Block& b, Frame& x)
    {
        Sample s = (Sample) x[0];
        b.processFirst (s);
        x[0] = (double) s;
    }

    static void stereo (Block& b, Frame& left, Frame& right)
    {
        Sample l = (Sample) left[0], r = (Sample) right[0];
        b.processStereo (l, r);
        left[0] = (double) l;
        right[0] = (double) r;
    }
};

/** The oversampling filters of a stage, up then down, at 2x and 8x: each host sample is one
    frame here (the zero stuffing does not matter for the lanes). */
template <typename Oversampling>
struct OversamplingTraits
{
    using Block = Oversampling;
    static constexpr int setups = 2;
    static constexpr double inputGain = 1.0;

    static void prepare (Block& b, int setup)
    {
        b.setHostRate (48000.0f);
        b.setFactorIndex (setup == 0 ? 1 : 3);
        b.updateRate();
        b.loadCoefficients();
    }

    static void atBlockStart (std::mt19937&, int, std::initializer_list<Block*>) {}

    static void mono (Block& b, Frame& x)
    {
        b.processUpFilter (x[0]);
        b.processDownFilter (x[0]);
    }

    static void stereo (Block& b, Frame& left, Frame& right)
    {
        b.processUpFilterStereo (left[0], right[0]);
        b.processDownFilterStereo (left[0], right[0]);
    }
};

struct OversamplingFilters : OversamplingTraits<dsp::OversamplingBase2>
{
    static std::string name() { return "OversamplingFilters"; }
};

/** The older form fades in after loading: the fade must step once per stereo pair. */
struct OversamplingWithFade : OversamplingTraits<dsp::OversamplingBase>
{
    static std::string name() { return "OversamplingWithFade"; }
};

template <typename Traits>
class StereoPathTest : public ::testing::Test
{
};

using Blocks = ::testing::Types<DirectForm<dsp::ModSZBase1y>, DirectForm<dsp::ModSZBase2y>, DirectForm<dsp::ModSZBase3y>,
                                TransposedForm<dsp::ModSZBase1yTII>, TransposedForm<dsp::ModSZBase2yTII>,
                                TransposedForm<dsp::ModSZBase3yTII>, OlderGlideSection, OnePoleLowpass, OnePoleHighpass,
                                OneAxisReader, TwoAxisReader, TwoAxisReaderVinVc, PushPullOneAxis, PushPullHalves, PushPullTwoAxis,
                                Transformer, TransformerSummed,
                                AntiAliasTraits<float>, AntiAliasTraits<double>, OversamplingFilters, OversamplingWithFade>;

struct BlockNames
{
    template <typename Traits>
    static std::string GetName (int)
    {
        return Traits::name();
    }
};

TYPED_TEST_SUITE (StereoPathTest, Blocks, BlockNames);

TYPED_TEST (StereoPathTest, StereoEqualsTwoMonoRunsBitForBit)
{
    using Traits = TypeParam;
    using Block = typename Traits::Block;
    const auto& input = stereoInput();
    for (int setup = 0; setup < Traits::setups; ++setup)
    {
        Block stereo, monoLeft, monoRight;
        for (auto* b : { &stereo, &monoLeft, &monoRight })
            Traits::prepare (*b, setup);
        std::mt19937 rng ((unsigned) (97 + setup));
        int mismatches = 0, firstMismatch = -1, channelsApart = 0;
        for (int block = 0; block < numBlocks; ++block)
        {
            Traits::atBlockStart (rng, block, { &stereo, &monoLeft, &monoRight });
            for (int i = 0; i < blockLength; ++i)
            {
                const int n = block * blockLength + i;
                const double l = Traits::inputGain * input.left[(size_t) n], r = Traits::inputGain * input.right[(size_t) n];
                // The second parts: the other side of a phase inverter, a little weaker.
                Frame left { l, -0.8 * l }, right { r, -0.8 * r };
                Frame alone = left, aloneRight = right;
                Traits::stereo (stereo, left, right);
                Traits::mono (monoLeft, alone);
                Traits::mono (monoRight, aloneRight);
                const int wrong = ! sameBits (left, alone) + ! sameBits (right, aloneRight);
                if (wrong != 0 && firstMismatch < 0)
                    firstMismatch = n;
                mismatches += wrong;
                channelsApart += n < quietStart && left[0] != right[0];
            }
        }
        EXPECT_EQ (mismatches, 0) << "set-up " << setup << ", first at sample " << firstMismatch;
        // The two channels carry different notes: a block whose output does not follow its input
        // would pass the comparison above without showing anything.
        EXPECT_GT (channelsApart, quietStart * 9 / 10) << "set-up " << setup;
    }
}
} // namespace

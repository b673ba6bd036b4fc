// What must never happen on the audio thread: allocation (under parameter storms, at every block
// size), output that depends on how the host cuts its blocks, noise out of silence.

#include "tests/processor/ProcessorFixture.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/RowName.h"
#include "tests/support/Signals.h"

#include <random>

namespace processor_test
{
namespace
{
    /** A plucked-string-like test signal: decaying harmonics restarted every quarter second. */
    std::vector<float> guitarLike (int length, double rate)
    {
        std::vector<float> x ((std::size_t) length);
        for (int i = 0; i < length; ++i)
        {
            const double t = std::fmod (i / rate, 0.25);
            double v = 0.0;
            for (int k = 1; k <= 6; ++k)
                v += std::sin (2.0 * M_PI * 110.0 * k * t) * std::exp (-t * 6.0 * k) / k;
            x[(std::size_t) i] = (float) (0.3 * v);
        }
        return x;
    }
} // namespace

// A host that writes parameters right before each block, as the VST3 wrapper does, with random
// values on random parameters, at every block size: nothing is allocated on the audio thread.
TEST (ProcessorRealtimeTest, NoAllocationUnderParameterStorms)
{
    ProcessorHarness h (2, 2, 48000.0, 512, false);
    std::mt19937 rng (1234);
    std::uniform_int_distribution<int> pick (0, processor::numParameters - 1);
    std::uniform_real_distribution<float> value (0.0f, 1.0f);
    const auto input = guitarLike (4096, 48000.0);

    long allocations = 0;
    for (int blockSize : { 512, 0, 1, 511, 513, 4096 })
    {
        juce::AudioBuffer<float> buffer (2, 4096);
        for (int block = 0; block < 40; ++block)
        {
            buffer.setSize (2, blockSize, false, false, true);
            for (int c = 0; c < 2; ++c)
                buffer.copyFrom (c, 0, input.data(), blockSize);
            test_support::ScopedAllocationCounter counter;
            for (int i = 0; i < 6; ++i)
            {
                const int k = pick (rng);
                if (k != param::onBypass)
                    h.set (k, value (rng));
            }
            h.processBlock (buffer);
            allocations += counter.count();
        }
    }
    EXPECT_EQ (allocations, 0);
    h.processor->waitForPendingWork();
}

// The same signal cut into host blocks of other sizes gives the same output as 512-sample
// blocks, including blocks larger than prepared and empty blocks.
TEST (ProcessorRealtimeTest, OutputDoesNotDependOnTheHostBlockSize)
{
    const auto input = guitarLike (8192, 44100.0);
    ProcessorHarness reference (1, 2, 44100.0, 512);
    const auto expected = reference.run ({ input }, 512);

    for (int blockSize : { 1, 511, 513, 4096 })
    {
        ProcessorHarness h (1, 2, 44100.0, 512);
        juce::AudioBuffer<float> empty (2, 0);
        h.processBlock (empty);
        const auto out = h.run ({ input }, blockSize);
        for (int c = 0; c < 2; ++c)
            for (std::size_t i = 0; i < input.size(); ++i)
                ASSERT_NEAR (out[(std::size_t) c][i], expected[(std::size_t) c][i], 1e-6f)
                    << "block " << blockSize << " channel " << c << " sample " << i;
    }
}

struct SilenceCase
{
    const char* name;
    int model;
    int factorIndex;
};

class ProcessorSilenceTest : public ::testing::TestWithParam<SilenceCase>
{
};

// After the warm-up, silence in gives silence out (below -120 dBFS) with every model at every
// oversampling factor, through the whole default chain.
TEST_P (ProcessorSilenceTest, SilenceInSilenceOut)
{
    const auto& c = GetParam();
    ProcessorHarness h (1, 2, 44100.0, 512);
    h.choose (param::ampType, c.model);
    h.choose (param::oversampling, c.factorIndex);
    h.run ({ test_support::makeConstant (44100, 0.0f) }, 512);
    const auto out = h.run ({ test_support::makeConstant (8192, 0.0f) }, 512);
    float peak = 0.0f;
    for (const auto& channel : out)
        for (float y : channel)
            peak = std::max (peak, std::fabs (y));
    EXPECT_LT (peak, 1.0e-6f);
}

INSTANTIATE_TEST_SUITE_P (ModelsAndFactors, ProcessorSilenceTest,
                          ::testing::Values (SilenceCase { "A1x", 0, 0 }, SilenceCase { "A2x", 0, 1 }, SilenceCase { "A4x", 0, 2 },
                                             SilenceCase { "A8x", 0, 3 }, SilenceCase { "B1x", 1, 0 }, SilenceCase { "B2x", 1, 1 },
                                             SilenceCase { "B4x", 1, 2 }, SilenceCase { "B8x", 1, 3 }, SilenceCase { "C1x", 2, 0 },
                                             SilenceCase { "C2x", 2, 1 }, SilenceCase { "C4x", 2, 2 }, SilenceCase { "C8x", 2, 3 }),
                          test_support::rowName);

struct LayoutCase
{
    const char* name;
    int ins, outs;
    int routing; // inputChannel: 0 L, 1 R, 2 L+R, 3 stereo
};

class ProcessorLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};

// With every module off the chain is the routing, delayed by the latency: each output channel is
// compared with the routing worked out here from the two input signals.
TEST_P (ProcessorLayoutTest, RoutingAndChannelUse)
{
    const auto& c = GetParam();
    ProcessorHarness h (c.ins, c.outs, 44100.0, 256);
    h.makeNeutral();
    h.choose (param::inputChannel, c.routing);
    const int n = 4096;
    const auto l = test_support::makeNoise (n, 1, 0.25f), r = test_support::makeNoise (n, 2, 0.25f);
    h.run ({ l, r }, 256);
    const auto out = h.run ({ l, r }, 256);
    if (c.outs == 0)
        return;

    const int d = h.processor->getLatencySamples();
    const bool twoIns = c.ins > 1;
    for (int ch = 0; ch < c.outs; ++ch)
        for (int i = d; i < n; ++i)
        {
            const auto j = (std::size_t) (i - d);
            float expected = 0.0f;
            const bool stereo = twoIns && c.routing == 3;
            float mono = l[j];
            if (c.routing == 1)
                mono = twoIns ? r[j] : 0.0f;
            else if (c.routing == 2 && twoIns)
                mono = (l[j] + r[j]) * 0.5f;
            if (ch == 0)
                expected = stereo ? l[j] : mono;
            else if (ch == 1)
                expected = stereo ? r[j] : mono;
            else if (ch >= c.ins)
                expected = 0.0f; // outputs without an input are cleared
            else
                continue;
            ASSERT_NEAR (out[(std::size_t) ch][(std::size_t) i], expected, 2e-7f) << "channel " << ch << " sample " << i;
        }
}

INSTANTIATE_TEST_SUITE_P (
    Layouts, ProcessorLayoutTest,
    ::testing::Values (LayoutCase { "none", 0, 0, 0 }, LayoutCase { "mono_L", 1, 1, 0 }, LayoutCase { "mono_R", 1, 1, 1 },
                       LayoutCase { "monoToStereo_L", 1, 2, 0 }, LayoutCase { "monoToStereo_R", 1, 2, 1 },
                       LayoutCase { "monoToStereo_Stereo", 1, 2, 3 }, LayoutCase { "stereoToMono_Sum", 2, 1, 2 },
                       LayoutCase { "stereoToMono_Stereo", 2, 1, 3 }, LayoutCase { "stereo_L", 2, 2, 0 },
                       LayoutCase { "stereo_R", 2, 2, 1 }, LayoutCase { "stereo_Sum", 2, 2, 2 },
                       LayoutCase { "stereo_Stereo", 2, 2, 3 }, LayoutCase { "stereoTo6_Stereo", 2, 6, 3 },
                       LayoutCase { "stereoTo6_Sum", 2, 6, 2 }),
    test_support::rowName);

// A mono chain becomes stereo for the cabinet when the stereo cabinet is on, and only then.
TEST (ProcessorLayoutDecisionTest, StereoCabinetMakesAMonoChainStereo)
{
    for (bool stereoCab : { false, true })
    {
        ProcessorHarness h (1, 2, 44100.0, 512);
        h.setOn (param::stereoCabIrOn, stereoCab);
        h.set (param::micPanningA, 0.0f);
        h.set (param::micPanningB, 0.0f);
        const auto input = guitarLike (8192, 44100.0);
        const auto out = h.run ({ input }, 512);
        double difference = 0.0;
        for (int i = 4096; i < 8192; ++i)
            difference += std::fabs (out[0][(std::size_t) i] - out[1][(std::size_t) i]);
        if (stereoCab)
            EXPECT_GT (difference, 1.0) << "both microphones panned left";
        else
            EXPECT_EQ (difference, 0.0);
    }
}
} // namespace processor_test

#include "tests/support/WavFixture.h"

namespace processor_test
{
// A two-channel user impulse response turns a mono chain stereo from the loader on (with the
// stereo cabinet off); a one-channel response keeps it mono.
TEST (ProcessorLayoutDecisionTest, TwoChannelImpulseResponseMakesTheChainStereo)
{
    const auto folder = juce::File::createTempFile ("irs");
    ASSERT_TRUE (folder.createDirectory());
    for (int channels : { 1, 2 })
    {
        // Left: a pass-through tap; right: the tap one sample later, at half the level.
        std::vector<float> interleaved;
        for (int i = 0; i < 64; ++i)
            for (int c = 0; c < channels; ++c)
                interleaved.push_back (c == 0 ? (i == 0 ? 1.0f : 0.0f) : (i == 1 ? 0.5f : 0.0f));
        const auto file = folder.getChildFile ("ir" + juce::String (channels) + ".wav");
        ASSERT_TRUE (test_support::writeFile (file, test_support::makeFloatWav (interleaved, channels, 44100)));

        ProcessorHarness h (1, 2, 44100.0, 512);
        h.setOn (param::stereoCabIrOn, false);
        h.processor->setCurrentIrPath (file.getFullPathName());
        h.run ({ test_support::makeConstant (8192, 0.0f) }, 512);
        ASSERT_EQ (h.processor->getChain().irLoader().getNumIrChannels(), channels);
        const auto out = h.run ({ guitarLike (8192, 44100.0) }, 512);
        double difference = 0.0;
        for (int i = 4096; i < 8192; ++i)
            difference += std::fabs (out[0][(std::size_t) i] - out[1][(std::size_t) i]);
        if (channels == 2)
            EXPECT_GT (difference, 1.0);
        else
            EXPECT_EQ (difference, 0.0);
    }
    folder.deleteRecursively();
}
} // namespace processor_test

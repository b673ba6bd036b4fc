// No heap allocation inside the hosted process call, with parameter changes delivered in it, at
// every layout and at small and large blocks. The counter sees the operator new calls of the
// calling thread only, the plug-in's included (its code resolves operator new to this program's
// counting one, which the control case shows).
//
// One allocation per call is JUCE 7.0.5's own VST3 wrapper, not the plug-in: before it calls
// processBlock it copies the input bus's channel mapping, a std::vector, by value
// (ClientBufferMapperData::setUpInputChannels in juce_VST3Common.h, `const auto mapping =
// map[busIndex]`). It is the framework's, outside the processor; anything above it is ours.

#include "tests/support/AllocationCounter.h"
#include "tests/support/RowName.h"
#include "tests/vst3/HostedPlugin.h"

#include <gtest/gtest.h>

#include <random>

namespace vst3_test
{
namespace
{
    struct AllocationCase
    {
        const char* name;
        double rate;
        int inputs, outputs, block;
    };

    void PrintTo (const AllocationCase& c, std::ostream* os) { *os << c.name; }

    const AllocationCase allocationCases[] = {
        { "Stereo_44100Hz_32", 44100.0, 2, 2, 32 },
        { "Stereo_48000Hz_512", 48000.0, 2, 2, 512 },
        { "Mono_96000Hz_64", 96000.0, 1, 1, 64 },
        { "MonoToStereo_192000Hz_1024", 192000.0, 1, 2, 1024 },
        { "StereoToSurround51_48000Hz_7", 48000.0, 2, 6, 7 },
        { "Stereo_384000Hz_4096", 384000.0, 2, 2, 4096 },
    };

    constexpr long wrapperAllocationsPerCall = 1; // one main input bus

    class Vst3AllocationTest : public ::testing::TestWithParam<AllocationCase>
    {
    };
} // namespace

TEST (Vst3AllocationControl, CounterSeesThePluginsAllocations)
{
    HostedPlugin plugin (48000.0, 512);
    ASSERT_NE (plugin.instance, nullptr);
    juce::MemoryBlock state;
    test_support::ScopedAllocationCounter counter;
    plugin.instance->getStateInformation (state); // the plug-in builds an XML document
    EXPECT_GT (counter.count(), 0);
}

TEST_P (Vst3AllocationTest, NoneInTheProcessCall)
{
    const auto& c = GetParam();
    HostedPlugin plugin (c.rate, c.block, c.inputs, c.outputs);
    ASSERT_NE (plugin.instance, nullptr);
    juce::AudioBuffer<float> buffer (plugin.channels(), c.block);

    std::mt19937 rng (9);
    std::uniform_real_distribution<float> value (0.0f, 1.0f);
    const int blocks = juce::jmax (2 * numPluginParameters, 8192 / c.block);
    for (int b = -4; b < blocks; ++b)
    {
        // Every parameter in turn, and a second random one, changes before the call.
        plugin.set (((b % numPluginParameters) + numPluginParameters) % numPluginParameters, value (rng));
        plugin.set ((int) (rng() % numPluginParameters), value (rng));
        fillNoise (buffer, c.block, (std::uint32_t) b, 0.3f);
        long count = 0;
        {
            test_support::ScopedAllocationCounter counter;
            plugin.process (buffer);
            count = counter.count();
        }
        if (b >= 0) // the first calls after prepare may set up the host's side
        {
            ASSERT_LE (count, wrapperAllocationsPerCall) << "in block " << b;
        }
        if (b % 64 == 0)
            HostedPlugin::pumpMessages (1);
    }
}

INSTANTIATE_TEST_SUITE_P (Allocation, Vst3AllocationTest, ::testing::ValuesIn (allocationCases),
                          test_support::rowName);
} // namespace vst3_test

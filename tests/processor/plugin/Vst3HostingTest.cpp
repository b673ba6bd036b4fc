// The VST3 bundle as a host sees it: scanned, instantiated, prepared and run through JUCE's own
// VST3 hosting, with its identity, parameters, latency and state.

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** The bundle folder: the binary sits in BrumvaleVistrel.vst3/Contents/x86_64-linux/. */
juce::File bundle() { return juce::File (BV_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory(); }

// Scans the bundle afresh for each test and keeps the description found, from which the tests
// create their instances. Those instances are locals of the test body, so they are gone before the
// fixture's members are destroyed.
class Vst3HostingTest : public ::testing::Test
{
protected:
    // The count is asserted before found[0] is read. The description is copied because the array
    // owns its elements and deletes them at the end of SetUp.
    void SetUp() override
    {
        ASSERT_TRUE (bundle().isDirectory()) << bundle().getFullPathName();
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundle().getFullPathName());
        ASSERT_EQ (found.size(), 1);
        description = *found[0];
    }

    // Creates the instance synchronously. A fatal assertion needs a void function, so this uses
    // EXPECT and can return null; callers assert on the result before using it.
    std::unique_ptr<juce::AudioPluginInstance> instantiate (double rate, int blockSize)
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, rate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    // Declared first, so JUCE's message manager exists before the plug-in format is built and
    // until after it is destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
};
} // namespace

TEST_F (Vst3HostingTest, IdentityAsScanned)
{
    EXPECT_EQ (description.name, "Brumvale Vistrel");
    EXPECT_EQ (description.manufacturerName, "Pravok");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.category, "Fx");
    EXPECT_EQ (description.pluginFormatName, "VST3");
}

TEST_F (Vst3HostingTest, PreparesAndProcessesAStereoBlock)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    auto plugin = instantiate (rate, blockSize);
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Brumvale Vistrel");
    // The framework's default buses (stereo in, stereo out) come up inactive; hosts enable them.
    plugin->enableAllBuses();
    EXPECT_EQ (plugin->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());

    const auto& parameters = plugin->getParameters();
    // Guards the fixed indices used below, the highest of which is 43. The two name checks then
    // catch a shift at either end of that range.
    ASSERT_GE (parameters.size(), 44);
    EXPECT_EQ (parameters[0]->getName (64), "onBypass");
    EXPECT_EQ (parameters[43]->getName (64), "limiterOn");

    plugin->setRateAndBufferSizeDetails (rate, blockSize);
    plugin->prepareToPlay (rate, blockSize);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200); // the latency notification

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // Puts the same signal in both channels. processBlock works in place, so afterwards the buffer
    // holds the output.
    auto process = [&] (auto&& input) {
        for (int i = 0; i < blockSize; ++i)
        {
            buffer.setSample (0, i, input (i));
            buffer.setSample (1, i, input (i));
        }
        plugin->processBlock (buffer, midi);
    };

    double energy = 0.0;
    for (int block = 0; block < 40; ++block)
    {
        // The sample count runs on across blocks, so the sine has no phase jump: sample 0 of block
        // 1 is sample 512 of the tone.
        process ([&] (int i) { return 0.2f * (float) std::sin (2.0 * M_PI * 110.0 * (block * blockSize + i) / rate); });
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
            {
                const float y = buffer.getSample (c, i);
                ASSERT_TRUE (std::isfinite (y));
                energy += (double) y * y;
            }
    }
    EXPECT_GT (energy, 1e-3) << "the default setting makes sound from a guitar-level sine";

    // Every module off, unity gains: an impulse comes out delayed by the latency the host was told.
    for (int index : { 3, 8, 18, 19, 28, 39, 43 })
        parameters[index]->setValueNotifyingHost (0.0f);
    for (int index : { 2, 42 })
        parameters[index]->setValueNotifyingHost (0.5f);
    // Forty silent blocks, 20480 samples, give what remains of the sine time to leave the plug-in
    // before the impulse goes in.
    for (int block = 0; block < 40; ++block)
        process ([] (int) { return 0.0f; });
    process ([] (int i) { return i == 0 ? 0.5f : 0.0f; });
    // Just this one block is searched, so the check works for latencies below 512 samples. The
    // strict comparison keeps the earliest of equal peaks.
    int peak = 0;
    for (int i = 1; i < blockSize; ++i)
        if (std::fabs (buffer.getSample (0, i)) > std::fabs (buffer.getSample (0, peak)))
            peak = i;
    // A silent output would leave the peak at 0, so a latency of zero has to be ruled out for the
    // next comparison to mean anything.
    EXPECT_GT (plugin->getLatencySamples(), 0);
    EXPECT_EQ (peak, plugin->getLatencySamples());
    EXPECT_FLOAT_EQ (buffer.getSample (0, peak), 0.5f);
    plugin->releaseResources();
}

TEST_F (Vst3HostingTest, StateRoundTripThroughTheHost)
{
    auto first = instantiate (44100.0, 256);
    ASSERT_NE (first, nullptr);
    first->prepareToPlay (44100.0, 256);
    auto* gainParameter = first->getParameters()[11]; // ampGain
    gainParameter->setValueNotifyingHost (0.8125f);
    juce::MemoryBlock state;
    first->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    // A separate instance that has not seen the gain change, so 0.8125 can reach it only through
    // the state block.
    auto second = instantiate (44100.0, 256);
    ASSERT_NE (second, nullptr);
    second->prepareToPlay (44100.0, 256);
    second->setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_NEAR (second->getParameters()[11]->getValue(), 0.8125f, 1e-5f);
}

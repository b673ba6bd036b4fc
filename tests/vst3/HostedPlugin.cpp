/*
 * Loads the built VST3 bundle into the test process and drives it as a host would. The bundle's
 * path leads to a description scanned once per process, and every instance is created from it; the
 * constructor then settles the bus layout, prepares the instance and runs the message loop. A
 * constructor that fails leaves `instance` null, while processing, preparing and parameter access
 * use it without a check, so a test must look at it first. The free functions at the end give
 * neutral settings, repeatable noise and a check of the output.
 */
#include "tests/vst3/HostedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

namespace vst3_test
{
juce::File bundle()
{
    // The binary sits in BrumvaleVistrel.vst3/Contents/x86_64-linux/.
    return juce::File (BV_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

namespace
{
    juce::VST3PluginFormat& format()
    {
        static juce::VST3PluginFormat instance;
        return instance;
    }
} // namespace

const juce::PluginDescription& description()
{
    // Runs once, so a failed scan is kept as well and not tried again. Anything but exactly one
    // plug-in gives an empty description, whose empty name instantiate() takes as the failure. The
    // entry is copied because `found` deletes its elements on return.
    static const juce::PluginDescription scanned = [] {
        juce::OwnedArray<juce::PluginDescription> found;
        format().findAllTypesForFile (found, bundle().getFullPathName());
        return found.size() == 1 ? *found[0] : juce::PluginDescription {};
    }();
    return scanned;
}

namespace
{
    std::unique_ptr<juce::AudioPluginInstance> instantiate (double rate, int maxBlockSize)
    {
        const auto& found = description();
        if (found.name.isEmpty())
        {
            ADD_FAILURE() << "no plug-in found in " << bundle().getFullPathName();
            return {};
        }
        juce::String error;
        auto created = format().createInstanceFromDescription (found, rate, maxBlockSize, error);
        if (created == nullptr)
            ADD_FAILURE() << "instantiation refused: " << error;
        return created;
    }
} // namespace

// One buffer carries input and output, so it needs the wider side: 1 in and 2 out give 2 channels.
HostedPlugin::HostedPlugin (double rate, int maxBlockSize, int inputs, int outputs)
    : numChannels (juce::jmax (inputs, outputs))
{
    // Kept in a local until the layout is accepted: a refusal destroys the plug-in on return and
    // leaves `instance` null.
    auto created = instantiate (rate, maxBlockSize);
    if (created == nullptr)
        return;

    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputs));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));
    if (! created->setBusesLayout (layout))
    {
        ADD_FAILURE() << "layout " << inputs << " -> " << outputs << " refused";
        return;
    }
    instance = std::move (created);
    prepare (rate, maxBlockSize);
}

HostedPlugin::HostedPlugin (double rate, int maxBlockSize, HostDefaultLayout)
{
    instance = instantiate (rate, maxBlockSize);
    if (instance == nullptr)
        return;
    numChannels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    prepare (rate, maxBlockSize);
}

HostedPlugin::~HostedPlugin()
{
    if (instance != nullptr)
        instance->releaseResources();
}

void HostedPlugin::prepare (double rate, int maxBlockSize)
{
    sampleRate = rate;
    instance->setRateAndBufferSizeDetails (rate, maxBlockSize);
    instance->prepareToPlay (rate, maxBlockSize);
    pumpMessages (20);
}

void HostedPlugin::process (juce::AudioBuffer<float>& buffer, int numSamples)
{
    // Refers to the caller's channels without copying, so the output overwrites the input.
    // `numSamples` may be 0 but must not exceed the buffer's length.
    juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples);
    // Events left over from the previous call must not become input to this one.
    midi.clear();
    instance->processBlock (view, midi);
}

void HostedPlugin::set (int index, float value) { parameter (index).setValueNotifyingHost (value); }

juce::AudioProcessorParameter& HostedPlugin::parameter (int index) const { return *instance->getParameters()[index]; }

juce::AudioProcessorParameter* HostedPlugin::bypass() const { return instance->getBypassParameter(); }

void HostedPlugin::pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

void setTransparent (HostedPlugin& plugin)
{
    // The limiter goes off here too; a test that wants it on sets it after this call, as
    // LatencyTest does.
    for (int index : { param::gateOn, param::ampOn, param::stereoCabIrOn, param::cabOnA, param::cabOnB,
                       param::outputFilterOn, param::limiterOn })
        plugin.set (index, 0.0f);
    plugin.set (param::inputVolume, 0.5f);
    plugin.set (param::outputVolume, 0.5f);
    plugin.set (param::inputChannel, 1.0f); // "Stereo"
}

void fillNoise (juce::AudioBuffer<float>& buffer, int numSamples, std::uint32_t seed, float amplitude)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        // Each channel restarts its own generator, channel 0 from `seed` and channel 1 from `seed`
        // + 7919, so the channels differ and the same seed repeats the same noise.
        std::mt19937 rng (seed + 7919u * (std::uint32_t) c);
        std::uniform_real_distribution<float> uniform (-amplitude, amplitude);
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, uniform (rng));
    }
}

std::string findAbnormalSample (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    // Goes channel by channel, so the result is the first bad sample of the lowest channel, not
    // necessarily the earliest in time.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < numSamples; ++i)
        {
            const float y = buffer.getSample (c, i);
            if (! std::isfinite (y) || std::fpclassify (y) == FP_SUBNORMAL)
            {
                std::ostringstream where;
                where << "channel " << c << " sample " << i << " = " << y;
                return where.str();
            }
        }
    return {};
}
} // namespace vst3_test

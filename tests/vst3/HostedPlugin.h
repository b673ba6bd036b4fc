#pragma once

// The host's side of a session with the built VST3 bundle, through JUCE's VST3 hosting only: the
// bundle is scanned once, and each `HostedPlugin` is one instance with its bus layout, its
// prepared rate and block size, and the parameters as the host lists them.

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vst3_test
{
/** The plug-in's own parameters; the host lists the wrapper's bypass and program parameters
    after them. */
constexpr int numPluginParameters = 44;

/** Indices of the plug-in's parameters that the suite drives by name. */
namespace param
{
    constexpr int onBypass = 0, inputChannel = 1, inputVolume = 2, gateOn = 3, ampOn = 8, ampType = 9,
                  stereoCabIrOn = 18, cabOnA = 19, cabOnB = 28, outputFilterOn = 39, outputVolume = 42,
                  limiterOn = 43;
}

/** The description of the bundle as the host scanned it (scanned on first use). */
const juce::PluginDescription& description();

/** The bundle folder (BrumvaleVistrel.vst3). */
juce::File bundle();

class HostedPlugin
{
public:
    /** Instantiates the bundle, enables the main buses with the given channel counts and prepares
        it; `instance` stays null (and the test has failed) when any step is refused. */
    HostedPlugin (double rate, int maxBlockSize, int inputs = 2, int outputs = 2);

    /** Instantiates and prepares the bundle as a host does that sets no bus layout: the buses
        stay as the plug-in declares them by default. */
    enum HostDefaultLayout
    {
        hostDefaultLayout
    };
    HostedPlugin (double rate, int maxBlockSize, HostDefaultLayout);
    ~HostedPlugin();

    /** [message thread] Prepares again, as a host does after a rate or block-size change (no
        releaseResources in between). Then lets the plug-in's notifications arrive. */
    void prepare (double rate, int maxBlockSize);

    /** [audio thread] One hosted process call over the buffer's first `numSamples` samples. */
    void process (juce::AudioBuffer<float>& buffer, int numSamples);
    void process (juce::AudioBuffer<float>& buffer) { process (buffer, buffer.getNumSamples()); }

    /** [any thread] Sets a parameter the way host automation does; the value reaches the plug-in
        with the next process call. */
    void set (int index, float value);
    juce::AudioProcessorParameter& parameter (int index) const;
    /** The bypass parameter the host was given (the wrapper's own when the plug-in has none). */
    juce::AudioProcessorParameter* bypass() const;

    /** [message thread] Runs the message loop for a while: the wrapper's restart requests
        (latency) and the host's parameter dispatch arrive there. */
    static void pumpMessages (int milliseconds = 50);

    int channels() const noexcept { return numChannels; }
    double rate() const noexcept { return sampleRate; }

    std::unique_ptr<juce::AudioPluginInstance> instance;

private:
    int numChannels = 0;
    double sampleRate = 0.0;
    juce::MidiBuffer midi;
};

/** The plug-in with every module off, unity input and output gain and stereo input routing: the
    output is the input delayed by the limiter's look-ahead. */
void setTransparent (HostedPlugin& plugin);

/** Fills channels with seeded noise (each channel its own seed) at the given amplitude. */
void fillNoise (juce::AudioBuffer<float>& buffer, int numSamples, std::uint32_t seed, float amplitude);

/** Empty when every sample of the first `numSamples` is finite and either zero or normal;
    otherwise where the first other one is ("channel 1 sample 17 = nan"). */
std::string findAbnormalSample (const juce::AudioBuffer<float>& buffer, int numSamples);
} // namespace vst3_test

// render: runs a WAV file or a generated guitar-like signal through the plug-in processor and
// writes the result; prints the CPU time the processing took per second of audio.
//
//   render [--in in.wav | --seconds S] [--rate Hz] [--block N] [--preset file.pvsp]
//          [--realtime] [--out out.wav] [name=value ...]
//
// name is a parameter's name ("ampGain", "ampType", ... or "irPathText"); value is a normalised
// number (0..1) or a choice's text ("ampType=B", "oversampling=4 x").

#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "tools/render/GuitarSignal.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iostream>

namespace
{
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

struct Options
{
    juce::String inputPath, outputPath { "render.wav" }, presetPath;
    double seconds = 10.0, rate = 44100.0;
    int blockSize = 512;
    bool realtime = false;
    juce::StringArray settings;
};

int usage (const char* message)
{
    std::cerr << "render: " << message << "\n"
              << "usage: render [--in in.wav | --seconds S] [--rate Hz] [--block N] [--preset file.pvsp]\n"
              << "              [--realtime] [--out out.wav] [name=value ...]\n";
    return 2;
}

bool parse (int argc, char** argv, Options& o, juce::String& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String a (argv[i]);
        auto value = [&]() -> juce::String {
            if (i + 1 >= argc)
            {
                error = a + " needs a value";
                return {};
            }
            return juce::String (argv[++i]);
        };
        if (a == "--in")
            o.inputPath = value();
        else if (a == "--out")
            o.outputPath = value();
        else if (a == "--preset")
            o.presetPath = value();
        else if (a == "--seconds")
            o.seconds = value().getDoubleValue();
        else if (a == "--rate")
            o.rate = value().getDoubleValue();
        else if (a == "--block")
            o.blockSize = value().getIntValue();
        else if (a == "--realtime")
            o.realtime = true;
        else if (a.containsChar ('=') && ! a.startsWith ("-"))
            o.settings.add (a);
        else
            error = "unknown argument " + a;
        if (error.isNotEmpty())
            return false;
    }
    if (o.rate < 8000.0 || o.rate > 768000.0 || o.blockSize < 1 || o.seconds <= 0.0)
        error = "rate, block size or length out of range";
    return error.isEmpty();
}

/** Applies one name=value setting; false with a message when the name or value is unknown. */
bool applySetting (processor::BrumvaleVistrelAudioProcessor& p, const juce::String& setting, juce::String& error)
{
    const auto name = setting.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto text = setting.fromFirstOccurrenceOf ("=", false, false).trim();
    if (name == processor::irPathTextName)
    {
        p.setTextParameter (0, text);
        return true;
    }
    const int index = p.getState().findParameter (name);
    if (index < 0)
    {
        error = "no parameter named " + name;
        return false;
    }
    auto& parameter = p.parameter (index);
    float value = 0.0f;
    if (text.containsOnly ("0123456789.-+eE"))
        value = text.getFloatValue();
    else if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter); choice != nullptr)
    {
        if (! choice->choices.contains (text))
        {
            error = name + " has no choice " + text + " (" + choice->choices.joinIntoString (", ") + ")";
            return false;
        }
        value = parameter.getValueForText (text);
    }
    else
        value = parameter.getValueForText (text);
    parameter.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    Options options;
    juce::String error;
    if (! parse (argc, argv, options, error))
        return usage (error.toRawUTF8());

    juce::WavAudioFormat wav;
    juce::AudioBuffer<float> input;
    double rate = options.rate;
    if (options.inputPath.isNotEmpty())
    {
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (juce::File::getCurrentWorkingDirectory().getChildFile (options.inputPath).createInputStream().release(), true));
        if (reader == nullptr)
            return usage (("cannot read " + options.inputPath).toRawUTF8());
        rate = reader->sampleRate;
        input.setSize ((int) juce::jmin (2u, reader->numChannels), (int) reader->lengthInSamples);
        reader->read (&input, 0, input.getNumSamples(), 0, true, input.getNumChannels() > 1);
    }
    else
    {
        const auto signal = render::makeGuitarSignal (rate, (int) std::round (options.seconds * rate));
        input.setSize (1, (int) signal.size());
        input.copyFrom (0, 0, signal.data(), (int) signal.size());
    }

    processor::BrumvaleVistrelAudioProcessor p;
    const int ins = input.getNumChannels();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (ins));
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    p.setBusesLayout (layout);
    p.setNonRealtime (! options.realtime);
    p.setRateAndBufferSizeDetails (rate, options.blockSize);
    p.prepareToPlay (rate, options.blockSize);

    if (options.presetPath.isNotEmpty())
    {
        auto xml = juce::parseXML (juce::File::getCurrentWorkingDirectory().getChildFile (options.presetPath));
        if (xml == nullptr || p.loadPreset (*xml) == processor::patchNotLoaded)
            return usage (("cannot load preset " + options.presetPath).toRawUTF8());
    }
    for (const auto& setting : options.settings)
        if (! applySetting (p, setting, error))
            return usage (error.toRawUTF8());

    // The chain settles (fades, warm-ups) on silence before the signal starts.
    const int n = input.getNumSamples();
    juce::AudioBuffer<float> block (2, options.blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < (int) std::ceil (0.5 * rate / options.blockSize); ++i)
    {
        block.clear();
        p.processBlock (block, midi);
    }
    if (options.realtime)
        p.waitForPendingWork();

    juce::AudioBuffer<float> output (2, n);
    double cpuSeconds = 0.0, worstBlock = 0.0;
    for (int offset = 0; offset < n; offset += options.blockSize)
    {
        const int count = juce::jmin (options.blockSize, n - offset);
        block.setSize (2, count, false, false, true);
        block.clear();
        for (int c = 0; c < ins; ++c)
            block.copyFrom (c, 0, input, c, offset, count);
        const double start = threadCpuSeconds();
        p.processBlock (block, midi);
        const double used = threadCpuSeconds() - start;
        cpuSeconds += used;
        worstBlock = std::max (worstBlock, used / ((double) count / rate));
        for (int c = 0; c < 2; ++c)
            output.copyFrom (c, offset, block, c, 0, count);
    }

    const auto outFile = juce::File::getCurrentWorkingDirectory().getChildFile (options.outputPath);
    outFile.deleteFile();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (outFile.createOutputStream().release(), rate, 2, 24, {}, 0));
    if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (output, 0, n))
        return usage (("cannot write " + options.outputPath).toRawUTF8());
    writer.reset();

    float peak = 0.0f;
    for (int c = 0; c < 2; ++c)
        peak = std::max (peak, output.getMagnitude (c, 0, n));
    const double audioSeconds = n / rate;
    std::printf ("rendered %.2f s at %.0f Hz in %d-sample blocks to %s (peak %.1f dBFS)\n", audioSeconds, rate,
                 options.blockSize, outFile.getFullPathName().toRawUTF8(),
                 peak > 0.0f ? 20.0 * std::log10 (peak) : -999.0);
    std::printf ("CPU: %.1f ms per second of audio (%.2f%% of one core), worst block %.1f%% of its budget\n",
                 1000.0 * cpuSeconds / audioSeconds, 100.0 * cpuSeconds / audioSeconds, 100.0 * worstBlock);
    return 0;
}

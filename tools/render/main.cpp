// render: runs a WAV file or a generated guitar-like signal through the plug-in processor and
// writes the result; prints the CPU time the processing took per second of audio.
//
//   render [--in in.wav | --seconds S] [--rate Hz] [--block N] [--preset file.pvsp]
//          [--realtime] [--out out.wav] [name=value ...]
//
// Arguments are UTF-8. name is a parameter's name ("ampGain", "ampType", ... or "irPathText");
// value is a choice's text ("ampType=B", "oversampling=4 x"), a switch's on/off or 1/0
// ("gateOn=off"), a number's normalised value from 0 to 1 ("ampGain=0.7"), or the path of an
// impulse-response file. Anything else is refused with a message and exit status 2.

#include "dsp/io/PathLimit.h"
#include "dsp/io/WavFileReader.h"
#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "processor/PatchDocument.h"
#include "processor/ParameterTable.h"
#include "tools/render/GuitarSignal.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>

namespace
{
// CPU time of the calling thread alone: time spent waiting and work done on other threads are not
// in it. The start point has no meaning, so use the difference of two calls.
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
}

// The rate and length limits hold for the arguments and for an input file; the block limit is for
// --block.
constexpr double minRate = 8000.0, maxRate = 768000.0, maxSeconds = 3600.0;
constexpr int maxBlockSize = 65536;

// The defaults stand for options that are not given. An empty inputPath means a generated signal,
// and seconds and rate matter only in that case, as a file brings its own. settings keeps the raw
// name=value texts in command-line order.
struct Options
{
    juce::String inputPath, outputPath { "render.wav" }, presetPath;
    double seconds = 10.0, rate = 44100.0;
    int blockSize = 512;
    bool realtime = false;
    juce::StringArray settings;
};

// Returns the exit status, so main can report any refusal with a single return statement.
int usage (const juce::String& message)
{
    std::cerr << "render: " << message.toRawUTF8() << "\n"
              << "usage: render [--in in.wav | --seconds S] [--rate Hz] [--block N] [--preset file.pvsp]\n"
              << "              [--realtime] [--out out.wav] [name=value ...]\n";
    return 2;
}

juce::String quoted (const juce::String& text) { return "\"" + text + "\""; }

/** A decimal number written out in full ("0.7", "-1e3"): no white space, no words ("inf", "nan"),
    no hexadecimal, nothing after it; finite. */
bool parseNumber (const juce::String& text, double& value)
{
    // strtod on its own would take leading white space, "inf", "nan" and hexadecimal, so the
    // character test has to come first.
    if (text.isEmpty() || ! text.containsOnly ("0123456789.+-eE") || ! text.containsAnyOf ("0123456789"))
        return false;
    const std::string s = text.toStdString();
    char* end = nullptr;
    value = std::strtod (s.c_str(), &end);
    // A number followed by more text leaves end short of the string's end: "1.2.3" stops at the
    // second point. "1e999" overflows to infinity and fails isfinite. value is written even when
    // the result is false.
    return end == s.c_str() + s.size() && std::isfinite (value);
}

bool parseInteger (const juce::String& text, int& value)
{
    // Nine digits reach 999999999 at most, which fits an int, so getIntValue can't overflow.
    if (text.isEmpty() || text.length() > 9 || ! text.containsOnly ("0123456789"))
        return false;
    value = text.getIntValue();
    return true;
}

// Stops at the first problem and leaves its message in error, which has to be empty on entry
// because the loop runs only while it is.
bool parse (int argc, char** argv, Options& o, juce::String& error)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
    {
        // Checked on the raw bytes, before String::fromUTF8 turns them into text that no longer
        // shows what was typed.
        if (! processor::isValidUtf8 (argv[i], std::strlen (argv[i])))
        {
            error = "argument " + juce::String (i) + " is not UTF-8 text";
            return false;
        }
        args.add (juce::String::fromUTF8 (argv[i]));
    }

    for (int i = 0; i < args.size() && error.isEmpty(); ++i)
    {
        const auto& a = args[i];
        // Takes the next argument and moves i onto it, so the loop does not read it again as an
        // option: for "--rate 48000", i ends on 48000 and the loop goes on after it. a still
        // refers to the option, as it was bound before i moved.
        auto value = [&]() -> juce::String {
            if (i + 1 >= args.size())
            {
                error = a + " needs a value";
                return {};
            }
            return args[++i];
        };
        // Both bounds are included. When the value is missing, value() has already set error, and
        // the test on error keeps that message from being replaced by the range message.
        auto number = [&] (double low, double high, double& target) {
            const auto text = value();
            double v = 0.0;
            if (error.isEmpty() && ! (parseNumber (text, v) && v >= low && v <= high))
                error = a + " takes a number from " + juce::String (low) + " to " + juce::String (high) + ", not " + quoted (text);
            else
                target = v;
        };
        // A value is taken as it comes, so "--out --realtime" names a file called --realtime. An
        // option given twice keeps the later value. Settings are only collected here; their names
        // and values are checked once there is a processor to apply them to.
        if (a == "--in")
            o.inputPath = value();
        else if (a == "--out")
            o.outputPath = value();
        else if (a == "--preset")
            o.presetPath = value();
        else if (a == "--seconds")
        {
            number (0.0, maxSeconds, o.seconds);
            // number includes its lower bound, so a length of exactly 0 gets past it and is
            // refused here.
            if (error.isEmpty() && o.seconds <= 0.0)
                error = "--seconds takes a length above 0";
        }
        else if (a == "--rate")
            number (minRate, maxRate, o.rate);
        else if (a == "--block")
        {
            const auto text = value();
            if (error.isEmpty() && ! (parseInteger (text, o.blockSize) && o.blockSize >= 1 && o.blockSize <= maxBlockSize))
                error = "--block takes a whole number from 1 to " + juce::String (maxBlockSize) + ", not " + quoted (text);
        }
        else if (a == "--realtime")
            o.realtime = true;
        else if (a.containsChar ('=') && ! a.startsWith ("-"))
            o.settings.add (a);
        else
            error = "unknown argument " + quoted (a);
    }
    // The default name is not empty, so this catches an empty text given after --out.
    if (error.isEmpty() && o.outputPath.isEmpty())
        error = "--out needs a file name";
    return error.isEmpty();
}

/** Applies one name=value setting; false with a message when the name or value is refused. */
bool applySetting (processor::BrumvaleVistrelAudioProcessor& p, const juce::String& setting, juce::String& error)
{
    // Only the first equals sign splits, so "irPathText=/irs/a=b.wav" keeps the path
    // "/irs/a=b.wav" whole.
    const auto name = setting.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto text = setting.fromFirstOccurrenceOf ("=", false, false).trim();
    if (name == processor::irPathTextName)
    {
        // An empty path skips the checks and is set as it is. Any other path is tried with a
        // reader of its own first, so that a file that can't be read is reported here and the
        // processor's setting stays unchanged.
        if (text.isNotEmpty())
        {
            if (! dsp::isPathWithinLimit (text))
            {
                error = name + ": the path is longer than " + juce::String ((int) dsp::maxPathBytes) + " bytes";
                return false;
            }
            dsp::WavFileReader check;
            if (! check.validate (dsp::WavFileReader::fileForPath (text.toRawUTF8())))
            {
                error = name + ": no impulse-response file the loader can read at " + quoted (text);
                return false;
            }
        }
        p.setTextParameter (0, text);
        return true;
    }
    const int index = p.getState().findParameter (name);
    if (index < 0)
    {
        error = "no parameter named " + quoted (name);
        return false;
    }
    // The same index is used for the spec and, at the end, for the parameter, so the spec table
    // and the processor's parameters have to be in the same order.
    const auto& spec = processor::parameterSpecs()[(std::size_t) index];
    float value = 0.0f;
    switch (spec.kind)
    {
        case processor::ParameterKind::Choice:
        {
            const auto choices = processor::choiceNames (spec);
            // The match is exact and case counts. On failure the message lists the choices, each
            // in quotes so that spaces inside them can be seen.
            const int k = choices.indexOf (text);
            if (k < 0)
            {
                juce::StringArray listed;
                for (const auto& c : choices)
                    listed.add (quoted (c));
                error = name + " has no choice " + quoted (text) + " (choices: " + listed.joinIntoString (", ") + ")";
                return false;
            }
            // Choices are spread evenly from 0 to 1: with four of them, the third has k = 2 and
            // gives 2/3. A single choice gives 0, which avoids a division by zero.
            value = spec.numChoices > 1 ? (float) k / (float) (spec.numChoices - 1) : 0.0f;
            break;
        }
        case processor::ParameterKind::Switch:
            if (text == "on" || text == "1")
                value = 1.0f;
            else if (text == "off" || text == "0")
                value = 0.0f;
            else
            {
                error = name + " is a switch: on, off, 1 or 0, not " + quoted (text);
                return false;
            }
            break;
        case processor::ParameterKind::Float:
        {
            double v = 0.0;
            if (! parseNumber (text, v) || v < 0.0 || v > 1.0)
            {
                error = name + " takes a number from 0 to 1, not " + quoted (text);
                return false;
            }
            value = (float) v;
            break;
        }
    }
    // Each case above has reduced its value to the range from 0 to 1 that setValueNotifyingHost
    // expects.
    p.parameter (index).setValueNotifyingHost (value);
    return true;
}
} // namespace

// The input is loaded before the processor is made, because its channel count and rate decide the
// bus layout and the prepare call. Then come the preset, the single settings, a silent lead-in,
// the measured run and the file.
int main (int argc, char** argv)
{
    Options options;
    juce::String error;
    if (! parse (argc, argv, options, error))
        return usage (error);

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto outFile = cwd.getChildFile (options.outputPath);
    // Tested up front so that a bad output path is reported before any time goes into rendering.
    if (! outFile.getParentDirectory().isDirectory() || outFile.isDirectory())
        return usage ("cannot write " + quoted (options.outputPath) + ": no such folder, or a folder of that name");

    juce::AudioBuffer<float> input;
    double rate = options.rate;
    if (options.inputPath.isNotEmpty())
    {
        // The project's own reader: every chunk bounded by the file's real length, so a data
        // chunk that claims more than the file holds reads the frames that are there.
        const auto inFile = cwd.getChildFile (options.inputPath);
        if (! inFile.existsAsFile())
            return usage ("no input file " + quoted (options.inputPath));
        dsp::WavFileReader reader;
        const auto notReadable = "cannot read " + quoted (options.inputPath)
                                 + ": not a WAV file of 16-, 24- or 32-bit PCM or 32-bit float samples";
        // validate comes before load so that the length in the header can be tested before the
        // samples are read. At 48000 Hz the limit is 3600 * 48000 = 172800000 frames.
        if (! reader.validate (inFile))
            return usage (notReadable);
        if ((double) reader.getHeaderNumFrames() > maxSeconds * reader.getHeaderSampleRate())
            return usage (quoted (options.inputPath) + " is longer than " + juce::String ((int) maxSeconds) + " seconds");
        if (! reader.load (inFile))
            return usage (notReadable);
        // The file's own rate replaces --rate; nothing is resampled, so it has to lie in the same
        // range.
        rate = reader.getSampleRate();
        if (rate < minRate || rate > maxRate)
            return usage (quoted (options.inputPath) + " has a sample rate of " + juce::String (reader.getSampleRate())
                          + " Hz; the processor runs from " + juce::String ((int) minRate) + " to "
                          + juce::String ((int) maxRate) + " Hz");
        const int fileChannels = reader.getNumChannels();
        // getNumSamples counts the samples of all channels together: 1000 samples in two channels
        // are 500 frames.
        const int frames = reader.getNumSamples() / fileChannels;
        if (frames <= 0)
            return usage (quoted (options.inputPath) + " holds no audio");
        // Channels past the second are dropped. The data is interleaved, so the stride stays the
        // file's full channel count: in a stereo file, frame 10 of channel 1 is at 10 * 2 + 1 =
        // 21.
        input.setSize (juce::jmin (2, fileChannels), frames);
        for (int c = 0; c < input.getNumChannels(); ++c)
            for (int i = 0; i < frames; ++i)
                input.setSample (c, i, (float) reader.getData()[(std::size_t) i * (std::size_t) fileChannels + (std::size_t) c]);
    }
    else
    {
        // At least one sample is made even when a very short length rounds to 0, as the figures at
        // the end divide by the length.
        const auto signal = render::makeGuitarSignal (rate, juce::jmax (1, (int) std::round (options.seconds * rate)));
        input.setSize (1, (int) signal.size());
        input.copyFrom (0, 0, signal.data(), (int) signal.size());
    }

    processor::BrumvaleVistrelAudioProcessor p;
    const int ins = input.getNumChannels();
    juce::AudioProcessor::BusesLayout layout;
    // The input bus is mono or stereo to match the signal, while the output is stereo in both
    // cases. Layout and mode are set before prepareToPlay, which is when a processor sizes itself
    // for them.
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (ins));
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    p.setBusesLayout (layout);
    p.setNonRealtime (! options.realtime);
    p.setRateAndBufferSizeDetails (rate, options.blockSize);
    p.prepareToPlay (rate, options.blockSize);

    if (options.presetPath.isNotEmpty())
    {
        // The guarded parser the plug-in uses for preset files: bounded size, valid UTF-8, the
        // plain markup subset, bounded depth; JUCE's parser sees only what passes.
        const auto presetFile = cwd.getChildFile (options.presetPath);
        if (! presetFile.existsAsFile())
            return usage ("no preset file " + quoted (options.presetPath));
        const auto xml = processor::parsePatchFile (presetFile);
        if (xml == nullptr)
            return usage ("cannot load preset " + quoted (options.presetPath) + ": not a preset document");
        const int result = p.loadPreset (*xml);
        if (result == processor::patchNotLoaded)
            return usage ("cannot load preset " + quoted (options.presetPath) + ": not a preset");
        if (result == processor::otherProduct)
            return usage ("cannot load preset " + quoted (options.presetPath) + ": a preset of another product");
    }
    // Settings come after the preset so that they override it. They run in command-line order, so
    // the last one for a name wins.
    for (const auto& setting : options.settings)
        if (! applySetting (p, setting, error))
            return usage (error);

    // The chain settles (fades, warm-ups) on silence before the signal starts.
    const int n = input.getNumSamples();
    juce::AudioBuffer<float> block (2, options.blockSize);
    juce::MidiBuffer midi;
    // Half a second, rounded up to whole blocks: at 44100 Hz and 512 samples, 43.07 becomes 44.
    // The block is cleared on each pass because processBlock leaves its output in the same buffer.
    // This part is not timed.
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
        // The last block may be shorter: 1000 samples in blocks of 512 run as 512 and 488.
        const int count = juce::jmin (options.blockSize, n - offset);
        // The last flag keeps the memory already allocated. The contents are not kept, so clear is
        // needed, and with a mono input it also leaves the second channel silent.
        block.setSize (2, count, false, false, true);
        block.clear();
        for (int c = 0; c < ins; ++c)
            block.copyFrom (c, 0, input, c, offset, count);
        // The clock is read right around processBlock, so the copies in and out are not counted.
        const double start = threadCpuSeconds();
        p.processBlock (block, midi);
        const double used = threadCpuSeconds() - start;
        cpuSeconds += used;
        // The share of the block's own duration that was used: 512 samples at 44100 Hz last 11.6
        // ms, so 2.9 ms gives 0.25. A short last block has a smaller budget.
        worstBlock = std::max (worstBlock, used / ((double) count / rate));
        for (int c = 0; c < 2; ++c)
            output.copyFrom (c, offset, block, c, 0, count);
    }

    // A JUCE file stream opens an existing file at its end, so without the delete the new audio
    // would follow the old contents.
    outFile.deleteFile();
    auto stream = outFile.createOutputStream();
    if (stream == nullptr)
        return usage ("cannot write " + quoted (options.outputPath));
    juce::WavAudioFormat wav;
    // The writer takes the stream over only when it is created. Until then the unique_ptr keeps
    // it, so it is freed if creation fails; without the release after the test, it would be
    // deleted twice.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, 24, {}, 0));
    if (writer == nullptr)
        return usage ("cannot write " + quoted (options.outputPath));
    stream.release(); // the writer owns it now
    if (! writer->writeFromAudioSampleBuffer (output, 0, n))
        return usage ("cannot write " + quoted (options.outputPath));
    // Destroying the writer completes the WAV header and closes the file, so the file is finished
    // before the results are printed.
    writer.reset();

    float peak = 0.0f;
    for (int c = 0; c < 2; ++c)
        peak = std::max (peak, output.getMagnitude (c, 0, n));
    const double audioSeconds = n / rate;
    // A silent result has no logarithm and prints as -999; a peak of 0.5 prints as -6.0.
    std::printf ("rendered %.2f s at %.0f Hz in %d-sample blocks to %s (peak %.1f dBFS)\n", audioSeconds, rate,
                 options.blockSize, outFile.getFullPathName().toRawUTF8(),
                 peak > 0.0f ? 20.0 * std::log10 (peak) : -999.0);
    // For 10 seconds of audio that took 0.5 seconds of CPU time this prints 50 ms per second and
    // 5% of one core.
    std::printf ("CPU: %.1f ms per second of audio (%.2f%% of one core), worst block %.1f%% of its budget\n",
                 1000.0 * cpuSeconds / audioSeconds, 100.0 * cpuSeconds / audioSeconds, 100.0 * worstBlock);
    return 0;
}

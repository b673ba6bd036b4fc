// The factory presets play at the levels their table documents: the riff the renderer generates and a
// plucked-string DI, each through every preset of the generated set, offline at 44.1 kHz in 512-sample
// blocks after half a second of silence (as the renderer runs). The default setting also takes a 220 Hz
// sine at -20 dBFS without coming near full scale.

#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "processor/PatchDocument.h"
#include "processor/PatchXmlReader.h"
#include "tests/support/GoldenProfile.h"
#include "tools/presetgen/PresetTable.h"
#include "tools/render/GuitarSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
using processor::BrumvaleVistrelAudioProcessor;

constexpr double rate = 44100.0;
constexpr int blockSize = 512;
constexpr double seconds = 10.0;
constexpr float diAmplitude = 0.4f;

// The table's documented levels (RMS of the riff, dB re full scale) by folder, and its peak limit.
constexpr double peakLimitDb = -4.0;
constexpr double levelToleranceDb = 1.5;

double documentedLevelDb (const juce::String& path)
{
    if (path.startsWith ("Clean/"))
        return -18.0;
    if (path.startsWith ("Crunch/"))
        return -15.0;
    if (path.startsWith ("Lead/") || path.startsWith ("High Gain/"))
        return -13.0;
    return -13.5; // the default setting
}

struct Level
{
    double rmsDb, peakDb;
    double centroidHz; // spectral centroid of the left channel, mean of three 4096-sample segments
};

/** Both output channels of a render of `input` (mono) through a processor set up by `setUp`. */
template <typename SetUp>
Level render (const std::vector<float>& input, SetUp&& setUp)
{
    BrumvaleVistrelAudioProcessor p;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    p.setBusesLayout (layout);
    p.setNonRealtime (true);
    p.setRateAndBufferSizeDetails (rate, blockSize);
    p.prepareToPlay (rate, blockSize);
    setUp (p);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < (int) std::ceil (0.5 * rate / blockSize); ++i)
    {
        block.clear();
        p.processBlock (block, midi);
    }
    double sum = 0.0, peak = 0.0;
    const int n = (int) input.size();
    std::vector<float> left ((size_t) n);
    for (int offset = 0; offset < n; offset += blockSize)
    {
        const int count = juce::jmin (blockSize, n - offset);
        block.setSize (2, count, false, false, true);
        block.clear();
        block.copyFrom (0, 0, input.data() + offset, count);
        p.processBlock (block, midi);
        for (int i = 0; i < count; ++i)
            left[(size_t) (offset + i)] = block.getSample (0, i);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < count; ++i)
            {
                const double v = block.getSample (c, i);
                sum += v * v;
                peak = std::max (peak, std::fabs (v));
            }
    }
    const auto centroids = test_support::profileOf (left, rate, { 2.0, 5.0, 8.0 }).centroidHz;
    return { 10.0 * std::log10 (sum / (2.0 * n) + 1e-30), 20.0 * std::log10 (peak + 1e-30),
             (centroids[0] + centroids[1] + centroids[2]) / 3.0 };
}

std::vector<float> riff() { return render::makeGuitarSignal (rate, (int) (seconds * rate)); }

/** A played line on the low strings: single notes and strummed three-note chords, each string plucked
    and damped by the hand (2 ms) when the next note starts, at pickup level (near the riff's RMS and
    peak). */
std::vector<float> pluckedDi()
{
    struct Note
    {
        double start, end, hz;
    };
    std::vector<Note> notes;
    const double line[] = { 82.41, 110.0, 146.83, 98.0, 82.41, 123.47, 110.0, 98.0 }; // half a second each
    for (double start = 0.0; start < seconds; start += 5.0)
    {
        for (int i = 0; i < 8; ++i)
            notes.push_back ({ start + 0.5 * i, start + 0.5 * (i + 1), line[i] });
        const double chordE[] = { 82.41, 123.47, 164.81 }, chordA[] = { 110.0, 164.81, 220.0 };
        for (int i = 0; i < 3; ++i) // an E chord, then an A chord, strummed
        {
            notes.push_back ({ start + 4.0 + 0.02 * i, start + 4.5, chordE[i] });
            notes.push_back ({ start + 4.5 + 0.02 * i, start + 5.0, chordA[i] });
        }
    }
    std::vector<float> out ((size_t) (seconds * rate), 0.0f);
    std::uint32_t seed = 7;
    for (const auto& note : notes)
    {
        const auto string = test_support::makePluckedString (rate, seconds, { { note.start, note.hz } }, diAmplitude, seed++);
        const auto mute = (size_t) (note.end * rate);
        for (size_t i = 0; i < out.size(); ++i)
            out[i] += string[i] * (i < mute ? 1.0f : (float) std::exp (-(double) (i - mute) / (0.002 * rate)));
    }
    return out;
}

std::vector<float> sine220AtMinus20()
{
    std::vector<float> x ((size_t) (seconds * rate));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (float) (0.1 * std::sin (2.0 * M_PI * 220.0 * (double) i / rate));
    return x;
}

std::vector<presetgen::PresetEntry> tableEntries()
{
    std::vector<presetgen::PresetEntry> entries;
    juce::String error;
    EXPECT_TRUE (presetgen::parsePresetTable (juce::File (BV_FACTORY_TABLE).loadFileAsString(), entries, error)) << error;
    return entries;
}

auto loading (const juce::File& file)
{
    return [file] (BrumvaleVistrelAudioProcessor& p) {
        const auto xml = processor::parsePatchFile (file);
        ASSERT_NE (xml, nullptr) << file.getFullPathName();
        ASSERT_EQ (p.loadPreset (*xml), processor::presetLoaded);
    };
}

TEST (FactoryPresetLevels, EveryPresetPlaysAtItsDocumentedLevelBelowItsPeakLimit)
{
    const juce::File factorySet { BV_FACTORY_PRESET_DIR };
    const auto entries = tableEntries();
    ASSERT_GE (entries.size(), 13u);
    const auto signalRiff = riff();
    const auto signalDi = pluckedDi();
    for (const auto& entry : entries)
    {
        SCOPED_TRACE (entry.path.toStdString());
        const auto file = factorySet.getChildFile (entry.path + ".pvsp");
        const double target = documentedLevelDb (entry.path);
        const auto onRiff = render (signalRiff, loading (file));
        const auto onDi = render (signalDi, loading (file));
        std::printf ("%-28s riff %6.1f dB RMS, peak %5.1f dBFS, centroid %5.0f Hz   DI %6.1f dB RMS, peak %5.1f dBFS, "
                     "centroid %5.0f Hz   (level %.1f)\n",
                     entry.path.toRawUTF8(), onRiff.rmsDb, onRiff.peakDb, onRiff.centroidHz, onDi.rmsDb, onDi.peakDb,
                     onDi.centroidHz, target);
        EXPECT_NEAR (onRiff.rmsDb, target, levelToleranceDb) << "riff";
        EXPECT_LT (onRiff.peakDb, peakLimitDb) << "riff";
        EXPECT_NEAR (onDi.rmsDb, target, levelToleranceDb) << "plucked-string DI";
        EXPECT_LT (onDi.peakDb, peakLimitDb) << "plucked-string DI";
    }
}

// The renderer's demo and a steady tone at the default setting leave at least 3 dB of headroom.
TEST (FactoryPresetLevels, TheDefaultSettingLeavesHeadroom)
{
    const auto nothing = [] (BrumvaleVistrelAudioProcessor&) {};
    const auto demo = render (riff(), nothing);
    const auto tone = render (sine220AtMinus20(), nothing);
    std::printf ("default setting: demo %.1f dB RMS, peak %.1f dBFS; 220 Hz at -20 dBFS: %.1f dB RMS, peak %.1f dBFS\n",
                 demo.rmsDb, demo.peakDb, tone.rmsDb, tone.peakDb);
    EXPECT_LE (demo.peakDb, -3.0);
    EXPECT_LE (tone.peakDb, -3.0);
}
} // namespace

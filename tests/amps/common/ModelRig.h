#pragma once

#include "amps/common/AmpModelShell.h"
#include "tests/support/GoldenProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace amps_test
{
using Shell = amps::AmpModelShell;

/** A four-knob-tone-stack model (the MZSQ, the MZBL) with the stages that "Master" drives in
    reach of the test. */
template <typename Model>
class ExposedMasterStages final : public Model
{
public:
    using Model::ch1Preamp;
    using Model::ch2PowerAmp;
    using Model::ch2Preamp;
};

/** A model brought up as the processor does it (rate, block size, reset, stored values,
    activate), offline so its heavy operations run inside the blocks that need them. */
template <typename Model>
struct ModelRig
{
    static constexpr int blockSize = 512;

    ModelRig (float rate, int factorIndex, int channel, float gain = 0.5f) : sampleRate (rate)
    {
        model.setNonRealtime (true);
        model.setSampleRate (rate);
        model.setMaxBlockSize (blockSize, true);
        model.reset();
        model.setParameter (Shell::channelIndex, (float) channel);
        model.setParameter (Shell::oversamplingIndex, (float) factorIndex / 3.0f);
        model.setParameter (Shell::gainIndex, gain);
        model.activate(); // applies the factor to the channel and warms it up
    }

    /** Mono, in blocks of blockSize. */
    std::vector<float> render (std::vector<float> x)
    {
        for (size_t i = 0; i < x.size(); i += blockSize)
            model.processBlockMono (x.data() + i, (int) std::min<size_t> (blockSize, x.size() - i));
        return x;
    }

    void renderStereo (std::vector<float>& left, std::vector<float>& right)
    {
        for (size_t i = 0; i < left.size(); i += blockSize)
            model.processBlockStereo (left.data() + i, right.data() + i, (int) std::min<size_t> (blockSize, left.size() - i));
    }

    float sampleRate;
    Model model;
};

inline std::vector<float> sineWave (int length, double frequency, double rate, float amplitude)
{
    std::vector<float> x ((size_t) length);
    for (int i = 0; i < length; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (2.0 * M_PI * frequency * i / rate);
    return x;
}
inline double rmsOf (const std::vector<float>& x, size_t begin, size_t end)
{
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / (double) (end - begin));
}

inline bool allFinite (const std::vector<float>& x)
{
    return std::all_of (x.begin(), x.end(), [] (float v) { return std::isfinite (v); });
}

/** Power per bin of an n-point DFT of x[begin ..] (bins 0 .. n/2), twiddles from one table. */
inline std::vector<double> powerSpectrum (const std::vector<float>& x, size_t begin, int n, bool hann)
{
    std::vector<double> c ((size_t) n), s ((size_t) n), w ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        c[(size_t) i] = std::cos (2.0 * M_PI * i / n);
        s[(size_t) i] = std::sin (2.0 * M_PI * i / n);
        w[(size_t) i] = hann ? 0.5 - 0.5 * std::cos (2.0 * M_PI * i / n) : 1.0;
    }
    std::vector<double> power ((size_t) n / 2 + 1);
    for (int k = 0; k <= n / 2; ++k)
    {
        double re = 0.0, im = 0.0;
        size_t phase = 0;
        for (int i = 0; i < n; ++i)
        {
            const double v = w[(size_t) i] * x[begin + (size_t) i];
            re += v * c[phase];
            im -= v * s[phase];
            phase += (size_t) k;
            if (phase >= (size_t) n)
                phase -= (size_t) n;
        }
        power[(size_t) k] = re * re + im * im;
    }
    return power;
}

/** Energy off the harmonics of a tone of `toneBin` (and off DC) in a rectangular-window spectrum
    of an exact number of periods: everything the nonlinearity folded back below Nyquist. */
inline double offHarmonicEnergy (const std::vector<double>& power, int toneBin)
{
    double sum = 0.0;
    for (size_t k = 4; k < power.size(); ++k)
    {
        const int m = (int) k % toneBin;
        if (m > 1 && m < toneBin - 1)
            sum += power[k];
    }
    return sum;
}

struct RateCase
{
    float rate;
    int factorIndex;
};

inline std::string rateCaseName (const ::testing::TestParamInfo<RateCase>& info)
{
    return std::to_string ((int) info.param.rate) + "Hz_x" + std::to_string (1 << info.param.factorIndex);
}

inline std::vector<RateCase> everyRateAndFactor()
{
    std::vector<RateCase> cases;
    for (float rate : { 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f, 352800.0f, 384000.0f })
        for (int f = 0; f < 4; ++f)
            cases.push_back ({ rate, f });
    return cases;
}

/** Silence in: quiet after the warm-up. A -20 dBFS 220 Hz sine: finite, at a sensible level. */
template <typename Model>
void expectQuietAndSensible (const RateCase& c, const char* modelName)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        ModelRig<Model> rig (c.rate, c.factorIndex, channel);
        // The 0.35 s warm-up leaves the slowest members (the feedback loop's 3.38 Hz high-pass,
        // the master stage) a settling tail far below hearing; it must die away, not linger.
        const auto silence = rig.render (std::vector<float> ((size_t) (c.rate * 0.85f), 0.0f));
        const size_t tenth = (size_t) (c.rate * 0.1f), settled = (size_t) (c.rate * 0.75f);
        float early = 0.0f, late = 0.0f;
        for (size_t i = 0; i < tenth; ++i)
            early = std::max (early, std::abs (silence[i]));
        for (size_t i = settled; i < silence.size(); ++i)
            late = std::max (late, std::abs (silence[i]));
        EXPECT_LT (early, 1e-3f) << "channel " << channel + 1 << ", first 100 ms after the warm-up";
        EXPECT_LT (late, 1e-5f) << "channel " << channel + 1 << ", 750 ms after the warm-up";

        const auto out = rig.render (sineWave ((int) (c.rate * 0.3f), 220.0, c.rate, 0.1f));
        ASSERT_TRUE (allFinite (out)) << "channel " << channel + 1;
        const double level = rmsOf (out, out.size() / 2, out.size());
        EXPECT_GT (level, 1e-3) << "channel " << channel + 1;
        EXPECT_LT (level, 2.0) << "channel " << channel + 1;
        if (c.rate == 48000.0f)
            std::printf ("%s channel %d at x%d, 48 kHz, -20 dBFS 220 Hz: output RMS %.5f (%.1f dBFS)\n", modelName,
                         channel + 1, 1 << c.factorIndex, level, 20.0 * std::log10 (level));
    }
}

/** A 5 kHz sine at full gain: the energy the nonlinear chain folds back (off the harmonics) is
    at least 20 dB lower at 8x than at 1x. */
template <typename Model>
void expectOversamplingCutsAliasing (int channel, const char* modelName)
{
    constexpr float rate = 48000.0f;
    constexpr int n = 4800; // 500 periods of 5 kHz; harmonics and their aliases fall on bins
    double energy[2] {};
    for (int pass = 0; pass < 2; ++pass)
    {
        ModelRig<Model> rig (rate, pass == 0 ? 0 : 3, channel, 1.0f);
        const auto sine = sineWave (n * 4, 5000.0, rate, 0.3f);
        const auto out = rig.render (sine);
        ASSERT_TRUE (allFinite (out));
        energy[pass] = offHarmonicEnergy (powerSpectrum (out, (size_t) n * 3, n, false), 500);
    }
    const double reductionDb = 10.0 * std::log10 (energy[0] / energy[1]);
    std::printf ("%s channel %d, 5 kHz at full gain: alias energy %.1f dB lower at 8x than at 1x\n", modelName, channel + 1, reductionDb);
    EXPECT_GE (reductionDb, 20.0);
}

/** A knob moved from one setting to another changes the sound of the channel. */
struct KnobCase
{
    const char* name;
    int index;
    float from, to;
};

inline std::vector<KnobCase> everyKnob()
{
    return { { "Gain", Shell::gainIndex, 0.1f, 0.9f }, { "Low", Shell::lowIndex, 0.0f, 1.0f }, { "Mid", Shell::midIndex, 0.0f, 1.0f }, { "High", Shell::highIndex, 0.0f, 1.0f }, { "Master", Shell::masterIndex, 0.2f, 1.0f }, { "Bias", Shell::biasIndex, 0.0f, 1.0f }, { "Sag", Shell::sagIndex, 0.0f, 1.0f } };
}

template <typename Model>
void expectKnobChangesOutput (const KnobCase& k)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        std::vector<float> outputs[2];
        for (int pass = 0; pass < 2; ++pass)
        {
            ModelRig<Model> rig (48000.0f, 0, channel);
            rig.model.setParameter (k.index, pass == 0 ? k.from : k.to);
            rig.model.activate();
            outputs[pass] = rig.render (sineWave (9600, 220.0, 48000.0, 0.3f));
        }
        double difference = 0.0;
        for (size_t i = 4800; i < outputs[0].size(); ++i)
            difference += std::pow ((double) outputs[0][i] - outputs[1][i], 2.0);
        const double level = rmsOf (outputs[0], 4800, outputs[0].size()) + rmsOf (outputs[1], 4800, outputs[1].size());
        EXPECT_GT (std::sqrt (difference / 4800.0), 0.01 * level) << "channel " << channel + 1;
    }
}

/** Two plucked notes (A2, then G3 over it) at guitar level through the channel at the default
    knobs, 48 kHz, without oversampling, against the kept reference profile. */
template <typename Model>
void expectGoldenProfile (int channel, const std::string& name, const char* goldenPath)
{
    constexpr double rate = 48000.0;
    ModelRig<Model> rig ((float) rate, 0, channel);
    const auto out = rig.render (test_support::makePluckedString (rate, 1.2, { { 0.0, 110.0 }, { 0.6, 196.0 } }, 0.3f, 7u));
    ASSERT_TRUE (allFinite (out));
    test_support::GoldenProfileFile (goldenPath).check (name, test_support::profileOf (out, rate, { 0.05, 0.65, 1.0 }), 0.05, 0.005);
}
/** "Master" drives the tone stack's fourth knob in both channels and channel 2's master volume:
    a change recomputes only the current channel's stages, the other channel stores the value and
    computes it when it is switched to. */
template <typename Model>
void expectMasterRecomputesOnlyTheCurrentChannel()
{
    ModelRig<ExposedMasterStages<Model>> rig (48000.0f, 0, 0);
    auto& m = rig.model;
    const auto ch1Tone = m.ch1Preamp.toneStack.getTargetB();
    const auto ch2Tone = m.ch2Preamp.toneStack.getTargetB();
    const auto ch2Master = m.ch2PowerAmp.masterStage.getTargetB();

    m.setParameter (Shell::masterIndex, 0.2f);
    m.parameterChanged (Shell::masterIndex);
    rig.render (std::vector<float> (512, 0.0f));
    EXPECT_NE (m.ch1Preamp.toneStack.getTargetB(), ch1Tone);
    EXPECT_EQ (m.ch2Preamp.toneStack.getTargetB(), ch2Tone);
    EXPECT_EQ (m.ch2PowerAmp.masterStage.getTargetB(), ch2Master);
    EXPECT_EQ (m.ch2Preamp.toneStack.master, 0.2f); // stored, not yet computed
    EXPECT_EQ (m.ch2PowerAmp.masterStage.value, 0.2f);

    m.setParameter (Shell::channelIndex, 1.0f);
    m.parameterChanged (Shell::channelIndex);
    rig.render (std::vector<float> (4096, 0.0f));
    EXPECT_EQ (m.getCurrentChannel(), 1);
    EXPECT_NE (m.ch2Preamp.toneStack.getTargetB(), ch2Tone);
    EXPECT_NE (m.ch2PowerAmp.masterStage.getTargetB(), ch2Master);
}
} // namespace amps_test

#pragma once

#include "amps/mzk60/MZK60.h"
#include "tests/amps/common/ModelRig.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/Signals.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace mzk60_test
{
/** The model with its stages open to the tests. */
class InspectableMZK60 : public amps::MZK60
{
public:
    using MZK60::ch1PowerAmp;
    using MZK60::ch1Preamp;
    using MZK60::ch2PowerAmp;
    using MZK60::ch2Preamp;
};

/** A prepared model (the common rig: offline, so stage work runs inside the block that needs
    it), processed in stereo blocks of 512 with the same signal on both sides. */
struct Rig : amps_test::ModelRig<InspectableMZK60>
{
    Rig (float rate, int channel, int factorIndex, float gain = 0.5f) : ModelRig (rate, factorIndex, channel, gain) {}

    void set (int index, float value)
    {
        model.setParameter (index, value);
        model.parameterChanged (index);
    }

    /** Runs x through the model in place (stereo, both sides equal). */
    void process (std::vector<float>& x)
    {
        std::vector<float> right (blockSize);
        for (size_t start = 0; start < x.size(); start += blockSize)
        {
            const int n = (int) std::min<size_t> (blockSize, x.size() - start);
            std::copy (x.begin() + (long) start, x.begin() + (long) start + n, right.begin());
            {
                test_support::ScopedAllocationCounter counter;
                model.processBlockStereo (x.data() + start, right.data(), n);
                allocations += counter.count();
            }
            leftEqualsRight = leftEqualsRight && std::equal (right.begin(), right.begin() + n, x.begin() + (long) start);
        }
    }

    /** Largest |output| over numSamples of silence. */
    float renderSilence (int numSamples)
    {
        std::vector<float> x ((size_t) numSamples, 0.0f);
        process (x);
        float peak = 0.0f;
        for (float v : x)
            peak = std::isfinite (v) ? std::max (peak, std::abs (v)) : INFINITY;
        return peak;
    }

    /** RMS of the second half of `seconds` of a sine (infinite if anything is not finite). */
    double sineRms (double frequency, float amplitude, double seconds)
    {
        const int n = (int) (seconds * sampleRate);
        auto x = test_support::makeSine (n, frequency, sampleRate, amplitude);
        process (x);
        double sum = 0.0;
        for (int i = n / 2; i < n; ++i)
            sum += std::isfinite (x[(size_t) i]) ? (double) x[(size_t) i] * x[(size_t) i] : INFINITY;
        return std::sqrt (sum / (double) (n - n / 2));
    }

    bool leftEqualsRight = true;
    long allocations = 0; // heap allocations inside the model's block processing
};

/** Power spectrum |X[k]|^2 for k = 0 .. N/2 of a Hann-windowed segment (direct DFT). */
inline std::vector<double> powerSpectrum (const std::vector<float>& x, size_t begin, size_t length)
{
    std::vector<std::complex<double>> twiddle (length);
    for (size_t n = 0; n < length; ++n)
        twiddle[n] = std::polar (1.0, -2.0 * M_PI * (double) n / (double) length);
    std::vector<double> windowed (length);
    for (size_t n = 0; n < length; ++n)
        windowed[n] = (double) x[begin + n] * (0.5 - 0.5 * std::cos (2.0 * M_PI * (double) n / (double) length));
    std::vector<double> power (length / 2 + 1);
    for (size_t k = 0; k < power.size(); ++k)
    {
        std::complex<double> sum = 0.0;
        for (size_t n = 0; n < length; ++n)
            sum += windowed[n] * twiddle[(k * n) % length];
        power[k] = std::norm (sum);
    }
    return power;
}

/** A -20 dBFS 5 kHz sine at full gain through the channel at 48 kHz: the energy off the
    harmonics of 5 kHz (all of it folded back from above the Nyquist frequency) over the total. */
inline double aliasRatio (int channel, int factorIndex)
{
    constexpr float rate = 48000.0f;
    constexpr size_t length = 4800; // 10 Hz bins: 5 kHz and its harmonics fall on bins
    Rig rig (rate, channel, factorIndex, 1.0f);
    auto x = test_support::makeSine ((int) (0.2f * rate) + (int) length, 5000.0, rate, 0.1f);
    rig.process (x);
    const auto power = powerSpectrum (x, x.size() - length, length);
    double total = 0.0, harmonics = 0.0;
    for (size_t k = 0; k < power.size(); ++k)
    {
        total += power[k];
        const size_t nearest = (k + 250) / 500 * 500; // bins of 0, 5, 10, 15, 20 kHz
        if ((k > nearest ? k - nearest : nearest - k) <= 3)
            harmonics += power[k];
    }
    return (total - harmonics) / total;
}
} // namespace mzk60_test

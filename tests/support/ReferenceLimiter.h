#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace test_support
{
/** A slow look-ahead limiter written straight from its definition: whole-signal arrays instead of
    rings, the window maximum by brute force over the last N peaks, the moving average summed
    newest first. Silence before the first sample. Stereo is linked through the detector. */
class ReferenceLimiter
{
public:
    ReferenceLimiter (int lookAheadSamples, double sampleRate) : n (lookAheadSamples)
    {
        const double c = std::pow (0.00990099009900991, 1.0 / (n + 1));
        rise = 1.0 - c;
        for (int power = n + 1; power >= 2; --power)
            prediction += std::pow (c, power);
        prediction /= n;
        release = std::exp (-1.0 / (double) ((float) sampleRate * 0.1f));
        outputGain = (double) (float) std::pow (10.0, -0.1 / 20.0);
    }

    /** Processes whole signals (right may be empty for mono). */
    void process (const std::vector<float>& left, const std::vector<float>& right, std::vector<float>& outLeft,
                  std::vector<float>& outRight) const
    {
        const size_t len = left.size();
        const bool stereo = ! right.empty();
        auto offsetSample = [] (const std::vector<float>& x, long i) {
            return (double) ((i >= 0 ? x[(size_t) i] : 0.0f) + 1.0e-20f);
        };
        std::vector<double> peaks (len), smoothed (len);
        outLeft.assign (len, 0.0f);
        outRight.assign (stereo ? len : 0, 0.0f);
        double level = 0.0;
        for (long i = 0; i < (long) len; ++i)
        {
            double e = std::fabs (offsetSample (left, i));
            if (stereo)
                e = std::max (e, std::fabs (offsetSample (right, i)));
            peaks[(size_t) i] = std::max (e, (e - prediction * level) / (1.0 - prediction));

            double m = 0.0;
            for (long j = std::max (0L, i - n + 1); j <= i; ++j)
                m = std::max (m, peaks[(size_t) j]);

            const double k = m > level ? rise : release;
            const double previous = i > 0 ? smoothed[(size_t) i - 1] : 0.0;
            smoothed[(size_t) i] = previous * k + (1.0 - k) * m;

            double sum = 0.0;
            for (long j = i; j > i - n; --j)
                sum += j >= 0 ? smoothed[(size_t) j] : 0.0;
            level = sum / n;

            const double g = std::min (1.0, 1.0 / level);
            outLeft[(size_t) i] = (float) (g * offsetSample (left, i - n + 1) * outputGain);
            if (stereo)
                outRight[(size_t) i] = (float) (g * offsetSample (right, i - n + 1) * outputGain);
        }
    }

    double outputGain = 1.0;

private:
    int n;
    double rise = 0.0, release = 0.0, prediction = 0.0;
};
} // namespace test_support

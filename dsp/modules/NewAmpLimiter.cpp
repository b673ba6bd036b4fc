#include "dsp/modules/NewAmpLimiter.h"

#include "dsp/interfaces/FiniteInput.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dsp
{
namespace
{
    constexpr float denormalOffset = 1.0e-20f;

    // -0.1 dB: exp(-0.1 * ln(10) / 20).
    constexpr double outputGainExponent = -0.01151292584836483;

    // The rise smoother's coefficient is chosen so that c^(N+1) = 1/101: after the N+1 samples of
    // the look-ahead window the smoothed level has closed all but about 1 % of a step.
    constexpr double riseResidual = 0.00990099009900991;

    constexpr float releaseSeconds = 0.1f;
} // namespace

NewAmpLimiter::NewAmpLimiter()
{
    name = "New Amp Limiter";
    allocateParameters (1);
    NewAmpLimiter::setParameter (0, 0.0f);
    NewAmpLimiter::clearState();
    NewAmpLimiter::initialise();
}

int NewAmpLimiter::lookAheadForRate (float rate) noexcept
{
    if (rate < 23025.0f)
        return 11;
    if (rate < 34050.0f)
        return 12;
    if (rate < 46000.0f)
        return 22;
    if (rate < 68000.0f)
        return 24;
    if (rate < 92000.0f)
        return 44;
    if (rate < 136200.0f)
        return 48;
    if (rate < 184200.0f)
        return 88;
    return 96;
}

void NewAmpLimiter::setSampleRate (float rate)
{
    sampleRate = rate;
    const int n = lookAheadForRate (rate);
    lookAhead = n;
    outputGain = (double) (float) std::exp (outputGainExponent);

    const double c = std::exp (std::log (riseResidual) / (double) (n + 1));
    riseCoefficient = 1.0 - c;

    // Weight of the current level in the peak prediction: (c^(N+1) + c^N + ... + c^2) / N, the
    // terms added from the highest power down.
    double sum = 0.0;
    for (int k = 0; k < n; ++k)
        sum += std::pow (c, (double) (n - k + 1));
    predictionWeight = sum / (double) n;

    releaseCoefficient = std::exp (-1.0 / (double) (rate * releaseSeconds));
}

void NewAmpLimiter::clearState()
{
    inputLeft.fill (0.0f);
    inputRight.fill (0.0f);
    ringPos = 0;
    clearDetector();
}

void NewAmpLimiter::clearDetector() noexcept
{
    smoothedPeaks.fill (0.0);
    peaks.fill (0.0);
    peakAge = 255;
    level = 0.0;
}

void NewAmpLimiter::update() { fade.requestTransition (isOn); }

void NewAmpLimiter::setParameter (int index, float value)
{
    storeParameter (index, value);
    if (index == 0)
        isOn = value > 0.0f;
}

void NewAmpLimiter::parameterChanged (int index)
{
    if (index == 0)
        fade.requestTransition (isOn);
}

float NewAmpLimiter::getDefaultParameter (int) const { return 0.0f; }

const char* NewAmpLimiter::getParameterName (int index) const { return index == 0 ? "onBypass" : ""; }

void NewAmpLimiter::allocateScratch (int numSamples, bool reallocate)
{
    fade.allocateScratch (numSamples, reallocate);
    wetScratchLeft.allocate (numSamples, reallocate);
    wetScratchRight.allocate (numSamples, reallocate);
}

void NewAmpLimiter::activate()
{
    fade.activate (isOn, sampleRate);
    update();
}

double NewAmpLimiter::gainFor (double e, int p) noexcept
{
    // A NaN or infinite sample would stay in the smoother's recursion for good (and an infinite
    // level mutes everything after it); the detector ignores it, so the limiter recovers as soon
    // as the sample has left the delay line.
    if (! (e <= std::numeric_limits<double>::max()))
        e = 0.0;

    const int n = lookAhead;
    const double predicted = (e - predictionWeight * level) / (1.0 - predictionWeight);
    peaks[(size_t) p] = std::max (e, predicted);

    // Maximum over the last N peaks. The held maximum is kept until it leaves the window; only
    // then is the window scanned (among equal values the oldest is kept, so it is held longest).
    double m;
    if (peakAge > n - 1)
    {
        m = peaks[(size_t) p];
        peakAge = 0;
        for (int j = 1; j < n; ++j)
        {
            const double v = peaks[(size_t) ((p - j) & ringMask)];
            if (v >= m)
            {
                m = v;
                peakAge = j;
            }
        }
    }
    else
    {
        m = peaks[(size_t) ((p - peakAge) & ringMask)];
        if (peaks[(size_t) p] >= m)
        {
            m = peaks[(size_t) p];
            peakAge = 0;
        }
    }
    ++peakAge;

    const double k = m > level ? riseCoefficient : releaseCoefficient;
    smoothedPeaks[(size_t) p] = smoothedPeaks[(size_t) ((p - 1) & ringMask)] * k + (1.0 - k) * m;

    // The moving average is summed afresh every sample, newest first: a running sum would
    // accumulate rounding and drift from the exact mean.
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += smoothedPeaks[(size_t) ((p - i) & ringMask)];
    level = sum / (double) n;

    return level > 1.0 ? 1.0 / level : 1.0;
}

template <bool isStereo, NewAmpLimiter::Pass pass>
void NewAmpLimiter::run (float* left, float* right, float* wetLeft, float* wetRight, int numSamples) noexcept
{
    const int delayOffset = lookAhead - 1;
    const double gainOut = outputGain;
    int pos = ringPos;
    for (int i = 0; i < numSamples; ++i)
    {
        const int p = pos & ringMask;
        const int d = (p - delayOffset) & ringMask;
        inputLeft[(size_t) p] = left[i];
        if constexpr (isStereo)
            inputRight[(size_t) p] = right[i];

        if constexpr (pass == Pass::DelayOnly)
        {
            left[i] = inputLeft[(size_t) d];
            if constexpr (isStereo)
                right[i] = inputRight[(size_t) d];
        }
        else
        {
            const double a = (double) (inputLeft[(size_t) p] + denormalOffset);
            double e = std::fabs (a);
            if constexpr (isStereo)
                e = std::max (e, std::fabs ((double) (inputRight[(size_t) p] + denormalOffset)));
            const double g = gainFor (e, p);

            const float limitedLeft = (float) (g * (double) (inputLeft[(size_t) d] + denormalOffset) * gainOut);
            float limitedRight = 0.0f;
            if constexpr (isStereo)
                limitedRight = (float) (g * (double) (inputRight[(size_t) d] + denormalOffset) * gainOut);

            if constexpr (pass == Pass::Limit)
            {
                left[i] = limitedLeft;
                if constexpr (isStereo)
                    right[i] = limitedRight;
            }
            else
            {
                wetLeft[i] = limitedLeft;
                left[i] = inputLeft[(size_t) d];
                if constexpr (isStereo)
                {
                    wetRight[i] = limitedRight;
                    right[i] = inputRight[(size_t) d];
                }
            }
        }
        pos = p + 1;
    }
    ringPos = pos & ringMask;
}

void NewAmpLimiter::runMono (float* samples, int numSamples) noexcept
{
    run<false, Pass::Limit> (samples, nullptr, nullptr, nullptr, numSamples);
}

void NewAmpLimiter::runStereo (float* left, float* right, int numSamples) noexcept
{
    run<true, Pass::Limit> (left, right, nullptr, nullptr, numSamples);
}

void NewAmpLimiter::beginBlock() noexcept
{
    const bool wasBypassed = fade.getState() == BypassFadeState::Bypassed;
    fade.beginBlock();
    // The detector did not run while bypassed: start it from silence rather than from the level
    // it had when the limiter was switched off.
    if (wasBypassed && fade.getState() != BypassFadeState::Bypassed)
        clearDetector();
}

int NewAmpLimiter::wetChunkSize() const noexcept
{
    const int prepared = std::min (wetScratchLeft.capacity(), wetScratchRight.capacity());
    return prepared > 0 ? prepared : fallbackSize;
}

float* NewAmpLimiter::wetBuffer (int channel) noexcept
{
    if (std::min (wetScratchLeft.capacity(), wetScratchRight.capacity()) > 0)
        return channel == 0 ? wetScratchLeft.data() : wetScratchRight.data();
    return wetFallback[channel];
}

// While fading, each chunk is split into the delayed dry signal (left in place, so the crossfade
// takes it as its dry copy) and the limited signal (in the wet buffer, which the crossfade's
// processing step copies in). Both are aligned, so the mix has no comb filter.
void NewAmpLimiter::processBlockMono (float* samples, int numSamples)
{
    zeroNonFinite (samples, numSamples);
    lastBlockStereo = false;
    beginBlock();
    switch (fade.getState())
    {
        case BypassFadeState::Active: run<false, Pass::Limit> (samples, nullptr, nullptr, nullptr, numSamples); return;
        case BypassFadeState::FadingIn:
        case BypassFadeState::FadingOut: break;
        default: run<false, Pass::DelayOnly> (samples, nullptr, nullptr, nullptr, numSamples); return;
    }

    const int chunk = wetChunkSize();
    float* wet = wetBuffer (0);
    for (int offset = 0; offset < numSamples; offset += chunk)
    {
        float* block = samples + offset;
        const int count = std::min (chunk, numSamples - offset);
        run<false, Pass::Split> (block, nullptr, wet, nullptr, count);
        fade.processMono (block, count, [block, wet] (float* s, int n) { std::copy_n (wet + (s - block), n, s); });
    }
}

void NewAmpLimiter::processBlockStereo (float* left, float* right, int numSamples)
{
    zeroNonFinite (left, right, numSamples);
    // After mono blocks the right channel was a copy of the left (the processor duplicates a
    // mono result), so its delay line continues from the left one instead of from stale samples.
    if (! lastBlockStereo)
        inputRight = inputLeft;
    lastBlockStereo = true;
    beginBlock();
    switch (fade.getState())
    {
        case BypassFadeState::Active: run<true, Pass::Limit> (left, right, nullptr, nullptr, numSamples); return;
        case BypassFadeState::FadingIn:
        case BypassFadeState::FadingOut: break;
        default: run<true, Pass::DelayOnly> (left, right, nullptr, nullptr, numSamples); return;
    }

    const int chunk = wetChunkSize();
    float* wetL = wetBuffer (0);
    float* wetR = wetBuffer (1);
    for (int offset = 0; offset < numSamples; offset += chunk)
    {
        float* blockL = left + offset;
        float* blockR = right + offset;
        const int count = std::min (chunk, numSamples - offset);
        run<true, Pass::Split> (blockL, blockR, wetL, wetR, count);
        fade.processStereo (blockL, blockR, count, [blockL, blockR, wetL, wetR] (float* l, float* r, int n) {
            std::copy_n (wetL + (l - blockL), n, l);
            std::copy_n (wetR + (r - blockR), n, r);
        });
    }
}
} // namespace dsp

/*
 * Builds one impulse response per output channel from the settings of two microphones and
 * convolves the audio with it. Setters store values into atomics, and the changes that affect the
 * response raise a rebuild request. The rebuild holds buildMutex from start to end: it copies the
 * chosen sets, blends each to a single response, mixes the two, converts the mix to the host rate
 * and hands the result to the convolver. Each audio block is cleared of non-finite samples, passes
 * beginBlock and is then convolved inside the on/off crossfade. The build uses the stored sample
 * rate, so setSampleRate has to come before activate.
 */
#include "dsp/modules/NewAmpCabinet.h"

#include "dsp/interfaces/FiniteInput.h"
#include "dsp/interfaces/RateBand.h"
#include "dsp/resampling/AntiAliasLowpass6.h"

#include <algorithm>
#include <cmath>

namespace dsp
{
namespace
{
    // clang-format off
    constexpr const char* names[] = {
        "OnBypass",   "StereoOn",     "CabOnA",       "CabTypeA",     "MicTypeA",    "MicPhaseOnA",
        "MicAngledOnA", "MicAxisA",   "MicDistanceA", "MicPanningA",  "MicVolumeA",  "CabOnB",
        "CabTypeB",   "MicTypeB",     "MicPhaseOnB",  "MicAngledOnB", "MicAxisB",    "MicDistanceB",
        "MicPanningB", "MicVolumeB",  "MicMixAB",     "MicVolumeAB",
    };
    // clang-format on
    // clang-format off
    constexpr float defaults[] = {
        1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f,
        1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f,
    };
    // clang-format on
    static_assert (sizeof (names) / sizeof (names[0]) == NewAmpCabinet::numCabinetParameters);
    // Both tables are indexed by ParameterIndex. These checks catch a wrong length but not a wrong
    // order, so a new entry must take the same position in the enum, the names and the defaults.
    static_assert (sizeof (defaults) / sizeof (defaults[0]) == NewAmpCabinet::numCabinetParameters);

    constexpr int arrayLength = CabinetIrProvider::numSamplesPerArray;
    constexpr int setLength = CabinetIrProvider::numArraysPerSet * arrayLength;
    // The first six arrays of a set are the straight microphone and the next six the angled one,
    // so with 8192 samples per array the angled half starts at 49152.
    constexpr int angledOffset = 6 * arrayLength;
    constexpr float dataRate = CabinetIrProvider::sampleRate;

    // Largest magnitude handed to the int conversion: far beyond any choice index, far inside int.
    constexpr float roundingLimit = 1.0e9f;

    std::unique_ptr<float[]> zeroedArray (int length) { return std::make_unique<float[]> ((size_t) length); }

    // Each call returns a new filter, so the left and right conversions never share filter
    // history.
    AntiAliasLowpass6 designedLowpass (float rate)
    {
        AntiAliasLowpass6 filter;
        filter.setSampleRate (rate);
        filter.setMode (1.0f); // 20 kHz
        filter.design();
        return filter;
    }
} // namespace

// The buffers start at zero and no response is built here; that happens when the rebuild job first
// runs, for example through activate. The member calls are qualified because virtual dispatch does
// not reach a further derived class during construction.
NewAmpCabinet::NewAmpCabinet (const CabinetIrProvider& provider)
    : irProvider (provider),
      micSetA (zeroedArray (setLength)),
      micSetB (zeroedArray (setLength)),
      micIrA (zeroedArray (irLength)),
      micIrB (zeroedArray (irLength)),
      mixLeft (zeroedArray (irLength)),
      mixRight (zeroedArray (irLength)),
      irA (zeroedArray (irLength)),
      irB (zeroedArray (irLength))
{
    name = "New Amp Cabinet";
    allocateParameters (names, defaults);
    for (int i = 0; i < numCabinetParameters; ++i)
        NewAmpCabinet::setParameter (i, defaults[i]);
    NewAmpCabinet::clearState();
    NewAmpCabinet::initialise();
    convolver.reset();
}

int NewAmpCabinet::roundHalfUp (float x) noexcept
{
    // NaN passes through std::clamp unchanged, and converting it to int is undefined, so it has to
    // be caught first.
    if (std::isnan (x))
        return 0;
    x = std::clamp (x, -roundingLimit, roundingLimit);
    const float n = std::floor (x);
    // Halves go up for negative values too: 2.5 gives 3, while -2.5 has floor -3 and remainder 0.5
    // and gives -2.
    return (int) n + (x - n >= 0.5f ? 1 : 0);
}

void NewAmpCabinet::setSampleRate (float rate)
{
    // A running build reads sampleRate during its conversion, so the rate changes only between
    // builds. No rebuild is requested here.
    std::lock_guard<std::mutex> lock (buildMutex);
    sampleRate = rate;
    convolver.setSampleRate (rate);
    // A rebuilt response crosses over from the one it replaces, and a fade-in from bypass waits
    // until the convolution has settled: no switch of the cabinet clicks.
    convolver.setSwitchFade (rateBandLength (rate));
    // Set after the convolver has its new rate, because the warm-up follows the response length it
    // then reports.
    fade.setWarmUp (convolver.getIrLength());
}

void NewAmpCabinet::reset()
{
    clearState();
    // Takes buildMutex itself, which is not recursive, so it must not be called with that lock
    // held.
    initialise();
    convolver.reset();
}

void NewAmpCabinet::clearState() { convolver.clearState(); }

void NewAmpCabinet::initialise()
{
    std::lock_guard<std::mutex> lock (buildMutex);
    for (auto* array : { irA.get(), irB.get(), micIrA.get(), micIrB.get() })
        std::fill_n (array, irLength, 0.0f);
    // loadedA and loadedB keep their old indices; these flags make the next build copy both sets
    // even if the choice is unchanged.
    micA.forceReload = true;
    micB.forceReload = true;
}

void NewAmpCabinet::update()
{
    fade.requestTransition (isOn);
    Worker::request (rebuildJob);
}

void NewAmpCabinet::setParameter (int index, float value)
{
    if (! storeParameter (index, value))
        return;

    // Only the per-microphone cases use this choice; for the shared parameters the reference is
    // unused.
    Microphone& mic = index < cabOnBIndex ? micA : micB;
    switch (index)
    {
        // Despite the parameter's name, a value above 0 switches the module on.
        case onBypassIndex: isOn = value > 0.0f; break;
        case stereoIndex: setStereo (value > 0.0f); break;
        case cabOnAIndex:
        case cabOnBIndex:
            mic.cabOn = value > 0.0f;
            if (! micA.cabOn && ! micB.cabOn)
                resumeFromSkip.raise();
            break;
        case cabTypeAIndex:
        // The value 0..1 spreads over five cabinets: 0.25 selects 1, and 0.6 gives 2.4 and selects
        // 2.
        case cabTypeBIndex: mic.cabType = roundHalfUp (value * 4.0f); break;
        case micTypeAIndex:
        // Seven microphones, so the factor is 6: 0.5 selects 3.
        case micTypeBIndex: mic.micType = roundHalfUp (value * 6.0f); break;
        case micPhaseOnAIndex:
        case micPhaseOnBIndex: mic.phaseOn = value > 0.0f; break;
        case micAngledOnAIndex:
        case micAngledOnBIndex: mic.angledOn = value > 0.0f; break;
        case micAxisAIndex:
        case micAxisBIndex: mic.axis = value; break;
        case micDistanceAIndex:
        case micDistanceBIndex: mic.distance = value; break;
        case micPanningAIndex:
        case micPanningBIndex: mic.panning = value; break;
        case micVolumeAIndex:
        case micVolumeBIndex: mic.volume = value; break;
        case micMixABIndex: micMixAB = value; break;
        case micVolumeABIndex: micVolumeAB = value; break;
        default: break;
    }
}

void NewAmpCabinet::parameterChanged (int index)
{
    // On/off only moves the crossfade and leaves the response as it is. isOn is read here, so
    // setParameter must have stored the new value before this call.
    if (index == onBypassIndex)
        fade.requestTransition (isOn);
    else if (index > onBypassIndex && index < numCabinetParameters)
        Worker::request (rebuildJob);
}

void NewAmpCabinet::allocateScratch (int numSamples, bool reallocate) { fade.allocateScratch (numSamples, reallocate); }

void NewAmpCabinet::activate()
{
    fade.activate (isOn, sampleRate);
    setStereo (stereoOn);
    // Raises the request that the next line runs on this thread, so the response is published
    // before activate returns.
    update();
    runPendingRebuild();
}

void NewAmpCabinet::rebuildIr()
{
    std::lock_guard<std::mutex> lock (buildMutex);

    reloadSet (micA, loadedA, micSetA.get());
    reloadSet (micB, loadedB, micSetB.get());

    // Both microphones are blended even when switched off; the on/off choice is applied later, in
    // the mix.
    blendMicPosition (micSetA.get() + (micA.angledOn ? angledOffset : 0), micA.axis, micA.distance, micA.phaseOn,
                      micIrA.get());
    blendMicPosition (micSetB.get() + (micB.angledOn ? angledOffset : 0), micB.axis, micB.distance, micB.phaseOn,
                      micIrB.get());

    mixAndResampleIr();

    // The convolver builds head copies and both engines' spectra for the current band into a spare
    // slot and publishes it; the audio thread takes it at its next block.
    convolver.load (irA.get(), irB.get());
}

void NewAmpCabinet::reloadSet (Microphone& mic, LoadedSet& loaded, float* set)
{
    // Reading and clearing in one step keeps a reload that is forced during this build for the
    // next one.
    const bool forced = mic.forceReload.exchange (false);
    // Each index is read once, so the set copied and the choice recorded below agree even if a
    // setter runs meanwhile.
    const int cabType = mic.cabType;
    const int micType = mic.micType;
    if (! forced && cabType == loaded.cabType && micType == loaded.micType)
        return;

    // Cabinet and microphone are checked each against its own range: an index outside either
    // selects set 0 (cabinet 0 with microphone 8 is not set 8).
    const bool valid = cabType >= 0 && cabType < CabinetIrProvider::numCabinets && micType >= 0
                       && micType < CabinetIrProvider::numMicrophones;
    const float* source = irProvider.getSet (valid ? cabType : 0, valid ? micType : 0);
    if (source != nullptr)
        std::copy_n (source, setLength, set);
    else
        std::fill_n (set, setLength, 0.0f);

    // Records the requested indices, not the substituted ones: cabinet 7 copies set 0 but is
    // stored as 7, so the same choice is not copied again.
    loaded.cabType = cabType;
    loaded.micType = micType;
}

// Arrays 0 to 2 are axis 0, 0.5 and 1 at distance 0; arrays 3 to 5 are the same positions at
// distance 1. The four weights sum to 1: x = 0.25 and d = 0.5 give t = 0.5 and a quarter each of
// p0, p1, p3 and p4.
void NewAmpCabinet::blendMicPosition (const float* p, float x, float d, bool invert, float* out) noexcept
{
    const float* p0 = p;
    const float* p1 = p + arrayLength;
    const float* p2 = p + 2 * arrayLength;
    const float* p3 = p + 3 * arrayLength;
    const float* p4 = p + 4 * arrayLength;
    const float* p5 = p + 5 * arrayLength;
    const float s = invert ? -1.0f : 1.0f;

    if (x < 0.5f)
    {
        const float t = 2.0f * x;
        for (int k = 0; k < arrayLength; ++k)
            out[k] = ((p0[k] * (1.0f - t) + p1[k] * t) * (1.0f - d) + (p4[k] * t + p3[k] * (1.0f - t)) * d) * s;
    }
    else
    {
        // At x = 0.5 t is 0 and only p1 and p4 remain, which is where the other branch ends, so
        // the axis moves without a jump.
        const float t = (x - 0.5f) * 2.0f;
        for (int k = 0; k < arrayLength; ++k)
            out[k] = ((p1[k] * (1.0f - t) + p2[k] * t) * (1.0f - d) + (p5[k] * t + p4[k] * (1.0f - t)) * d) * s;
    }
}

void NewAmpCabinet::mixAndResampleIr()
{
    float* left = mixLeft.get();
    float* right = mixRight.get();
    const float* a = micIrA.get();
    const float* b = micIrB.get();
    std::fill_n (left, irLength, 0.0f);
    std::fill_n (right, irLength, 0.0f);

    const bool useA = micA.cabOn, useB = micB.cabOn;
    // Both off builds what both on builds (the processor does not run the module then).
    const bool both = useA == useB;

    if (stereoOn)
    {
        // Taken once before the loop, so one response never mixes old and new settings.
        const float gA = micA.volume, gB = micB.volume, pA = micA.panning, pB = micB.panning;
        for (int k = 0; k < irLength; ++k)
        {
            if (both)
            {
                // Linear pan: at 0 a microphone is only in the left response, at 1 only in the
                // right. Pan 0.5 with volume 0.5 puts 0.25 of it in each.
                left[k] = (1.0f - pA) * gA * a[k] + (1.0f - pB) * gB * b[k];
                right[k] = pA * gA * a[k] + pB * gB * b[k];
            }
            else if (useA)
            {
                left[k] = (1.0f - pA) * gA * a[k];
                right[k] = pA * gA * a[k];
            }
            else
            {
                left[k] = (1.0f - pB) * gB * b[k];
                right[k] = pB * gB * b[k];
            }
        }
        convertToHostRate (left, irA.get(), sampleRate);
        convertToHostRate (right, irB.get(), sampleRate);
        return;
    }

    const float w = micMixAB;
    // The default volume of 0.5 gives a gain of 1. With the default balance and the halving below,
    // each microphone enters at 0.25, the same as in stereo at its defaults.
    const float g = 2.0f * micVolumeAB;
    for (int k = 0; k < irLength; ++k)
        left[k] = both ? (a[k] * (1.0f - w) + b[k] * w) * g : (useA ? a[k] * g : b[k] * g);

    convertToHostRate (left, irA.get(), sampleRate);
    for (int i = 0; i < irLength; ++i)
        irA[(size_t) i] *= 0.5f;
    std::copy_n (irA.get(), irLength, irB.get());
}

void NewAmpCabinet::convertToHostRate (float* mix, float* out, float rate)
{
    if (rate == dataRate)
    {
        std::copy_n (mix, irLength, out);
        return;
    }

    // Going down, content above the new half rate would fold back, so the filter must run before
    // the interpolation; going up, it runs afterwards to remove the images that interpolation
    // leaves.
    const bool down = rate < dataRate;
    if (down)
    {
        // The low-pass is designed for the rate of what it filters: the 96 kHz data.
        auto lowpass = designedLowpass (dataRate);
        for (int k = 0; k < irLength; ++k)
            lowpass.processFirst (mix[k]);
    }

    // Third-order Lagrange through mix[n..n+3], evaluated between the first two, scaled by the
    // rate ratio so that the response keeps its gain; positions past the data read 0.
    const float q = dataRate / rate;
    const float sixth = 1.0f / 6.0f;
    auto at = [mix] (int n) { return n < irLength ? mix[n] : 0.0f; };
    for (int i = 0; i < irLength; ++i)
    {
        // At 48 kHz q is 2: output 3 reads position 6 with t = 0 and becomes 2 * mix[6], and from
        // output 4096 on the data are used up and zeros follow. At 192 kHz q is 0.5, and output 3
        // lies halfway between mix[1] and mix[2].
        const float x = (float) i * q;
        const float nf = std::floor (x);
        const float t = x - nf;
        const int n = (int) nf;
        if (n >= irLength)
        {
            out[i] = 0.0f;
            continue;
        }
        const float y0 = at (n), y1 = at (n + 1), y2 = at (n + 2), y3 = at (n + 3);
        out[i] = (t * (t - 2.0f) * (t - 3.0f) * y1 * 0.5f - (t - 1.0f) * (t - 2.0f) * (t - 3.0f) * y0 * sixth
                  - t * (t - 1.0f) * (t - 3.0f) * y2 * 0.5f + t * (t - 1.0f) * (t - 2.0f) * y3 * sixth)
                 * q;
    }

    if (! down)
    {
        // After a conversion up the data are at the host rate, and so is the filter's design.
        auto lowpass = designedLowpass (rate);
        for (int i = 0; i < irLength; ++i)
            lowpass.processFirst (out[i]);
    }
}

void NewAmpCabinet::beginBlock() noexcept
{
    // Read before fade.beginBlock, which can change the state; comparing the two shows whether
    // this block leaves bypass.
    const bool wasBypassed = fade.getState() == BypassFadeState::Bypassed;
    fade.beginBlock();
    const bool resumesFromBypass = wasBypassed && fade.getState() != BypassFadeState::Bypassed;
    // A module that starts fading out as its microphones go off is run through the fade, not
    // skipped: its history is still the signal's.
    const bool skipped = resumeFromSkip.take() && fade.getState() != BypassFadeState::FadingOut;
    // The flag is taken first in the condition above, so a fade-out consumes it as well and it
    // does not clear the history in a later block.
    if (skipped || resumesFromBypass)
        convolver.clearState();
}

void NewAmpCabinet::processBlockMono (float* samples, int numSamples)
{
    // Must come before the convolution, whose history would carry a NaN or infinity into later
    // output.
    zeroNonFinite (samples, numSamples);
    beginBlock();
    fade.processMono (samples, numSamples, [this] (float* s, int n) { runMono (s, n); });
}

void NewAmpCabinet::processBlockStereo (float* left, float* right, int numSamples)
{
    zeroNonFinite (left, right, numSamples);
    beginBlock();
    fade.processStereo (left, right, numSamples, [this] (float* l, float* r, int n) { runStereo (l, r, n); });
}
} // namespace dsp

// The processor's audio chain: prepareToPlay and processBlock.

#include "processor/BrumvaleVistrelAudioProcessor.h"

#include "dsp/interfaces/FiniteInput.h"
#include "dsp/interfaces/RateBand.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace processor
{
namespace
{
    constexpr float silenceFloor = 1.0e-15f;  // a bypass weight at or below this is "fully dry"
    constexpr float meterFloor = 2.0e-8f;     // the meter snaps to 0 below this
    constexpr float meterReleaseMs = 200.0f;
    constexpr float clipHoldSeconds = 1.0f;

    enum class InputRouting
    {
        Left = 0,
        Right = 1,
        Sum = 2,
        Stereo = 3
    };

    void copy (const float* source, float* destination, int n) noexcept { std::copy_n (source, n, destination); }

    bool isOn (float value) noexcept { return value >= 0.5f; }
} // namespace

void BrumvaleVistrelAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    BulkChange bulk (*this, true);

    const bool grown = blockSize < samplesPerBlock || ampScratchLeft.capacity() < samplesPerBlock;
    blockSize = juce::jmax (1, samplesPerBlock);
    for (auto* buffer : { &ampScratchLeft, &ampScratchRight, &dryBufferLeft, &dryBufferRight })
        buffer->allocate (blockSize, grown);

    const auto rate = (float) sampleRate;
    rampLength = dsp::rateBandLength (rate);
    for (auto* ramp : { &bypassMix, &inputGain, &outputGain })
        ramp->setLength (rampLength);
    ampSwitch.setFadeLength (rampLength);
    // A release with a 200 ms time constant: 0.999887 per sample at 44.1 kHz.
    meterDecay = (float) std::exp ((double) (-1000.0f / (rate * meterReleaseMs)));
    blockDuration = (float) blockSize / rate;

    for (dsp::FxBase* module : std::initializer_list<dsp::FxBase*> { &noiseGate, &ampModelA, &ampModelB, &ampModelC,
                                                                     &cabinet, &irLoader, &outputFilter, &limiter })
    {
        module->setSampleRate (rate);
        module->setMaxBlockSize (blockSize, grown);
    }

    synchronise (true);
    preparedRate = sampleRate;
    bulkFadeLength = juce::jmax (1, (int) std::lround (bulkFadeSeconds * sampleRate));
    settleBulkFade();
    takeChainSettings();

    // The limiter delays its input by N - 1 samples whether it is on or off (so that switching
    // it never shifts the signal in time); nothing else in the chain has latency.
    setLatencySamples (limiter.getLatencySamples());
    const double irSeconds = (double) dsp::NewAmpCabinet::irLength / 96000.0
                             + (double) dsp::NewAmpIRLoader::irLengthForRate (rate) / sampleRate;
    tailSeconds = irSeconds + (double) limiter.getLatencySamples() / sampleRate;

    prepared = true;
}

//==================================================================================================
void BrumvaleVistrelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    hostBypassed = false;
    render (buffer);
}

void BrumvaleVistrelAudioProcessor::render (juce::AudioBuffer<float>& buffer) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    const int channels = buffer.getNumChannels();
    if (channels == 0)
        return;
    const int n = buffer.getNumSamples();
    const int ins = juce::jmin (getTotalNumInputChannels(), channels);
    const int outs = juce::jmin (getTotalNumOutputChannels(), channels);

    for (int ch = ins; ch < outs; ++ch)
        buffer.clear (ch, 0, n);

    if (! prepared.load())
        return;

    // Non-finite samples from the host enter the chain (and the dry and pass-through paths) as 0.
    for (int ch = 0; ch < juce::jmin (ins, 2); ++ch)
        dsp::zeroNonFinite (buffer.getWritePointer (ch), n);

    if (suspendCount.load() > 0)
    {
        for (int ch = 0; ch < outs; ++ch)
            buffer.clear (ch, 0, n);
        return;
    }

    if (! offline.load())
    {
        if (audioThread.load (std::memory_order_relaxed) != std::this_thread::get_id())
            audioThread.store (std::this_thread::get_id(), std::memory_order_relaxed);
        lastBlockNanos.store (std::chrono::duration_cast<std::chrono::nanoseconds> (
                                  std::chrono::steady_clock::now().time_since_epoch())
                                  .count(),
                              std::memory_order_relaxed);
        lastBlockLengthNanos.store ((std::int64_t) (1.0e9 * (double) n / preparedRate), std::memory_order_relaxed);
    }
    if (! beginBulkFade())
    {
        buffer.clear(); // every channel the chain may have written, whatever the layout
        return;
    }
    // While the output fades out of a setting, the chain keeps playing that setting: recorded
    // changes wait for the synchronisation that follows.
    if (bulkPhase != BulkPhase::FadingOut)
    {
        beginBlock();
        takeChainSettings();
    }

    effectOn = heard.effectOn;
    if (! effectOn && ! bypassMix.isRamping() && bypassMix.value <= silenceFloor)
    {
        meterLevel = 0.0f;
        inputMeterLevel = 0.0f;
        clipHoldTime = clipHoldSeconds;
        outputClipLed = 0.0f;
        passThrough (buffer, ins, outs);
        endBulkFade (buffer);
        return;
    }
    if (n <= 0)
        return;

    if (! effectOn)
        for (int i = 0; i < n; ++i)
        {
            meterLevel *= meterDecay;
            if (meterLevel < meterFloor)
                meterLevel = 0.0f;
        }

    float* left = buffer.getWritePointer (0);
    float* right = (ins > 1 || outs > 1) && channels > 1 ? buffer.getWritePointer (1) : nullptr;

    // Input routing.
    bool stereo = false;
    switch ((InputRouting) heard.routing)
    {
        case InputRouting::Stereo: stereo = ins > 1 && right != nullptr; break;
        case InputRouting::Right:
            if (ins > 1 && right != nullptr)
                copy (right, left, n);
            else
                std::fill_n (left, n, 0.0f);
            break;
        case InputRouting::Sum:
            if (ins > 1 && right != nullptr)
                for (int i = 0; i < n; ++i)
                    left[i] = (left[i] + right[i]) * 0.5f;
            break;
        case InputRouting::Left: break;
    }

    // Ramp targets, read once per block.
    inputGain.setTarget (2.0f * heard.inputVolume);
    bypassMix.setTarget (effectOn ? 1.0f : 0.0f);
    outputGain.setTarget (2.0f * heard.outputVolume);

    // A host block longer than the prepared size goes through in prepared-size pieces, so no
    // buffer grows on the audio thread.
    for (int offset = 0; offset < n; offset += blockSize)
    {
        const int count = juce::jmin (blockSize, n - offset);
        processChunk (left + offset, right != nullptr ? right + offset : nullptr, count, outs, stereo);
    }
    inputMeterLevel = meterLevel;

    // The clip indicator counts host blocks, in the block duration of prepareToPlay.
    if (heard.limiterOn)
        outputClipLed = 0.0f;
    else if (clipHoldTime < clipHoldSeconds)
    {
        outputClipLed = 1.0f;
        clipHoldTime += blockDuration;
    }
    else
        outputClipLed = 0.0f;
    endBulkFade (buffer);
}

void BrumvaleVistrelAudioProcessor::takeChainSettings() noexcept
{
    heard.effectOn = ! hostBypassed.load() && isOn (currentValue (param::onBypass));
    heard.routing = currentChoice (param::inputChannel);
    heard.inputVolume = currentValue (param::inputVolume);
    heard.outputVolume = currentValue (param::outputVolume);
    heard.stereoCab = isOn (currentValue (param::stereoCabIrOn));
    heard.cabA = isOn (currentValue (param::cabOnA));
    heard.cabB = isOn (currentValue (param::cabOnB));
    heard.limiterOn = isOn (currentValue (param::limiterOn));
}

bool BrumvaleVistrelAudioProcessor::beginBulkFade() noexcept
{
    if (offline.load() && bulkPhase != BulkPhase::Playing)
    {
        // Rendering went offline while a change made in real time was pending: finish it here,
        // without a fade, when no control thread holds the mutex (else this block is silent).
        std::unique_lock<std::recursive_mutex> lock (controlMutex, std::try_to_lock);
        if (! lock.owns_lock())
            return false;
        synchronise (false);
        settleBulkFade();
        return true;
    }

    switch (bulkPhase)
    {
        case BulkPhase::Playing:
        case BulkPhase::FadingIn:
        {
            const auto requests = bulkRequests.load (std::memory_order_acquire);
            if (requests != bulkSeen)
            {
                bulkSeen = requests;
                bulkPhase = BulkPhase::FadingOut; // from the gain reached so far
            }
            return true;
        }
        case BulkPhase::FadingOut: return true;
        case BulkPhase::Silent:
            if (bulkSyncWord.load (std::memory_order_acquire) != 3)
                return false;
            bulkSyncWord.store (0, std::memory_order_relaxed);
            // A request made after the synchronisation took the mutex fades out again next block.
            bulkSeen = bulkSynced.load (std::memory_order_relaxed);
            bulkPhase = BulkPhase::FadingIn;
            bulkFadePosition = 0;
            return true;
    }
    return true;
}

void BrumvaleVistrelAudioProcessor::endBulkFade (juce::AudioBuffer<float>& buffer) noexcept
{
    if (bulkPhase != BulkPhase::FadingOut && bulkPhase != BulkPhase::FadingIn)
        return;
    const bool fadingOut = bulkPhase == BulkPhase::FadingOut;
    const int n = buffer.getNumSamples();
    const float phaseStep = juce::MathConstants<float>::pi / (float) bulkFadeLength;
    for (int i = 0; i < n; ++i)
    {
        if (fadingOut)
            bulkFadePosition = juce::jmax (0, bulkFadePosition - 1);
        else
            bulkFadePosition = juce::jmin (bulkFadeLength, bulkFadePosition + 1);
        // A raised cosine: no corner where it starts or ends.
        const float gain = 0.5f - 0.5f * std::cos (phaseStep * (float) bulkFadePosition);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            buffer.getWritePointer (ch)[i] *= gain;
    }
    if (fadingOut && bulkFadePosition == 0)
    {
        // The audio thread touches no module until the synchronisation is done.
        bulkPhase = BulkPhase::Silent;
        bulkSyncWord.store (1, std::memory_order_release);
        dsp::Worker::request (bulkSyncJob);
    }
    else if (! fadingOut && bulkFadePosition == bulkFadeLength)
        bulkPhase = BulkPhase::Playing;
}

void BrumvaleVistrelAudioProcessor::settleBulkFade() noexcept
{
    bulkPhase = BulkPhase::Playing;
    bulkFadePosition = bulkFadeLength;
    bulkSyncWord.store (0, std::memory_order_release);
    bulkSeen = bulkRequests.load (std::memory_order_acquire);
}

void BrumvaleVistrelAudioProcessor::processChunk (float* left, float* right, int n, int outs, bool stereo) noexcept
{
    float* dryLeft = dryBufferLeft.data();
    float* dryRight = dryBufferRight.data();
    copy (left, dryLeft, n);
    copy (stereo ? right : left, dryRight, n);

    if (stereo)
        noiseGate.processBlockStereo (left, right, n);
    else
        noiseGate.processBlockMono (left, n);

    // Input gain and meter.
    for (int i = 0; i < n; ++i)
    {
        const float gain = inputGain.next();
        float peak;
        if (stereo)
        {
            left[i] *= gain;
            if (outs > 1)
                right[i] *= gain;
            peak = std::min (1.0f, std::max (std::fabs (left[i]), std::fabs (right[i])));
        }
        else
        {
            left[i] *= gain;
            if (outs > 1 && right != nullptr)
                right[i] = 0.0f;
            peak = std::min (1.0f, std::fabs (left[i]));
        }
        if (peak > meterLevel)
            meterLevel = peak;
        else
        {
            meterLevel *= meterDecay;
            if (meterLevel < meterFloor)
                meterLevel = 0.0f;
        }
    }

    processAmplifier (left, right, n, stereo);

    bool stereoOut = stereo;
    if (! stereoOut && outs > 1 && right != nullptr && heard.stereoCab)
    {
        stereoOut = true;
        copy (left, right, n);
    }

    // The cabinet runs while a microphone is on and through its own fade-out after the last one
    // was switched off.
    if (heard.cabA || heard.cabB || cabinet.crossfade().getState() != dsp::BypassFadeState::Bypassed)
    {
        if (stereoOut)
            cabinet.processBlockStereo (left, right, n);
        else
            cabinet.processBlockMono (left, n);
    }

    if (! stereoOut && outs > 1 && right != nullptr && irLoader.getNumIrChannels() >= 2)
    {
        stereoOut = true;
        copy (left, right, n);
    }

    if (stereoOut)
    {
        irLoader.processBlockStereo (left, right, n);
        outputFilter.processBlockStereo (left, right, n);
    }
    else
    {
        irLoader.processBlockMono (left, n);
        outputFilter.processBlockMono (left, n);
    }

    // Dry against processed by the bypass weight; the output gain applies to the processed part.
    bool clipped = false;
    for (int i = 0; i < n; ++i)
    {
        const float mix = bypassMix.next();
        const float gain = outputGain.next();
        left[i] = (1.0f - mix) * dryLeft[i] + (gain * left[i]) * mix;
        clipped = clipped || std::fabs (left[i]) > 1.0f;
        if (stereoOut)
        {
            right[i] = (1.0f - mix) * dryRight[i] + (gain * right[i]) * mix;
            clipped = clipped || std::fabs (right[i]) > 1.0f;
        }
    }
    if (clipped)
        clipHoldTime = 0.0f;

    if (stereoOut)
        limiter.processBlockStereo (left, right, n);
    else
    {
        limiter.processBlockMono (left, n);
        if (outs > 1 && right != nullptr)
            copy (left, right, n);
    }
}

void BrumvaleVistrelAudioProcessor::processAmplifier (float* left, float* right, int n, bool stereo) noexcept
{
    auto run = [stereo] (amps::AmpModelShell& model, float* l, float* r, int count) {
        if (stereo)
            model.processBlockStereo (l, r, count);
        else
            model.processBlockMono (l, count);
    };

    if (! ampSwitch.isFading())
    {
        run (ampModel (ampSwitch.getCurrent()), left, right, n);
        ampSwitch.endBlock();
        return;
    }

    float* newLeft = ampScratchLeft.data();
    float* newRight = ampScratchRight.data();
    copy (left, newLeft, n);
    if (stereo)
        copy (right, newRight, n);
    run (ampModel (ampSwitch.getCurrent()), left, right, n);
    run (ampModel (ampSwitch.getTarget()), newLeft, stereo ? newRight : nullptr, n);

    for (int i = 0; i < n; ++i)
    {
        const float oldWeight = ampSwitch.nextOldWeight();
        left[i] = (1.0f - oldWeight) * newLeft[i] + oldWeight * left[i];
        if (stereo)
            right[i] = (1.0f - oldWeight) * newRight[i] + oldWeight * right[i];
    }
    ampSwitch.endBlock();
}

//==================================================================================================
void BrumvaleVistrelAudioProcessor::passThrough (juce::AudioBuffer<float>& buffer, int ins, int outs) noexcept
{
    const int n = buffer.getNumSamples();
    if (n <= 0 || ins <= 0)
        return;

    // The dry signal the bypass fade ended on: a stereo input keeps the routing of the fade's dry
    // copy, so the end of the fade is seamless.
    float* left = buffer.getWritePointer (0);
    float* right = ins > 1 ? buffer.getWritePointer (1) : nullptr;
    bool stereo = false;
    if (right != nullptr)
        switch ((InputRouting) heard.routing)
        {
            case InputRouting::Stereo: stereo = true; break;
            case InputRouting::Right: copy (right, left, n); break;
            case InputRouting::Sum:
                for (int i = 0; i < n; ++i)
                    left[i] = (left[i] + right[i]) * 0.5f;
                break;
            case InputRouting::Left: break;
        }

    // The limiter keeps running: its look-ahead delay is the latency the host compensates, so
    // the pass-through is the input delayed by the same N - 1 samples (bit for bit while the
    // limiter is off), and its history stays current for the moment the effect comes back.
    for (int offset = 0; offset < n; offset += blockSize)
    {
        const int count = juce::jmin (blockSize, n - offset);
        if (stereo)
            limiter.processBlockStereo (left + offset, right + offset, count);
        else
            limiter.processBlockMono (left + offset, count);
    }

    if (! stereo)
        for (int ch = 1; ch < outs; ++ch)
            buffer.copyFrom (ch, 0, buffer, 0, 0, n);
}

// The host's bypass switches the effect off the way `onBypass` does: the same fade over the ramp
// length (a hard switch between the processed and the dry signal would click), then the same
// pass-through delayed by the limiter's look-ahead (the latency the host compensates, so bypassed
// and processed tracks stay aligned).
void BrumvaleVistrelAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    hostBypassed = true;
    render (buffer);
}
} // namespace processor

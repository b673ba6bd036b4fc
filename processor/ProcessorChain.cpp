#include "processor/ProcessorChain.h"

#include "dsp/interfaces/RateBand.h"

#include <algorithm>
#include <cmath>

namespace processor
{
namespace
{
    constexpr float silenceFloor = 1.0e-15f; // a bypass weight at or below this is "fully dry"
    constexpr float meterFloor = 2.0e-8f;    // the meter snaps to 0 below this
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

    /** The dry signal of a block, routed in place on the first channel (`right` is the second
        channel when there is a right input, else null); returns whether the block runs stereo.
        Without a right input every routing but "Sum" and "Right" leaves the input as it is; the
        chain then hears silence for "Right" (see `ProcessorChain::process`), while the dry signal
        stays the input. */
    bool routeInput (InputRouting routing, float* left, float* right, int n) noexcept
    {
        switch (routing)
        {
            case InputRouting::Stereo: return right != nullptr;
            case InputRouting::Right:
                if (right != nullptr)
                    copy (right, left, n);
                return false;
            case InputRouting::Sum:
                if (right != nullptr)
                    for (int i = 0; i < n; ++i)
                        left[i] = (left[i] + right[i]) * 0.5f;
                return false;
            case InputRouting::Left: return false;
        }
        return false;
    }
} // namespace

ProcessorChain::ProcessorChain (dsp::Worker& w, dsp::RelaxedValue<float>& inputMeterLevel,
                                dsp::RelaxedValue<float>& outputClipLed)
    : worker (w),
      publishedMeterLevel (inputMeterLevel),
      publishedClipLed (outputClipLed),
      modules { { &noiseGate, &ampModelA, &ampModelB, &ampModelC, &cabinetModule, &irLoaderModule, &outputFilter,
                  &limiterModule } },
      ampModels { { &ampModelA, &ampModelB, &ampModelC } }
{
    worker.add (cabinetModule.getRebuildJob());
    worker.add (ampPreparationJob);
}

ProcessorChain::~ProcessorChain()
{
    disconnectModulesFromWorker();
    worker.remove (ampPreparationJob);
    worker.remove (cabinetModule.getRebuildJob());
}

void ProcessorChain::connectModulesToWorker()
{
    irLoaderModule.setWorker (&fileWorker);
    for (auto* model : ampModels)
        model->setWorker (&worker);
}

void ProcessorChain::disconnectModulesFromWorker()
{
    for (auto* model : ampModels)
        model->setWorker (nullptr);
    irLoaderModule.setWorker (nullptr);
}

//==================================================================================================
// [control thread, processing suspended]

void ProcessorChain::prepare (double sampleRate, int samplesPerBlock)
{
    const bool grown = blockSize < samplesPerBlock || ampScratchLeft.capacity() < samplesPerBlock;
    blockSize = juce::jmax (1, samplesPerBlock);
    for (auto* buffer : { &ampScratchLeft, &ampScratchRight, &dryBufferLeft, &dryBufferRight })
        buffer->allocate (blockSize, grown);

    const auto rate = (float) sampleRate;
    preparedRate = sampleRate;
    rampLength = dsp::rateBandLength (rate);
    for (auto* ramp : { &bypassMix, &inputGain, &outputGain })
        ramp->setLength (rampLength);
    ampSwitch.setFadeLength (rampLength);
    // A release with a 200 ms time constant: 0.999887 per sample at 44.1 kHz.
    meterDecay = (float) std::exp ((double) (-1000.0f / (rate * meterReleaseMs)));
    blockDuration = (float) blockSize / rate;
    lastChunkStereo = false;

    for (auto* m : modules)
    {
        m->setSampleRate (rate);
        m->setMaxBlockSize (blockSize, grown);
    }
}

void ProcessorChain::setToRest (const ChainSettings& settings) noexcept
{
    bypassMix.setToRest (settings.effectOn ? 1.0f : 0.0f);
    inputGain.setToRest (2.0f * settings.inputVolume);
    outputGain.setToRest (2.0f * settings.outputVolume);
    meterLevel = 0.0f;
    publishedMeterLevel = 0.0f;
    clipHoldTime = 1.0f;
    publishedClipLed = 0.0f;
}

void ProcessorChain::setNonRealtime (bool isNonRealtime) noexcept
{
    for (auto* model : ampModels)
        model->setNonRealtime (isNonRealtime);
}

double ProcessorChain::getTailSeconds() const noexcept
{
    // The cabinet's and the loader's impulse responses and the limiter's delay.
    const double irSeconds = (double) dsp::NewAmpCabinet::irLength / 96000.0
                             + (double) dsp::NewAmpIRLoader::irLengthForRate ((float) preparedRate) / preparedRate;
    return irSeconds + (double) getLatencySamples() / preparedRate;
}

//==================================================================================================
// [audio thread]

bool ProcessorChain::isPassingThrough() const noexcept
{
    return ! heard.effectOn && ! bypassMix.isRamping() && bypassMix.value <= silenceFloor;
}

void ProcessorChain::process (juce::AudioBuffer<float>& buffer, int ins, int outs) noexcept
{
    const int n = buffer.getNumSamples();
    const bool effectOn = heard.effectOn;
    if (! effectOn)
        for (int i = 0; i < n; ++i)
        {
            meterLevel *= meterDecay;
            if (meterLevel < meterFloor)
                meterLevel = 0.0f;
        }

    float* left = buffer.getWritePointer (0);
    float* right = (ins > 1 || outs > 1) && buffer.getNumChannels() > 1 ? buffer.getWritePointer (1) : nullptr;

    const auto routing = (InputRouting) heard.routing;
    const bool stereo = routeInput (routing, left, ins > 1 ? right : nullptr, n);
    // With a single input "Right" feeds silence into the chain. The dry signal stays the input,
    // as the pass-through plays it, so that the bypass fades meet the pass-through without a step.
    const bool silentInput = routing == InputRouting::Right && ins <= 1;

    // Ramp targets, read once per block.
    inputGain.setTarget (2.0f * heard.inputVolume);
    bypassMix.setTarget (effectOn ? 1.0f : 0.0f);
    outputGain.setTarget (2.0f * heard.outputVolume);

    // A host block longer than the prepared size goes through in prepared-size pieces, so no
    // buffer grows on the audio thread.
    for (int offset = 0; offset < n; offset += blockSize)
    {
        const int count = juce::jmin (blockSize, n - offset);
        processChunk (left + offset, right != nullptr ? right + offset : nullptr, count, outs, stereo, silentInput);
    }
    publishedMeterLevel = meterLevel;

    // The clip indicator counts host blocks, in the block duration of prepare.
    if (heard.limiterOn)
        publishedClipLed = 0.0f;
    else if (clipHoldTime < clipHoldSeconds)
    {
        publishedClipLed = 1.0f;
        clipHoldTime += blockDuration;
    }
    else
        publishedClipLed = 0.0f;
}

void ProcessorChain::processChunk (float* left, float* right, int n, int outs, bool stereo, bool silentInput) noexcept
{
    float* dryLeft = dryBufferLeft.data();
    float* dryRight = dryBufferRight.data();
    copy (left, dryLeft, n);
    copy (stereo ? right : left, dryRight, n);
    if (silentInput)
        std::fill_n (left, n, 0.0f);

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

    // The right channel stays a path of its own while the cabinet or the loader still sounds a
    // two-channel response, or switches away from one: turning the stereo cabinet off, or loading
    // a one-channel file after a two-channel one, crosses over on both sides instead of cutting
    // the right side to a copy of the left.
    const bool holdStereo = lastChunkStereo && (cabinetModule.soundsTwoChannels() || irLoaderModule.soundsTwoChannels());
    bool stereoOut = stereo;
    if (! stereoOut && outs > 1 && right != nullptr && (heard.stereoCab || holdStereo))
    {
        stereoOut = true;
        copy (left, right, n);
    }

    // The cabinet runs while a microphone is on and through its own fade-out after the last one
    // was switched off.
    if (heard.cabA || heard.cabB || cabinetModule.crossfade().getState() != dsp::BypassFadeState::Bypassed)
    {
        if (stereoOut)
            cabinetModule.processBlockStereo (left, right, n);
        else
            cabinetModule.processBlockMono (left, n);
    }

    if (! stereoOut && outs > 1 && right != nullptr && irLoaderModule.getNumIrChannels() >= 2)
    {
        stereoOut = true;
        copy (left, right, n);
    }

    if (stereoOut)
    {
        irLoaderModule.processBlockStereo (left, right, n);
        outputFilter.processBlockStereo (left, right, n);
    }
    else
    {
        irLoaderModule.processBlockMono (left, n);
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

    lastChunkStereo = stereoOut;
    if (stereoOut)
        limiterModule.processBlockStereo (left, right, n);
    else
    {
        limiterModule.processBlockMono (left, n);
        if (outs > 1 && right != nullptr)
            copy (left, right, n);
    }
}

void ProcessorChain::processAmplifier (float* left, float* right, int n, bool stereo) noexcept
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

void ProcessorChain::passThrough (juce::AudioBuffer<float>& buffer, int ins, int outs) noexcept
{
    meterLevel = 0.0f;
    publishedMeterLevel = 0.0f;
    clipHoldTime = clipHoldSeconds;
    publishedClipLed = 0.0f;

    const int n = buffer.getNumSamples();
    if (n <= 0 || ins <= 0)
        return;

    // The dry signal the bypass fade ended on: a stereo input keeps the routing of the fade's dry
    // copy, so the end of the fade is seamless.
    float* left = buffer.getWritePointer (0);
    float* right = ins > 1 ? buffer.getWritePointer (1) : nullptr;
    const bool stereo = routeInput ((InputRouting) heard.routing, left, right, n);

    // The limiter keeps running: its look-ahead delay is the latency the host compensates, so
    // the pass-through is the input delayed by the same N - 1 samples (bit for bit while the
    // limiter is off), and its history stays current for the moment the effect comes back.
    for (int offset = 0; offset < n; offset += blockSize)
    {
        const int count = juce::jmin (blockSize, n - offset);
        if (stereo)
            limiterModule.processBlockStereo (left + offset, right + offset, count);
        else
            limiterModule.processBlockMono (left + offset, count);
    }

    if (! stereo)
        for (int ch = 1; ch < outs; ++ch)
            buffer.copyFrom (ch, 0, buffer, 0, 0, n);
}

//==================================================================================================
// [worker, or the offline audio thread]

void ProcessorChain::runAmpPreparation()
{
    const int index = ampSwitch.claimPreparation();
    if (index < 0)
        return;
    // The audio thread does not touch this model until it reads that it is ready.
    auto& model = ampModel (index);
    model.reset();
    model.activate(); // takes the ten stored values over and warms the channel up
    ampSwitch.finishPreparation (index);
}
} // namespace processor

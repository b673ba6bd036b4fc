// The parameter-to-module hand-over of the processor: the block-start application of recorded
// changes, the amplifier-model switch, and the full synchronisations that end bulk changes.

#include "processor/BrumvaleVistrelAudioProcessor.h"

#include <cmath>

namespace processor
{
namespace
{
    constexpr std::uint32_t ampLocalBit (int localIndex) noexcept { return std::uint32_t { 1 } << localIndex; }

    bool isOn (float value) noexcept { return value >= 0.5f; }
} // namespace

float BrumvaleVistrelAudioProcessor::currentValue (int index) const noexcept
{
    return snappedValue (state.getParameterEntries()[(std::size_t) index], parameter (index));
}

int BrumvaleVistrelAudioProcessor::currentChoice (int index) const noexcept
{
    const auto& entry = state.getParameterEntries()[(std::size_t) index];
    // Round to nearest, halves to even, as the amplifier models read their choices.
    return (int) std::nearbyint (parameter (index).getValue() * (float) entry.maxIndex);
}

void BrumvaleVistrelAudioProcessor::setNonRealtime (bool isNonRealtime) noexcept
{
    juce::AudioProcessor::setNonRealtime (isNonRealtime);
    offline = isNonRealtime;
    for (auto* model : ampModels)
        model->setNonRealtime (isNonRealtime);
}

//==================================================================================================
// [audio thread]

void BrumvaleVistrelAudioProcessor::beginBlock() noexcept
{
    auto dirty = dirtyParameters.exchange (0, std::memory_order_acquire);
    while (dirty != 0)
    {
        const int index = __builtin_ctzll (dirty);
        dirty &= dirty - 1;
        applyParameter (index);
    }

    updateAmpSwitch();

    // Offline, the heavy work these changes asked for is finished before the block is processed.
    if (offline.load())
        worker.runPendingNow();
}

void BrumvaleVistrelAudioProcessor::applyParameter (int index) noexcept
{
    const auto& row = dispatchTable()[(std::size_t) index];
    const float value = moduleValue (row, currentValue (index));

    auto hand = [&] (dsp::FxBase& module) {
        module.setParameter (row.localIndex, value);
        module.parameterChanged (row.localIndex);
    };

    switch (row.target)
    {
        case DispatchTarget::Processor: break; // read by the chain itself
        case DispatchTarget::NoiseGate: hand (noiseGate); break;
        case DispatchTarget::AmpModels:
            for (auto* model : ampModels)
                model->setParameter (row.localIndex, value);
            // Only the model heard last (the one fading in, during a switch) acts at once; the
            // others take the value over when they are prepared.
            ampModel (ampSwitch.getTarget()).parameterChanged (row.localIndex);
            ampChangesWhilePreparing |= ampLocalBit (row.localIndex);
            break;
        case DispatchTarget::AmpSwitch: wantedAmpIndex = currentChoice (index); break;
        case DispatchTarget::Cabinet:
            hand (cabinet);
            if (index == param::cabOnA || index == param::cabOnB)
            {
                // With both microphones off the cabinet fades itself out instead of being cut.
                cabinet.setParameter (0, isOn (currentValue (param::cabOnA)) || isOn (currentValue (param::cabOnB)) ? 1.0f : 0.0f);
                cabinet.parameterChanged (0);
            }
            break;
        case DispatchTarget::IrLoader: hand (irLoader); break;
        case DispatchTarget::OutputFilter: hand (outputFilter); break;
        case DispatchTarget::Limiter: hand (limiter); break;
    }
}

void BrumvaleVistrelAudioProcessor::updateAmpSwitch() noexcept
{
    auto action = ampSwitch.beginBlock (wantedAmpIndex);
    if (action == AmpSwitch::Action::RequestPreparation)
    {
        ampChangesWhilePreparing = 0;
        dsp::Worker::request (ampPreparationJob);
        if (! offline.load())
            return;
        dsp::Worker::runIfRequested (ampPreparationJob);
        action = ampSwitch.beginBlock (wantedAmpIndex);
    }

    if (action == AmpSwitch::Action::StartedFade)
    {
        // Values that reached the models while the new one was prepared may have been taken
        // over before they were stored; hand them to it again.
        auto& model = ampModel (ampSwitch.getTarget());
        const auto& steps = syncSequence (DispatchTarget::AmpModels);
        for (const auto& step : steps)
            if ((ampChangesWhilePreparing & ampLocalBit (step.localIndex)) != 0)
            {
                model.setParameter (step.localIndex, currentValue (step.parameterIndex));
                model.parameterChanged (step.localIndex);
            }
        ampChangesWhilePreparing = 0;
    }
}

//==================================================================================================
// [worker, or the offline audio thread]

void BrumvaleVistrelAudioProcessor::runAmpPreparation()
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

//==================================================================================================
// [control thread, inside a bulk change or prepareToPlay]

void BrumvaleVistrelAudioProcessor::raiseSyncFlags() noexcept
{
    cabinetAChanged = true;
    cabinetBChanged = true;
    stereoChanged = true;
    micAChanged = true;
    micBChanged = true;
    irChanged = true;
    widgetsNeedRefresh = true;
}

void BrumvaleVistrelAudioProcessor::syncModule (dsp::FxBase& module, DispatchTarget target)
{
    for (const auto& step : syncSequence (target))
    {
        float value = step.constant;
        if (step.parameterIndex >= 0)
            value = moduleValue (dispatchTable()[(std::size_t) step.parameterIndex], currentValue (step.parameterIndex));
        else if (target == DispatchTarget::Cabinet && step.localIndex == 0)
            value = isOn (currentValue (param::cabOnA)) || isOn (currentValue (param::cabOnB)) ? 1.0f : 0.0f;
        module.setParameter (step.localIndex, value);
    }
}

void BrumvaleVistrelAudioProcessor::setChainToRest()
{
    effectOn = ! hostBypassed.load() && isOn (currentValue (param::onBypass));
    bypassMix.setToRest (effectOn ? 1.0f : 0.0f);
    inputGain.setToRest (2.0f * currentValue (param::inputVolume));
    outputGain.setToRest (2.0f * currentValue (param::outputVolume));
    meterLevel = 0.0f;
    inputMeterLevel = 0.0f;
    clipHoldTime = 1.0f;
    outputClipLed = 0.0f;
}

void BrumvaleVistrelAudioProcessor::synchronise (bool allModels)
{
    if (! allModels && ! prepared.load())
        return;

    // A model being prepared on the worker is finished before any model is touched; what was
    // recorded so far is pushed below, later changes stay marked for the next block.
    dsp::Worker::runIfRequested (ampPreparationJob);
    dirtyParameters.store (0, std::memory_order_release);

    if (! allModels)
        raiseSyncFlags();
    setChainToRest();

    noiseGate.reset();
    syncModule (noiseGate, DispatchTarget::NoiseGate);
    noiseGate.activate();

    // Every model stores the values; the models that are not heard are prepared when chosen.
    const int selected = currentChoice (param::ampType);
    for (int m = 0; m < AmpSwitch::numModels; ++m)
    {
        if (! allModels && m != selected)
        {
            syncModule (ampModel (m), DispatchTarget::AmpModels);
            continue;
        }
        ampModel (m).reset();
        syncModule (ampModel (m), DispatchTarget::AmpModels);
        ampModel (m).activate();
    }
    wantedAmpIndex = selected;
    ampSwitch.setToRest (selected);
    ampChangesWhilePreparing = 0;

    cabinet.reset();
    syncModule (cabinet, DispatchTarget::Cabinet);
    cabinet.activate();

    irLoader.reset();
    syncModule (irLoader, DispatchTarget::IrLoader);
    irLoader.setTextParameter (0, textParameterValues[0]);
    irLoader.activate();

    outputFilter.reset();
    syncModule (outputFilter, DispatchTarget::OutputFilter);
    outputFilter.activate();

    limiter.reset();
    syncModule (limiter, DispatchTarget::Limiter);
    limiter.activate();
}
} // namespace processor

#include "processor/ParameterHandOver.h"

#include <cmath>

namespace processor
{
namespace
{
    constexpr std::uint32_t ampLocalBit (int localIndex) noexcept { return std::uint32_t { 1 } << localIndex; }

    bool isOn (float value) noexcept { return value >= 0.5f; }
} // namespace

ParameterHandOver::ParameterHandOver (ProcessorChain& c, const ProcessorState& s, const ProcessorParameters& p)
    : chain (c), state (s), parameters (p)
{
}

float ParameterHandOver::currentValue (int index) const noexcept
{
    return snappedValue (state.getParameterEntries()[(std::size_t) index], *parameters.objects[(std::size_t) index]);
}

int ParameterHandOver::currentChoice (int index) const noexcept
{
    const auto& entry = state.getParameterEntries()[(std::size_t) index];
    // Round to nearest, halves to even, as the amplifier models read their choices.
    return (int) std::nearbyint (parameters.objects[(std::size_t) index]->getValue() * (float) entry.maxIndex);
}

ChainSettings ParameterHandOver::chainSettings (bool hostBypassed) const noexcept
{
    ChainSettings settings;
    settings.effectOn = ! hostBypassed && isOn (currentValue (param::onBypass));
    settings.routing = currentChoice (param::inputChannel);
    settings.inputVolume = currentValue (param::inputVolume);
    settings.outputVolume = currentValue (param::outputVolume);
    settings.stereoCab = isOn (currentValue (param::stereoCabIrOn));
    settings.cabA = isOn (currentValue (param::cabOnA));
    settings.cabB = isOn (currentValue (param::cabOnB));
    settings.limiterOn = isOn (currentValue (param::limiterOn));
    return settings;
}

//==================================================================================================
// [audio thread]

void ParameterHandOver::beginBlock (bool offline) noexcept
{
    auto dirty = dirtyParameters.exchange (0, std::memory_order_acquire);
    while (dirty != 0)
    {
        const int index = __builtin_ctzll (dirty);
        dirty &= dirty - 1;
        applyParameter (index);
    }

    updateAmpSwitch (offline);
}

void ParameterHandOver::applyParameter (int index) noexcept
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
        case DispatchTarget::NoiseGate: hand (chain.module (ChainModule::NoiseGate)); break;
        case DispatchTarget::AmpModels:
            for (int m = 0; m < AmpSwitch::numModels; ++m)
                chain.ampModel (m).setParameter (row.localIndex, value);
            // Only the model heard last (the one fading in, during a switch) acts at once; the
            // others take the value over when they are prepared.
            chain.ampModel (chain.getAmpSwitch().getTarget()).parameterChanged (row.localIndex);
            ampChangesWhilePreparing |= ampLocalBit (row.localIndex);
            break;
        case DispatchTarget::AmpSwitch: wantedAmpIndex = currentChoice (index); break;
        case DispatchTarget::Cabinet:
        {
            auto& cabinet = chain.module (ChainModule::Cabinet);
            hand (cabinet);
            if (index == param::cabOnA || index == param::cabOnB)
            {
                // With both microphones off the cabinet fades itself out instead of being cut.
                cabinet.setParameter (0, isOn (currentValue (param::cabOnA)) || isOn (currentValue (param::cabOnB)) ? 1.0f : 0.0f);
                cabinet.parameterChanged (0);
            }
            break;
        }
        case DispatchTarget::IrLoader: hand (chain.module (ChainModule::IrLoader)); break;
        case DispatchTarget::OutputFilter: hand (chain.module (ChainModule::OutputFilter)); break;
        case DispatchTarget::Limiter: hand (chain.module (ChainModule::Limiter)); break;
    }
}

void ParameterHandOver::updateAmpSwitch (bool offline) noexcept
{
    auto& ampSwitch = chain.getAmpSwitch();
    auto action = ampSwitch.beginBlock (wantedAmpIndex);
    if (action == AmpSwitch::Action::RequestPreparation)
    {
        ampChangesWhilePreparing = 0;
        chain.requestAmpPreparation();
        if (! offline)
            return;
        chain.runAmpPreparationIfRequested();
        action = ampSwitch.beginBlock (wantedAmpIndex);
    }

    if (action == AmpSwitch::Action::StartedFade)
    {
        // Values that reached the models while the new one was prepared may have been taken
        // over before they were stored; hand them to it again.
        auto& model = chain.ampModel (ampSwitch.getTarget());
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
// [control thread, inside a bulk change or prepare; the worker inside a bulk change's silence]

void ParameterHandOver::syncModule (dsp::FxBase& module, DispatchTarget target)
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

void ParameterHandOver::synchronise (bool allModels, bool hostBypassed, const juce::String& irPath, bool readFiles)
{
    // A model being prepared on the worker is finished before any model is touched; what was
    // recorded so far is pushed below, later changes stay marked for the next block.
    chain.runAmpPreparationIfRequested();
    dirtyParameters.store (0, std::memory_order_release);

    chain.setToRest (chainSettings (hostBypassed));

    auto sync = [this] (ChainModule which, DispatchTarget target) {
        auto& module = chain.module (which);
        module.reset();
        syncModule (module, target);
        module.activate();
    };
    sync (ChainModule::NoiseGate, DispatchTarget::NoiseGate);

    // Every model stores the values; the models that are not heard are prepared when chosen.
    const int selected = currentChoice (param::ampType);
    for (int m = 0; m < AmpSwitch::numModels; ++m)
    {
        auto& model = chain.ampModel (m);
        if (! allModels && m != selected)
        {
            syncModule (model, DispatchTarget::AmpModels);
            continue;
        }
        model.reset();
        syncModule (model, DispatchTarget::AmpModels);
        model.activate();
    }
    wantedAmpIndex = selected;
    chain.getAmpSwitch().setToRest (selected);
    ampChangesWhilePreparing = 0;

    sync (ChainModule::Cabinet, DispatchTarget::Cabinet);

    auto& irLoader = chain.irLoader();
    if (readFiles)
    {
        irLoader.reset();
        syncModule (irLoader, DispatchTarget::IrLoader);
        irLoader.setTextParameter (0, irPath);
        irLoader.activate();
    }
    else
    {
        syncModule (irLoader, DispatchTarget::IrLoader);
        irLoader.activateWithoutReading(); // its path is the text parameter's already
    }

    sync (ChainModule::OutputFilter, DispatchTarget::OutputFilter);
    sync (ChainModule::Limiter, DispatchTarget::Limiter);
}
} // namespace processor

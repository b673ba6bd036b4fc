#pragma once

#include "processor/DispatchTable.h"
#include "processor/ParameterRecords.h"
#include "processor/ProcessorChain.h"
#include "processor/ProcessorState.h"

#include <atomic>
#include <cstdint>

namespace processor
{
/** The road from the host parameters to the chain's modules.

    The parameter listener records a change with `markChanged` (one bit of an atomic dirty mask,
    any thread). At the start of a block the audio thread drains the mask (`beginBlock`): each
    changed value goes through its dispatch row to its module (`setParameter`, then the light
    `parameterChanged`; what is heavy the module sends to the worker), and the amplifier-model
    switch follows the chosen model (a model not in use is prepared on the worker first, then
    faded in). A bulk change ends with `synchronise`: every module reset, given every input
    (the dispatch rows plus the modules' constants) and activated again.

    Threads: `markChanged` [any thread]; `beginBlock` [audio thread]; `synchronise` [control
    thread inside a bulk change, the worker inside a bulk change's silence, or prepare];
    `chainSettings` on the audio thread, or on a control thread while processing is suspended. */
class ParameterHandOver
{
public:
    ParameterHandOver (ProcessorChain& chain, const ProcessorState& state, const ProcessorParameters& parameters);

    /** [any thread] The parameter changed; its module takes it at the next block. */
    void markChanged (int index) noexcept
    {
        dirtyParameters.fetch_or (std::uint64_t { 1 } << index, std::memory_order_release);
    }

    /** [audio thread] Block start: every recorded change to its module, then the amplifier
        switch's step. Offline, a model preparation it asks for runs here, to its end. */
    void beginBlock (bool offline) noexcept;

    /** The parameters the chain reads itself; the effect is off while the host bypasses it. */
    ChainSettings chainSettings (bool hostBypassed) const noexcept;

    /** [control thread, processing suspended or silent] The full synchronisation: the chain's
        ramps to rest, then every module. A model being prepared on the worker is finished first;
        changes recorded so far are covered, later ones stay marked for the next block.
        allModels (prepare): all three models are reset and activated, else only the selected one
        (the others store the values and are prepared when chosen). irPath: the loader's text
        parameter. readFiles: the loader reads its file here (prepare, offline); else it keeps
        the response it has when that is still the one asked for, or loads it on its own worker. */
    void synchronise (bool allModels, bool hostBypassed, const juce::String& irPath, bool readFiles = true);

private:
    void applyParameter (int index) noexcept;
    void updateAmpSwitch (bool offline) noexcept;
    void syncModule (dsp::FxBase& module, DispatchTarget target);
    /** [any thread] The snapped value of the live parameter; a choice as its index. */
    float currentValue (int index) const noexcept;
    int currentChoice (int index) const noexcept;

    ProcessorChain& chain;
    const ProcessorState& state;
    const ProcessorParameters& parameters;

    std::atomic<std::uint64_t> dirtyParameters { 0 };
    static_assert (numParameters <= 64, "the dirty mask holds one bit per host parameter");

    // [audio thread, or control thread while processing is suspended]
    int wantedAmpIndex = 0;
    std::uint32_t ampChangesWhilePreparing = 0; // model-local indices changed since a request
};
} // namespace processor

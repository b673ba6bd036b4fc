/*
 * Turns one compile-time table, with a row per host parameter, into the two ways a value reaches a
 * module. A single change finds its row through dispatchTable and converts its value with
 * moduleValue; a full synchronisation walks the steps that syncSequence returns. Those steps are
 * derived from the same rows plus a few constants, so both paths agree on which module input a
 * parameter drives. Static assertions stop the build when a row is missing or when a module input
 * is set twice or not at all.
 */
#include "processor/DispatchTable.h"

#include "amps/common/AmpModelShell.h"
#include "dsp/modules/NewAmpCabinet.h"
#include "dsp/modules/NewAmpIRLoader.h"
#include "dsp/modules/NewAmpLimiter.h"
#include "dsp/modules/NoiseGate.h"
#include "dsp/modules/OutputFilter.h"

#include <cmath>

namespace processor
{
namespace
{
    // For values that ParameterHandOver::chainSettings reads directly; applyParameter does nothing
    // for such a row. The reverse does not hold: stereoCabIrOn, cabOnA, cabOnB and limiterOn are
    // read there too, although their rows name a module.
    constexpr DispatchRow own { DispatchTarget::Processor, -1, ValueTransform::Identity, EditorFlag::None };

    constexpr DispatchRow to (DispatchTarget target, int localIndex, EditorFlag flag = EditorFlag::None)
    {
        return { target, localIndex, ValueTransform::Identity, flag };
    }

    // Carries no editor flag, so moving the microphone along its axis raises no notification.
    constexpr DispatchRow micAxis (int localIndex)
    {
        return { DispatchTarget::Cabinet, localIndex, ValueTransform::MicAxis, EditorFlag::None };
    }

    using T = DispatchTarget;
    using F = EditorFlag;

    using Gate = dsp::NoiseGate;
    using Amp = amps::AmpModelShell;
    using Cab = dsp::NewAmpCabinet;

    // The position in this list is the host parameter index, so the order has to follow the
    // parameter table exactly. The assertions below notice a missing row or a doubled module
    // index, but two swapped rows would still compile and send each value to the other's input.
    constexpr std::array<DispatchRow, numParameters> rows { {
        own,                                                      // onBypass
        own,                                                      // inputChannel
        own,                                                      // inputVolume
        to (T::NoiseGate, Gate::bypassIndex),                     // gateOn
        to (T::NoiseGate, Gate::thresholdIndex),                  // gateThr
        to (T::NoiseGate, Gate::attackIndex),                     // gateAtt
        to (T::NoiseGate, Gate::decayIndex),                      // gateDec
        to (T::AmpModels, Amp::oversamplingIndex),                // oversampling
        to (T::AmpModels, Amp::onBypassIndex),                    // ampOn
        { T::AmpSwitch, -1, ValueTransform::Identity, F::None },  // ampType
        to (T::AmpModels, Amp::channelIndex),                     // ampChannel
        to (T::AmpModels, Amp::gainIndex),                        // ampGain
        to (T::AmpModels, Amp::lowIndex),                         // ampLow
        to (T::AmpModels, Amp::midIndex),                         // ampMid
        to (T::AmpModels, Amp::highIndex),                        // ampHigh
        to (T::AmpModels, Amp::masterIndex),                      // ampMaster
        to (T::AmpModels, Amp::biasIndex),                        // ampBias
        to (T::AmpModels, Amp::sagIndex),                         // ampSag
        to (T::Cabinet, Cab::stereoIndex, F::StereoChanged),      // stereoCabIrOn
        to (T::Cabinet, Cab::cabOnAIndex, F::CabinetAChanged),    // cabOnA
        to (T::Cabinet, Cab::cabTypeAIndex, F::CabinetAChanged),  // cabTypeA
        to (T::Cabinet, Cab::micTypeAIndex, F::MicAChanged),      // micTypeA
        to (T::Cabinet, Cab::micPhaseOnAIndex),                   // micPhaseOnA
        to (T::Cabinet, Cab::micAngledOnAIndex, F::MicAChanged),  // micAngledOnA
        micAxis (Cab::micAxisAIndex),                             // micAxisA
        to (T::Cabinet, Cab::micDistanceAIndex),                  // micDistanceA
        to (T::Cabinet, Cab::micPanningAIndex),                   // micPanningA
        to (T::Cabinet, Cab::micVolumeAIndex),                    // micVolumeA
        to (T::Cabinet, Cab::cabOnBIndex, F::CabinetBChanged),    // cabOnB
        to (T::Cabinet, Cab::cabTypeBIndex, F::CabinetBChanged),  // cabTypeB
        to (T::Cabinet, Cab::micTypeBIndex, F::MicBChanged),      // micTypeB
        to (T::Cabinet, Cab::micPhaseOnBIndex),                   // micPhaseOnB
        to (T::Cabinet, Cab::micAngledOnBIndex, F::MicBChanged),  // micAngledOnB
        micAxis (Cab::micAxisBIndex),                             // micAxisB
        to (T::Cabinet, Cab::micDistanceBIndex),                  // micDistanceB
        to (T::Cabinet, Cab::micPanningBIndex),                   // micPanningB
        to (T::Cabinet, Cab::micVolumeBIndex),                    // micVolumeB
        to (T::Cabinet, Cab::micMixABIndex),                      // micMixAB
        to (T::IrLoader, dsp::NewAmpIRLoader::autoResampleIndex), // autoIrResampleOn
        to (T::OutputFilter, dsp::OutputFilter::bypassIndex),     // outputFilterOn
        to (T::OutputFilter, dsp::OutputFilter::highpassIndex),   // outputHighpass
        to (T::OutputFilter, dsp::OutputFilter::lowpassIndex),    // outputLowpass
        own,                                                      // outputVolume
        to (T::Limiter, dsp::NewAmpLimiter::onBypassIndex),       // limiterOn
    } };

    // One row per host parameter: a row left out reads as { Processor, 0 }, which no written row is.
    constexpr bool everyRowWritten()
    {
        // The two conditions must agree: a target without a module goes with -1, and a module
        // target with a real index. A forgotten row is zero-filled to { Processor, 0 }, where the
        // first is true and the second false, so the build stops.
        for (const auto& row : rows)
            if ((row.target == T::Processor || row.target == T::AmpSwitch) != (row.localIndex == -1))
                return false;
        return true;
    }
    static_assert (everyRowWritten());

    /** A module input that no host parameter drives: a full synchronisation sets it to `value`,
    before or after the inputs the host parameters drive. */
    struct ModuleConstant
    {
        DispatchTarget target;
        int localIndex;
        // Not used for a cabinet step with local index 0: ParameterHandOver::syncModule works that
        // value out from cabOnA and cabOnB instead.
        float value;
        bool first;
    };

    // An input listed here must not have a row as well, or coversEachIndexOnce finds it twice and
    // the build fails.
    constexpr ModuleConstant constants[] = {
        { T::NoiseGate, Gate::dualMonoIndex, 1.0f, true },  // the gate always runs its channels independently
        { T::Cabinet, Cab::onBypassIndex, 1.0f, true },     // always on; the two cabinet switches do the work
        { T::Cabinet, Cab::micVolumeABIndex, 0.5f, false }, // the overall microphone level at the middle
    };

    // Exclusive upper bound of the index scan in forEachStep. A row at or above it would get no
    // step, which leaves the step count short of the module's parameter count and fails the
    // assertion. ParameterHandOver also keeps amplifier indices as bits of a 32-bit mask.
    constexpr int maxLocalIndex = 32;

    /** A full synchronisation sets every module input once: the module's leading constants, the
    inputs of its rows in ascending module index, then its trailing constants. */
    template <typename Visit>
    constexpr void forEachStep (DispatchTarget target, Visit&& visit)
    {
        // The first pass visits only the leading constants; the second visits the rows and then
        // the trailing constants. For the cabinet that gives onBypassIndex, the 20 row inputs in
        // ascending index, then micVolumeABIndex: 22 steps.
        for (const bool first : { true, false })
        {
            if (! first)
                for (int local = 0; local < maxLocalIndex; ++local)
                    for (int p = 0; p < numParameters; ++p)
                        if (rows[(std::size_t) p].target == target && rows[(std::size_t) p].localIndex == local)
                            visit (SyncStep { local, p, 0.0f });
            for (const auto& c : constants)
                if (c.target == target && c.first == first)
                    visit (SyncStep { c.localIndex, -1, c.value });
        }
    }

    // Dry run of forEachStep that supplies the array size deriveSteps needs. Both use the same
    // walk, so the fill ends exactly at the last element.
    constexpr int countSteps (DispatchTarget target)
    {
        int n = 0;
        forEachStep (target, [&n] (SyncStep) { ++n; });
        return n;
    }

    // The target is a template argument because the size of the returned array depends on it, and
    // a function parameter is not a constant expression.
    template <DispatchTarget target>
    constexpr std::array<SyncStep, (std::size_t) countSteps (target)> deriveSteps()
    {
        std::array<SyncStep, (std::size_t) countSteps (target)> steps {};
        std::size_t n = 0;
        forEachStep (target, [&] (SyncStep s) { steps[n++] = s; });
        return steps;
    }

    // These arrays have static storage, so the pointers that syncSequence hands out stay valid for
    // the whole run of the program.
    constexpr auto gateSteps = deriveSteps<T::NoiseGate>();
    constexpr auto ampSteps = deriveSteps<T::AmpModels>();
    constexpr auto cabinetSteps = deriveSteps<T::Cabinet>();
    constexpr auto irLoaderSteps = deriveSteps<T::IrLoader>();
    constexpr auto outputFilterSteps = deriveSteps<T::OutputFilter>();
    constexpr auto limiterSteps = deriveSteps<T::Limiter>();

    // Every module input is set exactly once by a full synchronisation.
    constexpr bool coversEachIndexOnce (const SyncStep* steps, int size, int moduleParameters)
    {
        // With the size equal to the parameter count and each index from 0 up found once, the
        // steps are a permutation of the module's indices, so none can lie out of range. The gate,
        // for example, needs its four rows and one constant to fill indices 0 to 4.
        if (size != moduleParameters)
            return false;
        for (int local = 0; local < moduleParameters; ++local)
        {
            int found = 0;
            for (int i = 0; i < size; ++i)
                found += steps[i].localIndex == local ? 1 : 0;
            if (found != 1)
                return false;
        }
        return true;
    }
    static_assert (coversEachIndexOnce (gateSteps.data(), (int) gateSteps.size(), Gate::numGateParameters));
    static_assert (coversEachIndexOnce (ampSteps.data(), (int) ampSteps.size(), Amp::numModelParameters));
    static_assert (coversEachIndexOnce (cabinetSteps.data(), (int) cabinetSteps.size(), Cab::numCabinetParameters));
    // One numeric input, which must therefore have index 0; the loader's text parameter is set
    // separately.
    static_assert (coversEachIndexOnce (irLoaderSteps.data(), (int) irLoaderSteps.size(), 1));
    static_assert (coversEachIndexOnce (outputFilterSteps.data(), (int) outputFilterSteps.size(),
                                        dsp::OutputFilter::numFilterParameters));
    static_assert (coversEachIndexOnce (limiterSteps.data(), (int) limiterSteps.size(), 1));

    // Stores only a pointer into the array, so it must be given one that outlives the result,
    // never a temporary.
    template <std::size_t n>
    constexpr SyncSequence sequence (const std::array<SyncStep, n>& steps)
    {
        return { steps.data(), (int) n };
    }
} // namespace

const std::array<DispatchRow, numParameters>& dispatchTable() noexcept
{
    return rows;
}

// For MicAxis, 0 and 1 both give 1, 0.5 gives 0, and 0.25 and 0.75 both give 0.5, so the side of
// the centre is lost.
float moduleValue (ValueTransform transform, float value) noexcept
{
    if (transform == ValueTransform::MicAxis)
        return std::fabs (2.0f * value - 1.0f);
    return value;
}

// Targets without a module get an empty sequence, over which a range-for makes no pass. There is
// no default label, so a compiler that warns about unhandled enumerators can point here when a
// target is added.
SyncSequence syncSequence (DispatchTarget module) noexcept
{
    switch (module)
    {
        case DispatchTarget::NoiseGate: return sequence (gateSteps);
        case DispatchTarget::AmpModels: return sequence (ampSteps);
        case DispatchTarget::Cabinet: return sequence (cabinetSteps);
        case DispatchTarget::IrLoader: return sequence (irLoaderSteps);
        case DispatchTarget::OutputFilter: return sequence (outputFilterSteps);
        case DispatchTarget::Limiter: return sequence (limiterSteps);
        case DispatchTarget::Processor:
        case DispatchTarget::AmpSwitch: break;
    }
    return { nullptr, 0 };
}
} // namespace processor

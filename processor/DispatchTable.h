#pragma once

#include "processor/ParameterTable.h"

#include <array>

namespace processor
{
/** Where a host parameter's value goes. `Processor`: read by the audio chain itself;
    `AmpModels`: all three amplifier models store it, the selected one acts on it;
    `AmpSwitch`: no module stores it, a change starts the amplifier-model switch. */
enum class DispatchTarget
{
    Processor,
    NoiseGate,
    AmpModels,
    AmpSwitch,
    Cabinet,
    IrLoader,
    OutputFilter,
    Limiter
};

enum class ValueTransform
{
    Identity,
    MicAxis // the pad's 0..1 runs edge - centre - edge; the cabinet wants the distance from centre, |2v - 1|
};

/** The editor notification flag that an immediate change raises after the module has acted. */
enum class EditorFlag
{
    None,
    StereoChanged,
    CabinetAChanged,
    CabinetBChanged,
    MicAChanged,
    MicBChanged
};

struct DispatchRow
{
    DispatchTarget target;
    int localIndex; // the module's own parameter index; -1 for Processor and AmpSwitch
    ValueTransform transform;
    EditorFlag flag;
};

/** Indexed by host parameter index. */
const std::array<DispatchRow, numParameters>& dispatchTable() noexcept;

/** The value a module receives for a normalised parameter value (single precision). */
float moduleValue (ValueTransform transform, float value) noexcept;

inline float moduleValue (const DispatchRow& row, float value) noexcept { return moduleValue (row.transform, value); }

/** One `setParameter` call of a synchronisation: either a host parameter's value (through its
    row's transform) or, for the module inputs that have no host parameter, a constant. */
struct SyncStep
{
    int localIndex;
    int parameterIndex; // -1: use `constant`
    float constant;
};

struct SyncSequence
{
    const SyncStep* steps;
    int size;

    const SyncStep* begin() const noexcept { return steps; }
    const SyncStep* end() const noexcept { return steps + size; }
};

/** The setParameter calls of a full synchronisation for one module, in order (for AmpModels:
    one model's ten calls). Empty for Processor and AmpSwitch. The impulse-response loader's text
    parameter is handed over after its sequence. */
SyncSequence syncSequence (DispatchTarget module) noexcept;

/** The modules in synchronisation order; the amplifier entry stands for the selected model
    (active sync) or all three, A then B then C (sync at prepare time). */
constexpr std::array<DispatchTarget, 6> syncOrder { DispatchTarget::NoiseGate, DispatchTarget::AmpModels,
                                                    DispatchTarget::Cabinet, DispatchTarget::IrLoader,
                                                    DispatchTarget::OutputFilter, DispatchTarget::Limiter };
} // namespace processor

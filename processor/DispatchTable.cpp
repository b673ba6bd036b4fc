#include "processor/DispatchTable.h"

#include <cmath>

namespace processor
{
namespace
{
constexpr DispatchRow own { DispatchTarget::Processor, -1, ValueTransform::Identity, EditorFlag::None };

constexpr DispatchRow to (DispatchTarget target, int localIndex, EditorFlag flag = EditorFlag::None)
{
    return { target, localIndex, ValueTransform::Identity, flag };
}

constexpr DispatchRow micAxis (int localIndex)
{
    return { DispatchTarget::Cabinet, localIndex, ValueTransform::MicAxis, EditorFlag::None };
}

using T = DispatchTarget;
using F = EditorFlag;

constexpr std::array<DispatchRow, numParameters> rows { {
    own,                                     // onBypass
    own,                                     // inputChannel
    own,                                     // inputVolume
    to (T::NoiseGate, 0),                    // gateOn
    to (T::NoiseGate, 2),                    // gateThr
    to (T::NoiseGate, 3),                    // gateAtt
    to (T::NoiseGate, 4),                    // gateDec
    to (T::AmpModels, 9),                    // oversampling
    to (T::AmpModels, 0),                    // ampOn
    { T::AmpSwitch, -1, ValueTransform::Identity, F::None }, // ampType
    to (T::AmpModels, 1),                    // ampChannel
    to (T::AmpModels, 2),                    // ampGain
    to (T::AmpModels, 3),                    // ampLow
    to (T::AmpModels, 4),                    // ampMid
    to (T::AmpModels, 5),                    // ampHigh
    to (T::AmpModels, 6),                    // ampMaster
    to (T::AmpModels, 7),                    // ampBias
    to (T::AmpModels, 8),                    // ampSag
    to (T::Cabinet, 1, F::StereoChanged),    // stereoCabIrOn
    to (T::Cabinet, 2, F::CabinetAChanged),  // cabOnA
    to (T::Cabinet, 3, F::CabinetAChanged),  // cabTypeA
    to (T::Cabinet, 4, F::MicAChanged),      // micTypeA
    to (T::Cabinet, 5),                      // micPhaseOnA
    to (T::Cabinet, 6, F::MicAChanged),      // micAngledOnA
    micAxis (7),                             // micAxisA
    to (T::Cabinet, 8),                      // micDistanceA
    to (T::Cabinet, 9),                      // micPanningA
    to (T::Cabinet, 10),                     // micVolumeA
    to (T::Cabinet, 11, F::CabinetBChanged), // cabOnB
    to (T::Cabinet, 12, F::CabinetBChanged), // cabTypeB
    to (T::Cabinet, 13, F::MicBChanged),     // micTypeB
    to (T::Cabinet, 14),                     // micPhaseOnB
    to (T::Cabinet, 15, F::MicBChanged),     // micAngledOnB
    micAxis (16),                            // micAxisB
    to (T::Cabinet, 17),                     // micDistanceB
    to (T::Cabinet, 18),                     // micPanningB
    to (T::Cabinet, 19),                     // micVolumeB
    to (T::Cabinet, 20),                     // micMixAB
    to (T::IrLoader, 0),                     // autoIrResampleOn
    to (T::OutputFilter, 0),                 // outputFilterOn
    to (T::OutputFilter, 1),                 // outputHighpass
    to (T::OutputFilter, 2),                 // outputLowpass
    own,                                     // outputVolume
    to (T::Limiter, 0),                      // limiterOn
} };

constexpr SyncStep value (int localIndex, int parameterIndex) { return { localIndex, parameterIndex, 0.0f }; }
constexpr SyncStep constant (int localIndex, float v) { return { localIndex, -1, v }; }

// The gate always runs its two channels independently ("DualMonoOn").
constexpr SyncStep gateSteps[] = {
    constant (1, 1.0f),           value (0, param::gateOn),  value (2, param::gateThr),
    value (3, param::gateAtt),    value (4, param::gateDec),
};

constexpr SyncStep ampSteps[] = {
    value (0, param::ampOn),   value (1, param::ampChannel), value (2, param::ampGain),
    value (3, param::ampLow),  value (4, param::ampMid),     value (5, param::ampHigh),
    value (6, param::ampMaster), value (7, param::ampBias),  value (8, param::ampSag),
    value (9, param::oversampling),
};

// The cabinet stage is always on ("OnBypass"; the two cabinet switches do the work) and its
// overall microphone level ("MicVolumeAB") sits at the middle.
constexpr SyncStep cabinetSteps[] = {
    constant (0, 1.0f),
    value (1, param::stereoCabIrOn), value (2, param::cabOnA),        value (3, param::cabTypeA),
    value (4, param::micTypeA),      value (5, param::micPhaseOnA),   value (6, param::micAngledOnA),
    value (7, param::micAxisA),      value (8, param::micDistanceA),  value (9, param::micPanningA),
    value (10, param::micVolumeA),   value (11, param::cabOnB),       value (12, param::cabTypeB),
    value (13, param::micTypeB),     value (14, param::micPhaseOnB),  value (15, param::micAngledOnB),
    value (16, param::micAxisB),     value (17, param::micDistanceB), value (18, param::micPanningB),
    value (19, param::micVolumeB),   value (20, param::micMixAB),
    constant (21, 0.5f),
};

constexpr SyncStep irLoaderSteps[] = { value (0, param::autoIrResampleOn) };

constexpr SyncStep outputFilterSteps[] = {
    value (0, param::outputFilterOn), value (1, param::outputHighpass), value (2, param::outputLowpass),
};

constexpr SyncStep limiterSteps[] = { value (0, param::limiterOn) };

template <std::size_t n>
constexpr SyncSequence sequence (const SyncStep (&steps)[n])
{
    return { steps, (int) n };
}
} // namespace

const std::array<DispatchRow, numParameters>& dispatchTable() noexcept
{
    return rows;
}

float moduleValue (ValueTransform transform, float value) noexcept
{
    if (transform == ValueTransform::MicAxis)
        return std::fabs (2.0f * value - 1.0f);
    return value;
}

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

#pragma once

#include "amps/common/PassiveNetworks.h"

namespace amps
{
/** The MZBL's knob networks: its parts on the shared networks, and its master law. */
namespace mzbl
{
    /** The master pot's law: a 32-law over a gentler curve, (32^w - 1) / 31 with
        w = (5.445^v - 1) / 4.445; 0.058978 at 0.5. Single-precision steps as in the other laws,
        w rounded to single precision before it becomes the exponent. */
    float masterLaw (float v) noexcept;

    /** First gain stage: R2 = R1 = 220 kΩ, C1 = 1 nF, C3 = 470 pF from Q to ground, the 1 MΩ gain
        pot and the bright cap C2 = 100 pF. Third order, on the 16-law. */
    inline constexpr BrightGainParts gainStage1Parts { 220e3, 220e3, 1e-9, 100e-12, 470e-12, 1e6 };
    using GainStage1 = BrightGainStage<gainStage1Parts, &pot::law16>;

    /** Second gain stage: the MZSQ's coupling network (R2 = 220 kΩ, C = 2.2 nF, R1 = 470 kΩ,
        1 MΩ pot), on the 16-law. */
    inline constexpr CouplingGainParts gainStage2Parts { 470e3, 220e3, 2.2e-9, 1e6 };
    using GainStage2 = CouplingGainStage<gainStage2Parts, &pot::law16>;

    /** Channel 2's master volume: the MZSQ's network (R = 220 kΩ, C1 = C2 = 100 nF, 1 MΩ pot) on
        the master law. */
    inline constexpr MasterVolumeParts masterStageParts { 220e3, 100e-9, 100e-9, 1e6 };
    using MasterStage = MasterVolumeStage<masterStageParts, &masterLaw>;

    /** Channel 1's tone stack: C1 = 235 pF (two 470 pF in series), R4 = 47 kΩ, 1 MΩ
        double-audio-taper master. Every coefficient carries the factor 940 pF, the sum of the two
        series capacitors; it cancels in the ratio. */
    inline constexpr FourKnobToneStackParts ch1ToneStackParts { 235e-12, 47e3, 1e6, &pot::doubleAudioTaper, 940e-12 };
    using Ch1ToneStackStage = FourKnobToneStackStage<ch1ToneStackParts>;
    /** Channel 2's: C1 = 560 pF, R4 = 39 kΩ, 500 kΩ audio-taper master. */
    inline constexpr FourKnobToneStackParts ch2ToneStackParts { 560e-12, 39e3, 500e3, &pot::audioTaper };
    using Ch2ToneStackStage = FourKnobToneStackStage<ch2ToneStackParts>;
} // namespace mzbl
} // namespace amps

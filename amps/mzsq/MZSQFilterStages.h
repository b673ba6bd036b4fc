#pragma once

#include "amps/common/PassiveNetworks.h"

namespace amps
{
/** The MZSQ's knob networks: its parts on the shared networks. */
namespace mzsq
{
    /** First gain stage: R2 = 220 kΩ, C1 = 1 nF, R1 = 470 kΩ, the 1 MΩ gain pot and the bright cap
        C2 = 100 pF, which lifts the highs at low settings; no C3. Second order, on the 32-law. */
    inline constexpr BrightGainParts gainStage1Parts { 470e3, 220e3, 1e-9, 100e-12, 0.0, 1e6 };
    using GainStage1 = BrightGainStage<gainStage1Parts, &pot::law32>;

    /** Second gain stage: the first one's network with C = 2.2 nF in place of C1 and no bright
        cap. First order, on the 32-law. */
    inline constexpr CouplingGainParts gainStage2Parts { 470e3, 220e3, 2.2e-9, 1e6 };
    using GainStage2 = CouplingGainStage<gainStage2Parts, &pot::law32>;

    /** Channel 2's master volume between the power stage and the power tube: C1 = C2 = 100 nF,
        R = 220 kΩ, a 1 MΩ audio-taper pot. */
    inline constexpr MasterVolumeParts masterStageParts { 220e3, 100e-9, 100e-9, 1e6 };
    using MasterStage = MasterVolumeStage<masterStageParts, &pot::audioTaper>;

    /** Channel 1's tone stack: C1 = 470 pF, R4 = 22 kΩ, 500 kΩ double-audio-taper master. */
    inline constexpr FourKnobToneStackParts ch1ToneStackParts { 470e-12, 22e3, 500e3, &pot::doubleAudioTaper };
    using Ch1ToneStackStage = FourKnobToneStackStage<ch1ToneStackParts>;
    /** Channel 2's: C1 = 560 pF, R4 = 22 kΩ, 500 kΩ audio-taper master. */
    inline constexpr FourKnobToneStackParts ch2ToneStackParts { 560e-12, 22e3, 500e3, &pot::audioTaper };
    using Ch2ToneStackStage = FourKnobToneStackStage<ch2ToneStackParts>;
} // namespace mzsq
} // namespace amps

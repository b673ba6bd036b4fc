#pragma once

#include "amps/mzsq/MZSQFilterStages.h"

namespace amps
{
namespace mzbl
{
    /** The master pot's law: a 32-law over a gentler curve, (32^w - 1) / 31 with
        w = (5.445^v - 1) / 4.445; 0.058978 at 0.5. Single-precision steps as in the other laws,
        w rounded to single precision before it becomes the exponent. */
    float masterLaw (float v) noexcept;

    /** Channel 1: C1 = 235 pF (two 470 pF in series), R4 = 47 kΩ, 1 MΩ double-audio-taper master.
        Every coefficient carries the factor 940 pF, the sum of the two series capacitors; it
        cancels in the ratio. */
    extern const mzsq::ToneStackParts ch1ToneStack;
    /** Channel 2: C1 = 560 pF, R4 = 39 kΩ, 500 kΩ audio-taper master. */
    extern const mzsq::ToneStackParts ch2ToneStack;
} // namespace mzbl

/** First gain stage: input through R = 220 kΩ to P, C1 = 1 nF from P to Q, R = 220 kΩ and
    C3 = 470 pF from Q to ground, the 1 MΩ 16-law gain pot from Q to ground with the output at its
    wiper, and the bright cap C2 = 100 pF across the pot's upper leg. Third order. */
class MZBLGainStage1 final : public OneKnobStage<MZBLGainStage1, dsp::ModSZBase3y>
{
public:
    static AnalogPrototype<3> prototype (float gain) noexcept;
};

/** Second gain stage: the MZSQ's coupling network on a 16-law pot. First order. */
class MZBLGainStage2 final : public OneKnobStage<MZBLGainStage2, dsp::ModSZBase1y>
{
public:
    static AnalogPrototype<1> prototype (float gain) noexcept;
};

/** Channel 2's master volume: the MZSQ's network on the master law. */
class MZBLMasterStage final : public OneKnobStage<MZBLMasterStage, dsp::ModSZBase2y>
{
public:
    static AnalogPrototype<2> prototype (float master) noexcept;
};

class MZBLCh1ToneStackStage final : public MZSQToneStackSection<mzbl::ch1ToneStack>
{
};

class MZBLCh2ToneStackStage final : public MZSQToneStackSection<mzbl::ch2ToneStack>
{
};
} // namespace amps

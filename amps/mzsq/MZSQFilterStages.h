#pragma once

#include "amps/common/KnobStage.h"
#include "dsp/filters/ModSZBaseY.h"

#include <array>
#include <cstddef>

namespace amps
{
namespace mzsq
{
    /** The pot law that sets the lower leg of a tone stack's master pot. */
    using PotLaw = float (*) (float) noexcept;

    /** The components of a four-knob tone stack (the mid, treble and bass pots and C2 = C3 are
        common to all of them). */
    struct ToneStackParts
    {
        double c1;          // farads, input to the top of the treble pot
        double r4;          // ohms, input to the node between C2 and C3
        double masterOhms;  // total of the master pot hung from the treble wiper
        PotLaw masterLaw;
        double coefficientScale = 1.0; // a common factor of every coefficient (no effect on the filter)
    };

    /** The passive four-knob tone stack, driven by an ideal source and unloaded at its output:
        C1 from the input to node A; the 250 kΩ linear treble pot with its upper leg t' from A to
        the wiper T and its lower leg t from T to node B; the 500 kΩ audio-taper bass pot as a
        variable resistance b from B to N; the 25 kΩ linear mid pot with its upper leg m' from N
        to the wiper X and its lower leg m from X to ground; R4 from the input to D, C2 = 22 nF
        from D to B and C3 = 22 nF from D to X; the master pot from T to ground, the output at its
        wiper (upper leg v' from T, lower leg v to ground). Third order; v = 0 mutes it. */
    AnalogPrototype<3> toneStackPrototype (const ToneStackParts& parts, float low, float high, float mid,
                                           float master) noexcept;

    /** The prototype of the coupling network between the first two triodes (both models' second
        gain stage): input through R2 = 220 kΩ to P, C = 2.2 nF from P to Q, R1 = 470 kΩ from Q to
        ground, the 1 MΩ gain pot from Q to ground with the output at its wiper. First order. */
    AnalogPrototype<1> couplingGainPrototype (float lawValue) noexcept;

    /** The master volume in front of the power tube: input through C1 = 100 nF to the top of the
        1 MΩ pot, the wiper through C2 = 100 nF to the output, R = 220 kΩ from the output to
        ground. Second-order high-pass whose level follows the pot. */
    AnalogPrototype<2> masterVolumePrototype (float lawValue) noexcept;
} // namespace mzsq

/** First gain stage: input through R2 = 220 kΩ to P, C1 = 1 nF from P to Q, R1 = 470 kΩ from Q to
    ground, the 1 MΩ 32-law gain pot from Q to ground with the output at its wiper, and a bright
    cap C2 = 100 pF across the pot's upper leg, which lifts the highs at low settings. Second
    order. */
class MZSQGainStage1 final : public OneKnobStage<MZSQGainStage1, dsp::ModSZBase2y>
{
public:
    static AnalogPrototype<2> prototype (float gain) noexcept;
};

/** Second gain stage: the first one's network with C = 2.2 nF in place of C1 and no bright cap.
    First order. */
class MZSQGainStage2 final : public OneKnobStage<MZSQGainStage2, dsp::ModSZBase1y>
{
public:
    static AnalogPrototype<1> prototype (float gain) noexcept;
};

/** Channel 2's master volume (1 MΩ audio-taper pot) between the power stage and the power tube. */
class MZSQMasterStage final : public OneKnobStage<MZSQMasterStage, dsp::ModSZBase2y>
{
public:
    static AnalogPrototype<2> prototype (float master) noexcept;
};

/** A four-knob tone stack section over fixed parts: the fourth knob is the master pot that loads
    the treble wiper. */
template <const mzsq::ToneStackParts& parts>
class MZSQToneStackSection : public dsp::ModSZBase3y
{
public:
    MZSQToneStackSection()
    {
        reset();
        low = high = mid = master = 0.0f;
    }

    void setLow (float v) noexcept { low = v; }
    void setHigh (float v) noexcept { high = v; }
    void setMid (float v) noexcept { mid = v; }
    void setMaster (float v) noexcept { master = v; }

    void update() override { handOver (*this, prototype (low, high, mid, master)); }

    static AnalogPrototype<3> prototype (float lowValue, float highValue, float midValue, float masterValue) noexcept
    {
        return mzsq::toneStackPrototype (parts, lowValue, highValue, midValue, masterValue);
    }

    float low = 0.0f, high = 0.0f, mid = 0.0f, master = 0.0f;
};

namespace mzsq
{
    /** Channel 1: C1 = 470 pF, R4 = 22 kΩ, 500 kΩ double-audio-taper master. */
    extern const ToneStackParts ch1ToneStack;
    /** Channel 2: C1 = 560 pF, R4 = 22 kΩ, 500 kΩ audio-taper master. */
    extern const ToneStackParts ch2ToneStack;
} // namespace mzsq

class MZSQCh1ToneStackStage final : public MZSQToneStackSection<mzsq::ch1ToneStack>
{
};

class MZSQCh2ToneStackStage final : public MZSQToneStackSection<mzsq::ch2ToneStack>
{
};
} // namespace amps

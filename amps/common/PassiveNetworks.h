#pragma once

#include "amps/common/KnobStage.h"
#include "amps/common/PotLaws.h"
#include "dsp/filters/ModSZBaseY.h"

#include <cstddef>

namespace amps
{
/** The passive networks behind the knobs that several models share, each over its components
    (ohms, farads) as arguments, and the knob stages that run them on a model's parts and pot law.
    Each network is driven by an ideal source and unloaded at its output; the pot's legs come from
    its law (`pot::legs`).

    A model names its parts as `inline constexpr` objects and its stages as
    `CouplingGainStage<parts, law>` and so on; the parts then sit in the stage's type and the
    prototype needs no stored component. */

/** A gain stage with a bright cap: the input through R2 to P, C1 from P to Q, R1 and C3 from Q to
    ground, the gain pot from Q (upper leg) through its wiper, the output, to ground (lower leg),
    the bright cap C2 across the upper leg. C3 = 0 leaves it out. */
struct BrightGainParts
{
    double r1, r2, c1, c2, c3, potOhms;
};

/** Third order; with C3 = 0 the third-order coefficients are exactly zero. */
AnalogPrototype<3> brightGainPrototype (const BrightGainParts& parts, float lawValue) noexcept;

/** The coupling network between two triodes: the input through R2 to P (R2 = 0: C straight from
    the input), C from P to Q, R1 from Q to ground, the gain pot from Q to ground with the output
    at its wiper. */
struct CouplingGainParts
{
    double r1, r2, c, potOhms;
};

/** First order. */
AnalogPrototype<1> couplingGainPrototype (const CouplingGainParts& parts, float lawValue) noexcept;

/** The master volume in front of the power tube: the input through `inputC` to the top of the
    pot, the pot to ground, the wiper through `outputC` to the output, R from the output to
    ground. */
struct MasterVolumeParts
{
    double r, inputC, outputC, potOhms;
};

/** A second-order high-pass whose level follows the pot. */
AnalogPrototype<2> masterVolumePrototype (const MasterVolumeParts& parts, float lawValue) noexcept;

/** The four-knob tone stack: C1 from the input to node A; the 250 kΩ linear treble pot with its
    upper leg t' from A to the wiper T and its lower leg t from T to node B; the 500 kΩ
    audio-taper bass pot as a variable resistance b from B to N; the 25 kΩ linear mid pot with its
    upper leg m' from N to the wiper X and its lower leg m from X to ground; R4 from the input to
    D, C2 = 22 nF from D to B and C3 = 22 nF from D to X; the master pot from T to ground, the
    output at its wiper (upper leg v' from T, lower leg v to ground). The treble, bass and mid
    pots and C2 = C3 are those of every such stack; a model gives the rest. */
struct FourKnobToneStackParts
{
    double c1;         // farads, input to the top of the treble pot
    double r4;         // ohms, input to the node between C2 and C3
    double masterOhms; // total of the master pot hung from the treble wiper
    pot::Law masterLaw;
    double coefficientScale = 1.0; // a common factor of every coefficient (no effect on the filter)
};

/** Third order; v = 0 mutes it. */
AnalogPrototype<3> fourKnobToneStackPrototype (const FourKnobToneStackParts& parts, float low, float high, float mid,
                                               float master) noexcept;

namespace detail
{
    /** The first order + 1 coefficients of a prototype whose higher ones are zero. */
    template <int order, int from>
    AnalogPrototype<order> lowered (const AnalogPrototype<from>& p) noexcept
    {
        static_assert (order <= from);
        AnalogPrototype<order> q;
        for (std::size_t k = 0; k <= (std::size_t) order; ++k)
        {
            q.den[k] = p.den[k];
            q.num[k] = p.num[k];
        }
        return q;
    }
} // namespace detail

//==================================================================================================

/** A bright-cap gain stage on a model's parts and gain-pot law: a third-order section, or a
    second-order one where the parts have no C3. */
template <const BrightGainParts& parts, pot::Law law>
class BrightGainStage final
    : public OneKnobStage<BrightGainStage<parts, law>, dsp::ModSZBaseY<(parts.c3 > 0.0 ? 3 : 2)>>
{
public:
    static constexpr int order = parts.c3 > 0.0 ? 3 : 2;

    static AnalogPrototype<order> prototype (float gain) noexcept
    {
        return detail::lowered<order> (brightGainPrototype (parts, law (gain)));
    }
};

/** A coupling gain stage on a model's parts and gain-pot law. */
template <const CouplingGainParts& parts, pot::Law law>
class CouplingGainStage final : public OneKnobStage<CouplingGainStage<parts, law>, dsp::ModSZBase1y>
{
public:
    static AnalogPrototype<1> prototype (float gain) noexcept { return couplingGainPrototype (parts, law (gain)); }
};

/** A master volume stage on a model's parts and pot law. */
template <const MasterVolumeParts& parts, pot::Law law>
class MasterVolumeStage final : public OneKnobStage<MasterVolumeStage<parts, law>, dsp::ModSZBase2y>
{
public:
    static AnalogPrototype<2> prototype (float master) noexcept { return masterVolumePrototype (parts, law (master)); }
};

/** A four-knob tone stack section on a model's parts: the fourth knob is the master pot that
    loads the treble wiper. */
template <const FourKnobToneStackParts& parts>
class FourKnobToneStackStage final : public dsp::ModSZBase3y
{
public:
    FourKnobToneStackStage()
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
        return fourKnobToneStackPrototype (parts, lowValue, highValue, midValue, masterValue);
    }

    float low = 0.0f, high = 0.0f, mid = 0.0f, master = 0.0f;
};
} // namespace amps

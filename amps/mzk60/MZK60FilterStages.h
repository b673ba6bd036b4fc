#pragma once

#include "amps/common/KnobStage.h"
#include "amps/common/PassiveNetworks.h"
#include "dsp/filters/ModSZBaseY.h"

namespace amps
{
/** The MZK60's knob sections. Each stage turns its stored control values into the prototype of
    its passive network (pot legs from the pot law, fixed components) and hands it to the filter
    section, which glides to the new coefficients from the owner's next block on.

    Threads: the setters only store; `update` runs wherever the model brings the stage up to date
    (the audio thread at block start, or the stage builder while the audio thread keeps off this
    stage), as the sections require. */

/** Channel 1 gain: C1 (4.7 nF) in series from the input to the top of the 250 kΩ audio-taper
    pot, R1 (470 kΩ) from there to ground, a bright cap C2 (100 pF) across the upper leg; the
    output is the wiper. Second order: the bright cap lifts the highs at low settings.

    The bright cap's shelf rises from its zero at 1 / (C2 a') (6.4 kHz and up) to its upper pole,
    which lies far above the audio band at low and middle settings (375 kHz at 0.2, 72 kHz at
    0.5, beyond any rate at the lowest settings). The bilinear transform folds the whole analog
    axis under the Nyquist frequency, so a section at 44.1 kHz would rise to the top of the whole
    shelf just below its Nyquist frequency (+21 dB over 1 kHz at 0.2, where the network itself
    gives +11 dB at 22 kHz). The section therefore gets `prototypeForRate`: the network with that
    pole (and, near the top of the pot, the zero as well) brought down to the Nyquist frequency of
    the section's rate when it lies above it, the gain below them kept. */
class MZK60Ch1GainStage final : public OneKnobStage<MZK60Ch1GainStage, dsp::ModSZBase2y>
{
public:
    static AnalogPrototype<2> prototype (float gain) noexcept;
    static AnalogPrototype<2> prototypeForRate (float gain, double rate) noexcept;
};

namespace mzk60
{
    /** Channel 2 gain: the coupling network with C = 2.2 nF straight from the input to the top of
        the 250 kΩ audio-taper pot, R1 = 470 kΩ from there to ground, no series resistor and no
        bright cap. First order. */
    inline constexpr CouplingGainParts ch2GainStage { 470e3, 0.0, 2.2e-9, 250e3 };

    /** Master volume in front of the power tube: 100 nF from the input to the top of the 1 MΩ
        audio-taper pot, the wiper through 100 nF to the output, which R = 100 kΩ loads to ground.
        Unity at high frequencies with the pot fully up. */
    inline constexpr MasterVolumeParts masterStage { 100e3, 100e-9, 100e-9, 1e6 };
} // namespace mzk60

using MZK60Ch2GainStage = CouplingGainStage<mzk60::ch2GainStage, &pot::audioTaper>;
using MZK60MasterStage = MasterVolumeStage<mzk60::masterStage, &pot::audioTaper>;

/** The passive three-knob tone stack, driven by an ideal source and unloaded: C1 from the input
    to node A; the 250 kΩ linear treble pot from A (upper leg) through the wiper, which is the
    output, to node B (lower leg); the 250 kΩ audio-taper bass pot as a variable resistance from B
    to X; the 25 kΩ linear mid pot as a variable resistance from X to ground; R4 from the input to
    node D, and C2 = C3 = 22 nF from D to B and from D to X. */
AnalogPrototype<3> mzk60ToneStackPrototype (double c1, double r4, float low, float mid, float high) noexcept;

/** A three-knob tone stack section over the channel's C1 and R4 (`Derived::c1`, `Derived::r4`). */
template <typename Derived>
class MZK60ToneStackSection : public dsp::ModSZBase3y
{
public:
    MZK60ToneStackSection() { reset(); }

    void setLow (float v) noexcept { low = v; }
    void setMid (float v) noexcept { mid = v; }
    void setHigh (float v) noexcept { high = v; }
    void update() override { handOver (*this, prototype (low, mid, high)); }

    static AnalogPrototype<3> prototype (float lowValue, float midValue, float highValue) noexcept
    {
        return mzk60ToneStackPrototype (Derived::c1, Derived::r4, lowValue, midValue, highValue);
    }

    float low = 0.0f, mid = 0.0f, high = 0.0f;
};

/** Channel 1 tone stack: C1 = 150 pF, R4 = 91 kΩ. */
class MZK60Ch1ToneStackStage final : public MZK60ToneStackSection<MZK60Ch1ToneStackStage>
{
public:
    static constexpr double c1 = 150e-12;
    static constexpr double r4 = 91e3;
};

/** Channel 2 tone stack: C1 = 250 pF, R4 = 68 kΩ. */
class MZK60Ch2ToneStackStage final : public MZK60ToneStackSection<MZK60Ch2ToneStackStage>
{
public:
    static constexpr double c1 = 250e-12;
    static constexpr double r4 = 68e3;
};
} // namespace amps

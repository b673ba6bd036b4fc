#pragma once

#include <array>
#include <cstddef>

namespace amps
{
/** An analog prototype num(s) / den(s) of order N, both in ascending powers of s, from pot legs
    and components in ohms and farads, in double precision. */
template <int order>
struct AnalogPrototype
{
    std::array<double, (std::size_t) order + 1> den {};
    std::array<double, (std::size_t) order + 1> num {};
};

/** Gives the prototype to the filter section, which glides to the new coefficients from its
    owner's next block on. */
template <typename Section, int order>
void handOver (Section& section, const AnalogPrototype<order>& p)
{
    section.setAnalogCoefficients (p.den.data(), p.num.data());
}

/** A filter section behind one knob (a gain pot, a master volume): `Derived::prototype (value)`
    is the prototype of its passive network at the knob's stored value (pot legs from the pot law,
    fixed components); a stage whose digital form also depends on the section's rate gives
    `Derived::prototypeForRate (value, rate)` in its place.

    Threads: the setter only stores; `update` runs wherever the model brings the stage up to date
    (the audio thread at block start, or the stage builder while the audio thread keeps off this
    stage), as the sections require. */
template <typename Derived, typename Section>
class OneKnobStage : public Section
{
public:
    OneKnobStage() { this->reset(); }

    void setValue (float v) noexcept { value = v; }
    void update() override { handOver (*this, Derived::prototypeForRate (value, (double) this->sampleRate)); }

    static AnalogPrototype<Section::filterOrder> prototypeForRate (float v, double /*rate*/) noexcept
    {
        return Derived::prototype (v);
    }

    float value = 0.0f;
};
} // namespace amps

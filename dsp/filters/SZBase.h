#pragma once

#include "dsp/interfaces/ModuleBase.h"

namespace dsp
{
/** Base of the analog-prototype filter sections: a per-sample filter that takes its transfer
    function as a ratio of two polynomials in s and converts it to a digital filter itself.
    The amplifier stages derive from a section of the right order and only compute the
    prototype from their component values and knob positions. */
class SZBase : public ModuleBase
{
public:
    SZBase() { name = "ModuleBase"; }

    /** [audio thread] Hands over a prototype of the section's order N: both arrays hold the
        N + 1 coefficients of s^0 .. s^N in ascending order, the denominator first. */
    virtual void setAnalogCoefficients (const double* denominator, const double* numerator) = 0;
};
} // namespace dsp

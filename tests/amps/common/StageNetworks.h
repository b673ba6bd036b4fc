#pragma once

#include "amps/common/PotLaws.h"
#include "tests/amps/common/PrototypeChecks.h"
#include "tests/support/NodalSolver.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>
#include <vector>

namespace amps_test
{
/** The networks below, solved by the shared nodal analysis. */
using Net = test_support::NodalNetwork;

/** Pot legs as the stages form them: lower a = R law, upper a' = R - a. */
struct Legs
{
    double lower, upper;
};
inline Legs legsOf (double ohms, float lawValue)
{
    const double a = ohms * (double) lawValue;
    return { a, ohms - a };
}

/** The gain network: input through r2 to P (r2 = 0: c1 straight from the input), c1 from P to Q,
    r1 from Q to ground, optionally c3 from Q to ground, the pot from Q (upper leg) through the
    wiper W (the output) to ground (lower leg), the bright cap c2 (optional) across the upper leg. */
inline std::complex<double> gainNetwork (double r1, double r2, double c1, double c2, double c3, Legs pot, double omega)
{
    // Without r2 there is no node P: Q and W move down, so every node is connected.
    const int p = 2, q = r2 > 0.0 ? 3 : 2, w = q + 1;
    Net n;
    if (r2 > 0.0)
    {
        n.resistor (Net::input, p, r2);
        n.capacitor (p, q, c1);
    }
    else
        n.capacitor (Net::input, q, c1);
    n.resistor (q, Net::ground, r1);
    n.resistor (q, w, pot.upper);
    n.resistor (w, Net::ground, pot.lower);
    if (c2 > 0.0)
        n.capacitor (q, w, c2);
    if (c3 > 0.0)
        n.capacitor (q, Net::ground, c3);
    return n.response (w, omega);
}

/** The master volume: input through c1 to the pot's top, the pot to ground, the wiper through c2
    to the output, r from the output to ground. */
inline std::complex<double> masterNetwork (double r, double c1, double c2, Legs pot, double omega)
{
    // clang-format off
    enum { top = 2, w = 3, out = 4 };
    // clang-format on
    Net n;
    n.capacitor (Net::input, top, c1);
    n.resistor (top, w, pot.upper);
    n.resistor (w, Net::ground, pot.lower);
    n.capacitor (w, out, c2);
    n.resistor (out, Net::ground, r);
    return n.response (out, omega);
}

/** The four-knob tone stack: C1 input to A; treble t' from A to the wiper T and t from T to B;
    bass b from B to N; mid m' from N to the wiper X and m from X to ground; R4 input to D; C2 from
    D to B, C3 from D to X; master v' from T to the output and v from the output to ground. */
inline std::complex<double> toneStackNetwork (double c1, double r4, double c2, double c3, Legs treble, double bass,
                                              Legs mid, Legs master, double omega)
{
    // clang-format off
    enum { a = 2, t = 3, b = 4, nNode = 5, x = 6, d = 7, out = 8 };
    // clang-format on
    Net n;
    n.capacitor (Net::input, a, c1);
    n.resistor (a, t, treble.upper);
    n.resistor (t, b, treble.lower);
    n.resistor (b, nNode, bass);
    n.resistor (nNode, x, mid.upper);
    n.resistor (x, Net::ground, mid.lower);
    n.resistor (Net::input, d, r4);
    n.capacitor (d, b, c2);
    n.capacitor (d, x, c3);
    n.resistor (t, out, master.upper);
    n.resistor (out, Net::ground, master.lower);
    return n.response (out, omega);
}

/** The three-knob tone stack: C1 from the input to A; the treble pot's upper leg from A to the
    wiper T (the output) and its lower leg from T to B; the bass pot b from B to X; the mid pot m
    from X to ground; R4 from the input to D; C2 from D to B and C3 from D to X. */
inline std::complex<double> threeKnobToneStackNetwork (double c1, double r4, double c2, double c3, Legs treble,
                                                       double bass, double mid, double omega)
{
    // clang-format off
    enum { a = 2, t = 3, b = 4, x = 5, d = 6 };
    // clang-format on
    Net n;
    n.capacitor (Net::input, a, c1);
    n.resistor (a, t, treble.upper);
    n.resistor (t, b, treble.lower);
    n.resistor (b, x, bass);
    n.resistor (x, Net::ground, mid);
    n.resistor (Net::input, d, r4);
    n.capacitor (d, b, c2);
    n.capacitor (d, x, c3);
    return n.response (t, omega);
}

/** The four-knob tone stack over the parts both models share (250 kΩ linear treble, 500 kΩ
    audio-taper bass, 25 kΩ linear mid, C2 = C3 = 22 nF), with the channel's C1, R4 and master pot. */
inline std::complex<double> toneStackReference (double c1, double r4, double masterOhms, float masterLaw,
                                                const Knobs& k, double omega)
{
    return toneStackNetwork (c1, r4, 22e-9, 22e-9, legsOf (250e3, k.high),
                             legsOf (500e3, amps::pot::audioTaper (k.low)).lower, legsOf (25e3, k.mid),
                             legsOf (masterOhms, masterLaw), omega);
}
} // namespace amps_test

#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>
#include <vector>

namespace amps_test
{
/** Nodal analysis of a passive RC network driven by an ideal 1 V source and unloaded, in complex
    double: the independent reference for the amplifier stages' analog prototypes.

    Node 0 is ground, node 1 the driven input, free nodes are numbered from 2. `response` stamps
    the admittance matrix of the free nodes at s = j w and solves it by Gaussian elimination with
    partial pivoting. Every resistance must be positive (a zero leg is a short: merge its nodes). */
class PassiveNetwork
{
public:
    static constexpr int ground = 0;
    static constexpr int input = 1;

    PassiveNetwork& resistor (int a, int b, double ohms)
    {
        parts.push_back ({ a, b, ohms, false });
        return *this;
    }
    PassiveNetwork& capacitor (int a, int b, double farads)
    {
        parts.push_back ({ a, b, farads, true });
        return *this;
    }

    /** V(node) / V(input) at s = j omega. */
    std::complex<double> response (int node, double omega) const
    {
        using C = std::complex<double>;
        int highest = 1;
        for (const auto& p : parts)
            highest = std::max ({ highest, p.a, p.b });
        const int n = highest - 1; // free nodes 2 .. highest
        std::vector<std::vector<C>> g ((size_t) n, std::vector<C> ((size_t) n + 1, C (0.0)));
        const C s (0.0, omega);

        auto addCurrent = [&] (int from, int to, C y) {
            // KCL row of `from`: y (V_from - V_to) leaves the node.
            if (from < 2)
                return;
            auto& row = g[(size_t) (from - 2)];
            row[(size_t) (from - 2)] += y;
            if (to >= 2)
                row[(size_t) (to - 2)] -= y;
            else if (to == input)
                row[(size_t) n] += y; // the known 1 V moves to the right-hand side
        };
        for (const auto& p : parts)
        {
            const C y = p.isCapacitor ? s * p.value : C (1.0 / p.value);
            addCurrent (p.a, p.b, y);
            addCurrent (p.b, p.a, y);
        }

        for (int col = 0; col < n; ++col)
        {
            int pivot = col;
            for (int r = col + 1; r < n; ++r)
                if (std::abs (g[(size_t) r][(size_t) col]) > std::abs (g[(size_t) pivot][(size_t) col]))
                    pivot = r;
            std::swap (g[(size_t) col], g[(size_t) pivot]);
            for (int r = col + 1; r < n; ++r)
            {
                const C f = g[(size_t) r][(size_t) col] / g[(size_t) col][(size_t) col];
                for (int k = col; k <= n; ++k)
                    g[(size_t) r][(size_t) k] -= f * g[(size_t) col][(size_t) k];
            }
        }
        std::vector<C> v ((size_t) n);
        for (int r = n - 1; r >= 0; --r)
        {
            C sum = g[(size_t) r][(size_t) n];
            for (int k = r + 1; k < n; ++k)
                sum -= g[(size_t) r][(size_t) k] * v[(size_t) k];
            v[(size_t) r] = sum / g[(size_t) r][(size_t) r];
        }
        return v[(size_t) (node - 2)];
    }

private:
    struct Part
    {
        int a, b;
        double value;
        bool isCapacitor;
    };
    std::vector<Part> parts;
};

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

/** The gain network: input through r2 to P, c1 from P to Q, r1 from Q to ground, optionally c3
    from Q to ground, the pot from Q (upper leg) through the wiper W (the output) to ground (lower
    leg), the bright cap c2 (optional) across the upper leg. */
inline std::complex<double> gainNetwork (double r1, double r2, double c1, double c2, double c3, Legs pot, double omega)
{
    enum { p = 2, q = 3, w = 4 };
    PassiveNetwork n;
    n.resistor (PassiveNetwork::input, p, r2).capacitor (p, q, c1).resistor (q, PassiveNetwork::ground, r1);
    n.resistor (q, w, pot.upper).resistor (w, PassiveNetwork::ground, pot.lower);
    if (c2 > 0.0)
        n.capacitor (q, w, c2);
    if (c3 > 0.0)
        n.capacitor (q, PassiveNetwork::ground, c3);
    return n.response (w, omega);
}

/** The master volume: input through c1 to the pot's top, the pot to ground, the wiper through c2
    to the output, r from the output to ground. */
inline std::complex<double> masterNetwork (double r, double c1, double c2, Legs pot, double omega)
{
    enum { top = 2, w = 3, out = 4 };
    PassiveNetwork n;
    n.capacitor (PassiveNetwork::input, top, c1).resistor (top, w, pot.upper).resistor (w, PassiveNetwork::ground, pot.lower);
    n.capacitor (w, out, c2).resistor (out, PassiveNetwork::ground, r);
    return n.response (out, omega);
}

/** The four-knob tone stack: C1 input to A; treble t' from A to the wiper T and t from T to B;
    bass b from B to N; mid m' from N to the wiper X and m from X to ground; R4 input to D; C2 from
    D to B, C3 from D to X; master v' from T to the output and v from the output to ground. */
inline std::complex<double> toneStackNetwork (double c1, double r4, double c2, double c3, Legs treble, double bass,
                                              Legs mid, Legs master, double omega)
{
    enum { a = 2, t = 3, b = 4, nNode = 5, x = 6, d = 7, out = 8 };
    PassiveNetwork n;
    n.capacitor (PassiveNetwork::input, a, c1);
    n.resistor (a, t, treble.upper).resistor (t, b, treble.lower);
    n.resistor (b, nNode, bass);
    n.resistor (nNode, x, mid.upper).resistor (x, PassiveNetwork::ground, mid.lower);
    n.resistor (PassiveNetwork::input, d, r4).capacitor (d, b, c2).capacitor (d, x, c3);
    n.resistor (t, out, master.upper).resistor (out, PassiveNetwork::ground, master.lower);
    return n.response (out, omega);
}
} // namespace amps_test

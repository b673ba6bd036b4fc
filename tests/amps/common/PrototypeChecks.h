#pragma once

#include "tests/support/AnalogResponse.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace amps_test
{
/** The five knob values a prototype may read. */
struct Knobs
{
    float gain, low, mid, high, master;
};

template <size_t n>
std::complex<double> ratioAt (const std::array<double, n>& den, const std::array<double, n>& num, double omega)
{
    return test_support::analogResponse (std::vector<double> (den.begin(), den.end()),
                                         std::vector<double> (num.begin(), num.end()), omega);
}

/** A prototype's response at s = j omega. */
template <typename Prototype>
std::complex<double> responseAt (const Prototype& p, double omega)
{
    return ratioAt (p.den, p.num, omega);
}

/** A stage's prototype, evaluated at s = j omega, against the nodal analysis of its network. */
struct NetworkCase
{
    const char* name;
    std::function<std::complex<double> (const Knobs&, double)> prototype;
    std::function<std::complex<double> (const Knobs&, double)> network;
};

/** Random settings away from the pot ends (a zero leg would short two nodes of the network) at
    frequencies from 5 Hz to 60 kHz: relative error below 1e-9. */
inline void expectPrototypeMatchesNetwork (const NetworkCase& c)
{
    std::mt19937 rng (20261221u);
    std::uniform_real_distribution<float> knob (0.02f, 0.98f);
    for (int trial = 0; trial < 12; ++trial)
    {
        const Knobs k { knob (rng), knob (rng), knob (rng), knob (rng), knob (rng) };
        for (double hz : { 5.0, 20.0, 40.0, 110.0, 220.0, 640.0, 1000.0, 2500.0, 3300.0, 9000.0, 20000.0, 60000.0 })
        {
            const double omega = 2.0 * M_PI * hz;
            const auto expected = c.network (k, omega);
            const auto actual = c.prototype (k, omega);
            EXPECT_LT (std::abs (actual - expected), 1e-9 * std::abs (expected))
                << "gain " << k.gain << " low " << k.low << " mid " << k.mid << " high " << k.high << " master "
                << k.master << " at " << hz << " Hz: " << actual << " vs " << expected;
        }
    }
}

/** Relative agreement of two coefficients (exact zeros must stay exact). */
inline void expectCoefficient (double actual, double expected, const char* what)
{
    if (expected == 0.0)
        EXPECT_EQ (actual, 0.0) << what;
    else
        EXPECT_NEAR (actual, expected, 1e-12 * std::abs (expected)) << what;
}

/** The section took the prototype: its digital response at f equals the prototype's at the
    frequency the bilinear transform maps there. */
template <typename Section, typename Proto>
void expectSectionFollowsPrototype (const Section& section, const Proto& p, double sampleRate)
{
    for (double hz : { 50.0, 700.0, 6000.0 })
    {
        const auto analog = ratioAt (p.den, p.num, test_support::prewarpedOmega (hz, sampleRate));
        const auto digital = test_support::digitalResponse (section.getCurrentB(), section.getCurrentA(), hz, sampleRate);
        EXPECT_LT (std::abs (digital - analog), 1e-7 * std::abs (analog) + 1e-12) << hz << " Hz";
    }
}
} // namespace amps_test

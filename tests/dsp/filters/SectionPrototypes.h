#pragma once

#include "tests/support/AnalogResponse.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace section_test
{
/** An analog prototype of order N in ascending powers of s. */
struct Prototype
{
    std::vector<double> den, num;
};

/** Real poles between 30 Hz and 8 kHz and random numerator coefficients of matching scale:
    stable, with the spread of values the amplifier stages produce. */
inline Prototype randomStablePrototype (int order, std::mt19937& rng)
{
    std::uniform_real_distribution<double> logHz (std::log (30.0), std::log (8000.0));
    std::uniform_real_distribution<double> unit (-1.0, 1.0);
    std::vector<double> omegas;
    for (int i = 0; i < order; ++i)
        omegas.push_back (2.0 * M_PI * std::exp (logHz (rng)));
    Prototype p { test_support::polynomialFromPoles (omegas), {} };
    const double scale = 1.0 / (2.0 * M_PI * 1000.0);
    for (int i = 0; i <= order; ++i)
        p.num.push_back (unit (rng) * std::pow (scale, i));
    return p;
}

/** Any positive denominator and any numerator: the transform must be right whether or not the
    prototype is stable. */
inline Prototype randomPrototype (int order, std::mt19937& rng)
{
    std::uniform_real_distribution<double> positive (0.1, 3.0);
    std::uniform_real_distribution<double> unit (-2.0, 2.0);
    const double scale = 1.0 / (2.0 * M_PI * 2000.0);
    Prototype p;
    for (int i = 0; i <= order; ++i)
    {
        p.den.push_back (positive (rng) * std::pow (scale, i));
        p.num.push_back (unit (rng) * std::pow (scale, i));
    }
    return p;
}
/** Names the cases of a typed test over sections after their order: "Order1" .. "Order3". */
struct OrderNames
{
    template <typename Section>
    static std::string GetName (int)
    {
        return "Order" + std::to_string (Section::filterOrder);
    }
};
} // namespace section_test

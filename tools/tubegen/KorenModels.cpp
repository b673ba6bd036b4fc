/*
 * Evaluates the plate current of a triode or a pentode with its analytic partial derivatives. Both
 * functions form a drive value e1 through softplus and raise it to the power ex, then reuse
 * logistic, the derivative of softplus, for the slopes. Outside conduction they return the
 * zero-initialised TubeCurrent.
 */
#include "KorenModels.h"

#include <cmath>

namespace tubegen
{

double softplus (double z) noexcept
{
    // For z > 0: ln(1 + e^z) = z + ln(1 + e^-z), so exp never overflows.
    return z > 0.0 ? z + std::log1p (std::exp (-z)) : std::log1p (std::exp (z));
}

double logistic (double z) noexcept
{
    if (z >= 0.0)
        return 1.0 / (1.0 + std::exp (-z));
    // For negative z, exp(-z) could overflow; this equal form keeps e below 1.
    const double e = std::exp (z);
    return e / (1.0 + e);
}

TubeCurrent triodeCurrent (const TriodeParams& p, double vgk, double vpk) noexcept
{
    TubeCurrent c;
    if (vpk <= 0.0)
        return c;

    const double s = std::sqrt (p.kvb + vpk * vpk);
    const double z = p.kp * (1.0 / p.mu + vgk / s);
    const double sp = softplus (z);
    const double e1 = vpk / p.kp * sp;
    // Deep in cut-off softplus can underflow to zero, and pow of zero is infinite when ex is below
    // 1.
    if (e1 <= 0.0)
        return c;

    const double sig = logistic (z);
    const double de1dVgk = vpk * sig / s;
    // Product rule: vpk is both a factor of e1 and part of s.
    const double de1dVpk = sp / p.kp - sig * vgk * vpk * vpk / (s * s * s);
    const double powE = std::pow (e1, p.ex - 1.0); // E1^(ex-1)
    c.ip = 2.0 * powE * e1 / p.kG1;
    const double dIdE = 2.0 * p.ex * powE / p.kG1;
    c.dVgk = dIdE * de1dVgk;
    c.dVpk = dIdE * de1dVpk;
    return c;
}

TubeCurrent pentodeCurrent (const PentodeParams& p, double vg1k, double vg2k, double vpk) noexcept
{
    TubeCurrent c;
    if (vpk <= 0.0 || vg2k <= 0.0)
        return c;

    const double z = p.kp * (1.0 / p.mu + vg1k / vg2k);
    const double e1 = vg2k / p.kp * softplus (z);
    if (e1 <= 0.0)
        return c;

    const double powE = std::pow (e1, p.ex - 1.0);
    const double space = 2.0 * powE * e1 / p.kG1; // space-charge current
    const double knee = std::atan (vpk / p.kvb);
    const double u = vpk / p.kvb;
    c.ip = space * knee;
    c.dVgk = 2.0 * p.ex * powE / p.kG1 * logistic (z) * knee; // dE1/dVg1k = logistic(z)
    c.dVpk = space / (p.kvb * (1.0 + u * u));
    return c;
}

} // namespace tubegen

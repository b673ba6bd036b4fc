#pragma once

// Koren's phenomenological tube equations, with the partial derivatives the
// Newton solvers need. All voltages are relative to the cathode, in volts;
// currents in amperes.

namespace tubegen
{

// log(1 + exp(z)) without overflow for large z and without losing the tail for
// very negative z.
double softplus (double z) noexcept;

// d/dz softplus(z) = 1 / (1 + exp(-z)), evaluated without overflow.
double logistic (double z) noexcept;

struct TriodeParams
{
    double mu;  // amplification factor
    double ex;  // exponent of the space-charge law
    double kG1; // perveance constant
    double kp;  // knee sharpness
    double kvb; // knee voltage term (V^2)
};

struct PentodeParams
{
    double mu; // amplification factor (grid 1 against screen)
    double ex;
    double kG1;
    double kp;
    double kvb; // plate knee voltage (V)
};

struct TubeCurrent
{
    double ip = 0.0;   // plate current
    double dVgk = 0.0; // dIp / dVgk
    double dVpk = 0.0; // dIp / dVpk
};

// Ip = 2·E1^ex / kG1, E1 = (Vpk/kp)·ln(1 + exp(kp·(1/mu + Vgk / sqrt(kvb + Vpk²)))).
// No current flows for Vpk <= 0.
TubeCurrent triodeCurrent (const TriodeParams& p, double vgk, double vpk) noexcept;

// Ip = 2·E1^ex / kG1 · atan(Vpk / kvb), E1 = (Vg2k/kp)·ln(1 + exp(kp·(1/mu + Vg1k / Vg2k))).
// The screen voltage Vg2k is held constant; no current flows for Vpk <= 0.
TubeCurrent pentodeCurrent (const PentodeParams& p, double vg1k, double vg2k, double vpk) noexcept;

} // namespace tubegen

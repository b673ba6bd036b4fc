#include "StageSolvers.h"

#include <algorithm>
#include <cmath>

namespace tubegen
{
namespace
{
    constexpr int maxNewtonIterations = 60;
    constexpr int maxBracketIterations = 400;
    constexpr double relativeTolerance = 1e-13;

    struct ValueSlope
    {
        double value;
        double slope;
    };

    bool converged (double step, double x) noexcept
    {
        return std::abs (step) <= relativeTolerance * (1.0 + std::abs (x));
    }

    // Root of a function that falls monotonically on [lo, hi] (f(lo) >= 0 >= f(hi)):
    // Newton steps while they stay inside the shrinking bracket, bisection otherwise.
    template <typename Fn>
    double solveFalling (Fn&& f, double lo, double hi, double guess) noexcept
    {
        double x = std::clamp (guess, lo, hi);
        for (int i = 0; i < maxBracketIterations; ++i)
        {
            const ValueSlope fx = f (x);
            if (fx.value == 0.0)
                return x;
            if (fx.value > 0.0)
                lo = x;
            else
                hi = x;

            double next = fx.slope < 0.0 ? x - fx.value / fx.slope : lo - 1.0;
            if (! (next > lo && next < hi))
                next = 0.5 * (lo + hi);
            if (converged (next - x, x) || ! (hi - lo > relativeTolerance * (1.0 + std::abs (x))))
                return next;
            x = next;
        }
        return x;
    }

    // Grid conduction of a drive vIn reaching the grid through rSeries, with the
    // ideal diode and rDiode from grid to cathode: Ig = max(0, vIn − Vk) / (rSeries + rDiode).
    struct GridDrive
    {
        double iGrid;
        double dIgDvk;  // dIg / dVk
        double vgk;     // grid-cathode voltage at the tube
        double dVgkDvk; // dVgk / dVk
    };

    GridDrive gridDrive (double vIn, double vk, double rSeries, double rDiode) noexcept
    {
        const double rTotal = rSeries + rDiode;
        if (vIn > vk)
        {
            const double ig = (vIn - vk) / rTotal;
            return { ig, -1.0 / rTotal, (vIn - vk) * rDiode / rTotal, -rDiode / rTotal };
        }
        return { 0.0, 0.0, vIn - vk, -1.0 };
    }

    // Solves the 2 x 2 system f(v) = 0 by Newton from v; true when it converged.
    template <typename Fn>
    bool newton2 (Fn&& f, double& v0, double& v1, long long& iterations) noexcept
    {
        for (int i = 0; i < maxNewtonIterations; ++i)
        {
            ++iterations;
            double r0, r1, j00, j01, j10, j11;
            f (v0, v1, r0, r1, j00, j01, j10, j11);
            const double det = j00 * j11 - j01 * j10;
            if (! std::isfinite (det) || det == 0.0)
                return false;
            const double d0 = (-r0 * j11 + r1 * j01) / det;
            const double d1 = (-r1 * j00 + r0 * j10) / det;
            v0 += d0;
            v1 += d1;
            if (! std::isfinite (v0) || ! std::isfinite (v1))
                return false;
            if (converged (d0, v0) && converged (d1, v1))
                return true;
        }
        return false;
    }
} // namespace

UnbypassedPoint solveUnbypassed (const TriodeParams& tube, double bPlus, double rPlate, double rCathode,
                                 double rSeries, double rDiode, double vIn) noexcept
{
    // Unknown Vk. Ip = Vk/Rk − Ig (cathode current minus grid current),
    // Vp = B+ − Rp·Ip; the residual Koren(Vgk, Vpk) − Ip falls with Vk.
    auto residual = [&] (double vk) -> ValueSlope {
        const GridDrive gd = gridDrive (vIn, vk, rSeries, rDiode);
        const double ip = vk / rCathode - gd.iGrid;
        const double dIpDvk = 1.0 / rCathode - gd.dIgDvk;
        const double vp = bPlus - rPlate * ip;
        const TubeCurrent c = triodeCurrent (tube, gd.vgk, vp - vk);
        const double dVpkDvk = -rPlate * dIpDvk - 1.0;
        return { c.ip - ip, c.dVgk * gd.dVgkDvk + c.dVpk * dVpkDvk - dIpDvk };
    };
    // At Vk = hi the demanded Ip already exceeds B+/Rp, so the plate would sit
    // below ground and no current can flow: the residual is negative there.
    const double hi = rCathode * (bPlus / rPlate + std::max (0.0, vIn) / (rSeries + rDiode));
    const double vk = solveFalling (residual, 0.0, hi, 0.0);
    const GridDrive gd = gridDrive (vIn, vk, rSeries, rDiode);
    return { bPlus - rPlate * (vk / rCathode - gd.iGrid), vk, gd.iGrid };
}

BypassedPoint solveBypassed (const TriodeStage& s, double g, double x, double vkOld,
                             const BypassedPoint& warm, SolveStats& stats) noexcept
{
    ++stats.points;
    const double gk = g + 1.0 / s.rCathode; // cathode node: g·(Vk − Vk_old) + Vk/Rk = Ip + Ig

    // Cathode voltages that bracket the root: at lo no current is needed,
    // at hi more than the tube and the grid can ever supply.
    const double lo = g * vkOld / gk;
    const double hi = (g * vkOld + s.bPlus / s.rPlate + std::max (0.0, x - lo) / (s.rSource + s.rGridDiode)) / gk;

    // Newton on (Vp, Vk):  F1 = (B+ − Vp)/Rp − Ip = 0,  F2 = g·(Vk − Vk_old) + Vk/Rk − Ip − Ig = 0.
    double vp = warm.vPlate, vk = warm.vCathode;
    auto system = [&] (double p, double k, double& r0, double& r1,
                       double& j00, double& j01, double& j10, double& j11) {
        const GridDrive gd = gridDrive (x, k, s.rSource, s.rGridDiode);
        const TubeCurrent c = triodeCurrent (s.tube, gd.vgk, p - k);
        const double dIpDvk = c.dVgk * gd.dVgkDvk - c.dVpk;
        r0 = (s.bPlus - p) / s.rPlate - c.ip;
        r1 = gk * k - g * vkOld - c.ip - gd.iGrid;
        j00 = -1.0 / s.rPlate - c.dVpk;
        j01 = -dIpDvk;
        j10 = -c.dVpk;
        j11 = gk - dIpDvk - gd.dIgDvk;
    };
    // Accepted when it lands inside the bracket (with rounding slack: in cut-off the root is lo itself).
    const double slack = 1e-9 * (1.0 + std::abs (hi));
    if (newton2 (system, vp, vk, stats.newtonIterations) && vk >= lo - slack && vk <= hi + slack
        && vp >= vk - slack && vp <= s.bPlus + slack)
        return { vp, vk };

    // Fallback: bracketed solve in Vk, the plate found for each Vk by a nested
    // bracketed solve in Vp (Vp between Vk, where no current flows, and B+).
    ++stats.fallbacks;
    auto plateAt = [&] (double k) {
        const GridDrive gd = gridDrive (x, k, s.rSource, s.rGridDiode);
        auto plate = [&] (double p) -> ValueSlope {
            const TubeCurrent c = triodeCurrent (s.tube, gd.vgk, p - k);
            return { (s.bPlus - p) / s.rPlate - c.ip, -1.0 / s.rPlate - c.dVpk };
        };
        return solveFalling (plate, std::min (k, s.bPlus), s.bPlus, s.bPlus);
    };
    auto cathode = [&] (double k) -> ValueSlope {
        const GridDrive gd = gridDrive (x, k, s.rSource, s.rGridDiode);
        const double p = plateAt (k);
        const TubeCurrent c = triodeCurrent (s.tube, gd.vgk, p - k);
        // Falling in k: the current demanded by the cathode node rises, the supply falls.
        // Slope along the plate solution: dVp/dVk from (B+ − Vp)/Rp = Ip(Vgk, Vp − Vk).
        const double dIpDvkAtFixedPlate = c.dVgk * gd.dVgkDvk - c.dVpk;
        const double dpDk = dIpDvkAtFixedPlate / (-1.0 / s.rPlate - c.dVpk);
        const double dIpDk = dIpDvkAtFixedPlate + c.dVpk * dpDk;
        return { c.ip + gd.iGrid - (gk * k - g * vkOld), dIpDk + gd.dIgDvk - gk };
    };
    vk = solveFalling (cathode, lo, hi, 0.5 * (lo + hi));
    return { plateAt (vk), vk };
}

CoupledPoint solveCoupled (const CoupledTriodeStage& s, double g, double u, double vcOld,
                           const CoupledPoint& warm, SolveStats& stats) noexcept
{
    ++stats.points;
    const double gn = g + 1.0 / s.rGridLeak;
    const double vOpen = g * (u - vcOld) / gn; // node voltage without grid current

    // Newton on (Vn, Vk): Ip = Vk/Rk − Ig, Vp = B+ − Rp·Ip,
    //   F1 = Koren(Vgk, Vp − Vk) − Ip = 0,  F2 = g·(u − Vc_old − Vn) − Vn/Rg − Ig = 0.
    double vn = warm.vNode, vk = warm.vCathode;
    auto system = [&] (double n, double k, double& r0, double& r1,
                       double& j00, double& j01, double& j10, double& j11) {
        const GridDrive gd = gridDrive (n, k, s.rGridStopper, s.rGridDiode);
        const double dIgDvn = -gd.dIgDvk;
        const double dVgkDvn = n > k ? s.rGridDiode / (s.rGridStopper + s.rGridDiode) : 1.0;
        const double ip = k / s.rCathode - gd.iGrid;
        const double vp = s.bPlus - s.rPlate * ip;
        const TubeCurrent c = triodeCurrent (s.tube, gd.vgk, vp - k);
        // dIp/dVn = −dIg/dVn, dIp/dVk = 1/Rk − dIg/dVk; Vpk = Vp − Vk.
        const double dIpDvn = -dIgDvn;
        const double dIpDvk = 1.0 / s.rCathode - gd.dIgDvk;
        r0 = c.ip - ip;
        r1 = g * (u - vcOld) - gn * n - gd.iGrid;
        j00 = c.dVgk * dVgkDvn + c.dVpk * (-s.rPlate * dIpDvn) - dIpDvn;
        j01 = c.dVgk * gd.dVgkDvk + c.dVpk * (-s.rPlate * dIpDvk - 1.0) - dIpDvk;
        j10 = -gn - dIgDvn;
        j11 = -gd.dIgDvk;
    };
    if (newton2 (system, vn, vk, stats.newtonIterations) && vn <= std::max (vOpen, 0.0) + 1e-9
        && vn >= std::min (vOpen, 0.0) - 1e-9 && vk >= -1e-12)
    {
        const double ig = gridDrive (vn, vk, s.rGridStopper, s.rGridDiode).iGrid;
        return { vn, vk, s.bPlus - s.rPlate * (vk / s.rCathode - ig) };
    }

    // Fallback: bracketed solve in the node voltage, the triode solved for each
    // node voltage on its own. The node sits between 0 and its open value.
    ++stats.fallbacks;
    auto triodeAt = [&] (double n) {
        return solveUnbypassed (s.tube, s.bPlus, s.rPlate, s.rCathode, s.rGridStopper, s.rGridDiode, n);
    };
    auto node = [&] (double n) -> ValueSlope {
        return { g * (u - vcOld) - gn * n - triodeAt (n).iGrid, -gn };
    };
    vn = vOpen <= 0.0 ? vOpen : solveFalling (node, 0.0, vOpen, vOpen);
    const UnbypassedPoint t = triodeAt (vn);
    return { vn, t.vCathode, t.vPlate };
}

double solvePowerTube (const PowerTubeStage& s, double x) noexcept
{
    // Fixed bias, cathode at ground: the grid current depends on the drive only.
    const double vs = s.vBias + x;
    const double rTotal = s.rSource + s.rGridDiode;
    const double vg1k = vs > 0.0 ? vs * s.rGridDiode / rTotal : vs;
    auto plate = [&] (double p) -> ValueSlope {
        const TubeCurrent c = pentodeCurrent (s.tube, vg1k, s.bPlus, p);
        return { (s.bPlus - p) / s.rLoad - c.ip, -1.0 / s.rLoad - c.dVpk };
    };
    return solveFalling (plate, 0.0, s.bPlus, 0.5 * s.bPlus);
}

} // namespace tubegen

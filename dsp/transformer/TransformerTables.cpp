#include "dsp/transformer/TransformerTables.h"

#include <cmath>

namespace dsp
{
double TransformerTables::solveState (double rate, double drive) noexcept
{
    // For u >= 0 the solution is positive and 1 - beta a > 0, so multiplying through gives the
    // quadratic  k beta a^2 - (k + c + beta u) a + u = 0  (k = 2.004166666666667 F, c = 125 / pi).
    // Its smaller root, the one below saturation, is taken in the form without cancellation,
    //   a = 2 u / (A + sqrt (A^2 - 4 k beta u)),  A = k + c + beta u,
    // with the discriminant written as a sum of non-negative terms,
    //   A^2 - 4 k beta u = (k - beta u)^2 + 2 c (k + beta u) + c^2,
    // so the result is accurate to a few units in the last place at every drive. The equation is
    // odd in (a, u).
    const double k = stateWeightPerHertz * rate;
    const double c = coreLoss;
    const double beta = coreSaturation;
    const double u = std::abs (drive);

    const double betaU = beta * u;
    const double discriminant = (k - betaU) * (k - betaU) + 2.0 * c * (k + betaU) + c * c;
    const double a = 2.0 * u / (k + c + betaU + std::sqrt (discriminant));
    return drive < 0.0 ? -a : a;
}

void TransformerTables::solve (double rate, double range, double* points) noexcept
{
    for (int i = 0; i < numPoints; ++i)
        points[i] = solveState (rate, (2.0 * (double) i / (double) (numPoints - 1) - 1.0) * range);
}

const double* TransformerTables::familyTable (int family) noexcept
{
    struct FamilyTables
    {
        FamilyTables()
        {
            for (int f = 0; f < RateFamily::numFamilies; ++f)
                solve ((double) RateFamily::nominalRates[(size_t) f], familyRanges[(size_t) f], points[f]);
        }

        double points[RateFamily::numFamilies][numPoints];
    };

    static const FamilyTables tables;
    return tables.points[family];
}
} // namespace dsp

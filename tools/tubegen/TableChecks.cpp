/*
 * Judges a finished table against its definition and records what it measured. One-axis tables are
 * tested on the embedded floats themselves. For two-axis tables the floats are tested only for
 * size and finiteness, while accuracy, means and slope come from the exact solution and the PCA
 * blocks. Each broken rule appends a readable message to report.failures, so the caller learns the
 * verdict from that list, not from a return value.
 */
#include "TableChecks.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tubegen
{
namespace
{
    // Reconstruction error allowed per output, as a share of the output's span.
    // The largest errors sit where grid conduction starts: the ideal diode's kink
    // moves with the rate family, which two smooth components cannot follow exactly.
    constexpr double pcaErrorShare = 1e-3;

    // Slack above 1 for d(next state)/dy on the exact tables (rounding of the solves).
    constexpr double slopeSlack = 1e-9;

    // Full-drive cathode voltage, as a share of the y range, for bypassed stages.
    constexpr double driveFractionMin = 0.7;
    constexpr double driveFractionMax = 0.9;

    template <typename... Parts>
    std::string text (const Parts&... parts)
    {
        std::ostringstream s;
        // The default six digits would print 143.6711 and 143.6709 both as 143.671, hiding a miss
        // of an anchor whose tolerance is 1e-4.
        s.precision (10);
        (s << ... << parts);
        return s.str();
    }

    void checkSizeAndFinite (const TableDefinition& spec, const std::vector<float>& data, TableReport& report)
    {
        // For a 2049 by 129 grid the expected count is 2 * (2 * 264321 + 24) = 1057332.
        if (data.size() != spec.floatCount())
            report.failures.push_back (text ("holds ", data.size(), " floats instead of ", spec.floatCount()));
        const auto bad = std::count_if (data.begin(), data.end(), [] (float v) { return ! std::isfinite (v); });
        if (bad > 0)
            report.failures.push_back (text (bad, " values are not finite"));
    }

    double interpolate (const TableDefinition& spec, const std::vector<float>& t, double x)
    {
        // On the -40 to 40 axis with 2049 points, x = 0 gives p = 1024. At x = 40, p = 2048 but i
        // is held at 2047 so that i + 1 exists, and f = 1 returns the last point exactly. Inputs
        // beyond the axis take the end value.
        const double p = (x - spec.x.min) * double (spec.x.points - 1) / (double (spec.x.max) - spec.x.min);
        const int i = std::clamp (int (std::floor (p)), 0, spec.x.points - 2);
        const double f = std::clamp (p - i, 0.0, 1.0);
        return (1.0 - f) * t[size_t (i)] + f * t[size_t (i) + 1];
    }

    // One span covers all eight rate families, so every family is held to the same allowance. The
    // vectors must not be empty.
    double span (const std::array<std::vector<double>, 8>& rates)
    {
        double lo = rates[0][0], hi = lo;
        for (const auto& r : rates)
        {
            const auto [mn, mx] = std::minmax_element (r.begin(), r.end());
            lo = std::min (lo, *mn);
            hi = std::max (hi, *mx);
        }
        return hi - lo;
    }

    void checkMeans (const char* output, const MeanCheck& check, const std::array<float, 8>& means, TableReport& report)
    {
        if (! check.enabled)
            return;
        // r follows the order of familyRatesHz, so family 1 in a message is 48 kHz. A NaN mean
        // fails both comparisons in accepts and is reported.
        for (size_t r = 0; r < means.size(); ++r)
            if (! check.accepts (means[r]))
                report.failures.push_back (text ("mean of output ", output, " at rate family ", r, " is ", means[r],
                                                 ", outside [", check.lo, ", ", check.hi, check.hiOpen ? ")" : "]"));
    }

    // d(next state)/dy along every column of every rate family: the reader feeds
    // the next state back as y, so 0 < slope <= 1 keeps that recursion stable.
    void checkContraction (const TableDefinition& spec, const ExactTable& exact, TableReport& report)
    {
        const double dy = (double (spec.y.max) - spec.y.min) / double (spec.y.points - 1);
        double lo = 1e300, hi = -1e300;
        for (const auto& next : exact.nextState)
            for (int ix = 0; ix < spec.x.points; ++ix)
            {
                // Same layout as solvePoint writes: y runs fastest, so neighbours in y are
                // adjacent.
                const size_t row = size_t (ix) * size_t (spec.y.points);
                for (int iy = 0; iy + 1 < spec.y.points; ++iy)
                {
                    const double slope = (next[row + size_t (iy) + 1] - next[row + size_t (iy)]) / dy;
                    lo = std::min (lo, slope);
                    hi = std::max (hi, slope);
                }
            }
        report.minSlope = lo;
        report.maxSlope = hi;
        if (! (lo > 0.0 && hi <= 1.0 + slopeSlack))
            report.failures.push_back (text ("state map not contractive: d(next)/dy in [", lo, ", ", hi, "]"));
    }

    // Where the cathode voltage of a bypassed stage sits at rest and under a
    // sustained full-scale sine (1 kHz, 48 kHz family, after 0.5 s).
    void checkCathodeDrive (const TableDefinition& spec, TableReport& report)
    {
        const TriodeStage& s = spec.triode;
        const double range = double (spec.y.max) - spec.y.min;
        // At rest no current flows through the cathode capacitor, so the unbypassed solver gives
        // the resting voltage. Dividing by the range gives a position on the axis because the
        // bypassed y axes start at 0 V.
        report.quiescentFraction =
            solveUnbypassed (s.tube, s.bPlus, s.rPlate, s.rCathode, s.rSource, s.rGridDiode, 0.0).vCathode / range;

        constexpr double fs = 48000.0;
        // Half a second is over ten times the longest cathode R·C in the definitions, 47 ms. The
        // 4800 samples after it span 100 full periods of the sine.
        constexpr int settleSamples = 24000;
        constexpr int measureSamples = 4800;
        const double twoPi = 2.0 * std::acos (-1.0);
        // Backward-Euler conductance of the capacitor, as in the table builder: 22 µF at 48 kHz
        // gives 1.056 S.
        const double g = s.cCathode * fs;
        BypassedPoint point { s.bPlus, report.quiescentFraction * range };
        SolveStats stats;
        double peak = 0.0;
        for (int n = 0; n < settleSamples + measureSamples; ++n)
        {
            const double x = spec.x.max * std::sin (twoPi * 1000.0 * n / fs);
            point = solveBypassed (s, g, x, point.vCathode, point, stats); // warm-started from the last sample
            if (n >= settleSamples)
                peak = std::max (peak, point.vCathode);
        }
        report.driveFraction = peak / range;
        if (report.driveFraction < driveFractionMin || report.driveFraction > driveFractionMax)
            report.failures.push_back (text ("full-scale drive puts the cathode at ", report.driveFraction,
                                             " of the y range, outside [", driveFractionMin, ", ", driveFractionMax, "]"));
    }
} // namespace

void checkOneAxis (const TableDefinition& spec, const std::vector<float>& data, TableReport& report)
{
    checkSizeAndFinite (spec, data, report);
    // The code below indexes front, middle and back, so it needs a complete table. The list must
    // arrive empty, since earlier entries would also end the checks here.
    if (! report.failures.empty())
        return;
    report.curve = { data.front(), data[data.size() / 2], data.back() };

    // Equal neighbours pass, so flat stretches are allowed; only the first rise is reported.
    for (size_t i = 0; i + 1 < data.size(); ++i)
        if (data[i + 1] > data[i])
        {
            report.failures.push_back (text ("rises between points ", i, " and ", i + 1));
            break;
        }
    // A constant curve gets through the loop above and is caught here.
    if (! (data.front() > data.back()))
        report.failures.push_back ("does not fall from its first to its last point");

    for (const Anchor& a : spec.anchors)
    {
        const double v = interpolate (spec, data, a.input);
        report.anchorValues.push_back (v);
        if (std::abs (v - a.value) > a.tolerance)
            report.failures.push_back (text ("T(", a.input, ") = ", v, ", expected ", a.value, " within ", a.tolerance));
    }
}

void checkTwoAxis (const TableDefinition& spec, const ExactTable& exact, const PcaBlocks& a, const PcaBlocks& b,
                   const std::vector<float>& data, TableReport& report)
{
    // No early return: the checks below don't read the floats, so one run can report several
    // failures.
    checkSizeAndFinite (spec, data, report);

    report.meansA = a.means;
    report.meansB = b.means;
    report.pcaErrorA = a.maxError;
    report.pcaErrorB = b.maxError;
    // The floor avoids dividing by a zero third eigenvalue. The ratio is only reported, with no
    // limit applied.
    report.eigenRatioA = a.eigenvalues[0] / std::max (a.eigenvalues[2], 1e-300);
    report.eigenRatioB = b.eigenvalues[0] / std::max (b.eigenvalues[2], 1e-300);

    const double allowedA = pcaErrorShare * span (exact.a);
    const double allowedB = pcaErrorShare * span (exact.b);
    // Written as a negated <= so that a NaN error fails too. An output spanning 200 V is allowed
    // 0.2 V.
    if (! (a.maxError <= allowedA))
        report.failures.push_back (text ("output A reconstruction error ", a.maxError, " V above ", allowedA, " V"));
    if (! (b.maxError <= allowedB))
        report.failures.push_back (text ("output B reconstruction error ", b.maxError, " V above ", allowedB, " V"));

    checkMeans ("A", spec.meanA, a.means, report);
    checkMeans ("B", spec.meanB, b.means, report);
    checkContraction (spec, exact, report);
    // Coupled tables carry no cathode capacitor, so their two fractions stay at -1.
    if (spec.kind == TableKind::bypassed)
        checkCathodeDrive (spec, report);
}

} // namespace tubegen

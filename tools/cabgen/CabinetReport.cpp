/*
 * Measures a block of cabinet impulse responses, checks the figures against fixed limits and
 * formats the outcome as text. build walks the sets once and stores the figures of each, then
 * works from those figures and from the samples to judge spreads and medians. A missed limit does
 * not stop the run; it adds a line to the shared failure list. text only formats what build has
 * stored, so it needs a filled report and judges nothing itself. Sets are numbered with the
 * microphone running fastest inside each cabinet, and both functions rely on that order.
 */
#include "CabinetReport.h"

#include "Voicing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tools::cabgen
{
namespace
{
    // Across the five cabinets, for one microphone: the level at 630 Hz and 1.25 kHz must differ the way real
    // cabinets differ from one another.
    constexpr double minSpread630Db = 4.0;
    constexpr double minSpread1250Db = 3.0;
    // Medians across all sets.
    constexpr double minMedianPresenceDb = 4.0, maxMedianPresenceDb = 6.0;
    // Notch depths are negative, so the minimum is the deepest median allowed and the maximum the
    // shallowest: -8 dB fails as too deep, -3 dB as too shallow.
    constexpr double minMedianNotchDb = -7.0, maxMedianNotchDb = -4.0;
    constexpr double maxMedianFarMinusNearLowEndDb = -1.0;

    // Takes its argument by value because it sorts, which leaves the caller's order intact. The
    // vector must not be empty. An even count averages the two middle values: 1, 3, 4, 10 gives
    // 3.5.
    double median (std::vector<double> v)
    {
        std::sort (v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    }

    // The product's default pad position across the speaker; the cabinet's axis is |2 v - 1| of it.
    constexpr float defaultPadPosition = 0.65909f;

    // Straight and near at the given axis, blended from arrays 0..2 as the cabinet module blends them.
    std::vector<float> atAxis (const float* set, float axis)
    {
        // The three near arrays lie back to back from the start of the set, so the pointer must
        // have at least three arrays of samples behind it.
        const float* p0 = set;
        const float* p1 = set + numSamplesPerArray;
        const float* p2 = set + 2 * numSamplesPerArray;
        std::vector<float> out (static_cast<size_t> (numSamplesPerArray));
        for (size_t k = 0; k < out.size(); ++k)
        {
            // Each half of the axis range is stretched to a weight of 0 to 1. Axis 0.318 gives t =
            // 0.636, so 0.364 of array 0 plus 0.636 of array 1. At exactly 0.5 the second branch
            // has t = 0 and returns array 1, so the two halves meet without a step.
            if (axis < 0.5f)
            {
                const float t = 2.0f * axis;
                out[k] = p0[k] * (1.0f - t) + p1[k] * t;
            }
            else
            {
                const float t = (axis - 0.5f) * 2.0f;
                out[k] = p1[k] * (1.0f - t) + p2[k] * t;
            }
        }
        return out;
    }

    std::string setName (int set)
    {
        // Quotient and remainder undo cabinet * numMicrophones + microphone. With seven
        // microphones, set 9 is cabinet 1, microphone 2.
        return std::string ("set ") + std::to_string (set) + " (" + cabinetVoices[static_cast<size_t> (set / numMicrophones)].name
               + ", " + microphoneVoices[static_cast<size_t> (set % numMicrophones)].name + ")";
    }
} // namespace

// The block must hold every array of every set in order, since positions are computed from the set
// number alone. Failures are listed in the order of the checks: single sets, spreads, far against
// near, default position, then medians.
CabinetReport CabinetReport::build (const std::vector<float>& sets)
{
    CabinetReport report;
    const CabinetAnalysis analysis (dataSampleRateHz, numSamplesPerArray);
    const int numSets = numCabinets * numMicrophones;
    // The absolute value folds the pad about its middle: 0.65909 and 0.34091 both give axis 0.318.
    const float defaultAxis = std::fabs (2.0f * defaultPadPosition - 1.0f);
    std::vector<CabinetFigures> atDefault;
    for (int set = 0; set < numSets; ++set)
    {
        // The cast comes first so that the whole product is computed in the wide type. Set 2
        // starts at sample 2 * 12 * 8192 = 196608.
        const auto first = sets.begin() + static_cast<std::ptrdiff_t> (set) * numArraysPerSet * numSamplesPerArray;
        const std::vector<float> array0 (first, first + numSamplesPerArray);
        atDefault.push_back (analysis.measure (atAxis (&*first, defaultAxis)));
        // Must come before the range check, which reads the figures just added through back().
        report.figures.push_back (analysis.measure (array0));
        for (const auto& line : CabinetAnalysis::outsideRanges (report.figures.back(), realCabinetRanges))
            report.failures.push_back (setName (set) + ": " + line);
    }

    for (int mic = 0; mic < numMicrophones; ++mic)
    {
        // The starting values lie far outside real levels, so the first cabinet replaces both ends
        // of each range.
        double lo630 = 1e9, hi630 = -1e9, lo1250 = 1e9, hi1250 = -1e9;
        for (int cab = 0; cab < numCabinets; ++cab)
        {
            // Steps through the sets by numMicrophones, which keeps the microphone fixed while the
            // cabinet changes.
            const auto& f = report.figures[static_cast<size_t> (cab * numMicrophones + mic)];
            lo630 = std::min (lo630, f.at630Db);
            hi630 = std::max (hi630, f.at630Db);
            lo1250 = std::min (lo1250, f.at1250Db);
            hi1250 = std::max (hi1250, f.at1250Db);
        }
        char line[200];
        // One narrow spread is enough to fail: 4.5 dB at 630 Hz with 2 dB at 1.25 kHz is reported,
        // and the message shows both.
        if (hi630 - lo630 < minSpread630Db || hi1250 - lo1250 < minSpread1250Db)
        {
            std::snprintf (line, sizeof line, "%s: cabinets too alike in the mids (630 Hz spread %.1f dB, 1.25 kHz %.1f dB)",
                           microphoneVoices[static_cast<size_t> (mic)].name, hi630 - lo630, hi1250 - lo1250);
            report.failures.emplace_back (line);
        }
    }

    // Farther means less proximity bass: over the 210 stance and axis pairs the far array's low end (80..125 Hz
    // re 1 kHz) lies below the near array's by at least 1 dB in the median. (Not pair by pair: the small 1 x 8
    // box gives a far microphone the room's bass, which its near field lacks.)
    for (int set = 0; set < numSets; ++set)
        for (int near : { 0, 1, 2, 6, 7, 8 })
        {
            const auto arrayAt = [&] (int array) {
                const auto first = sets.begin() + (static_cast<std::ptrdiff_t> (set) * numArraysPerSet + array) * numSamplesPerArray;
                return std::vector<float> (first, first + numSamplesPerArray);
            };
            // Adding 3 moves from a near array to the far one with the same stance and axis, such
            // as 7 to 10. A negative difference means the far array has less low end.
            report.farMinusNearLowEndDb.push_back (analysis.measure (arrayAt (near + 3)).lowEndDb
                                                   - analysis.measure (arrayAt (near)).lowEndDb);
        }
    // Written as a negated comparison so that a NaN median, for which every ordered comparison is
    // false, counts as a failure. The two median checks below do the same.
    if (const double m = median (report.farMinusNearLowEndDb); ! (m <= maxMedianFarMinusNearLowEndDb))
    {
        char line[200];
        std::snprintf (line, sizeof line, "median far minus near low end %+.1f dB (at most %+.1f)", m, maxMedianFarMinusNearLowEndDb);
        report.failures.emplace_back (line);
    }

    report.atDefaultPosition = SetComparison::build (atDefault);
    // Copied into the common list so that an empty list also covers the comparison at the default
    // position.
    for (const auto& line : report.atDefaultPosition.failures)
        report.failures.push_back (line);

    // These medians use the array 0 figures, not those at the default position.
    std::vector<double> presence, notch;
    for (const auto& f : report.figures)
    {
        presence.push_back (f.presenceDb);
        notch.push_back (f.deepestNotchDb);
    }
    char line[200];
    if (const double m = median (presence); ! (m >= minMedianPresenceDb && m <= maxMedianPresenceDb))
    {
        std::snprintf (line, sizeof line, "median presence peak %.2f dB outside %.1f .. %.1f", m, minMedianPresenceDb,
                       maxMedianPresenceDb);
        report.failures.emplace_back (line);
    }
    if (const double m = median (notch); ! (m >= minMedianNotchDb && m <= maxMedianNotchDb))
    {
        std::snprintf (line, sizeof line, "median deepest notch %.2f dB outside %.1f .. %.1f", m, minMedianNotchDb,
                       maxMedianNotchDb);
        report.failures.emplace_back (line);
    }
    return report;
}

std::string CabinetReport::text() const
{
    std::string out;
    char line[400];
    out += "set  5k    6.3k  8k    630   1.25k pres  low   ripple std/pp  notch  decay40 500/1k/2k/4k ms  E-60 ms  name\n";
    for (size_t s = 0; s < figures.size(); ++s)
    {
        const auto& f = figures[s];
        // The temporary string from setName lives until the end of the full expression, so its
        // c_str() stays valid throughout the call.
        std::snprintf (line, sizeof line,
                       "%2zu %+5.1f %+5.1f %+5.1f %+5.1f %+5.1f %+5.1f %+5.1f  %4.2f / %4.1f   %+5.1f  %4.1f %4.1f %4.1f %4.1f  %5.1f   %s\n",
                       s, f.at5kDb, f.at6k3Db, f.at8kDb, f.at630Db, f.at1250Db, f.presenceDb, f.lowEndDb, f.rippleStdDb,
                       f.ripplePeakToPeakDb, f.deepestNotchDb, f.decay40Ms[0], f.decay40Ms[1], f.decay40Ms[2],
                       f.decay40Ms[3], f.energyMinus60Ms, setName (static_cast<int> (s)).c_str());
        out += line;
    }
    // Returns a sorted copy of one figure across the sets, which lets summary take the lowest and
    // highest from its ends.
    auto column = [this] (auto get) {
        std::vector<double> v;
        for (const auto& f : figures)
            v.push_back (get (f));
        std::sort (v.begin(), v.end());
        return v;
    };
    // Needs at least one set, because front, back and the median all read elements.
    auto summary = [&] (const char* name, auto get) {
        const auto v = column (get);
        char l[200];
        std::snprintf (l, sizeof l, "%-26s median %+6.2f  range %+6.2f .. %+6.2f\n", name, median (v), v.front(), v.back());
        return std::string (l);
    };
    out += "envelope at array 0 (1/3 octave re 1 kHz), 80 Hz .. 10 kHz:\n";
    for (size_t s = 0; s < figures.size(); ++s)
    {
        std::snprintf (line, sizeof line, "%2zu", s);
        out += line;
        for (double v : figures[s].envelopeDb)
        {
            std::snprintf (line, sizeof line, " %+5.1f", v);
            out += line;
        }
        out += "\n";
    }
    out += summary ("5 kHz re 1 kHz", [] (const CabinetFigures& f) { return f.at5kDb; });
    out += summary ("6.3 kHz re 1 kHz", [] (const CabinetFigures& f) { return f.at6k3Db; });
    out += summary ("8 kHz re 1 kHz", [] (const CabinetFigures& f) { return f.at8kDb; });
    out += summary ("630 Hz re 1 kHz", [] (const CabinetFigures& f) { return f.at630Db; });
    out += summary ("1.25 kHz re 1 kHz", [] (const CabinetFigures& f) { return f.at1250Db; });
    out += summary ("presence 2..4 kHz", [] (const CabinetFigures& f) { return f.presenceDb; });
    out += summary ("low end 80..125 Hz", [] (const CabinetFigures& f) { return f.lowEndDb; });
    out += summary ("ripple std", [] (const CabinetFigures& f) { return f.rippleStdDb; });
    out += summary ("ripple peak to peak", [] (const CabinetFigures& f) { return f.ripplePeakToPeakDb; });
    out += summary ("deepest notch", [] (const CabinetFigures& f) { return f.deepestNotchDb; });
    out += summary ("40 dB decay 500 Hz (ms)", [] (const CabinetFigures& f) { return f.decay40Ms[0]; });
    out += summary ("40 dB decay 1 kHz (ms)", [] (const CabinetFigures& f) { return f.decay40Ms[1]; });
    out += summary ("40 dB decay 2 kHz (ms)", [] (const CabinetFigures& f) { return f.decay40Ms[2]; });
    out += summary ("40 dB decay 4 kHz (ms)", [] (const CabinetFigures& f) { return f.decay40Ms[3]; });
    out += summary ("energy at -60 dB (ms)", [] (const CabinetFigures& f) { return f.energyMinus60Ms; });
    {
        // Sorted as a copy because text is const. The last element is then the pair whose far
        // array loses the least low end, or gains the most.
        auto v = farMinusNearLowEndDb;
        std::sort (v.begin(), v.end());
        if (! v.empty())
        {
            std::snprintf (line, sizeof line, "far minus near low end (80..125 Hz re 1 kHz), 210 pairs: median %+.1f dB, highest %+.1f dB\n",
                           median (v), v.back());
            out += line;
        }
    }
    out += atDefaultPosition.text();
    // The list also holds spread, median and comparison failures, so the good message appears only
    // when all of those passed too.
    out += failures.empty() ? std::string ("every set inside the real ranges\n")
                            : std::to_string (failures.size()) + " figures outside the real ranges:\n";
    for (const auto& f : failures)
        out += "  " + f + "\n";
    return out;
}
} // namespace tools::cabgen

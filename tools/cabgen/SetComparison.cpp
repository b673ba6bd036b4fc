/*
 * Judges the generated cabinet and microphone sets as a group against a table of real-cabinet
 * levels. The build step takes one set of figures per cabinet and microphone, runs its checks one
 * after another without stopping at a failure, and gathers readable failure lines; an empty list
 * is the pass verdict. Most checks compare levels re 1 kHz, while the distances between sets and
 * the microphone characters use envelopes centred on their own mid-band mean. The text step then
 * prints the stored results, recomputing medians and characters with the same helpers, so it needs
 * an object that build has filled. Sets must arrive cabinet by cabinet, with the microphones in
 * table order.
 */
#include "SetComparison.h"

#include "Voicing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tools::cabgen
{
// Close-miked guitar cabinets (1 x 12 to 4 x 12, dynamic, condenser and ribbon microphones), 1/3-octave levels
// re 1 kHz: median, lowest and highest per band.
// clang-format off
const RealCabinetBands realCabinetBands {
    //   80     100    125    160    200    250    315    400    500    630    800  1000   1250   1600   2000   2500   3150   4000   5000   6300   8000  10000
    { {  -0.8,  +4.8,  +5.8,  +4.6,  +2.4,  +0.7,  +0.4,  -0.8,  -1.9,  -0.7,  0.0,  0.0,  +1.6,  +1.5,  +3.7,  +3.9,  +3.4,  +3.2,  -0.9, -10.8, -21.9, -26.8 } },
    { { -16.2, -13.4, -11.2, -10.3, -12.1, -12.0, -11.8, -10.1, -12.5,  -7.1, -4.7,  0.0,  -5.0,  -4.4,  -1.4,  -2.0,  -4.2,  -8.0, -17.6, -27.4, -35.6, -40.3 } },
    { { +19.3, +18.1, +16.8, +15.3, +12.8,  +8.7,  +8.0,  +5.3,  +4.4,  +5.1, +4.8,  0.0,  +6.4, +11.8, +12.5, +12.9, +12.8, +12.4,  +7.4,  +6.5,  -0.3,  -1.1 } },
    /* bands checked per set */ 80.0, 10000.0, /* median checked */ 160.0, 8000.0, /* median tolerance */ 3.0,
    /* sets inside */ 30,
    /* real median 40 dB decay at 1, 2, 4 kHz */ { { 10.0, 6.0, 5.0 } }, /* the sets' median at most */ 10.0,
    /* nearest neighbour at least */ 1.5,
};
// clang-format on

namespace
{
    // The real-cabinet tables and the public distance function are declared with 22 entries, so a
    // change in the number of centres has to be made there too or the calls below no longer
    // compile.
    constexpr size_t numBands = CabinetFigures::envelopeCentresHz.size();

    // Takes its argument by value because it sorts: the caller's order stays intact. Needs at
    // least one value, since it indexes the middle unconditionally. An even count averages the two
    // middle values: { 3, 1, 2, 10 } sorts to 1, 2, 3, 10 and gives 2.5.
    double median (std::vector<double> v)
    {
        std::sort (v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    }

    // Both ends are inclusive, with 0.1 % of slack so that rounding in a band centre cannot drop
    // an edge band: an upper limit of 5000 Hz admits up to 5005 Hz. Neighbouring 1/3-octave bands
    // lie about 26 % apart, so the slack cannot let in the next one.
    bool within (double f, double lo, double hi) { return f >= lo * 0.999 && f <= hi * 1.001; }

    // The envelope about its own mean level over 200 Hz..5 kHz.
    std::array<double, numBands> aboutMidMean (const std::array<double, numBands>& e)
    {
        double sum = 0.0;
        int count = 0;
        for (size_t b = 0; b < numBands; ++b)
            if (within (CabinetFigures::envelopeCentresHz[b], 200.0, 5000.0))
            {
                sum += e[b];
                ++count;
            }
        std::array<double, numBands> out {};
        for (size_t b = 0; b < numBands; ++b)
            out[b] = e[b] - sum / count;
        // Subtracting one constant keeps the shape and removes the level: an envelope and the same
        // envelope raised by 6 dB give identical results, and the 1 kHz reference no longer
        // matters.
        return out;
    }

    // A plain mean of the dB values, not of the energies, with the 1 kHz band counted when it
    // falls in the range. The range must hold at least one band centre, otherwise this divides
    // zero by zero.
    double meanOver (const std::array<double, numBands>& e, double lowHz, double highHz)
    {
        double sum = 0.0;
        int count = 0;
        for (size_t b = 0; b < numBands; ++b)
            if (within (CabinetFigures::envelopeCentresHz[b], lowHz, highHz))
            {
                sum += e[b];
                ++count;
            }
        return sum / count;
    }

    double maxOver (const std::array<double, numBands>& e, double lowHz, double highHz)
    {
        // Far below any real level, so the first band in range replaces it; a range without a band
        // centre would return this value itself.
        double best = -1.0e9;
        for (size_t b = 0; b < numBands; ++b)
            if (within (CabinetFigures::envelopeCentresHz[b], lowHz, highHz))
                best = std::max (best, e[b]);
        return best;
    }

    // Spread of the envelope about its mean over 200 Hz..5 kHz: how far from flat a microphone leaves the mids.
    double midStdDb (const std::array<double, numBands>& e)
    {
        const auto d = aboutMidMean (e);
        double sum = 0.0;
        int count = 0;
        for (size_t b = 0; b < numBands; ++b)
            if (within (CabinetFigures::envelopeCentresHz[b], 200.0, 5000.0))
            {
                sum += d[b] * d[b];
                ++count;
            }
        // The deviations average to zero over these same bands, so their RMS is the standard
        // deviation, divided by the full count rather than by count - 1.
        return std::sqrt (sum / count);
    }

    // Undoes the numbering set = 7 * cabinet + microphone. Set 16 gives 16 / 7 = 2 and 16 % 7 = 2:
    // the third cabinet, "Dual Tundra (2 x 12)", with the third microphone, "Dynamic 441".
    std::string setName (int set)
    {
        return std::string ("set ") + std::to_string (set) + " (" + cabinetVoices[static_cast<size_t> (set / numMicrophones)].name
               + ", " + microphoneVoices[static_cast<size_t> (set % numMicrophones)].name + ")";
    }

    // What tells the microphone families apart, per set: the level of 5..10 kHz and of 8..10 kHz about the mid mean
    // (dark or bright), the presence rise (highest 2..5 kHz band over the 800 Hz..1.25 kHz mean) and the low end
    // (80..125 Hz about the mid mean).
    struct Character
    {
        // All in dB. The bands of air are also part of highs, so a lift at 8..10 kHz raises both.
        double highs, air, presenceRise, lowEnd, midStd;
    };

    Character characterOf (const CabinetFigures& f)
    {
        const auto e = aboutMidMean (f.envelopeDb);
        // The values follow the declaration order of the fields; all are doubles, so a swapped
        // pair would still compile. The presence rise is a difference, in which the centring
        // cancels: the real median curve would give 3.9 - (0.0 + 0.0 + 1.6) / 3 = +3.4 dB. The
        // spread takes the raw envelope because midStdDb centres it itself.
        return { meanOver (e, 5000.0, 10000.0), meanOver (e, 8000.0, 10000.0),
                 maxOver (e, 2000.0, 5000.0) - meanOver (e, 800.0, 1250.0), meanOver (e, 80.0, 125.0), midStdDb (f.envelopeDb) };
    }

    enum class Family
    {
        dynamic,
        condenser,
        ribbon
    };

    // The family is read from the start of the microphone's name, so renaming an entry in the
    // voicing table can move it to another family. A name with neither prefix counts as a ribbon.
    Family familyOf (int microphone)
    {
        const std::string name = microphoneVoices[static_cast<size_t> (microphone)].name;
        if (name.rfind ("Dynamic", 0) == 0)
            return Family::dynamic;
        if (name.rfind ("Condenser", 0) == 0)
            return Family::condenser;
        return Family::ribbon;
    }
} // namespace

// Symmetric in its arguments, and zero for two curves that differ only in level. With the 22 bands
// from 80 Hz to 10 kHz, a difference of 4.7 dB in the 8 kHz band alone gives sqrt (22.1 / 22) =
// 1.0 dB; the same difference between 200 Hz and 5 kHz would also shift the mean and so count for
// slightly less.
double envelopeDistanceDb (const std::array<double, numBands>& a, const std::array<double, numBands>& b)
{
    const auto x = aboutMidMean (a), y = aboutMidMean (b);
    double sum = 0.0;
    int count = 0;
    for (size_t band = 0; band < numBands; ++band)
        if (within (CabinetFigures::envelopeCentresHz[band], 80.0, 10000.0))
        {
            sum += (x[band] - y[band]) * (x[band] - y[band]);
            ++count;
        }
    return std::sqrt (sum / count);
}

// Expects the full 35 sets in the order 7 * cabinet + microphone: the family checks index by that
// formula for every cabinet, whatever the size of the vector.
SetComparison SetComparison::build (const std::vector<CabinetFigures>& atDefaultPosition)
{
    const auto& r = realCabinetBands;
    SetComparison out;
    out.figures = atDefaultPosition;
    const int numSets = static_cast<int> (out.figures.size());
    char line[300];

    // Every set against the spread of real cabinets, band by band.
    int numInside = 0;
    std::vector<std::string> outsideLines;
    for (int s = 0; s < numSets; ++s)
    {
        // Collects the offending bands of this set; staying empty is what marks the set as inside.
        std::string outside;
        for (size_t b = 0; b < numBands; ++b)
        {
            const double f = CabinetFigures::envelopeCentresHz[b];
            const double v = out.figures[static_cast<size_t> (s)].envelopeDb[b];
            // The 1 kHz band is the reference and holds 0 in sets and table alike, so it can tell
            // nothing.
            if (b == CabinetFigures::referenceBand || ! within (f, r.lowestBandHz, r.highestBandHz))
                continue;
            // Limits are inclusive. Written as a negated "inside" test so that a NaN level, for
            // which both comparisons are false, counts as outside.
            if (! (v >= r.minDb[b] && v <= r.maxDb[b]))
            {
                std::snprintf (line, sizeof line, " %.0f Hz %+.1f (real %+.1f .. %+.1f)", f, v, r.minDb[b], r.maxDb[b]);
                outside += line;
            }
        }
        out.inside.push_back (outside.empty());
        if (outside.empty())
            ++numInside;
        else
            outsideLines.push_back (setName (s) + " outside real cabinets at" + outside);
    }
    // Up to five of the 35 sets may lie outside without a failure; they remain visible only
    // through their inside flags. Once the count drops below the minimum, each outlier adds its
    // own line, so 29 sets inside yield 1 + 6 = 7 entries.
    if (numInside < r.minSetsInside)
    {
        std::snprintf (line, sizeof line, "%d of %d sets inside the real range in every band from %.0f Hz to %.0f Hz (at least %d)",
                       numInside, numSets, r.lowestBandHz, r.highestBandHz, r.minSetsInside);
        out.failures.emplace_back (line);
        for (const auto& l : outsideLines)
            out.failures.push_back ("  " + l);
    }

    // The middle of the sets against the middle of real cabinets.
    for (size_t b = 0; b < numBands; ++b)
    {
        const double f = CabinetFigures::envelopeCentresHz[b];
        if (b == CabinetFigures::referenceBand || ! within (f, r.medianLowestBandHz, r.medianHighestBandHz))
            continue;
        std::vector<double> v;
        for (const auto& fig : out.figures)
            v.push_back (fig.envelopeDb[b]);
        // The median is taken band by band, so the resulting curve need not belong to any single
        // set.
        const double m = median (v);
        // At 2.5 kHz, for example, the real median of +3.9 dB with a tolerance of 3 dB accepts
        // +0.9 to +6.9 dB.
        if (std::fabs (m - r.medianDb[b]) > r.medianToleranceDb)
        {
            std::snprintf (line, sizeof line, "median at %.0f Hz %+.1f dB, real median %+.1f (within %.1f)", f, m, r.medianDb[b],
                           r.medianToleranceDb);
            out.failures.emplace_back (line);
        }
    }

    // The low mids as a whole: their energy against the presence range is what sets how hard a full amplifier
    // signal drives the output for a given level at 1 kHz (the sets are normalised to their peak).
    {
        std::vector<double> v;
        for (const auto& fig : out.figures)
            v.push_back (meanOver (fig.envelopeDb, 160.0, 400.0));
        // The real figure is (4.6 + 2.4 + 0.7 + 0.4 - 0.8) / 5 = +1.46 dB, so the sets' median may
        // lie between about -1.5 and +4.5 dB.
        const double m = median (v), real = meanOver (r.medianDb, 160.0, 400.0);
        if (std::fabs (m - real) > r.medianToleranceDb)
        {
            std::snprintf (line, sizeof line, "median low mids 160..400 Hz %+.1f dB, real median %+.1f (within %.1f)", m, real,
                           r.medianToleranceDb);
            out.failures.emplace_back (line);
        }
    }

    // Ringing at 1, 2 and 4 kHz.
    const char* octaves[3] = { "1 kHz", "2 kHz", "4 kHz" };
    for (size_t o = 0; o < 3; ++o)
    {
        std::vector<double> v;
        // The decay array is offset by one against the octaves here: its entries 1, 2 and 3 belong
        // to 1, 2 and 4 kHz.
        for (const auto& fig : out.figures)
            v.push_back (fig.decay40Ms[o + 1]);
        // One-sided, with the same limit for the three octaves: a faster decay passes. The real
        // decay times only appear in the message.
        if (const double m = median (v); m > r.maxMedianDecay40Ms)
        {
            std::snprintf (line, sizeof line, "median 40 dB decay in the %s octave %.1f ms (at most %.1f; real cabinets %.0f)",
                           octaves[o], m, r.maxMedianDecay40Ms, r.medianDecay40Ms[o]);
            out.failures.emplace_back (line);
        }
    }

    // Nearest neighbours.
    for (int a = 0; a < numSets; ++a)
    {
        double best = 1.0e9;
        // Stays -1 if no other set was closer than the starting value, as with a single set. The
        // distance is then 1e9, so the failure branch below, which would look up a name for this
        // index, is not entered.
        int which = -1;
        for (int b = 0; b < numSets; ++b)
            if (b != a)
                if (const double d = envelopeDistanceDb (out.figures[static_cast<size_t> (a)].envelopeDb,
                                                         out.figures[static_cast<size_t> (b)].envelopeDb);
                    d < best)
                {
                    best = d;
                    which = b;
                }
        out.nearestNeighbourDb.push_back (best);
        out.nearestNeighbour.push_back (which);
        // Two sets that are each other's nearest neighbour and too close produce two lines, one
        // from either side.
        if (best < r.minNearestNeighbourDb)
        {
            std::snprintf (line, sizeof line, "%s lies %.2f dB from %s (at least %.2f)", setName (a).c_str(), best,
                           setName (which).c_str(), r.minNearestNeighbourDb);
            out.failures.emplace_back (line);
        }
    }

    // The microphone families, cabinet by cabinet: ribbons darker and without a presence rise of their own beyond
    // the smallest of the dynamics', condensers brighter at the top than every dynamic and, over the five
    // cabinets, flatter in the mids; the three dynamics apart from one another by presence or low end.
    for (int c = 0; c < numCabinets; ++c)
    {
        std::array<Character, numMicrophones> ch {};
        // Cabinet 2, for instance, covers sets 14 to 20.
        for (int m = 0; m < numMicrophones; ++m)
            ch[static_cast<size_t> (m)] = characterOf (out.figures[static_cast<size_t> (c * numMicrophones + m)]);
        // The minima start high and the maxima low, so the first microphone of a family sets them.
        // They need a complete pass over the microphones before the second loop can compare
        // against them.
        double darkestOther = 1.0e9, leastDynamicPresence = 1.0e9, brightestDynamic = -1.0e9;
        double dynPresenceLo = 1.0e9, dynPresenceHi = -1.0e9, dynLowLo = 1.0e9, dynLowHi = -1.0e9;
        for (int m = 0; m < numMicrophones; ++m)
        {
            const auto& x = ch[static_cast<size_t> (m)];
            const auto family = familyOf (m);
            // Dynamics and condensers both count here, so a ribbon has to be darker than the
            // darkest of either family.
            if (family != Family::ribbon)
                darkestOther = std::min (darkestOther, x.highs);
            if (family == Family::dynamic)
            {
                leastDynamicPresence = std::min (leastDynamicPresence, x.presenceRise);
                brightestDynamic = std::max (brightestDynamic, x.air);
                dynPresenceLo = std::min (dynPresenceLo, x.presenceRise);
                dynPresenceHi = std::max (dynPresenceHi, x.presenceRise);
                dynLowLo = std::min (dynLowLo, x.lowEnd);
                dynLowHi = std::max (dynLowHi, x.lowEnd);
            }
        }
        const std::string cabinet = cabinetVoices[static_cast<size_t> (c)].name;
        for (int m = 0; m < numMicrophones; ++m)
        {
            const auto& x = ch[static_cast<size_t> (m)];
            const auto family = familyOf (m);
            const std::string name = setName (c * numMicrophones + m);
            // Darkness must be strict, so a tie fails; in the presence test that follows, a tie
            // with the least dynamic passes.
            if (family == Family::ribbon && ! (x.highs < darkestOther))
                out.failures.push_back (name + ": a ribbon no darker above 5 kHz than the other microphones");
            if (family == Family::ribbon && ! (x.presenceRise <= leastDynamicPresence))
                out.failures.push_back (name + ": a ribbon with more presence rise than a dynamic");
            if (family == Family::condenser && ! (x.air > brightestDynamic))
                out.failures.push_back (name + ": a condenser no brighter at 8..10 kHz than the dynamics");
        }
        // Fails only when both spreads are small. Each is the highest minus the lowest of the
        // dynamics: presence rises of 4.0, 5.0 and 5.2 dB span just 1.2 dB, but low ends of -1, 0
        // and +1 dB span 2 dB and save the cabinet.
        if (dynPresenceHi - dynPresenceLo < 1.5 && dynLowHi - dynLowLo < 1.5)
        {
            std::snprintf (line, sizeof line, "%s: the dynamics within 1.5 dB of one another in presence (%.1f) and low end (%.1f)",
                           cabinet.c_str(), dynPresenceHi - dynPresenceLo, dynLowHi - dynLowLo);
            out.failures.emplace_back (line);
        }
    }
    // Pooled over the cabinets, unlike the checks above: 15 dynamic and 10 condenser sets, so a
    // single cabinet may break the rule as long as the medians keep it.
    std::vector<double> dynamicStd, condenserStd;
    for (int s = 0; s < numSets; ++s)
    {
        const auto family = familyOf (s % numMicrophones);
        if (family == Family::dynamic)
            dynamicStd.push_back (characterOf (out.figures[static_cast<size_t> (s)]).midStd);
        if (family == Family::condenser)
            condenserStd.push_back (characterOf (out.figures[static_cast<size_t> (s)]).midStd);
    }
    if (! (median (condenserStd) < median (dynamicStd)))
    {
        std::snprintf (line, sizeof line, "condensers no flatter over 200 Hz..5 kHz than dynamics (median spread %.2f against %.2f dB)",
                       median (condenserStd), median (dynamicStd));
        out.failures.emplace_back (line);
    }
    // Returned in full whether or not checks failed, so that a failing result can still be
    // printed.
    return out;
}

std::string SetComparison::text() const
{
    const auto& r = realCabinetBands;
    std::string out;
    char line[400];
    out += "at the default microphone position, 1/3 octave re 1 kHz:\n band Hz    ";
    for (double f : CabinetFigures::envelopeCentresHz)
    {
        std::snprintf (line, sizeof line, " %6.0f", f);
        out += line;
    }
    // Prints one labelled line of the table. The labels are 11 characters wide and the columns 7,
    // matching the heading of band frequencies above; a longer label would shift its row.
    auto row = [&] (const char* name, auto get) {
        out += std::string ("\n ") + name;
        for (size_t b = 0; b < numBands; ++b)
        {
            std::snprintf (line, sizeof line, " %+6.1f", get (b));
            out += line;
        }
    };
    row ("real median", [&] (size_t b) { return r.medianDb[b]; });
    row ("real min   ", [&] (size_t b) { return r.minDb[b]; });
    row ("real max   ", [&] (size_t b) { return r.maxDb[b]; });
    row ("sets median", [&] (size_t b) {
        std::vector<double> v;
        for (const auto& f : figures)
            v.push_back (f.envelopeDb[b]);
        return median (v);
    });
    row ("sets min   ", [&] (size_t b) {
        double v = 1.0e9;
        for (const auto& f : figures)
            v = std::min (v, f.envelopeDb[b]);
        return v;
    });
    row ("sets max   ", [&] (size_t b) {
        double v = -1.0e9;
        for (const auto& f : figures)
            v = std::max (v, f.envelopeDb[b]);
        return v;
    });
    out += "\n";
    // Counted again from the flags, because build keeps only the flag per set and not the total.
    int numInside = 0;
    for (bool b : inside)
        numInside += b ? 1 : 0;
    std::snprintf (line, sizeof line, "sets inside the real range in every band %.0f Hz..%.0f Hz: %d of %zu (at least %d)\n",
                   r.lowestBandHz, r.highestBandHz, numInside, figures.size(), r.minSetsInside);
    out += line;
    {
        std::vector<double> v;
        // The same computation as in build, so the printed value is the one that was judged.
        for (const auto& f : figures)
            v.push_back (meanOver (f.envelopeDb, 160.0, 400.0));
        std::snprintf (line, sizeof line, "low mids 160..400 Hz (mean of the bands re 1 kHz): sets' median %+.1f dB, real %+.1f\n",
                       median (v), meanOver (r.medianDb, 160.0, 400.0));
        out += line;
    }
    std::vector<double> d1, d2, d4;
    for (const auto& f : figures)
    {
        d1.push_back (f.decay40Ms[1]);
        d2.push_back (f.decay40Ms[2]);
        d4.push_back (f.decay40Ms[3]);
    }
    std::snprintf (line, sizeof line, "median 40 dB decay at 1 / 2 / 4 kHz: %.1f / %.1f / %.1f ms (at most %.0f; real %.0f / %.0f / %.0f)\n",
                   median (d1), median (d2), median (d4), r.maxMedianDecay40Ms, r.medianDecay40Ms[0], r.medianDecay40Ms[1],
                   r.medianDecay40Ms[2]);
    out += line;
    // Sorts a copy: nearestNeighbourDb has to keep its set order for the table below, where it is
    // indexed together with nearestNeighbour.
    const auto sorted = [] (std::vector<double> v) {
        std::sort (v.begin(), v.end());
        return v;
    }(nearestNeighbourDb);
    std::snprintf (line, sizeof line, "nearest neighbour: median %.2f dB, closest %.2f dB (at least %.2f)\n", median (sorted),
                   sorted.front(), r.minNearestNeighbourDb);
    out += line;
    out += "set  nearest (dB)  5-10k  8-10k  pres.rise  low end  mid spread\n";
    // The row number is the set number; figures, inside and both neighbour vectors run parallel,
    // filled by build with one entry per set.
    for (size_t s = 0; s < figures.size(); ++s)
    {
        const auto c = characterOf (figures[s]);
        std::snprintf (line, sizeof line, "%2zu   %2d %5.2f     %+6.1f %+6.1f  %+6.1f    %+6.1f   %5.2f  %s\n", s, nearestNeighbour[s],
                       nearestNeighbourDb[s], c.highs, c.air, c.presenceRise, c.lowEnd, c.midStd,
                       inside[s] ? "" : "(outside)");
        out += line;
    }
    return out;
}
} // namespace tools::cabgen

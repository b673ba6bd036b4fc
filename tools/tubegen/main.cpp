// tubegen: computes every tube transfer table of the amplifier models from the
// circuits in TubeCircuits.cpp, checks them, and writes the embedded blob and
// the header of its layout. Exits with 1 (and writes nothing) when a check fails.
//
//   tubegen --blob <file> --header <file> [--report <file>] [--threads <n>]
//
// The report lists, per table, the solver statistics and the check figures.

#include "TubeTableSet.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

using namespace tubegen;

namespace
{
// Returns false when the data cannot be written to path + ".tmp" or that file cannot be renamed,
// so the caller learns of a failure from the result alone.
bool writeFile (const std::string& path, const void* data, std::size_t size)
{
    // Written next to the target and renamed, so a half-written file never
    // looks up to date to the build.
    const std::string temp = path + ".tmp";
    {
        // The inner scope ends the stream's life, and so closes the file, before the rename. A
        // failed open leaves the stream in a failed state, so the one test after the write covers
        // it too.
        std::ofstream out (temp, std::ios::binary | std::ios::trunc);
        out.write (static_cast<const char*> (data), std::streamsize (size));
        if (! out)
            return false;
    }
    return std::rename (temp.c_str(), path.c_str()) == 0;
}

void printReport (std::FILE* f, const TableDefinition& spec, const TableReport& r)
{
    // A table without points prints 0.00 instead of dividing by zero. With 300 iterations over 100
    // points the figure is 3.00.
    std::fprintf (f, "%-22s %6.2f s  %9lld points  %5.2f Newton it/pt  %7lld fallbacks\n", spec.name, r.seconds,
                  r.stats.points, r.stats.points ? double (r.stats.newtonIterations) / double (r.stats.points) : 0.0,
                  r.stats.fallbacks);
    if (! spec.twoAxis())
    {
        // 17 significant digits are enough to read the same double back. The middle sample is
        // taken at index points / 2, which is 512 for 1025 points.
        std::fprintf (f, "    T(%g) = %.17g  T(%g) = %.17g  T(%g) = %.17g\n", double (spec.x.min), r.curve[0],
                      spec.x.at (spec.x.points / 2), r.curve[1], double (spec.x.max), r.curve[2]);
        return;
    }
    std::fprintf (f, "    mean A %.4f .. %.4f   mean B %.5f .. %.5f\n", double (r.meansA[0]), double (r.meansA[7]),
                  double (r.meansB[0]), double (r.meansB[7]));
    std::fprintf (f, "    PCA max error A %.3g V, B %.3g V   (lambda1/lambda3 A %.2g, B %.2g)\n", r.pcaErrorA, r.pcaErrorB,
                  r.eigenRatioA, r.eigenRatioB);
    std::fprintf (f, "    d(next state)/dy in [%.6f, %.9f]", r.minSlope, r.maxSlope);
    // A negative driveFraction means the table has no such figures. The line stays open until the
    // newline below, with or without this part.
    if (r.driveFraction >= 0.0)
        std::fprintf (f, "   cathode at rest %.3f, full drive %.3f of the y range", r.quiescentFraction, r.driveFraction);
    std::fprintf (f, "\n");
}
} // namespace

int main (int argc, char** argv)
{
    std::string blobPath, headerPath, reportPath;
    // This may be 0 where the platform cannot tell; the clamp below turns that into one thread.
    int threads = int (std::thread::hardware_concurrency());
    // Options are read in pairs, and the bound guarantees that argv[i + 1] exists. An option left
    // without a value at the end is ignored, as is a pair with an unknown name.
    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp (argv[i], "--blob") == 0)
            blobPath = argv[i + 1];
        else if (std::strcmp (argv[i], "--header") == 0)
            headerPath = argv[i + 1];
        else if (std::strcmp (argv[i], "--report") == 0)
            reportPath = argv[i + 1];
        else if (std::strcmp (argv[i], "--threads") == 0)
            threads = std::atoi (argv[i + 1]);
    }
    if (blobPath.empty() || headerPath.empty())
    {
        std::fprintf (stderr, "usage: tubegen --blob <file> --header <file> [--report <file>] [--threads <n>]\n");
        return 2;
    }
    // atoi gives 0 for text that is no number, so such a value also ends up as one thread.
    threads = std::max (threads, 1);

    std::FILE* report = reportPath.empty() ? stdout : std::fopen (reportPath.c_str(), "w");
    // A report file that cannot be opened does not stop the run; the report then goes to stdout.
    if (report == nullptr)
        report = stdout;

    const auto start = std::chrono::steady_clock::now();
    const std::vector<TableDefinition>& specs = tableDefinitions();
    std::vector<BuiltTable> tables;
    int failures = 0;
    // A failure is counted but does not end the loop, so one run names the failed checks of all
    // tables.
    for (const TableDefinition& spec : specs)
    {
        tables.push_back (buildTable (spec, threads));
        printReport (report, spec, tables.back().report);
        for (const std::string& f : tables.back().report.failures)
        {
            std::fprintf (stderr, "tubegen: %s: %s\n", spec.name, f.c_str());
            ++failures;
        }
    }

    // Tables with equal bounds model different circuits, so no two may be equal.
    for (std::size_t i = 0; i < tables.size(); ++i)
        for (std::size_t j = i + 1; j < tables.size(); ++j)
            if (tables[i].data == tables[j].data)
            {
                // Both vectors share their index, because the tables were added in the order of
                // specs.
                std::fprintf (stderr, "tubegen: %s and %s hold the same data\n", specs[i].name, specs[j].name);
                ++failures;
            }

    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    std::printf ("tubegen: %zu tables in %.2f s on %d threads\n", specs.size(), seconds, threads);
    // Only a file opened here is closed; stdout is still needed for the last message.
    if (report != stdout)
    {
        std::fprintf (report, "%zu tables in %.2f s on %d threads\n", specs.size(), seconds, threads);
        std::fclose (report);
    }
    if (failures > 0)
    {
        std::fprintf (stderr, "tubegen: %d check(s) failed; no tables written\n", failures);
        // The output of an earlier run goes too, so the build cannot carry on with old tables
        // after a failed check.
        std::remove (blobPath.c_str());
        std::remove (headerPath.c_str());
        return 1;
    }

    // One layout feeds both the bytes and the header, which keeps the offsets in the two files in
    // step.
    const BlobLayout layout = layoutBlob (specs);
    const std::vector<unsigned char> blob = blobBytes (layout, tables);
    const std::string header = layoutHeader (specs, layout);
    // The header is written only once the blob is in place.
    if (! writeFile (blobPath, blob.data(), blob.size()) || ! writeFile (headerPath, header.data(), header.size()))
    {
        std::fprintf (stderr, "tubegen: cannot write %s or %s\n", blobPath.c_str(), headerPath.c_str());
        return 1;
    }
    std::printf ("tubegen: wrote %zu bytes\n", blob.size());
    return 0;
}

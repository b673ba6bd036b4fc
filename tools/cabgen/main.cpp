// cabgen: writes the embedded cabinet impulse responses, 35 sets (set 7c + m for cabinet c, microphone m) of
// 12 arrays of 8192 little-endian float32 samples at 96 kHz, set after set, array after array.
//
//   cabgen <output file> [--report]
//
// --report prints per array the peak, the -60 dB point and the 1 kHz level that the cabinet's default mix gives,
// then the acoustic figures of every set (as cabreport does).
//
// Every set must fall inside the ranges of real cabinets (CabinetAnalysis.cpp); the generator fails, naming the
// sets, when one does not, so a voicing change that leaves them cannot reach the product.

#include "CabinetModel.h"
#include "CabinetReport.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace tools::cabgen;

void report (int set, int array, const std::vector<float>& x)
{
    int peak = 0;
    for (int n = 1; n < numSamplesPerArray; ++n)
        if (std::fabs (x[static_cast<size_t> (n)]) > std::fabs (x[static_cast<size_t> (peak)]))
            peak = n;
    const double threshold = std::fabs (x[static_cast<size_t> (peak)]) * 1.0e-3;
    int last = 0;
    for (int n = 0; n < numSamplesPerArray; ++n)
        if (std::fabs (x[static_cast<size_t> (n)]) >= threshold)
            last = n;

    // The module at its defaults hands 0.5 x array 0 to the engines and scales the output by 0.2.
    double re = 0.0, im = 0.0;
    const double w = 2.0 * 3.14159265358979323846 * 1000.0 / dataSampleRateHz;
    for (int n = 0; n < numSamplesPerArray; ++n)
    {
        re += x[static_cast<size_t> (n)] * std::cos (w * n);
        im -= x[static_cast<size_t> (n)] * std::sin (w * n);
    }
    const double gainDb = 20.0 * std::log10 (0.1 * std::hypot (re, im));
    std::printf ("set %2d array %2d  peak %2d %+.4f  -60 dB at %.4f s  1 kHz %+5.1f dB\n", set, array, peak,
                 x[static_cast<size_t> (peak)], last / dataSampleRateHz, gainDb);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: cabgen <output file> [--report]\n");
        return 2;
    }
    const std::string outputPath = argv[1];
    const bool withReport = argc > 2 && std::strcmp (argv[2], "--report") == 0;

    try
    {
        const CabinetModel model;
        std::vector<float> everything;
        everything.reserve (static_cast<size_t> (numCabinets) * numMicrophones * numArraysPerSet * numSamplesPerArray);
        const std::string partialPath = outputPath + ".partial";
        std::ofstream out (partialPath, std::ios::binary | std::ios::trunc);
        if (! out)
        {
            std::fprintf (stderr, "cabgen: cannot write %s\n", partialPath.c_str());
            return 1;
        }

        for (int cabinet = 0; cabinet < numCabinets; ++cabinet)
            for (int microphone = 0; microphone < numMicrophones; ++microphone)
                for (int array = 0; array < numArraysPerSet; ++array)
                {
                    const auto samples = model.buildArray (cabinet, microphone, array);
                    for (float v : samples)
                    {
                        // Little-endian on every host: the blob is embedded byte for byte.
                        std::uint32_t bits;
                        std::memcpy (&bits, &v, sizeof bits);
                        const unsigned char bytes[4] = { static_cast<unsigned char> (bits),
                                                         static_cast<unsigned char> (bits >> 8),
                                                         static_cast<unsigned char> (bits >> 16),
                                                         static_cast<unsigned char> (bits >> 24) };
                        out.write (reinterpret_cast<const char*> (bytes), 4);
                    }
                    if (withReport)
                        report (cabinet * numMicrophones + microphone, array, samples);
                    everything.insert (everything.end(), samples.begin(), samples.end());
                }

        const auto figures = CabinetReport::build (everything);
        if (withReport)
            std::fputs (figures.text().c_str(), stdout);
        if (! figures.failures.empty())
        {
            std::fprintf (stderr, "cabgen: %zu figures outside the ranges of real cabinets:\n", figures.failures.size());
            for (const auto& line : figures.failures)
                std::fprintf (stderr, "  %s\n", line.c_str());
            return 1;
        }

        out.close();
        if (! out || std::rename (partialPath.c_str(), outputPath.c_str()) != 0)
        {
            std::fprintf (stderr, "cabgen: cannot finish %s\n", outputPath.c_str());
            return 1;
        }
    }
    catch (const std::exception& e)
    {
        std::fprintf (stderr, "cabgen: %s\n", e.what());
        return 1;
    }
    return 0;
}

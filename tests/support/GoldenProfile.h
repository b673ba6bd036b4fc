#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace test_support
{
/** A plucked string (Karplus-Strong): a seeded noise burst one period long circulating in a
    delay line of the string's period through a two-tap averaging loss filter. Each note starts
    at its time and rings on; the notes add. A guitar-like test signal whose level, attack and
    decay stay the same on every machine. */
inline std::vector<float> makePluckedString (double sampleRate, double seconds,
                                             const std::vector<std::pair<double, double>>& notes, // (start s, Hz)
                                             float amplitude, std::uint32_t seed)
{
    std::vector<float> out ((size_t) (seconds * sampleRate), 0.0f);
    for (const auto& [start, frequency] : notes)
    {
        const size_t period = (size_t) std::lround (sampleRate / frequency);
        std::vector<double> line (period);
        for (auto& v : line)
        {
            seed = seed * 1664525u + 1013904223u;
            v = (double) (seed >> 8) / 8388608.0 - 1.0;
        }
        size_t pos = 0;
        for (size_t i = (size_t) (start * sampleRate); i < out.size(); ++i)
        {
            const size_t next = (pos + 1) % period;
            const double y = line[pos];
            line[pos] = 0.4985 * (y + line[next]); // loss filter: the string's decay, highs first
            pos = next;
            out[i] += amplitude * (float) y;
        }
    }
    return out;
}

/** The sound of a render in a few numbers: RMS in dB per 10 ms frame and the spectral centroid
    (Hz) of Hann-windowed 4096-sample segments at given start times. */
struct SoundProfile
{
    std::vector<double> frameDb;
    std::vector<double> centroidHz;
};

inline SoundProfile profileOf (const std::vector<float>& x, double sampleRate, const std::vector<double>& segmentStarts)
{
    SoundProfile p;
    const size_t frame = (size_t) (0.01 * sampleRate);
    for (size_t start = 0; start + frame <= x.size(); start += frame)
    {
        double sum = 0.0;
        for (size_t i = start; i < start + frame; ++i)
            sum += (double) x[i] * x[i];
        p.frameDb.push_back (10.0 * std::log10 (sum / (double) frame + 1e-30));
    }

    constexpr size_t length = 4096;
    std::vector<std::complex<double>> twiddle (length);
    for (size_t n = 0; n < length; ++n)
        twiddle[n] = std::polar (1.0, -2.0 * M_PI * (double) n / (double) length);
    for (double t : segmentStarts)
    {
        const size_t begin = (size_t) (t * sampleRate);
        std::vector<double> w (length);
        for (size_t n = 0; n < length; ++n)
            w[n] = (double) x[begin + n] * (0.5 - 0.5 * std::cos (2.0 * M_PI * (double) n / (double) length));
        double weighted = 0.0, total = 0.0;
        for (size_t k = 1; k <= length / 2; ++k)
        {
            std::complex<double> sum = 0.0;
            for (size_t n = 0; n < length; ++n)
                sum += w[n] * twiddle[(k * n) % length];
            const double power = std::norm (sum);
            weighted += power * (double) k * sampleRate / (double) length;
            total += power;
        }
        p.centroidHz.push_back (total > 0.0 ? weighted / total : 0.0);
    }
    return p;
}

/** Reference profiles kept in a text file, one line per value list: "<name>.frames v v ..." and
    "<name>.centroids v v ...". */
class GoldenProfileFile
{
public:
    explicit GoldenProfileFile (std::string filePath) : path (std::move (filePath))
    {
        std::ifstream in (path);
        std::string line;
        while (std::getline (in, line))
        {
            std::istringstream words (line);
            std::string key;
            words >> key;
            std::vector<double> values;
            for (double v; words >> v;)
                values.push_back (v);
            if (! key.empty())
                entries[key] = values;
        }
    }

    /** Set BV_UPDATE_GOLDEN=1 to write the renders as the new references (after a change to the
        sound that is meant). */
    static bool updating()
    {
        const char* v = std::getenv ("BV_UPDATE_GOLDEN");
        return v != nullptr && std::string (v) == "1";
    }

    /** Compares (or, when updating, records) a profile: frames louder than -80 dB within dbTolerance,
        centroids within centroidTolerance (relative). */
    void check (const std::string& name, const SoundProfile& p, double dbTolerance, double centroidTolerance)
    {
        if (updating())
        {
            entries[name + ".frames"] = p.frameDb;
            entries[name + ".centroids"] = p.centroidHz;
            write();
            return;
        }
        const auto frames = entries.find (name + ".frames");
        const auto centroids = entries.find (name + ".centroids");
        ASSERT_TRUE (frames != entries.end() && centroids != entries.end())
            << "no reference for " << name << " in " << path << " (run with BV_UPDATE_GOLDEN=1)";
        ASSERT_EQ (frames->second.size(), p.frameDb.size()) << name;
        for (size_t i = 0; i < p.frameDb.size(); ++i)
        {
            if (frames->second[i] > -80.0 || p.frameDb[i] > -80.0)
            {
                EXPECT_NEAR (p.frameDb[i], frames->second[i], dbTolerance) << name << " frame " << i;
            }
        }
        ASSERT_EQ (centroids->second.size(), p.centroidHz.size()) << name;
        for (size_t i = 0; i < p.centroidHz.size(); ++i)
            EXPECT_NEAR (p.centroidHz[i], centroids->second[i], centroidTolerance * centroids->second[i])
                << name << " centroid " << i;
    }

private:
    void write() const
    {
        std::ofstream out (path);
        out.precision (6);
        for (const auto& [key, values] : entries)
        {
            out << key;
            for (double v : values)
                out << ' ' << std::fixed << v;
            out << '\n';
        }
    }

    std::string path;
    std::map<std::string, std::vector<double>> entries;
};
} // namespace test_support

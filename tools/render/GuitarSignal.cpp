#include "tools/render/GuitarSignal.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace render
{
namespace
{
    /** One plucked string: y[n] = g * (y[n-P] + y[n-P-1]) / 2, started from a noise burst. */
    struct PluckedString
    {
        std::vector<float> line;
        std::size_t position = 0;
        float loss = 0.996f;

        void pluck (double frequency, double sampleRate, float level, std::mt19937& rng)
        {
            const auto period = (std::size_t) std::max (2.0, std::round (sampleRate / frequency));
            line.assign (period, 0.0f);
            std::uniform_real_distribution<float> noise (-level, level);
            // A pick near the bridge: bright noise, softened once so the attack is not a click.
            float previous = 0.0f;
            for (auto& v : line)
            {
                const float x = noise (rng);
                v = 0.5f * (x + previous);
                previous = x;
            }
            position = 0;
        }

        float next() noexcept
        {
            if (line.empty())
                return 0.0f;
            const std::size_t nextIndex = (position + 1) % line.size();
            const float y = line[position];
            line[position] = loss * 0.5f * (line[position] + line[nextIndex]);
            position = nextIndex;
            return y;
        }
    };

    double midiToHz (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0); }
} // namespace

std::vector<float> makeGuitarSignal (double sampleRate, int numSamples, std::uint32_t seed)
{
    std::mt19937 rng (seed);
    // E2 riff: root notes and fifths of E, G, A, D (low strings of a standard-tuned guitar).
    constexpr int roots[] = { 40, 40, 43, 45, 40, 38, 40, 47 };
    constexpr double noteSeconds = 0.375; // eighth notes at 80 bpm
    const int noteLength = std::max (1, (int) std::round (noteSeconds * sampleRate));

    std::vector<float> out ((std::size_t) std::max (0, numSamples), 0.0f);
    PluckedString root, fifth, octave;
    for (int i = 0; i < numSamples; ++i)
    {
        if (i % noteLength == 0)
        {
            const int step = (i / noteLength) % 8;
            const int note = roots[step];
            const bool chord = step % 2 == 1;
            root.pluck (midiToHz (note), sampleRate, 0.45f, rng);
            if (chord)
            {
                fifth.pluck (midiToHz (note + 7), sampleRate, 0.3f, rng);
                octave.pluck (midiToHz (note + 12), sampleRate, 0.2f, rng);
            }
            else
            {
                fifth.line.clear();
                octave.line.clear();
            }
        }
        out[(std::size_t) i] = root.next() + fifth.next() + octave.next();
    }
    return out;
}
} // namespace render

#pragma once

#include <cstdint>
#include <vector>

namespace render
{
/** A dry electric-guitar-like test signal: Karplus-Strong plucked strings (a delay line of one
    period with a two-point averaging loss filter) playing a seeded riff of single notes and power
    chords, at about the level of a guitar pickup (peaks near 0.5). */
std::vector<float> makeGuitarSignal (double sampleRate, int numSamples, std::uint32_t seed = 1);
} // namespace render

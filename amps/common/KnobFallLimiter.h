#pragma once

#include <cstdint>

namespace amps
{
/** The downward slew of "Gain" and "Master" on the channel heard.

    For each channel it keeps the value last sent to its stages and the value its coefficients
    were last computed from (the two differ only on a channel not heard, which stores values and
    computes them when it is rebuilt). A cut faster than `fallPerSecond` on the channel heard
    reaches its stages along a line in time from the value held when the cut began, recomputed
    at each block start from the samples elapsed, and ends exactly on the knob's value.

    Threads: the owner's audio thread, or the control thread while processing is suspended. */
class KnobFallLimiter
{
public:
    static constexpr int numKnobs = 2;
    /** The parameter index of each knob, and its bit in the owner's masks of indices. */
    static constexpr int knobIndex[numKnobs] = { 2, 6 }; // "Gain", "Master"
    static constexpr std::uint32_t knobMask = (1u << knobIndex[0]) | (1u << knobIndex[1]);
    /** In normalised units per second (0.76 to 0.2 in 0.2 s). */
    static constexpr double fallPerSecond = 2.8;

    static constexpr std::uint32_t bitOf (int k) noexcept { return 1u << knobIndex[k]; }

    /** Both channels sent and computed from these values (bulk changes); no fall. */
    void resetTo (const float values[numKnobs]) noexcept;
    void stop() noexcept;
    bool isFalling() const noexcept;

    /** Counts a block of `length` samples started. */
    void startBlock (int length) noexcept
    {
        blockLength = length;
        ++blockCount;
    }

    /** The channel was rebuilt: its coefficients come from the values it stores. */
    void takeHeldFromSent (int channel) noexcept;

    /** A channel heard again without being rebuilt: stops the falls and returns the bits of the
        knobs whose values differ from where its coefficients stand. */
    std::uint32_t knobsToRefresh (int channel, const float targets[numKnobs]) noexcept;

    /** The falls on `channel` (heard, not busy) one block on, towards `targets`: the values its
        stages are to hold (`limitedValues`) for the knobs whose bit is set in the result; sets in
        `pendingUpdates` the bits of the knobs whose coefficients are to be recomputed. */
    std::uint32_t advance (int channel, const float targets[numKnobs], float sampleRate, std::uint32_t& pendingUpdates,
                           float limitedValues[numKnobs]) noexcept;

    float sent (int channel, int k) const noexcept { return sentValues[channel][k]; }
    void recordSent (int channel, int k, float value) noexcept { sentValues[channel][k] = value; }

private:
    /** A fall of one knob on the current channel: the value it started from and the samples
        since, through the end of the block that last advanced it. */
    struct Fall
    {
        float from = 0.0f;
        std::int64_t samples = 0;
        std::uint64_t advancedInBlock = 0;
        bool active = false;
    };

    float sentValues[2][numKnobs] {};
    float heldValues[2][numKnobs] {};
    Fall falls[numKnobs];
    int blockLength = 0;          // the samples of the block being started
    std::uint64_t blockCount = 0; // blocks started
};
} // namespace amps

#pragma once

#include <algorithm>
#include <utility>

namespace amps
{
/** Runs a chain without feedback over a chunk of frames as a pipeline: in one iteration step k
    of the chain works on frame t - k, for every k at once, so the steps of one iteration are
    independent of each other and only each step's own state links one iteration to the next.

    A chain run frame by frame is one long dependency: frame t enters step k + 1 only when step k
    has finished it, and the processor overlaps frame t + 1 only as far as its reorder window
    reaches. In the pipeline the independent work sits side by side in the instruction stream, so
    the time per frame approaches that of the slowest step's own recursion instead of the sum of
    all steps' latencies. Each step still sees its frames in order with the same operations, so
    the results are the same bit for bit.

    `Stage` gives `template <int k> void chainStep (double& x)` and
    `template <int k> void chainStepStereo (double& left, double& right)` for k = 0 .. steps - 1;
    frames are processed in place. */
template <typename Stage, int... k>
[[gnu::always_inline]] inline void runPipelinedStep (Stage& stage, double* frames, int t, int n,
                                                     std::integer_sequence<int, k...>) noexcept
{
    // Guarded form, for the first and last steps - 1 iterations.
    ((t - k >= 0 && t - k < n ? stage.template chainStep<k> (frames[t - k]) : void()), ...);
}

template <typename Stage, int... k>
inline void runPipelined (Stage& stage, double* __restrict frames, int n, std::integer_sequence<int, k...> steps) noexcept
{
    constexpr int depth = (int) sizeof...(k);
    const int fill = std::min (depth - 1, n);
    int t = 0;
    for (; t < fill; ++t)
        runPipelinedStep (stage, frames, t, n, steps);
    for (; t < n; ++t)
        (stage.template chainStep<k> (frames[t - k]), ...);
    for (; t < n + depth - 1; ++t)
        runPipelinedStep (stage, frames, t, n, steps);
}

template <typename Stage, int... k>
[[gnu::always_inline]] inline void runPipelinedStepStereo (Stage& stage, double* left, double* right, int t, int n,
                                                           std::integer_sequence<int, k...>) noexcept
{
    ((t - k >= 0 && t - k < n ? stage.template chainStepStereo<k> (left[t - k], right[t - k]) : void()), ...);
}

template <typename Stage, int... k>
inline void runPipelinedStereo (Stage& stage, double* __restrict left, double* __restrict right, int n,
                                std::integer_sequence<int, k...> steps) noexcept
{
    constexpr int depth = (int) sizeof...(k);
    const int fill = std::min (depth - 1, n);
    int t = 0;
    for (; t < fill; ++t)
        runPipelinedStepStereo (stage, left, right, t, n, steps);
    for (; t < n; ++t)
        (stage.template chainStepStereo<k> (left[t - k], right[t - k]), ...);
    for (; t < n + depth - 1; ++t)
        runPipelinedStepStereo (stage, left, right, t, n, steps);
}
/** `runPipelined` with `extra (t)` for t = 0 .. extraCount - 1 in iteration t: independent work
    (another stage's chain) that fills the pipeline's idle slots. */
template <typename Stage, typename Extra, int... k>
inline void runPipelinedAlongside (Stage& stage, double* __restrict frames, int n, std::integer_sequence<int, k...> steps,
                                   Extra&& extra, int extraCount) noexcept
{
    constexpr int depth = (int) sizeof...(k);
    const int total = std::max (n + depth - 1, extraCount);
    const int fill = std::min (depth - 1, total);
    const int steady = std::max (fill, std::min (n, extraCount));
    int t = 0;
    for (; t < fill; ++t)
    {
        runPipelinedStep (stage, frames, t, n, steps);
        if (t < extraCount)
            extra (t);
    }
    for (; t < steady; ++t)
    {
        (stage.template chainStep<k> (frames[t - k]), ...);
        extra (t);
    }
    for (; t < total; ++t)
    {
        runPipelinedStep (stage, frames, t, n, steps);
        if (t < extraCount)
            extra (t);
    }
}

template <typename Stage, typename Extra, int... k>
inline void runPipelinedStereoAlongside (Stage& stage, double* __restrict left, double* __restrict right, int n,
                                         std::integer_sequence<int, k...> steps, Extra&& extra, int extraCount) noexcept
{
    constexpr int depth = (int) sizeof...(k);
    const int total = std::max (n + depth - 1, extraCount);
    const int fill = std::min (depth - 1, total);
    const int steady = std::max (fill, std::min (n, extraCount));
    int t = 0;
    for (; t < fill; ++t)
    {
        runPipelinedStepStereo (stage, left, right, t, n, steps);
        if (t < extraCount)
            extra (t);
    }
    for (; t < steady; ++t)
    {
        (stage.template chainStepStereo<k> (left[t - k], right[t - k]), ...);
        extra (t);
    }
    for (; t < total; ++t)
    {
        runPipelinedStepStereo (stage, left, right, t, n, steps);
        if (t < extraCount)
            extra (t);
    }
}
} // namespace amps

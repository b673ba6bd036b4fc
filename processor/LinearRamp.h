#pragma once

namespace processor
{
/** A linear per-sample ramp with a counter: a new target restarts the ramp from the current value
    and reaches it in `length` samples. On the last step the value is set to the target itself:
    (target - value) / length in single precision does not add up to the distance, and a fade
    that stopped 3e-5 short would never let the bypass reach pass-through.

    [audio thread] All of it; the control thread sets it to rest only while processing is
    suspended. */
struct LinearRamp
{
    float value = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    int counter = 0;
    int length = 1;
    float invLength = 1.0f;

    void setLength (int samples) noexcept
    {
        length = samples > 0 ? samples : 1;
        invLength = 1.0f / (float) length;
    }

    /** Value and target to v, no ramp in progress. */
    void setToRest (float v) noexcept
    {
        value = target = v;
        step = 0.0f;
        counter = length;
    }

    /** Starts a ramp towards t unless t is already the target. */
    void setTarget (float t) noexcept
    {
        if (t == target)
            return;
        counter = 0;
        step = (t - value) * invLength;
        target = t;
    }

    bool isRamping() const noexcept { return counter < length; }

    /** Advances one sample and returns the new value. */
    float next() noexcept
    {
        if (counter < length)
        {
            ++counter;
            value = counter == length ? target : value + step;
        }
        return value;
    }
};
} // namespace processor

#pragma once

namespace dsp
{
/** Root of every signal-processing object: a sample rate, a name and the life-cycle operations.

    Thread use: the life-cycle operations run on the control thread while the owner has processing
    suspended (prepare, synchronisation), or on the audio thread; never on both at once. */
class DspBase
{
public:
    DspBase() = default;
    virtual ~DspBase() = default;

    DspBase (const DspBase&) = delete;
    DspBase& operator= (const DspBase&) = delete;

    virtual void setSampleRate (float rate) { sampleRate = rate; }
    float getSampleRate() const noexcept { return sampleRate; }

    /** The object's name; the empty string when it has none. */
    const char* getName() const noexcept { return name != nullptr ? name : ""; }

    /** Clears the signal memory, then puts parameters and derived values into their start state. */
    virtual void reset();

    /** Zeroes the signal memory (histories, envelopes, delay lines) and nothing else. */
    virtual void clearState() {}

    /** Called by a model on itself once its fade-out to bypass has ended. */
    virtual void clearOnBypass() { clearState(); }

    /** Puts parameters and derived values into their start state. */
    virtual void initialise() {}

    /** Recomputes derived values from the parameters and the sample rate. */
    virtual void update() {}

protected:
    float sampleRate = 44100.0f;
    const char* name = "DspBase";
};
} // namespace dsp

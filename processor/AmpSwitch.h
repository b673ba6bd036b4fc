#pragma once

#include "processor/LinearRamp.h"

#include <atomic>

namespace processor
{
/** Which amplifier model is heard, and the crossfade to a newly chosen one.

    The audio thread owns the indices and the fade. A model that is neither heard nor fading in
    is not processed, so it can be prepared (`reset`, then `activate`, which warms it up) off the
    audio thread; the two sides meet through one atomic hand-shake word:

        idle -> requested(i)  [audio]   a model i that is not in use must be prepared
             -> running(i)    [worker]  the preparation has claimed i
             -> ready(i)      [worker]  i is prepared; the audio thread may start using it

    The audio thread only moves requested to idle or to another request, never touches a model
    while it is requested or running, and starts using a model only after reading ready with
    acquire order; the preparing side never touches a model it has not claimed.

    Requests while a fade runs: back to the model being left reverses the fade from where it
    stands (that model keeps playing, nothing is reset); any other model waits until the fade has
    ended and then fades in from the model that is sounding. */
class AmpSwitch
{
public:
    static constexpr int numModels = 3;

    /** [control thread, processing suspended, no preparation running] Model index heard alone,
        no fade, no preparation pending. */
    void setToRest (int index) noexcept;

    /** [control thread, prepare] Length of a full crossfade in samples. */
    void setFadeLength (int samples) noexcept { fade.setLength (samples); }

    /** What `beginBlock` asks of the caller. */
    enum class Action
    {
        None,
        RequestPreparation, // run the preparation job (worker, or at once offline)
        StartedFade         // a prepared model starts fading in this block
    };

    /** [audio thread] Block start with the model the parameters choose. */
    Action beginBlock (int wanted) noexcept;

    /** [worker, or the offline audio thread] Claims a requested model: its index, or -1. */
    int claimPreparation() noexcept;
    /** [worker] The claimed model is prepared. */
    void finishPreparation (int index) noexcept;

    /** [audio thread] */
    int getCurrent() const noexcept { return current; }
    int getTarget() const noexcept { return target; }
    bool isFading() const noexcept { return fading; }
    /** [audio thread] The weight of the model being left for the next sample; ends the fade
        (current becomes target) once the weight has reached 0. */
    float nextOldWeight() noexcept { return fade.next(); }
    /** [audio thread] After the block's samples: makes the target current once the fade ended. */
    void endBlock() noexcept;

    /** [any thread] The model heard, as of the last block (for tests and the editor). */
    int getPublishedCurrent() const noexcept { return publishedCurrent.load (std::memory_order_relaxed); }

private:
    static constexpr int idleWord = -1;
    static constexpr int requestedBase = 0;
    static constexpr int runningBase = 10;
    static constexpr int readyBase = 20;

    void startFade (int index) noexcept;

    int current = 0;
    int target = 0;
    bool fading = false;
    LinearRamp fade; // weight of the model being left: 1 -> 0
    std::atomic<int> handshake { idleWord };
    std::atomic<int> publishedCurrent { 0 };
};
} // namespace processor

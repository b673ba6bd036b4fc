#pragma once

#include <atomic>

namespace test_support
{
/** A channel stage whose output is known, for proving the amplifier shell before any model
    exists: y[n] = gain * x[n - delay] (delay 0 or 1), plus `coldOffset` on each of the first
    `settleFrames` frames after its state was cleared. A warm-up (or processing) of that many
    frames makes it exact, so a cold stage that is heard shows up as the offset.

    It also notices being used by two threads at once (`overlaps`), which would be a fault of the
    model that drives it, and counts what was asked of it. */
class FakeChannelStage final
{
public:
    static constexpr float coldOffset = 0.25f;
    static constexpr int settleFrames = 64;

    void configure (float newGain, int newDelay) noexcept
    {
        gain = newGain;
        delay = newDelay;
    }

    void setSampleRate (float rate) noexcept { sampleRate = rate; }
    void clearState() noexcept
    {
        Use use (*this);
        memoryLeft = memoryRight = 0.0;
        coldFrames = settleFrames;
    }
    void initialise() noexcept { ++initialiseCount; }
    void reinitialise() noexcept
    {
        initialise();
        loadCoefficients();
        ++reinitialiseCount;
    }
    void setFactorIndex (int index) noexcept { requestedFactor = index; }
    void loadCoefficients() noexcept
    {
        appliedFactor = requestedFactor;
        clearState();
    }

    void processBlockMono (float* samples, int numSamples) noexcept
    {
        Use use (*this);
        blockFrames += numSamples;
        for (int i = 0; i < numSamples; ++i)
        {
            double x = samples[i], unused = 0.0;
            frame (x, unused);
            samples[i] = (float) x;
        }
    }

    void processBlockStereo (float* left, float* right, int numSamples) noexcept
    {
        Use use (*this);
        blockFrames += numSamples;
        for (int i = 0; i < numSamples; ++i)
        {
            double l = left[i], r = right[i];
            frame (l, r);
            left[i] = (float) l;
            right[i] = (float) r;
        }
    }

    void processWarmUpFrame (double& left, double& right) noexcept
    {
        Use use (*this);
        frame (left, right);
        ++warmUpFrames;
    }

    void setGain (float v) noexcept { gainValue = v; }
    void setLow (float v) noexcept { lowValue = v; }
    void setMid (float v) noexcept { midValue = v; }
    void setHigh (float v) noexcept { highValue = v; }
    void setMaster (float v) noexcept { masterValue = v; }
    void setBias (float v) noexcept { biasValue = v; }
    void setSag (float v) noexcept { sagValue = v; }
    void updateGain() noexcept { ++gainUpdates; }
    void updateToneStack() noexcept { ++toneUpdates; }
    void updateMaster() noexcept { ++masterUpdates; }

    int overlapCount() const noexcept { return overlaps.load(); }

    float gain = 1.0f;
    int delay = 0;
    float sampleRate = 44100.0f;
    int requestedFactor = 0, appliedFactor = 0;
    int initialiseCount = 0, reinitialiseCount = 0;
    long blockFrames = 0, warmUpFrames = 0;
    float gainValue = 0, lowValue = 0, midValue = 0, highValue = 0, masterValue = 0, biasValue = 0, sagValue = 0;
    int gainUpdates = 0, toneUpdates = 0, masterUpdates = 0;

private:
    struct Use
    {
        explicit Use (FakeChannelStage& s) : stage (s)
        {
            if (stage.users.fetch_add (1) != 0)
                stage.overlaps.fetch_add (1);
        }
        ~Use() { stage.users.fetch_sub (1); }
        FakeChannelStage& stage;
    };

    void frame (double& left, double& right) noexcept
    {
        double yl = left, yr = right;
        if (delay > 0)
        {
            yl = memoryLeft;
            yr = memoryRight;
            memoryLeft = left;
            memoryRight = right;
        }
        const double offset = coldFrames > 0 ? (double) coldOffset : 0.0;
        if (coldFrames > 0)
            --coldFrames;
        left = gain * yl + offset;
        right = gain * yr + offset;
    }

    double memoryLeft = 0.0, memoryRight = 0.0;
    int coldFrames = settleFrames;
    std::atomic<int> users { 0 };
    std::atomic<int> overlaps { 0 };
};
} // namespace test_support

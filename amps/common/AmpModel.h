#pragma once

#include "amps/common/AmpModelShell.h"

#include <type_traits>
#include <utility>

namespace amps
{
namespace detail
{
    /** Whether a preamp runs its block beside its power amp (`ChannelStage::processBlockMonoThen`). */
    template <typename Preamp, typename PowerAmp, typename = void>
    struct RunsBeside : std::false_type
    {
    };

    template <typename Preamp, typename PowerAmp>
    struct RunsBeside<Preamp, PowerAmp,
                      std::void_t<decltype (std::declval<Preamp&>().processBlockMonoThen (std::declval<PowerAmp&>(),
                                                                                          (float*) nullptr, 0))>>
        : std::true_type
    {
    };
} // namespace detail

/** The shell with its four channel stages held by value. A model derives from it with its own
    stage classes (each names its tube tables), sets its name, and routes "Master" (which acts
    on different stages in each model) through `sendMaster` and `updateMaster`.

    The stages are called on their concrete types (declare them `final`), so a block goes through
    one virtual call into the shell's channel hook and none below it. A stage type provides the
    channel-stage operations: `setSampleRate`, `clearState`, `initialise`, `reinitialise`,
    `setFactorIndex`, `loadCoefficients`, `processBlockMono`, `processBlockStereo`,
    `processWarmUpFrame`; preamps `setGain`, `setLow`, `setMid`, `setHigh`, `updateGain`,
    `updateToneStack`; power amps `setBias`, `setSag`. */
template <typename Ch1Preamp, typename Ch1PowerAmp, typename Ch2Preamp, typename Ch2PowerAmp>
class AmpModel : public AmpModelShell
{
protected:
    explicit AmpModel (const char* modelName) : AmpModelShell (modelName) { finishConstruction(); }

    ~AmpModel() override { shutDownStageWork(); }

    /** [model] "Master" value to the stages of the channel that hold it. */
    virtual void sendMaster (int channel, float value) = 0;

    /** [model] Recomputes the stages "Master" drives on the channel. */
    virtual void updateMaster (int channel) = 0;

    template <typename Preamp, typename PowerAmp>
    static constexpr bool runsBeside = detail::RunsBeside<std::decay_t<Preamp>, std::decay_t<PowerAmp>>::value;

    /** Calls fn (preamp, powerAmp) for channel 0 or 1; nothing for another index. */
    template <typename Fn>
    void forChannel (int channel, Fn&& fn)
    {
        if (channel == 0)
            fn (ch1Preamp, ch1PowerAmp);
        else if (channel == 1)
            fn (ch2Preamp, ch2PowerAmp);
    }

    void processChannelMono (int channel, float* samples, int numSamples) noexcept override
    {
        forChannel (channel, [&] (auto& preamp, auto& powerAmp) {
            if constexpr (runsBeside<decltype (preamp), decltype (powerAmp)>)
                preamp.processBlockMonoThen (powerAmp, samples, numSamples);
            else
            {
                preamp.processBlockMono (samples, numSamples);
                powerAmp.processBlockMono (samples, numSamples);
            }
        });
    }

    void processChannelStereo (int channel, float* left, float* right, int numSamples) noexcept override
    {
        forChannel (channel, [&] (auto& preamp, auto& powerAmp) {
            if constexpr (runsBeside<decltype (preamp), decltype (powerAmp)>)
                preamp.processBlockStereoThen (powerAmp, left, right, numSamples);
            else
            {
                preamp.processBlockStereo (left, right, numSamples);
                powerAmp.processBlockStereo (left, right, numSamples);
            }
        });
    }

    void setStagesSampleRate (float rate) override
    {
        ch1Preamp.setSampleRate (rate);
        ch1PowerAmp.setSampleRate (rate);
        ch2Preamp.setSampleRate (rate);
        ch2PowerAmp.setSampleRate (rate);
    }

    void clearStages() override
    {
        ch1Preamp.clearState();
        ch1PowerAmp.clearState();
        ch2Preamp.clearState();
        ch2PowerAmp.clearState();
    }

    void initialiseStages() override
    {
        ch1Preamp.initialise();
        ch1PowerAmp.initialise();
        ch2Preamp.initialise();
        ch2PowerAmp.initialise();
    }

    void reinitialiseChannel (int channel, int factorIndex) override
    {
        forChannel (channel, [&] (auto& preamp, auto& powerAmp) {
            preamp.setFactorIndex (factorIndex);
            powerAmp.setFactorIndex (factorIndex);
            preamp.reinitialise();
            powerAmp.reinitialise();
        });
    }

    void applyOversamplingToChannel (int channel, int factorIndex) override
    {
        forChannel (channel, [&] (auto& preamp, auto& powerAmp) {
            preamp.setFactorIndex (factorIndex);
            powerAmp.setFactorIndex (factorIndex);
            preamp.loadCoefficients();
            powerAmp.loadCoefficients();
        });
    }

    void warmUpChannelFrames (int channel, int count) override
    {
        forChannel (channel, [&] (auto& preamp, auto& powerAmp) {
            for (int i = 0; i < count; ++i)
            {
                double left = 0.0, right = 0.0;
                preamp.processWarmUpFrame (left, right);
                powerAmp.processWarmUpFrame (left, right); // the preamp's outputs feed the power amp
            }
        });
    }

    void sendToChannel (int channel, int index, float value) override
    {
        if (index == masterIndex)
        {
            sendMaster (channel, value);
            return;
        }
        forChannel (channel, [&] (auto& preamp, auto& powerAmp) {
            switch (index)
            {
                case gainIndex: preamp.setGain (value); break;
                case lowIndex: preamp.setLow (value); break;
                case midIndex: preamp.setMid (value); break;
                case highIndex: preamp.setHigh (value); break;
                case biasIndex: powerAmp.setBias (value); break;
                case sagIndex: powerAmp.setSag (value); break;
                default: break;
            }
        });
    }

    void updateChannel (int channel, int index) override
    {
        if (index == masterIndex)
        {
            updateMaster (channel);
            return;
        }
        forChannel (channel, [&] (auto& preamp, auto&) {
            if (index == gainIndex)
                preamp.updateGain();
            else if (index >= lowIndex && index <= highIndex)
                preamp.updateToneStack();
        });
    }

    Ch1Preamp ch1Preamp;
    Ch1PowerAmp ch1PowerAmp;
    Ch2Preamp ch2Preamp;
    Ch2PowerAmp ch2PowerAmp;
};
} // namespace amps

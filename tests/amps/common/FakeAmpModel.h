#pragma once

#include "amps/common/AmpModel.h"
#include "tests/support/FakeChannelStage.h"

namespace amps_test
{
using test_support::FakeChannelStage;

/** The shell over four fake stages. Channel 1 sounds as 2 x[n-1], channel 2 as 3 x[n-1] (the
    preamps delay by one sample, the power amps pass), so the output tells which channel is heard
    and any unprocessed signal shows at lag 0. "Master" goes to the power amps. */
class FakeAmpModel final : public amps::AmpModel<FakeChannelStage, FakeChannelStage, FakeChannelStage, FakeChannelStage>
{
public:
    static constexpr float channel1Gain = 2.0f;
    static constexpr float channel2Gain = 3.0f;

    FakeAmpModel() : AmpModel ("FAKE")
    {
        ch1Preamp.configure (channel1Gain, 1);
        ch2Preamp.configure (channel2Gain, 1);
    }

    FakeChannelStage& preamp (int channel) { return channel == 0 ? ch1Preamp : ch2Preamp; }
    FakeChannelStage& powerAmp (int channel) { return channel == 0 ? ch1PowerAmp : ch2PowerAmp; }

    int overlapCount() const
    {
        return ch1Preamp.overlapCount() + ch1PowerAmp.overlapCount() + ch2Preamp.overlapCount() + ch2PowerAmp.overlapCount();
    }

protected:
    void sendMaster (int channel, float value) override
    {
        forChannel (channel, [&] (auto&, auto& powerAmp) { powerAmp.setMaster (value); });
    }

    void updateMaster (int channel) override
    {
        forChannel (channel, [&] (auto&, auto& powerAmp) { powerAmp.updateMaster(); });
    }
};
} // namespace amps_test

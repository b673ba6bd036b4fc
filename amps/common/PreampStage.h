#pragma once

#include "amps/common/ChannelStage.h"

namespace amps
{
/** A preamp channel stage: the control-value caches and setters of the preamps over the channel
    stage. The concrete preamp (a `final` class) gives the hooks of `ChannelStage`, `gainStages ()`
    (`std::tie` of the members "Gain" drives) and its tone stack as the member `toneStack`; each
    value goes to the members that use it:
    - `sendGain (v)` to the gain stages, `sendLow (v)`, `sendMid (v)`, `sendHigh (v)` and, with
      `hasMasterKnob` true, `sendMaster (v)` to the tone stack (four knobs with the master);
    - `updateGainStages ()`, `updateToneStackStages ()`: `update` of those members.
    A preamp without such members hides these with its own. Its constructor ends with
    `finishConstruction ()`.

    Preamps write the kept frame unscaled; their input scale belongs to the chain. */
template <typename Derived>
class PreampStage : public ChannelStage<Derived>
{
public:
    static constexpr bool hasOutputScale = false;

    void setGain (float v)
    {
        gainValue = v;
        self().sendGain (v);
    }
    void setLow (float v)
    {
        lowValue = v;
        self().sendLow (v);
    }
    void setMid (float v)
    {
        midValue = v;
        self().sendMid (v);
    }
    void setHigh (float v)
    {
        highValue = v;
        self().sendHigh (v);
    }
    void setMaster (float v)
    {
        static_assert (Derived::hasMasterKnob, "only four-knob tone stacks take the master value");
        masterValue = v;
        self().sendMaster (v);
    }

    void updateGain() { self().updateGainStages(); }
    void updateToneStack() { self().updateToneStackStages(); }

    /** The gain value first, then the tone values (and the master value of a four-knob stack). */
    void resendValues()
    {
        self().sendGain (gainValue);
        self().sendLow (lowValue);
        self().sendMid (midValue);
        self().sendHigh (highValue);
        if constexpr (Derived::hasMasterKnob)
            self().sendMaster (masterValue);
    }

    // The value routes, which a preamp may hide with its own.

    void sendGain (float v)
    {
        forEachMemberIn<MemberSet::all> (self().gainStages(), [v] (auto& stage) { stage.setValue (v); });
    }
    void sendLow (float v) { self().toneStack.setLow (v); }
    void sendMid (float v) { self().toneStack.setMid (v); }
    void sendHigh (float v) { self().toneStack.setHigh (v); }
    void sendMaster (float v) { self().toneStack.setMaster (v); }
    void updateGainStages()
    {
        forEachMemberIn<MemberSet::all> (self().gainStages(), [] (auto& stage) { stage.update(); });
    }
    void updateToneStackStages() { self().toneStack.update(); }

protected:
    float gainValue = 0.0f;
    float lowValue = 0.0f;
    float midValue = 0.0f;
    float highValue = 0.0f;
    float masterValue = 0.0f;

private:
    Derived& self() noexcept { return static_cast<Derived&> (*this); }
};
} // namespace amps

#pragma once

namespace dsp
{
/** State of a module's on/off crossfade. The effect modules use the first four; the amplifier
    models add the fades to and from silence around an oversampling change. */
enum class BypassFadeState : int
{
    Bypassed = 0,
    FadingIn = 1,
    Active = 2,
    FadingOut = 3,
    FadingInFromSilence = 4,
    FadingOutToSilence = 5,
    Silenced = 6
};
} // namespace dsp

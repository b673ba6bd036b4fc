#pragma once

#include "dsp/filters/ModSZBaseY.h"
#include "dsp/filters/OnePoleFilters.h"
#include "dsp/transformer/TransformerSS.h"
#include "dsp/tubes/Tube1TableReader.h"
#include "dsp/tubes/Tube2TableReaderPCA.h"

#include <tuple>
#include <type_traits>
#include <utility>

namespace amps
{
/** What a channel stage does with one of its members, decided by the building block the member
    is: a stage lists its members once (`members ()`), and the sets that get the oversampled
    rate, the factor index and the ramp start follow from the blocks' roles, so no member can be
    left out of one of them. */
struct MemberRole
{
    bool oversampled; // runs at the oversampled rate: takes it after every factor change
    bool takesFactor; // keeps the host rate and reads the tables of the factor index it is given
    bool ramps;       // glides to handed-over coefficients from the block after `startRamp` on
};

/** The role of each building block, found for a member through its base class. A member of a
    type without one does not compile; a new block declares its role beside these (or beside the
    block, where argument-dependent lookup finds it). */
template <int order>
constexpr MemberRole memberRole (const dsp::ModSZBaseY<order>*) noexcept
{
    return { true, false, true }; // filter sections
}
constexpr MemberRole memberRole (const dsp::OnePoleFilter*) noexcept { return { true, false, false }; }
constexpr MemberRole memberRole (const dsp::Tube1TableReader*) noexcept { return { false, true, false }; }
constexpr MemberRole memberRole (const dsp::Tube2TableReaderPCA*) noexcept { return { false, true, false }; }
constexpr MemberRole memberRole (const dsp::TransformerSS*) noexcept { return { false, true, false }; }

template <typename Member>
inline constexpr MemberRole roleOf = memberRole (static_cast<const Member*> (nullptr));

/** The member sets a channel stage works on. */
enum class MemberSet
{
    all,
    oversampled,
    takingFactor,
    ramping
};

template <MemberSet set, typename Member>
constexpr bool belongsTo() noexcept
{
    if constexpr (set == MemberSet::all)
        return true;
    else
    {
        constexpr MemberRole role = roleOf<Member>;
        static_assert (role.oversampled != role.takesFactor,
                       "a member runs either at the oversampled rate or at the host rate with a factor index");
        if constexpr (set == MemberSet::oversampled)
            return role.oversampled;
        else if constexpr (set == MemberSet::takingFactor)
            return role.takesFactor;
        else
            return role.ramps;
    }
}

/** fn (member) for every member of `members` (a tuple of references, `std::tie` of the stage's
    members) that belongs to `set`, in the tuple's order. */
template <MemberSet set, typename Members, typename Fn>
void forEachMemberIn (const Members& members, Fn&& fn)
{
    std::apply (
        [&fn] (auto&... member) {
            (
                [&fn] (auto& m) {
                    if constexpr (belongsTo<set, std::remove_reference_t<decltype (m)>>())
                        fn (m);
                }(member),
                ...);
        },
        members);
}
} // namespace amps

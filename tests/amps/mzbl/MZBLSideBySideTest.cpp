/*
 * Compares two ways of running an MZBL preamp and power amp: the combined call that takes the
 * power amp as an argument, and the preamp over a whole block followed by the power amp over the
 * same block. Two identically built pairs receive the same noise, and their outputs have to be
 * equal after each block. The pairs live through the whole series of block sizes, so state carried
 * from one block to the next is compared too. This is done for both channels, in mono and stereo,
 * at four oversampling factors.
 */
#include "amps/common/TubeTableHandover.h"
#include "amps/mzbl/MZBLStages.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
namespace tables = amps::tubetables;

/** One MZBL channel's two stages with that channel's tables and knobs, at a rate and factor. */
template <typename Preamp, typename PowerAmp>
struct ChannelPair
{
    Preamp preamp;
    PowerAmp powerAmp;

    // The array parameter is really a pointer and its 4 is not checked, so the caller must supply
    // four entries: three for the tube readers, in order, and the last for the preamp's
    // vinVcReader.
    ChannelPair (const tables::TwoAxisLayout* pre[4], const tables::TwoAxisLayout& powerStage,
                 const tables::OneAxisLayout& powerTube, int factorIndex)
    {
        amps::handTable (preamp.tubeReader1, *pre[0]);
        amps::handTable (preamp.tubeReader2, *pre[1]);
        amps::handTable (preamp.tubeReader3, *pre[2]);
        amps::handTable (preamp.vinVcReader, *pre[3]);
        amps::handTable (powerAmp.vinVcReader, powerStage);
        amps::handTable (powerAmp.powerTube, powerTube);
        preamp.setGain (0.76f);
        preamp.setLow (0.836f);
        preamp.setMid (0.632f);
        preamp.setHigh (0.72f);
        preamp.setMaster (0.748f);
        // The discarded branch is not compiled, so a power amp without a master stage needs no
        // setMaster. Where there is one, it gets the same value as the preamp's master.
        if constexpr (PowerAmp::hasMasterStage)
            powerAmp.setMaster (0.748f);
        powerAmp.setBias (0.468f);
        powerAmp.setSag (0.3f);
        // The two stages have different types, and a braced list needs a single one, hence the
        // casts to their common base.
        for (auto* stage : { static_cast<dsp::OversamplingBase2*> (&preamp), static_cast<dsp::OversamplingBase2*> (&powerAmp) })
            stage->setFactorIndex (factorIndex);
        preamp.setSampleRate (48000.0f);
        powerAmp.setSampleRate (48000.0f);
        // Comes last, once tables, knobs, factor and rate are all in place, so that both pairs
        // start the comparison from the same settings.
        preamp.reinitialise();
        powerAmp.reinitialise();
    }
};

struct SideBySideCase
{
    const char* name;
    int factorIndex;
    bool stereo;
};

// clang-format off
const SideBySideCase sideBySideCases[] = {
    { "Mono1x", 0, false },   { "Mono2x", 1, false },   { "Mono4x", 2, false },   { "Mono8x", 3, false },
    { "Stereo1x", 0, true }, { "Stereo2x", 1, true }, { "Stereo4x", 2, true }, { "Stereo8x", 3, true },
};
// clang-format on

class MZBLSideBySide : public ::testing::TestWithParam<SideBySideCase>
{
};

/** The two stages run side by side, chunk against chunk, give what the preamp over the block
    and then the power amp over it give, bit for bit, for block sizes around the chunk sizes. */
template <typename Preamp, typename PowerAmp>
void expectSameAsOneAfterTheOther (const SideBySideCase& c, const tables::TwoAxisLayout* pre[4],
                                   const tables::TwoAxisLayout& powerStage, const tables::OneAxisLayout& powerTube)
{
    ChannelPair<Preamp, PowerAmp> beside (pre, powerStage, powerTube, c.factorIndex);
    ChannelPair<Preamp, PowerAmp> sequential (pre, powerStage, powerTube, c.factorIndex);
    const auto left = test_support::makeNoise (6000, 3), right = test_support::makeNoise (6000, 4);
    int offset = 0;
    // The sizes add up to 3986, within the 6000 samples requested; a longer list must stay within
    // that, as the copies below are not bounds-checked. Size 0 gives empty vectors, and the block
    // of 7 after it shows whether the empty call disturbed either pair.
    for (int blockSize : { 1, 31, 32, 33, 257, 512, 1000, 64, 0, 7, 2049 })
    {
        std::vector<float> l1 (left.begin() + offset, left.begin() + offset + blockSize);
        std::vector<float> r1 (right.begin() + offset, right.begin() + offset + blockSize);
        // Both routes work in place, so each needs its own copy of the input.
        auto l2 = l1, r2 = r1;
        offset += blockSize;
        if (c.stereo)
        {
            beside.preamp.processBlockStereoThen (beside.powerAmp, l1.data(), r1.data(), blockSize);
            sequential.preamp.processBlockStereo (l2.data(), r2.data(), blockSize);
            sequential.powerAmp.processBlockStereo (l2.data(), r2.data(), blockSize);
        }
        else
        {
            beside.preamp.processBlockMonoThen (beside.powerAmp, l1.data(), blockSize);
            sequential.preamp.processBlockMono (l2.data(), blockSize);
            sequential.powerAmp.processBlockMono (l2.data(), blockSize);
        }
        // A mismatch ends the helper at once, since later blocks would start from states that
        // already differ. In mono the right-hand vectors are never processed and compare equal
        // trivially.
        ASSERT_EQ (l1, l2) << "block of " << blockSize;
        ASSERT_EQ (r1, r2) << "block of " << blockSize;
    }
}

TEST_P (MZBLSideBySide, Channel1GivesTheSameSamplesAsOneStageAfterTheOther)
{
    // The order matters: the constructor hands the fourth table to vinVcReader, not to a tube
    // reader.
    const tables::TwoAxisLayout* pre[4] = { &tables::mzblCh1Preamp1, &tables::mzblCh1Preamp2, &tables::mzblCh1Preamp3,
                                            &tables::mzblCh1Preamp4 };
    expectSameAsOneAfterTheOther<amps::MZBLCh1Preamp, amps::MZBLCh1PowerAmp> (GetParam(), pre, tables::mzblCh1PowerStage,
                                                                              tables::mzblCh1PowerTube);
}

TEST_P (MZBLSideBySide, Channel2GivesTheSameSamplesAsOneStageAfterTheOther)
{
    const tables::TwoAxisLayout* pre[4] = { &tables::mzblCh2Preamp1, &tables::mzblCh2Preamp2, &tables::mzblCh2Preamp3,
                                            &tables::mzblCh2Preamp4 };
    expectSameAsOneAfterTheOther<amps::MZBLCh2Preamp, amps::MZBLCh2PowerAmp> (GetParam(), pre, tables::mzblCh2PowerStage,
                                                                              tables::mzblCh2PowerTube);
}

INSTANTIATE_TEST_SUITE_P (EveryFactor, MZBLSideBySide, ::testing::ValuesIn (sideBySideCases),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace

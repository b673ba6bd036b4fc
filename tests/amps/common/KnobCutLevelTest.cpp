// A fast downward cut of "Gain" or "Master" must not choke the amplifier: after the cut the level
// never falls more than 3 dB below the lower of the two steady levels (before the cut, and the one
// the new setting settles at), on every model whose chain chokes, at two rates and block sizes,
// offline and in real time. A cut in the clean range falls smoothly to its new level.

#include "amps/mzbl/MZBL.h"
#include "amps/mzk60/MZK60.h"
#include "amps/mzsq/MZSQ.h"
#include "tests/support/ShortWindowLevel.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
using amps::AmpModelShell;

struct CutCase
{
    const char* name;
    char type; // 'A', 'B', 'C'
    int channel;
    int knob;
    float from, to;
    float inputDb;
    bool clean; // the control: the level falls monotonically to the new steady level
};

struct RunCase
{
    float rate;
    int blockSize;
    bool offline;
};

struct Case
{
    CutCase cut;
    RunCase run;
};

std::unique_ptr<AmpModelShell> makeModel (char type)
{
    if (type == 'A')
        return std::make_unique<amps::MZK60>();
    if (type == 'B')
        return std::make_unique<amps::MZSQ>();
    return std::make_unique<amps::MZBL>();
}

constexpr double settleSeconds = 0.6, afterSeconds = 1.0;

/** The model at the default setting's tone knobs, brought up as the processor does, with the
    knob at `knobValue`; a 220 Hz sine through it in blocks, the knob set to `cutTo` (once, as
    the processor hands a change over: stored, then acted on) at the first block boundary from
    settleSeconds on, when cutTo >= 0. */
std::vector<float> render (const Case& c, float knobValue, float cutTo, std::size_t& cutAt)
{
    auto model = makeModel (c.cut.type);
    model->setNonRealtime (c.run.offline);
    model->setSampleRate (c.run.rate);
    model->setMaxBlockSize (c.run.blockSize, true);
    model->reset();
    const float values[AmpModelShell::numModelParameters] = { 1.0f, (float) c.cut.channel, 0.76f, 0.836f, 0.632f,
                                                              0.72f, 0.748f, 0.468f, 0.0f, 0.0f };
    for (int i = 0; i < AmpModelShell::numModelParameters; ++i)
        model->setParameter (i, values[i]);
    model->setParameter (c.cut.knob, knobValue);
    model->activate();

    const double rate = c.run.rate;
    const auto length = (std::size_t) (rate * (settleSeconds + afterSeconds));
    auto x = test_support::makeSine ((int) length, 220.0, rate, std::pow (10.0f, c.cut.inputDb / 20.0f));
    const auto cutSample = (std::size_t) (rate * settleSeconds);
    cutAt = 0;
    for (std::size_t i = 0; i < length; i += (std::size_t) c.run.blockSize)
    {
        if (cutTo >= 0.0f && cutAt == 0 && i >= cutSample)
        {
            model->setParameter (c.cut.knob, cutTo);
            model->parameterChanged (c.cut.knob);
            cutAt = i;
        }
        model->processBlockMono (x.data() + i, (int) std::min<std::size_t> ((std::size_t) c.run.blockSize, length - i));
        model->runRequestedStageWork();
    }
    return x;
}

class KnobCutLevel : public ::testing::TestWithParam<Case>
{
};

TEST_P (KnobCutLevel, LevelStaysWithinThreeDecibelsOfTheLowerSteadyLevel)
{
    const auto& c = GetParam();
    const double rate = c.run.rate;
    std::size_t cutAt = 0, unused = 0;
    const auto cut = render (c, c.cut.from, c.cut.to, cutAt);
    const auto atNew = render (c, c.cut.to, -1.0f, unused); // the new setting from the start
    ASSERT_GT (cutAt, 0u);

    const auto tail = (std::size_t) (rate * 0.3);
    const double before = test_support::steadyLevelDb (cut, cutAt - tail, cutAt);
    const double settled = test_support::steadyLevelDb (atNew, atNew.size() - tail, atNew.size());
    const double lower = std::min (before, settled);

    const auto window = (std::size_t) (rate * 0.02), hop = (std::size_t) (rate * 0.005);
    const auto levels = test_support::shortWindowLevelsDb (cut, cutAt, cut.size(), window, hop);
    double deepest = 1e9;
    std::size_t deepestAt = 0;
    for (std::size_t w = 0; w < levels.size(); ++w)
        if (levels[w] < deepest)
        {
            deepest = levels[w];
            deepestAt = w;
        }
    std::printf ("%s at %.0f Hz, %d-sample blocks, %s: before %.1f dB, settled %.1f dB, deepest %.1f dB "
                 "(%.1f dB below the lower) %.0f ms after the cut\n",
                 c.cut.name, rate, c.run.blockSize, c.run.offline ? "offline" : "real time", before, settled, deepest,
                 lower - deepest, 1000.0 * (double) (deepestAt * hop + window / 2) / rate);

    EXPECT_GE (deepest, lower - 3.0) << c.cut.name;
    // The cut settles where the new setting sits.
    EXPECT_NEAR (test_support::steadyLevelDb (cut, cut.size() - tail, cut.size()), settled, 0.3) << c.cut.name;

    if (c.cut.clean)
    {
        // Down without a dip below where it ends and without rising on the way.
        for (std::size_t w = 1; w < levels.size(); ++w)
            EXPECT_LE (levels[w], levels[w - 1] + 0.05) << c.cut.name << ", window " << w;
        EXPECT_GE (deepest, settled - 0.3) << c.cut.name;
    }
}

std::vector<Case> everyCase()
{
    const AmpModelShell::ParameterIndex gain = AmpModelShell::gainIndex;
    const CutCase cuts[] = {
        { "C_ch2_Gain_076_to_020_at_m20dB", 'C', 1, gain, 0.76f, 0.2f, -20.0f, false },
        { "A_ch1_Gain_076_to_020_at_m6dB", 'A', 0, gain, 0.76f, 0.2f, -6.0f, false },
        { "B_ch2_Gain_076_to_020_at_m20dB", 'B', 1, gain, 0.76f, 0.2f, -20.0f, false },
        { "A_ch1_Master_090_to_010_at_m20dB", 'A', 0, AmpModelShell::masterIndex, 0.9f, 0.1f, -20.0f, false },
        { "A_ch2_Master_090_to_010_at_m20dB", 'A', 1, AmpModelShell::masterIndex, 0.9f, 0.1f, -20.0f, false },
        { "B_ch1_Master_090_to_010_at_m20dB", 'B', 0, AmpModelShell::masterIndex, 0.9f, 0.1f, -20.0f, false },
        { "B_ch2_Master_090_to_010_at_m20dB", 'B', 1, AmpModelShell::masterIndex, 0.9f, 0.1f, -20.0f, false },
        { "C_ch1_Master_090_to_010_at_m20dB", 'C', 0, AmpModelShell::masterIndex, 0.9f, 0.1f, -20.0f, false },
        { "C_ch2_Master_090_to_010_at_m20dB", 'C', 1, AmpModelShell::masterIndex, 0.9f, 0.1f, -20.0f, false },
        { "A_ch1_Gain_076_to_020_at_m20dB", 'A', 0, gain, 0.76f, 0.2f, -20.0f, false },
        { "A_ch2_Gain_076_to_020_at_m20dB", 'A', 1, gain, 0.76f, 0.2f, -20.0f, false },
        { "B_ch1_Gain_076_to_020_at_m20dB", 'B', 0, gain, 0.76f, 0.2f, -20.0f, false },
        { "C_ch1_Gain_076_to_020_at_m20dB", 'C', 0, gain, 0.76f, 0.2f, -20.0f, false },
        { "C_ch2_Gain_040_to_010_at_m60dB", 'C', 1, gain, 0.4f, 0.1f, -60.0f, true },
    };
    const RunCase runs[] = { { 44100.0f, 512, true }, { 44100.0f, 64, false }, { 96000.0f, 4096, true } };
    std::vector<Case> cases;
    for (const auto& cut : cuts)
        for (const auto& run : runs)
            cases.push_back ({ cut, run });
    return cases;
}

std::string caseName (const ::testing::TestParamInfo<Case>& info)
{
    const auto& c = info.param;
    return std::string (c.cut.name) + "_" + std::to_string ((int) c.run.rate) + "Hz_" + std::to_string (c.run.blockSize)
           + (c.run.offline ? "_offline" : "_realtime");
}

INSTANTIATE_TEST_SUITE_P (Cuts, KnobCutLevel, ::testing::ValuesIn (everyCase()), caseName);
} // namespace

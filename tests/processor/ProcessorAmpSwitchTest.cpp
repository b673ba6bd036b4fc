// Sequences of amplifier-type requests: the audio thread owns the switch, a newly chosen model is
// prepared while it is not heard, and a request back to the model being left reverses the fade.

#include "tests/processor/ProcessorFixture.h"
#include "tests/support/RowName.h"
#include "tests/support/Signals.h"

namespace processor_test
{
namespace
{
    constexpr int blockSize = 64;

    /** A step of a sequence: before `atSample` (counted from the start of the run) the type is
        set to `type`. */
    struct Request
    {
        int atSample;
        int type;
    };

    struct SwitchCase
    {
        const char* name;
        std::vector<Request> requests;
        int finalType;
        int sameAsUnswitchedFrom; // -1: no comparison; else output equals a run that never switched, from here
    };

    /** Runs blocks of a seeded guitar-like signal, applying the requests at block starts;
        records the model heard after each block. */
    struct SwitchRun
    {
        std::vector<float> output;
        std::vector<int> heard; // per block
    };

    SwitchRun runSequence (const std::vector<Request>& requests, int samples)
    {
        ProcessorHarness h (1, 1, 44100.0, 512);
        h.choose (param::ampType, 0);
        // Nothing with a memory after the amplifier, so a model's output shows unchanged at the end.
        h.setOn (param::cabOnA, false);
        h.setOn (param::cabOnB, false);
        h.setOn (param::outputFilterOn, false);
        h.setOn (param::limiterOn, false);
        h.run ({ test_support::makeConstant (4096, 0.0f) }, 512);
        const auto input = test_support::makeSine (samples, 196.0, 44100.0, 0.3f);

        SwitchRun result;
        result.output.resize ((std::size_t) samples);
        juce::AudioBuffer<float> buffer (1, blockSize);
        for (int offset = 0; offset < samples; offset += blockSize)
        {
            for (const auto& r : requests)
                if (r.atSample == offset)
                    h.choose (param::ampType, r.type);
            buffer.copyFrom (0, 0, input.data() + offset, blockSize);
            h.processBlock (buffer);
            std::copy_n (buffer.getReadPointer (0), blockSize, result.output.data() + offset);
            result.heard.push_back (h.processor->getCurrentAmpIndex());
        }
        return result;
    }
} // namespace

class AmpSwitchSequenceTest : public ::testing::TestWithParam<SwitchCase>
{
};

TEST_P (AmpSwitchSequenceTest, EndsOnTheRightModel)
{
    const auto& c = GetParam();
    constexpr int L = 2048; // ramp length at 44.1 kHz
    const int samples = 4 * L;
    const auto run = runSequence (c.requests, samples);
    EXPECT_EQ (run.heard.back(), c.finalType);
    for (float y : run.output)
        ASSERT_TRUE (std::isfinite (y));

    if (c.sameAsUnswitchedFrom >= 0)
    {
        const auto reference = runSequence ({}, samples);
        for (int i = c.sameAsUnswitchedFrom; i < samples; ++i)
            ASSERT_EQ (run.output[(std::size_t) i], reference.output[(std::size_t) i]) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Sequences, AmpSwitchSequenceTest,
    ::testing::Values (
        // Back to A before a block ran: nothing is faded, A plays on untouched.
        SwitchCase { "AtoBtoAWithinOneBlock", { { 0, 1 }, { 0, 0 } }, 0, 0 },
        // Back to A half-way: the fade runs back; A was never reset, so once B is out A sounds as
        // if nothing had happened.
        SwitchCase { "BackToAMidFade", { { 0, 1 }, { 1024, 0 } }, 0, 2048 + 2 * blockSize },
        // C asked for while A -> B runs: B is reached first, then C fades in from it.
        SwitchCase { "AtoBtoCMidFade", { { 0, 1 }, { 1024, 2 } }, 2, -1 },
        SwitchCase { "AtoC", { { 0, 2 } }, 2, -1 }),
    test_support::rowName);

TEST (AmpSwitchTest, AToBCompletesInOneRampLength)
{
    constexpr int L = 2048;
    const auto run = runSequence ({ { 0, 1 } }, 2 * L);
    const int blocksOfFade = L / blockSize;
    EXPECT_EQ (run.heard[(std::size_t) (blocksOfFade - 2)], 0);
    EXPECT_EQ (run.heard[(std::size_t) (blocksOfFade - 1)], 1);
}

TEST (AmpSwitchTest, AToBToCPassesThroughB)
{
    constexpr int L = 2048;
    const auto run = runSequence ({ { 0, 1 }, { 1024, 2 } }, 4 * L);
    const int fadeEnd = L / blockSize - 1;
    EXPECT_EQ (run.heard[(std::size_t) fadeEnd], 1) << "the first fade completes";
    EXPECT_EQ (run.heard[(std::size_t) (fadeEnd + 1 + L / blockSize)], 2) << "then B fades to C";
}
} // namespace processor_test

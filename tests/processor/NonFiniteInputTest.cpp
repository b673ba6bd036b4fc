// Garbage from the host: NaN, +Inf and -Inf input samples enter the chain as 0, at the processor's
// input and at the input of every module of the chain, so the output is bit for bit that of the
// same input with those samples at 0 (no state keeps a NaN). 1e30 is finite and so is processed,
// but the output stays finite throughout. Every module of a prepared processor is fed directly as
// well as the whole chain, with every module on and a user impulse response loaded.

#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "tests/processor/ProcessorFixture.h"
#include "tests/support/Signals.h"
#include "tests/support/WavFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>

namespace processor_test
{
namespace
{
    constexpr double rate = 48000.0;
    constexpr int block = 128;
    constexpr int badBlock = 8;                // the block that carries the garbage
    constexpr int badLeft = 37, badRight = 90; // its samples, left and right
    constexpr int totalBlocks = 375;           // one second

    using processor::ChainModule;
    using Target = std::optional<ChainModule>; // none: the whole processor

    struct Garbage
    {
        const char* name;
        float value;
    };

    const Garbage garbage[] = {
        { "NaN", std::numeric_limits<float>::quiet_NaN() },
        { "PlusInf", std::numeric_limits<float>::infinity() },
        { "MinusInf", -std::numeric_limits<float>::infinity() },
        { "Huge", 1.0e30f },
    };

    const std::pair<Target, const char*> targets[] = {
        { std::nullopt, "Processor" },
        { ChainModule::NoiseGate, "NoiseGate" },
        { ChainModule::AmpModelA, "AmpModelA" },
        { ChainModule::AmpModelB, "AmpModelB" },
        { ChainModule::AmpModelC, "AmpModelC" },
        { ChainModule::Cabinet, "Cabinet" },
        { ChainModule::IrLoader, "IrLoader" },
        { ChainModule::OutputFilter, "OutputFilter" },
        { ChainModule::Limiter, "Limiter" },
    };

    struct NonFiniteCase
    {
        std::string name;
        Target target;
        bool stereo;
        float value;
    };

    void PrintTo (const NonFiniteCase& c, std::ostream* os) { *os << c.name; }

    std::vector<NonFiniteCase> nonFiniteCases()
    {
        std::vector<NonFiniteCase> cases;
        for (const auto& [target, targetName] : targets)
            for (bool stereo : { false, true })
                for (const auto& g : garbage)
                    cases.push_back ({ std::string (targetName) + (stereo ? "_Stereo_" : "_Mono_") + g.name, target, stereo, g.value });
        return cases;
    }

    /** Writes a decaying two-channel response of 4096 taps. */
    void writeImpulseResponse (const juce::File& file)
    {
        std::vector<float> interleaved;
        std::uint32_t seed = 99u;
        for (int i = 0; i < 4096; ++i)
            for (int c = 0; c < 2; ++c)
            {
                seed = seed * 1664525u + 1013904223u;
                const float noise = (float) ((double) (seed >> 8) / 8388608.0 - 1.0);
                interleaved.push_back ((i == 0 ? 1.0f : 0.3f * noise) * std::exp (-(float) i / 600.0f));
            }
        ASSERT_TRUE (test_support::writeFile (file, test_support::makeFloatWav (interleaved, 2, 48000)));
    }

    /** Every module on, a user response loaded, stereo routing for a stereo case. */
    std::unique_ptr<ProcessorHarness> makeHarness (bool stereo, const juce::File& impulseResponse)
    {
        auto h = std::make_unique<ProcessorHarness> (stereo ? 2 : 1, 2, rate, block);
        for (int index : { (int) param::gateOn, (int) param::ampOn, (int) param::cabOnA, (int) param::cabOnB,
                           (int) param::outputFilterOn, (int) param::limiterOn })
            h->setOn (index, true);
        h->setOn (param::stereoCabIrOn, stereo);
        h->choose (param::inputChannel, stereo ? 3 : 0);
        h->processor->setCurrentIrPath (impulseResponse.getFullPathName());
        h->prepare (rate, block);                                     // a full synchronisation: every module takes the setting over
        h->run ({ test_support::makeConstant (block, 0.0f) }, block); // the response loads offline
        EXPECT_EQ (h->processor->getChain().irLoader().getNumIrChannels(), 2) << "the impulse response did not load";
        return h;
    }

    /** A 196 Hz tone with its third harmonic, at about -12 dBFS; the right channel a little later. */
    float signalAt (int channel, int i)
    {
        const double t = (double) (i + 23 * channel) / rate;
        const double w = 2.0 * juce::MathConstants<double>::pi * 196.0;
        return (float) (0.2 * std::sin (w * t) + 0.05 * std::sin (3.0 * w * t));
    }

    /** One block through the target: the whole processor, or one of its modules directly. */
    void processTarget (ProcessorHarness& h, Target target, bool stereo, juce::AudioBuffer<float>& buffer)
    {
        if (! target.has_value())
        {
            h.processBlock (buffer);
            return;
        }
        dsp::FxModuleBase* module = &h.processor->getChain().module (*target);
        if (stereo)
            module->processBlockStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples());
        else
            module->processBlockMono (buffer.getWritePointer (0), buffer.getNumSamples());
    }

    class NonFiniteInputTest : public ::testing::TestWithParam<NonFiniteCase>
    {
    };
} // namespace

TEST_P (NonFiniteInputTest, EntersAsZeroAndTheOutputStaysFinite)
{
    const auto& c = GetParam();
    const bool finiteGarbage = std::isfinite (c.value);
    const juce::TemporaryFile impulseResponse (".wav");
    writeImpulseResponse (impulseResponse.getFile());
    auto withGarbage = makeHarness (c.stereo, impulseResponse.getFile());
    auto reference = makeHarness (c.stereo, impulseResponse.getFile());
    const int channels = ! c.target.has_value() ? 2 : (c.stereo ? 2 : 1);

    juce::AudioBuffer<float> a (2, block), b (2, block);
    int nonFiniteBlocks = 0, differentBlocks = 0;
    std::string firstBad;
    for (int k = 0; k < totalBlocks; ++k)
    {
        a.clear();
        for (int ch = 0; ch < (c.stereo ? 2 : 1); ++ch)
            for (int i = 0; i < block; ++i)
                a.setSample (ch, i, signalAt (ch, k * block + i));
        b.makeCopyOf (a);
        if (k == badBlock)
        {
            a.setSample (0, badLeft, c.value);
            b.setSample (0, badLeft, 0.0f);
            if (c.stereo)
            {
                a.setSample (1, badRight, c.value);
                b.setSample (1, badRight, 0.0f);
            }
        }
        processTarget (*withGarbage, c.target, c.stereo, a);
        processTarget (*reference, c.target, c.stereo, b);

        bool finite = true, same = true;
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < block; ++i)
            {
                const float y = a.getSample (ch, i);
                if (! std::isfinite (y) && finite)
                {
                    finite = false;
                    if (firstBad.empty())
                    {
                        std::ostringstream where;
                        where << "block " << k << " channel " << ch << " sample " << i << " = " << y;
                        firstBad = where.str();
                    }
                }
                same = same && y == b.getSample (ch, i);
            }
        nonFiniteBlocks += finite ? 0 : 1;
        differentBlocks += same ? 0 : 1;
    }
    EXPECT_EQ (nonFiniteBlocks, 0) << "non-finite output, first at " << firstBad;
    if (! finiteGarbage)
    {
        EXPECT_EQ (differentBlocks, 0) << "blocks that differ from the input with the sample at 0";
    }
}

INSTANTIATE_TEST_SUITE_P (NonFinite, NonFiniteInputTest, ::testing::ValuesIn (nonFiniteCases()),
                          [] (const auto& row) { return row.param.name; });
} // namespace processor_test

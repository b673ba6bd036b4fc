// Parameters reach the modules through the block-start dispatch; bulk changes (program, A/B)
// restore the live parameters from the slots.

#include "tests/processor/ProcessorFixture.h"
#include "tests/support/Signals.h"

namespace processor_test
{
namespace
{
    using processor::ChainModule;
    using processor::DispatchTarget;

    std::vector<const dsp::FxBase*> modulesOf (const BrumvaleVistrelAudioProcessor& p, DispatchTarget target)
    {
        const auto& chain = p.getChain();
        switch (target)
        {
            case DispatchTarget::NoiseGate: return { &chain.module (ChainModule::NoiseGate) };
            case DispatchTarget::AmpModels: return { &chain.ampModel (0), &chain.ampModel (1), &chain.ampModel (2) };
            case DispatchTarget::Cabinet: return { &chain.module (ChainModule::Cabinet) };
            case DispatchTarget::IrLoader: return { &chain.module (ChainModule::IrLoader) };
            case DispatchTarget::OutputFilter: return { &chain.module (ChainModule::OutputFilter) };
            case DispatchTarget::Limiter: return { &chain.module (ChainModule::Limiter) };
            case DispatchTarget::Processor:
            case DispatchTarget::AmpSwitch: break;
        }
        return {};
    }

    void processSilence (ProcessorHarness& h, int samples = 512)
    {
        h.run ({ test_support::makeConstant (samples, 0.0f) }, 512);
    }
} // namespace

// Every dispatched parameter arrives at its module's local index at the next block: a switch as
// exactly 0 or 1 whatever the host sent, a choice snapped to its position, a float as the
// parameter holds it, the microphone axes as the distance from the centre |2v - 1|.
TEST (ProcessorDispatchTest, EveryParameterReachesItsModuleAtTheNextBlock)
{
    ProcessorHarness h;
    auto& p = *h.processor;
    for (int k = 0; k < processor::numParameters; ++k)
    {
        const auto& row = processor::dispatchTable()[(std::size_t) k];
        const auto modules = modulesOf (p, row.target);
        if (modules.empty())
            continue;
        const auto& entry = p.getState().getParameterEntries()[(std::size_t) k];

        const float before = modules[0]->getParameter (row.localIndex);
        float sent, expected;
        if (entry.isSwitch())
            // A host value on the wrong side of 0.5 must not reach the module as it is.
            before == 0.0f ? (sent = 0.7f, expected = 1.0f) : (sent = 0.3f, expected = 0.0f);
        else if (entry.isChoice)
        {
            const int index = juce::roundToInt (before * (float) entry.maxIndex) == 1 ? 0 : 1;
            expected = (float) index / (float) entry.maxIndex;
            sent = expected + 0.2f / (float) entry.maxIndex;
        }
        else
        {
            sent = 0.25f;
            expected = row.transform == processor::ValueTransform::MicAxis ? 0.5f : 0.25f;
        }
        h.set (k, sent);
        for (auto* m : modules)
            EXPECT_NE (m->getParameter (row.localIndex), expected) << p.getParamId (k) << ": applied before the block";
        processSilence (h, 64);
        for (auto* m : modules)
            EXPECT_FLOAT_EQ (m->getParameter (row.localIndex), expected) << p.getParamId (k);
        EXPECT_FLOAT_EQ (p.getStoredParameterValue (k), entry.isSwitch() ? expected : p.parameter (k).getValue())
            << p.getParamId (k) << " stored in the current setting";
    }
}

TEST (ProcessorDispatchTest, MicrophoneAxisCentreAndEdges)
{
    ProcessorHarness h;
    for (auto [v, expected] : { std::pair { 0.5f, 0.0f }, std::pair { 0.0f, 1.0f }, std::pair { 1.0f, 1.0f } })
    {
        h.set (param::micAxisA, v);
        processSilence (h, 64);
        EXPECT_FLOAT_EQ (h.processor->getChain().cabinet().getParameter (7), expected) << v;
    }
}

// Module inputs without a host parameter get their constants at every synchronisation; the
// cabinet's on switch follows its two microphone switches.
TEST (ProcessorDispatchTest, SynchronisationConstants)
{
    ProcessorHarness h;
    const auto& chain = h.processor->getChain();
    EXPECT_EQ (chain.module (ChainModule::NoiseGate).getParameter (1), 1.0f);
    EXPECT_EQ (chain.cabinet().getParameter (21), 0.5f);
    EXPECT_EQ (chain.cabinet().getParameter (0), 1.0f);
    h.setOn (param::cabOnA, false);
    h.setOn (param::cabOnB, false);
    processSilence (h, 64);
    EXPECT_EQ (chain.cabinet().getParameter (0), 0.0f);
    h.setOn (param::cabOnB, true);
    processSilence (h, 64);
    EXPECT_EQ (chain.cabinet().getParameter (0), 1.0f);
}

// An amplifier control is stored by all three models; only the one heard acts on it.
TEST (ProcessorDispatchTest, AmplifierControlActsOnlyOnTheSelectedModel)
{
    ProcessorHarness h;
    const auto& chain = h.processor->getChain();
    const int selected = h.processor->getCurrentAmpIndex();
    const int channel = 1 - chain.ampModel (0).getCurrentChannel();
    h.choose (param::ampChannel, channel);
    processSilence (h, 512);
    for (int m = 0; m < 3; ++m)
    {
        EXPECT_EQ (chain.ampModel (m).getCurrentChannel(), m == selected ? channel : 1 - channel) << "model " << m;
        EXPECT_EQ (chain.ampModel (m).getParameter (1), (float) channel) << "model " << m;
    }
}

TEST (ProcessorProgramTest, ProgramChangeReloadsTheSlotEvenForTheSameIndex)
{
    ProcessorHarness h;
    auto& p = *h.processor;
    auto& programs = p.getState().getPrograms();
    programs.slot (0).channel[0].values[param::gateThr].store (0.75f);
    programs.slot (3).activeChannel = 1;
    programs.slot (3).channel[1].values[param::inputChannel].store (0.0f);
    programs.slot (3).channel[1].values[param::gateThr].store (0.125f);

    p.setCurrentProgram (0);
    EXPECT_FLOAT_EQ (p.parameter (param::gateThr).getValue(), 0.75f);
    processSilence (h, 64);
    EXPECT_FLOAT_EQ (p.getChain().module (ChainModule::NoiseGate).getParameter (2), 0.75f);

    p.widgetsNeedRefresh = false;
    p.setCurrentProgram (3);
    EXPECT_EQ (p.getCurrentProgram(), 3);
    EXPECT_FLOAT_EQ (p.parameter (param::gateThr).getValue(), 0.125f);
    EXPECT_EQ (p.parameter (param::inputChannel).getValue(), 0.0f) << "loaded although locked";
    EXPECT_TRUE (p.widgetsNeedRefresh.load());
    EXPECT_TRUE (p.channelChanged.load());
    EXPECT_TRUE (p.presetChanged.load());

    for (int bad : { -1, 12 })
    {
        p.setCurrentProgram (bad);
        EXPECT_EQ (p.getCurrentProgram(), 3);
    }
}

// A program change on the audio thread (a host's automated program parameter under VST3) does
// not run there: the worker carries it out, and the audio thread never waits.
TEST (ProcessorProgramTest, ProgramChangeOnTheAudioThreadRunsOnTheWorker)
{
    ProcessorHarness h (2, 2, 44100.0, 512, false);
    auto& p = *h.processor;
    p.getState().getPrograms().slot (5).channel[0].values[param::gateThr].store (0.625f);
    processSilence (h, 512); // this thread is now the audio thread
    p.setCurrentProgram (5);
    p.waitForPendingWork();
    EXPECT_EQ (p.getCurrentProgram(), 5);
    EXPECT_FLOAT_EQ (p.parameter (param::gateThr).getValue(), 0.625f);
}

// A host that restores its state on the thread it last processed on gets the whole state back
// before setStateInformation returns: the program selection at the end is not deferred.
TEST (ProcessorProgramTest, StateRestoredOnTheAudioThreadIsCompleteOnReturn)
{
    ProcessorHarness h (2, 2, 44100.0, 512, false);
    auto& p = *h.processor;
    p.getState().getPrograms().slot (3).channel[0].values[param::gateThr].store (0.375f);
    p.setCurrentProgram (3);
    juce::MemoryBlock saved;
    p.getStateInformation (saved);

    ProcessorHarness other (2, 2, 44100.0, 512, false);
    processSilence (other, 512); // this thread is now its audio thread
    other.processor->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (other.processor->getCurrentProgram(), 3);
    EXPECT_FLOAT_EQ (other.processor->parameter (param::gateThr).getValue(), 0.375f);
}

TEST (ProcessorProgramTest, ABSwitchKeepsTheLockedInputChannel)
{
    ProcessorHarness h;
    auto& p = *h.processor;
    h.choose (param::inputChannel, 3);
    h.set (param::gateThr, 0.2f);
    p.setTextParameter (0, "/nowhere/a.wav");
    auto& b = p.getState().getPrograms().currentSlot().channel[1];
    b.values[param::inputChannel].store (0.0f);
    b.values[param::gateThr].store (0.8f);
    b.texts[0] = "/nowhere/b.wav";

    ASSERT_TRUE (p.isParameterLocked ("inputChannel"));
    p.switchChannelAB (1);
    EXPECT_FLOAT_EQ (p.parameter (param::gateThr).getValue(), 0.8f);
    EXPECT_EQ (p.parameter (param::inputChannel).getValue(), 1.0f) << "locked: keeps its live value";
    EXPECT_EQ (p.getTextParameter (0), "/nowhere/b.wav");
    EXPECT_EQ (p.getChain().irLoader().getTextParameter (0), "/nowhere/b.wav");
    processSilence (h, 64);
    EXPECT_FLOAT_EQ (p.getChain().module (ChainModule::NoiseGate).getParameter (2), 0.8f);

    p.setParameterLocked ("inputChannel", false);
    p.switchChannelAB (0);
    p.switchChannelAB (1);
    EXPECT_EQ (p.parameter (param::inputChannel).getValue(), 0.0f) << "unlocked: follows the side";
}

// A locked parameter's change clears a pending refresh request; any other change raises it.
TEST (ProcessorProgramTest, LockedChangeClearsTheRefreshRequest)
{
    ProcessorHarness h;
    auto& p = *h.processor;
    h.set (param::gateThr, 0.4f);
    EXPECT_TRUE (p.widgetsNeedRefresh.load());
    h.choose (param::inputChannel, 1);
    EXPECT_FALSE (p.widgetsNeedRefresh.load());
    p.setParameterLocked ("inputChannel", false);
    h.choose (param::inputChannel, 2);
    EXPECT_TRUE (p.widgetsNeedRefresh.load());
}
} // namespace processor_test

namespace processor_test
{
// The host's state carries the programs to a new instance, which applies them to its modules.
TEST (ProcessorProgramTest, HostStateRestoresProgramsIntoTheModules)
{
    juce::MemoryBlock state;
    {
        ProcessorHarness first;
        first.set (param::gateThr, 0.375f);
        first.processor->setCurrentProgram (2);
        first.set (param::micDistanceA, 0.625f);
        first.processor->getStateInformation (state);
    }
    ProcessorHarness second;
    auto& p = *second.processor;
    p.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (p.getCurrentProgram(), 2);
    EXPECT_FLOAT_EQ (p.parameter (param::micDistanceA).getValue(), 0.625f);
    EXPECT_FLOAT_EQ (p.getChain().cabinet().getParameter (8), 0.625f);
    EXPECT_TRUE (p.widgetsNeedRefresh.load());
    p.setCurrentProgram (0);
    EXPECT_FLOAT_EQ (p.getChain().module (ChainModule::NoiseGate).getParameter (2), 0.375f);
}
} // namespace processor_test

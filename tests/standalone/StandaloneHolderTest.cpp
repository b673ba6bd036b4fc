/*
 * Runs the standalone holder on a fake audio device and compares it with plain processors that the
 * tests drive themselves. The fixture owns a temporary settings file and the control object,
 * through which a test sends input to the device and sees how it was opened. Whatever a holder is
 * to find in the settings must be there before makeHolder, because the state is restored during
 * construction. Tests of what is stored let the holder go first and then read the file again.
 */
#include "standalone/StandaloneHolder.h"

#include "tests/standalone/FakeAudioDeviceType.h"
#include "tests/standalone/StandaloneTestSupport.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace standalone_test;

namespace
{
// The rate and block size the device is expected to open with when the settings hold no device
// setup. Both are among the values the fake device offers.
constexpr double deviceRate = 48000.0;
constexpr int deviceBlock = 64;

struct HolderFixture : public ::testing::Test
{
    // The log is shared by the whole test program. Entries left by an earlier test would come
    // first and break the check on the first call.
    void SetUp() override { processorCallLog().take(); }

    // The holder works on the fixture's own settings object, so that object must outlive it and
    // may be replaced only when no holder is left.
    std::unique_ptr<standalone::StandaloneHolder> makeHolder()
    {
        return std::make_unique<standalone::StandaloneHolder> (*settings, std::make_unique<FakeAudioDeviceType> (control));
    }

    // Members are built in this order and the later ones use the earlier: the file's path needs
    // the folder, and the settings need the path.
    TemporaryFolder temp;
    juce::File settingsFile { temp.folder.getChildFile ("BrumvaleVistrel.settings") };
    std::unique_ptr<juce::PropertiesFile> settings = openSettings (settingsFile);
    std::shared_ptr<FakeDeviceControl> control = std::make_shared<FakeDeviceControl>();
};

// Input of the device test: a plucked-string-like tone with some noise, in both channels.
std::vector<std::vector<float>> makeGuitarInput (int length)
{
    auto tone = test_support::makeSine (length, 110.0, deviceRate, 0.3f);
    const auto overtone = test_support::makeSine (length, 330.0, deviceRate, 0.1f);
    const auto noise = test_support::makeNoise (length, 17u, 0.01f);
    // The two tones fade by exp(-2t), to about 0.37 of their level after half a second and 0.14
    // after one. The noise is added after the fade and keeps its level, so the end of the signal
    // is not silent.
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = (tone[i] + overtone[i]) * std::exp (-(float) i / (float) deviceRate * 2.0f) + noise[i];
    return std::vector<std::vector<float>> { tone, tone };
}
} // namespace

// The holder plays the processor on the device: the stored state is restored before the first
// prepareToPlay, the processor runs for the standalone wrapper, and the device's output is what
// the same processor gives, prepared the same way, for the same input.
TEST_F (HolderFixture, DeviceOutputIsTheProcessorsOutputForTheSameInput)
{
    const auto state = makeDistinctProgramsState();
    settings->setValue ("filterState", state.toBase64Encoding());

    auto holder = makeHolder();
    // Taken straight after construction, so it holds just the calls made while the holder was
    // being built. With restoreState at the front, no prepareToPlay can have come before it.
    const auto calls = processorCallLog().take();
    ASSERT_FALSE (calls.empty());
    EXPECT_EQ (calls.front(), "restoreState");
    EXPECT_NE (std::find (calls.begin(), calls.end(), "prepareToPlay"), calls.end());
    EXPECT_EQ (processorCallLog().lastWrapperType, juce::AudioProcessor::wrapperType_Standalone);
    EXPECT_EQ (control->openedSampleRate.load(), deviceRate);
    EXPECT_EQ (control->openedBlockSize.load(), deviceBlock);

    // run() needs a whole number of blocks: 64 * 750 = 48000 samples.
    constexpr int length = deviceBlock * 750; // one second
    const auto input = makeGuitarInput (length);
    const auto output = control->run (input);
    EXPECT_TRUE (control->deviceThreadRan.load());

    // Gets its state before prepareToPlay, in the order the log showed for the holder. It is the
    // plain class and not the recording one, so its calls do not reach the log.
    processor::BrumvaleVistrelAudioProcessor reference;
    reference.setStateInformation (state.getData(), (int) state.getSize());
    reference.setPlayConfigDetails (2, 2, deviceRate, deviceBlock);
    reference.prepareToPlay (deviceRate, deviceBlock);
    juce::AudioBuffer<float> block (2, deviceBlock);
    juce::MidiBuffer midi;
    double energy = 0.0;
    int mismatches = 0;
    for (int start = 0; start < length; start += deviceBlock)
    {
        // processBlock works in place and leaves its output in the block, so the input has to be
        // copied in afresh for each round.
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, input[(size_t) ch].data() + start, deviceBlock);
        reference.processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < deviceBlock; ++i)
            {
                const float got = output[(size_t) ch][(size_t) (start + i)];
                energy += (double) got * got;
                // Compared exactly, without a tolerance, since both processors run the same code
                // on the same blocks. Counting gives one failure line instead of one per sample.
                mismatches += got != block.getSample (ch, i) ? 1 : 0;
            }
    }
    EXPECT_EQ (mismatches, 0);
    // Two silent outputs would also match sample for sample; this makes sure there was a signal to
    // compare.
    EXPECT_GT (energy, 1.0e-3);

    // The state restored from the settings is the one the device played.
    EXPECT_EQ (snapshotOf (dynamic_cast<processor::BrumvaleVistrelAudioProcessor&> (*holder->processor)).values,
               snapshotOfState (state).values);
}

// The device setup chosen in one run opens the device the same way in the next.
TEST_F (HolderFixture, DeviceSetupIsKeptBetweenRuns)
{
    {
        // The holder lives only inside this block, so the file is read again after it has closed.
        auto holder = makeHolder();
        auto setup = holder->deviceManager.getAudioDeviceSetup();
        // Neither 44100 nor 128 is what the device opens with by default (48000 and 64), so a
        // second run that ignored the stored setup would be noticed.
        setup.sampleRate = 44100.0;
        setup.bufferSize = 128;
        ASSERT_TRUE (holder->deviceManager.setAudioDeviceSetup (setup, true).isEmpty());
    }
    const auto stored = openSettings (settingsFile);
    const auto xml = stored->getXmlValue ("audioDeviceState");
    ASSERT_NE (xml, nullptr);
    // The inner call is the default of the outer one: the output device's name is used when there
    // is no "audioDeviceName" attribute.
    EXPECT_EQ (xml->getStringAttribute ("audioDeviceName", xml->getStringAttribute ("audioOutputDeviceName")), "Fake Device");

    settings = openSettings (settingsFile);
    // A new control starts at zero, so the values checked below can only come from the second
    // holder's device.
    control = std::make_shared<FakeDeviceControl>();
    auto holder = makeHolder();
    EXPECT_EQ (control->openedSampleRate.load(), 44100.0);
    EXPECT_EQ (control->openedBlockSize.load(), 128);
}

// A stored plug-in state that cannot be read leaves the default programs, keeps a copy of the
// settings file as ".bak", and is not replaced at exit unless the user changed something.
struct UnreadableStateCase
{
    const char* name;
    // A function and not the text itself, so that the processor some of these need is built in the
    // running test and not while the static table is set up.
    juce::String (*makeStoredText)();
    bool userChangesSomething;
};

// HolderFixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class UnreadableStateTest : public HolderFixture, public ::testing::WithParamInterface<UnreadableStateCase>
{
};

TEST_P (UnreadableStateTest, DefaultsRunAndTheStoredStateIsKept)
{
    const auto& row = GetParam();
    const auto storedText = row.makeStoredText();
    settings->setValue ("filterState", storedText);
    // Written out now, so that fileBefore is exactly what the holder finds. The backup is compared
    // with it both during the run and after exit.
    settings->saveIfNeeded();
    const auto fileBefore = settingsFile.loadFileAsString();
    const auto backup = settingsFile.getSiblingFile ("BrumvaleVistrel.settings.bak");

    {
        auto holder = makeHolder();
        auto& p = dynamic_cast<processor::BrumvaleVistrelAudioProcessor&> (*holder->processor);
        processor::BrumvaleVistrelAudioProcessor fresh;
        EXPECT_EQ (snapshotOf (p).values, snapshotOf (fresh).values);
        ASSERT_TRUE (backup.existsAsFile());
        EXPECT_EQ (backup.loadFileAsString(), fileBefore);
        // The user is told once which file was kept.
        EXPECT_TRUE (holder->takeNotice().contains (backup.getFullPathName()));
        EXPECT_TRUE (holder->takeNotice().isEmpty());

        if (row.userChangesSomething)
            p.setParameterValueNotifyingHost (parameterIndex (p, "ampGain"), 0.25f);
    }

    const auto stored = openSettings (settingsFile)->getValue ("filterState");
    if (row.userChangesSomething)
    {
        juce::MemoryBlock block;
        ASSERT_TRUE (block.fromBase64Encoding (stored));
        processor::BrumvaleVistrelAudioProcessor probe;
        // The change is expected in the first program and first side, the ones selected in a
        // processor running on its defaults. The probe serves only to turn the name into an index.
        EXPECT_NEAR (snapshotOfState (block).values[0][0][(size_t) parameterIndex (probe, "ampGain")], 0.25f, 1e-6f);
    }
    else
    {
        // The stored text itself is compared, so even text that cannot be decoded has to survive
        // unchanged.
        EXPECT_EQ (stored, storedText);
    }
    EXPECT_EQ (backup.loadFileAsString(), fileBefore);
}

namespace
{
// Cuts the block before encoding, so the text still decodes and the fault shows only when the
// processor reads the state.
juce::String truncatedState()
{
    auto block = makeDistinctProgramsState();
    block.setSize (block.getSize() / 2);
    return block.toBase64Encoding();
}

juce::String notBase64() { return "this is not base64 at all"; }

juce::String notAState()
{
    const char text[] = "plain words, no state";
    return juce::MemoryBlock (text, sizeof (text) - 1).toBase64Encoding();
}

// Both texts must have the same length. "gateThr" and "gate\xd4hr" are seven bytes each: the
// escape ends at the h, and 0xd4 opens a two-byte UTF-8 sequence that an h cannot continue.
juce::String damagedState (const char* original, const char* damaged)
{
    return makeDamagedState (original, damaged).toBase64Encoding();
}

// JUCE's own reader takes these blocks; the processor's refuses them.
juce::String notUtf8State() { return damagedState ("gateThr", "gate\xd4hr"); }
juce::String mismatchedCloseTagState() { return damagedState ("</DeviceName>", "</DeviceNamf>"); }
juce::String mismatchedOpenTagState() { return damagedState ("<pravokPatch", "<pravokPatcj"); }

// The rows ending in "ThenChanged" use the same text as the row before them, so the user's change
// is the only difference between the two.
const UnreadableStateCase unreadableCases[] = {
    { "NotBase64", notBase64, false },
    { "NotAState", notAState, false },
    { "Truncated", truncatedState, false },
    { "TruncatedThenChanged", truncatedState, true },
    { "NotUtf8Byte", notUtf8State, false },
    { "NotUtf8ByteThenChanged", notUtf8State, true },
    { "MismatchedCloseTag", mismatchedCloseTagState, false },
    { "MismatchedOpenTag", mismatchedOpenTagState, false },
};
} // namespace

INSTANTIATE_TEST_SUITE_P (StoredStates, UnreadableStateTest, ::testing::ValuesIn (unreadableCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

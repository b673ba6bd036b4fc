// A change of the whole setting tells the host once every parameter holds its new value: the
// processor's listeners (the VST3 wrapper among them) get `audioProcessorChanged` with
// programChanged, and read the new values when it arrives. Hosts reach the A/B switch and preset
// loads only through the editor, so these are checked here, on the processor itself.

#include "processor/PatchXmlWriter.h"
#include "tests/processor/ProcessorFixture.h"

#include <functional>

namespace processor_test
{
namespace
{
    /** Records each programChanged notification with the parameter values at that moment. */
    struct RecordingListener final : juce::AudioProcessorListener
    {
        explicit RecordingListener (BrumvaleVistrelAudioProcessor& p) : processor (p) {}

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (! details.programChanged)
                return;
            std::vector<float> values;
            for (int k = 0; k < processor::numParameters; ++k)
                values.push_back (processor.parameter (k).getValue());
            seen.push_back (values);
        }

        BrumvaleVistrelAudioProcessor& processor;
        std::vector<std::vector<float>> seen;
    };

    /** Program 0 on amplifier A with a low gain; side B, program 1, a preset and a state on
        other amplifiers and gains. */
    struct ChangeScene
    {
        ChangeScene()
        {
            auto& p = *h.processor;
            p.setCurrentProgram (1);
            h.choose (param::ampType, 2);
            h.set (param::ampGain, 0.3f);
            presetXml = std::make_unique<juce::XmlElement> (processor::createPatchXml (p.getState(), true));
            p.getStateInformation (stateOnProgram1);
            p.setCurrentProgram (0);
            p.switchChannelAB (1);
            h.choose (param::ampType, 1);
            h.set (param::ampGain, 0.8f);
            p.switchChannelAB (0);
            h.choose (param::ampType, 0);
            h.set (param::ampGain, 0.1f);
        }

        ProcessorHarness h;
        std::unique_ptr<juce::XmlElement> presetXml;
        juce::MemoryBlock stateOnProgram1;
    };

    struct NotificationCase
    {
        const char* name;
        std::function<void (ChangeScene&)> change;
    };

    void PrintTo (const NotificationCase& c, std::ostream* os) { *os << c.name; }

    const NotificationCase notificationCases[] = {
        { "ProgramChange", [] (ChangeScene& s) { s.h.processor->setCurrentProgram (1); } },
        { "ABSwitch", [] (ChangeScene& s) { s.h.processor->switchChannelAB (1); } },
        { "PresetLoad", [] (ChangeScene& s) { s.h.processor->loadPreset (*s.presetXml); } },
        { "StateRestore",
          [] (ChangeScene& s) {
              s.h.processor->setStateInformation (s.stateOnProgram1.getData(), (int) s.stateOnProgram1.getSize());
          } },
        { "CurrentProgramStateRestore",
          [] (ChangeScene& s) {
              juce::MemoryBlock program1;
              {
                  ProcessorHarness other;
                  other.processor->setStateInformation (s.stateOnProgram1.getData(), (int) s.stateOnProgram1.getSize());
                  other.processor->getCurrentProgramStateInformation (program1);
              }
              s.h.processor->setCurrentProgramStateInformation (program1.getData(), (int) program1.getSize());
          } },
    };

    class ProcessorHostNotificationTest : public ::testing::TestWithParam<NotificationCase>
    {
    };
} // namespace

TEST_P (ProcessorHostNotificationTest, TheHostIsToldOnceTheNewValuesAreSet)
{
    ChangeScene s;
    auto& p = *s.h.processor;
    RecordingListener listener (p);
    p.addListener (&listener);
    GetParam().change (s);
    p.removeListener (&listener);

    ASSERT_FALSE (listener.seen.empty()) << "no programChanged notification";
    EXPECT_NE (p.parameter (param::ampGain).getValue(), 0.1f); // the change itself happened
    const auto& last = listener.seen.back();
    for (int k = 0; k < processor::numParameters; ++k)
        EXPECT_EQ (last[(std::size_t) k], p.parameter (k).getValue()) << "parameter " << k << " at the last notification";
}

INSTANTIATE_TEST_SUITE_P (Changes, ProcessorHostNotificationTest, ::testing::ValuesIn (notificationCases),
                          [] (const ::testing::TestParamInfo<NotificationCase>& row) { return std::string (row.param.name); });
} // namespace processor_test

#pragma once

#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "processor/ParameterTable.h"
#include "ui/editor/BrumvaleVistrelAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>
#include <vector>

namespace ui::test
{
/** What a host sees of the processor: parameter changes and gestures, in order. */
struct HostRecorder : juce::AudioProcessorListener
{
    struct Event
    {
        enum Kind
        {
            change,
            begin,
            end
        } kind;
        int index;
        // Normalised value for a change; 0 for begin and end, where it has no meaning.
        float value;
    };
    std::vector<Event> events;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float v) override { events.push_back ({ Event::change, index, v }); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ({ Event::begin, index, 0.0f }); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ({ Event::end, index, 0.0f }); }

    // Lists each changed parameter once, in order of its first change: changes of 5, 7, 5 give {5,
    // 7}.
    std::vector<int> changedIndices() const
    {
        std::vector<int> out;
        for (const auto& e : events)
            if (e.kind == Event::change && std::find (out.begin(), out.end(), e.index) == out.end())
                out.push_back (e.index);
        return out;
    }
    // True if each change of the parameter came between a begin and an end, and the two balance at
    // the finish. Begin, change, end passes; change, begin, end fails at the change. With no
    // events it is also true, so check separately that a change took place.
    bool gestureAround (int index) const
    {
        int depth = 0;
        for (const auto& e : events)
        {
            if (e.index != index)
                continue;
            if (e.kind == Event::begin)
                ++depth;
            if (e.kind == Event::end)
                --depth;
            if (e.kind == Event::change && depth <= 0)
                return false;
        }
        return depth == 0;
    }
};

/** A prepared processor, a temporary Documents/common-data tree, an editor on it. */
class EditorFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Test processes start together under ctest -j: the process id keeps their folders apart
        // (createTempFile's random name is seeded from the clock).
        static int counter = 0;
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("bv-editor-" + juce::String ((int) getpid()) + "-" + juce::String (++counter));
        // Process ids are reused, so a folder left by an aborted run may carry the same name.
        root.deleteRecursively();
        root.createDirectory();
        processor = std::make_unique<processor::BrumvaleVistrelAudioProcessor>();
        processor->setPlayConfigDetails (2, 2, 48000.0, 512);
        processor->prepareToPlay (48000.0, 512);
        processor->waitForPendingWork();
    }

    void TearDown() override
    {
        // The editor refers to the processor and must go first. The recorder is then removed as a
        // listener while the processor still exists.
        editor.reset();
        if (recorder.has_value())
            processor->removeListener (&*recorder);
        processor.reset();
        root.deleteRecursively();
    }

    EditorEnvironment environment()
    {
        EditorEnvironment env;
        env.locations = { root.getChildFile ("Documents"), root.getChildFile ("common") };
        env.launch = [this] (const juce::URL& url, ExternalOpener::Done done) {
            launched.add (url.toString (false));
            if (done)
                done (launchSucceeds);
        };
        return env;
    }

    /** The generated factory set where an installed system has it. */
    void installFactorySet()
    {
        const auto target = environment().locations.factorySet100();
        target.getParentDirectory().createDirectory();
        ASSERT_TRUE (juce::File (BV_FACTORY_PRESET_DIR).copyDirectoryTo (target));
    }

    BrumvaleVistrelAudioProcessorEditor& openEditor()
    {
        // The new editor is built before the assignment destroys a previous one, so both exist for
        // a moment. References from an earlier call are then invalid.
        editor = std::make_unique<BrumvaleVistrelAudioProcessorEditor> (*processor, environment());
        editor->refresh(); // the first tick, as the timer would run it
        return *editor;
    }

    // Drops earlier events and starts listening. The reference holds until the next call or
    // TearDown.
    HostRecorder& record()
    {
        recorder.emplace();
        processor->addListener (&*recorder);
        return *recorder;
    }

    /** The host writes a parameter (normalised), as automation does. */
    void hostSets (int index, float normalised) { processor->parameter (index).setValueNotifyingHost (normalised); }
    // Takes a choice index and normalises it through the parameter's own range, where hostSets
    // expects 0 to 1 already.
    void hostSetsChoice (int index, int choice)
    {
        auto& p = processor->parameter (index);
        p.setValueNotifyingHost (p.convertTo0to1 ((float) choice));
    }
    float valueOf (int index) const { return processor->parameter (index).getValue(); }

    static void click (juce::Button& b)
    {
        // What a mouse click ends in (Button::triggerClick posts this message).
        static_cast<juce::Component&> (b).handleCommandMessage (0x2f3f4f99);
    }

    juce::File root;
    std::unique_ptr<processor::BrumvaleVistrelAudioProcessor> processor;
    std::unique_ptr<BrumvaleVistrelAudioProcessorEditor> editor;
    std::optional<HostRecorder> recorder;
    juce::StringArray launched;
    bool launchSucceeds = true; // what the replaced launcher answers
};
} // namespace ui::test

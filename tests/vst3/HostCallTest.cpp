// The plug-in's calls into the host's component handler. The VST3 rules name the host's UI thread
// for every IComponentHandler call, and a host may free its handler as soon as it has set it to
// null: a call from another thread, or one made after the host began to tear the plug-in down,
// can reach a host object that is gone. This host is VST3 itself (the SDK's interfaces, no JUCE
// hosting in between), so that it sees every call: its handler records each one with its thread
// and fails on one from another thread or after the teardown began. Each round automates
// programs (the Program parameter from the audio thread, a program chosen by the host on its UI
// thread, a state restored) while audio runs, then tears the plug-in down at once.

#include "tests/vst3/HostedPlugin.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <dlfcn.h>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace vst3_test
{
namespace
{
    using namespace Steinberg;

    /** COM objects that live on the test's stack or for the whole run. */
#define BV_FIXED_REFCOUNT                                \
    uint32 PLUGIN_API addRef() override { return 1000; } \
    uint32 PLUGIN_API release() override { return 1000; }

    /** The handler the plug-in is given: every call, with its thread and whether the teardown
        had begun. It outlives every plug-in instance, so that a late call is recorded, not fatal. */
    class RecordingHandler final : public Vst::IComponentHandler, public Vst::IComponentHandler2
    {
    public:
        tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
        {
            if (FUnknownPrivate::iidEqual (iid, Vst::IComponentHandler2::iid))
            {
                *obj = static_cast<Vst::IComponentHandler2*> (this);
                return kResultOk;
            }
            if (FUnknownPrivate::iidEqual (iid, Vst::IComponentHandler::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
            {
                *obj = static_cast<Vst::IComponentHandler*> (this);
                return kResultOk;
            }
            *obj = nullptr;
            return kNoInterface;
        }
        BV_FIXED_REFCOUNT

        tresult PLUGIN_API beginEdit (Vst::ParamID) override { return record ("beginEdit"); }
        tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return record ("performEdit"); }
        tresult PLUGIN_API endEdit (Vst::ParamID) override { return record ("endEdit"); }
        tresult PLUGIN_API restartComponent (int32 flags) override
        {
            if ((flags & Vst::kParamValuesChanged) != 0)
                valueRestarts.fetch_add (1);
            return record ("restartComponent");
        }
        tresult PLUGIN_API setDirty (TBool) override { return record ("setDirty"); }
        tresult PLUGIN_API requestOpenEditor (FIDString) override { return record ("requestOpenEditor"); }
        tresult PLUGIN_API startGroupEdit() override { return record ("startGroupEdit"); }
        tresult PLUGIN_API finishGroupEdit() override { return record ("finishGroupEdit"); }

        /** [UI thread] A new instance is about to get the handler. */
        void beginSession()
        {
            uiThread = std::this_thread::get_id();
            tearingDown = false;
        }
        void beginTeardown() { tearingDown = true; }

        /** The calls that broke the rules so far, one a line; empty when none. */
        std::string faults()
        {
            std::lock_guard<std::mutex> lock (mutex);
            return faultText.str();
        }
        int calls() const noexcept { return callCount.load(); }
        std::atomic<int> valueRestarts { 0 };

    private:
        tresult record (const char* what)
        {
            callCount.fetch_add (1);
            const bool otherThread = std::this_thread::get_id() != uiThread.load();
            const bool late = tearingDown.load();
            if (otherThread || late)
            {
                std::lock_guard<std::mutex> lock (mutex);
                faultText << what << (otherThread ? " from another thread" : "")
                          << (late ? " after the teardown began" : "") << "\n";
            }
            return kResultOk;
        }

        std::atomic<std::thread::id> uiThread {};
        std::atomic<bool> tearingDown { false };
        std::atomic<int> callCount { 0 };
        std::mutex mutex;
        std::ostringstream faultText;
    };

    /** One parameter's changes in a process call: its last value at the block's start. */
    class ValueQueue final : public Vst::IParamValueQueue
    {
    public:
        ValueQueue (Vst::ParamID parameter, Vst::ParamValue v) : id (parameter), value (v) {}
        tresult PLUGIN_API queryInterface (const TUID, void** obj) override
        {
            *obj = nullptr;
            return kNoInterface;
        }
        BV_FIXED_REFCOUNT
        Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        int32 PLUGIN_API getPointCount() override { return 1; }
        tresult PLUGIN_API getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& v) override
        {
            if (index != 0)
                return kResultFalse;
            sampleOffset = 0;
            v = value;
            return kResultTrue;
        }
        tresult PLUGIN_API addPoint (int32, Vst::ParamValue, int32&) override { return kResultFalse; }

    private:
        Vst::ParamID id;
        Vst::ParamValue value;
    };

    class ParameterChanges final : public Vst::IParameterChanges
    {
    public:
        tresult PLUGIN_API queryInterface (const TUID, void** obj) override
        {
            *obj = nullptr;
            return kNoInterface;
        }
        BV_FIXED_REFCOUNT
        int32 PLUGIN_API getParameterCount() override { return (int32) queues.size(); }
        Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
        {
            return index >= 0 && index < (int32) queues.size() ? &queues[(size_t) index] : nullptr;
        }
        Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID&, int32&) override { return nullptr; }

        std::vector<ValueQueue> queues;
    };

    /** The bundle's module, entered once for the whole run. */
    IPluginFactory* factory()
    {
        static IPluginFactory* const instance = []() -> IPluginFactory* {
            void* handle = dlopen (BV_VST3_BINARY, RTLD_NOW | RTLD_LOCAL);
            if (handle == nullptr)
                return nullptr;
            using Entry = bool (*) (void*);
            using GetFactory = IPluginFactory* (*) ();
            auto entry = reinterpret_cast<Entry> (dlsym (handle, "ModuleEntry"));
            auto getFactory = reinterpret_cast<GetFactory> (dlsym (handle, "GetPluginFactory"));
            if (entry == nullptr || getFactory == nullptr || ! entry (handle))
                return nullptr;
            return getFactory();
        }();
        return instance;
    }

    /** The host's context: a name, no objects to create (component and controller find each
        other through their connection points). */
    class HostApplication final : public Vst::IHostApplication
    {
    public:
        tresult PLUGIN_API queryInterface (const TUID iid, void** obj) override
        {
            if (FUnknownPrivate::iidEqual (iid, Vst::IHostApplication::iid) || FUnknownPrivate::iidEqual (iid, FUnknown::iid))
            {
                *obj = this;
                return kResultOk;
            }
            *obj = nullptr;
            return kNoInterface;
        }
        BV_FIXED_REFCOUNT
        tresult PLUGIN_API getName (Vst::String128 name) override
        {
            const char text[] = "Recording host";
            for (size_t i = 0; i < sizeof (text); ++i)
                name[i] = (Vst::TChar) text[i];
            return kResultOk;
        }
        tresult PLUGIN_API createInstance (TUID, TUID, void** obj) override
        {
            *obj = nullptr;
            return kResultFalse;
        }
    };

    HostApplication& hostApplication()
    {
        static HostApplication* const host = new HostApplication(); // lives for the run
        return *host;
    }

    constexpr int block = 128;
    constexpr double rate = 48000.0;

    /** One instance: component and controller, connected and active, as a host sets them up. */
    class DirectPlugin
    {
    public:
        explicit DirectPlugin (RecordingHandler* handler)
        {
            auto* f = factory();
            if (f == nullptr)
            {
                ADD_FAILURE() << "the bundle's module cannot be entered";
                return;
            }
            for (int32 i = 0; i < f->countClasses(); ++i)
            {
                PClassInfo info;
                if (f->getClassInfo (i, &info) == kResultOk && std::string (info.category) == kVstAudioEffectClass)
                    f->createInstance (info.cid, Vst::IComponent::iid, (void**) &component);
            }
            if (component == nullptr || component->initialize (&hostApplication()) != kResultOk)
            {
                ADD_FAILURE() << "no component";
                component = nullptr;
                return;
            }
            TUID controllerId;
            component->getControllerClassId (controllerId);
            f->createInstance (controllerId, Vst::IEditController::iid, (void**) &controller);
            if (controller == nullptr || controller->initialize (&hostApplication()) != kResultOk)
            {
                ADD_FAILURE() << "no edit controller";
                controller = nullptr;
                return;
            }
            component->queryInterface (Vst::IConnectionPoint::iid, (void**) &componentPoint);
            controller->queryInterface (Vst::IConnectionPoint::iid, (void**) &controllerPoint);
            if (componentPoint != nullptr && controllerPoint != nullptr)
            {
                componentPoint->connect (controllerPoint);
                controllerPoint->connect (componentPoint);
            }
            if (handler != nullptr)
                controller->setComponentHandler (handler);

            MemoryStream state;
            component->getState (&state);
            state.seek (0, IBStream::kIBSeekSet, nullptr);
            controller->setComponentState (&state);

            for (int32 i = 0; i < controller->getParameterCount(); ++i)
            {
                Vst::ParameterInfo info {};
                controller->getParameterInfo (i, info);
                if ((info.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
                    programId = info.id;
                else if ((info.flags & Vst::ParameterInfo::kIsBypass) == 0 && (int) ids.size() < numPluginParameters)
                    ids.push_back (info.id);
            }

            component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor);
            Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
            processor->setBusArrangements (&stereo, 1, &stereo, 1);
            component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
            component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
            Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, block, rate };
            processor->setupProcessing (setup);
            component->setActive (true);
            processor->setProcessing (true);
        }

        bool valid() const noexcept { return processor != nullptr && controller != nullptr && programId != Vst::kNoParamId; }

        /** [audio thread] One block of noise, with the Program parameter at `program` when given. */
        void process (int seed, int program = -1)
        {
            std::vector<float> left (block), right (block), outLeft (block), outRight (block);
            for (int i = 0; i < block; ++i)
            {
                left[(size_t) i] = 0.1f * (float) (((seed * 7919 + i * 104729) % 2001) - 1000) / 1000.0f;
                right[(size_t) i] = left[(size_t) i];
            }
            float* in[] = { left.data(), right.data() };
            float* out[] = { outLeft.data(), outRight.data() };
            Vst::AudioBusBuffers inputs {}, outputs {};
            inputs.numChannels = outputs.numChannels = 2;
            inputs.channelBuffers32 = in;
            outputs.channelBuffers32 = out;
            ParameterChanges changes, outChanges;
            if (program >= 0)
                changes.queues.emplace_back (programId, programValue (program));
            Vst::ProcessData data;
            data.processMode = Vst::kRealtime;
            data.symbolicSampleSize = Vst::kSample32;
            data.numSamples = block;
            data.numInputs = data.numOutputs = 1;
            data.inputs = &inputs;
            data.outputs = &outputs;
            data.inputParameterChanges = &changes;
            data.outputParameterChanges = &outChanges;
            processor->process (data);
        }

        static Vst::ParamValue programValue (int program) { return (double) program / 11.0; }

        /** [UI thread] The host's teardown, in the order hosts use, with gaps in which the
            plug-in's own threads run. */
        void tearDown (RecordingHandler* handler)
        {
            if (handler != nullptr)
                handler->beginTeardown();
            processor->setProcessing (false);
            component->setActive (false);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
            if (componentPoint != nullptr && controllerPoint != nullptr)
            {
                componentPoint->disconnect (controllerPoint);
                controllerPoint->disconnect (componentPoint);
            }
            controller->setComponentHandler (nullptr);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
            controller->terminate();
            component->terminate();
            release();
        }

        ~DirectPlugin() { release(); }

        Vst::IComponent* component = nullptr;
        Vst::IEditController* controller = nullptr;
        Vst::IAudioProcessor* processor = nullptr;
        Vst::ParamID programId = Vst::kNoParamId;
        std::vector<Vst::ParamID> ids; // the plug-in's 44 parameters

    private:
        void release()
        {
            for (FUnknown* p : { (FUnknown*) componentPoint, (FUnknown*) controllerPoint, (FUnknown*) processor,
                                 (FUnknown*) controller, (FUnknown*) component })
                if (p != nullptr)
                    p->release();
            componentPoint = controllerPoint = nullptr;
            processor = nullptr;
            controller = nullptr;
            component = nullptr;
        }

        Vst::IConnectionPoint* componentPoint = nullptr;
        Vst::IConnectionPoint* controllerPoint = nullptr;
    };

    RecordingHandler& recorder()
    {
        static RecordingHandler* const handler = new RecordingHandler(); // outlives every instance
        return *handler;
    }

    enum class ProgramChange
    {
        ProgramParameterFromTheAudioThread, // the value in the process call, the controller told on the UI thread
        HostChoosesProgram,                 // the host's program choice: the controller's Program parameter
        StateRestored                       // a saved state with another program given back
    };

    struct HostCallCase
    {
        const char* name;
        ProgramChange change;
    };

    void PrintTo (const HostCallCase& c, std::ostream* os) { *os << c.name; }

    const HostCallCase hostCallCases[] = {
        { "ProgramParameterFromTheAudioThread", ProgramChange::ProgramParameterFromTheAudioThread },
        { "HostChoosesProgram", ProgramChange::HostChoosesProgram },
        { "StateRestored", ProgramChange::StateRestored },
    };

    class Vst3HostCallTest : public ::testing::TestWithParam<HostCallCase>
    {
    };

    /** [UI thread] The change of the case to `program` on a running instance. */
    void changeProgram (DirectPlugin& plugin, ProgramChange change, int program, std::atomic<int>& audioProgram,
                        const std::vector<char>& savedState)
    {
        switch (change)
        {
            case ProgramChange::ProgramParameterFromTheAudioThread:
                audioProgram = program; // the next block carries it
                while (audioProgram.load() >= 0)
                    std::this_thread::yield();
                plugin.controller->setParamNormalized (plugin.programId, DirectPlugin::programValue (program));
                break;
            case ProgramChange::HostChoosesProgram:
                plugin.controller->setParamNormalized (plugin.programId, DirectPlugin::programValue (program));
                audioProgram = program;
                break;
            case ProgramChange::StateRestored:
            {
                MemoryStream state;
                state.write (const_cast<char*> (savedState.data()), (int32) savedState.size(), nullptr);
                state.seek (0, IBStream::kIBSeekSet, nullptr);
                plugin.component->setState (&state);
                state.seek (0, IBStream::kIBSeekSet, nullptr);
                plugin.controller->setComponentState (&state);
                break;
            }
        }
    }

    /** A component state whose current program is `program`, saved by an instance of its own. */
    std::vector<char> stateWithProgram (int program)
    {
        DirectPlugin source (nullptr);
        if (! source.valid())
            return {};
        source.controller->setParamNormalized (source.programId, DirectPlugin::programValue (program));
        MemoryStream state;
        source.component->getState (&state);
        std::vector<char> bytes ((size_t) state.getSize());
        state.seek (0, IBStream::kIBSeekSet, nullptr);
        int32 read = 0;
        state.read (bytes.data(), (int32) bytes.size(), &read);
        source.tearDown (nullptr);
        return bytes;
    }
} // namespace

// Rounds of program automation while audio runs, each followed at once by the host's teardown:
// every call the plug-in makes into the handler is on the host's UI thread and before the
// teardown began.
TEST_P (Vst3HostCallTest, EveryHandlerCallIsOnTheUiThreadAndBeforeTeardown)
{
    auto& handler = recorder();
    const auto change = GetParam().change;
    const int callsBefore = handler.calls();
    for (int round = 0; round < 8; ++round)
    {
        const int program = 1 + (round * 5) % 11;
        const auto saved = change == ProgramChange::StateRestored ? stateWithProgram (program) : std::vector<char> {};
        handler.beginSession();
        DirectPlugin plugin (&handler);
        ASSERT_TRUE (plugin.valid());

        std::atomic<bool> stop { false };
        std::atomic<int> audioProgram { -1 };
        std::atomic<int> blocks { 0 };
        std::thread audio ([&] {
            for (int b = 0; ! stop.load(); ++b)
            {
                plugin.process (b, audioProgram.exchange (-1));
                blocks.fetch_add (1);
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
        });
        while (blocks.load() < 8)
            std::this_thread::yield();
        changeProgram (plugin, change, program, audioProgram, saved);
        if (round % 2 == 1)
            std::this_thread::sleep_for (std::chrono::milliseconds (1)); // the plug-in's threads at work

        stop = true; // the host stops its audio, then tears the plug-in down
        audio.join();
        plugin.tearDown (&handler);
        // Time for a late call from the plug-in's own threads to arrive and be recorded.
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        ASSERT_EQ (handler.faults(), "") << "round " << round;
    }
    // The host was told of the new values (a check that the handler is reached at all).
    EXPECT_GT (handler.calls(), callsBefore);
}

// After the host's program change the controller reports the program's values at once: the
// values a second instance reports for the same saved state.
TEST_P (Vst3HostCallTest, TheControllerReadsTheNewProgramsValues)
{
    const auto change = GetParam().change;
    auto& handler = recorder();
    handler.beginSession();
    DirectPlugin plugin (&handler);
    ASSERT_TRUE (plugin.valid());
    // Live edits first, so that the program's values differ from what the controller holds.
    for (auto id : plugin.ids)
        plugin.controller->setParamNormalized (id, 0.0);
    const int restartsBefore = handler.valueRestarts.load();

    constexpr int program = 5;
    const auto saved = stateWithProgram (program);
    std::atomic<int> audioProgram { -1 };
    std::atomic<bool> stop { false };
    std::thread audio ([&] {
        for (int b = 0; ! stop.load(); ++b)
        {
            plugin.process (b, audioProgram.exchange (-1));
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });
    changeProgram (plugin, change, program, audioProgram, saved);
    stop = true;
    audio.join();

    // The reference: a fresh instance given the state this one now has.
    MemoryStream now;
    plugin.component->getState (&now);
    DirectPlugin reference (nullptr);
    ASSERT_TRUE (reference.valid());
    now.seek (0, IBStream::kIBSeekSet, nullptr);
    reference.component->setState (&now);
    now.seek (0, IBStream::kIBSeekSet, nullptr);
    reference.controller->setComponentState (&now);

    int differing = 0;
    for (size_t k = 0; k < plugin.ids.size(); ++k)
    {
        const auto expected = reference.controller->getParamNormalized (reference.ids[k]);
        const auto got = plugin.controller->getParamNormalized (plugin.ids[k]);
        if (std::abs (expected - got) > 1.0e-6)
        {
            ++differing;
            ADD_FAILURE() << "parameter " << k << ": " << got << ", the program has " << expected;
        }
    }
    EXPECT_EQ (differing, 0);
    EXPECT_GT (handler.valueRestarts.load(), restartsBefore) << "the host was not told that the values changed";
    handler.beginTeardown();
    plugin.tearDown (nullptr);
    reference.tearDown (nullptr);
    EXPECT_EQ (handler.faults(), "");
}

INSTANTIATE_TEST_SUITE_P (HostCalls, Vst3HostCallTest, ::testing::ValuesIn (hostCallCases),
                          [] (const auto& row) { return std::string (row.param.name); });
} // namespace vst3_test

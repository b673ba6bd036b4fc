// The plug-in's own editor as a host opens it: in a window on the desktop (under Xvfb in CI),
// closed and opened again while a second thread processes audio (automating the Program
// parameter now and then) and a third automates every parameter and chooses programs. Run in the
// ThreadSanitizer build this is the editor's race check. (A host reaches the A/B switch and the
// impulse-response path only through the editor; ui_tests' EditorStressTest drives those from
// other threads.)

#include "tests/vst3/HostedPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <random>
#include <thread>

namespace vst3_test
{
namespace
{
    /** Only a display the test was given: JUCE falls back to ":0.0" when DISPLAY is unset, which
        on a shared machine is somebody else's X server. */
    bool haveDisplay()
    {
        const char* display = std::getenv ("DISPLAY");
        return display != nullptr && *display != 0
               && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }

    /** Xvfb runs without a window manager, so some window-manager atoms are missing and X reports
        errors that JUCE's own handler ignores. The plug-in's copy of JUCE restores the handler it
        found when it lets go of the display, which can leave Xlib's default (which exits) in place:
        ignore them here as JUCE does. */
    void ignoreXErrors()
    {
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);
        if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
            if (auto set = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
                set ([] (void*, void*) { return 0; });
    }

    /** The host's window with the plug-in's view in it. */
    std::unique_ptr<juce::AudioProcessorEditor> openEditor (HostedPlugin& plugin)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.instance->createEditorIfNeeded());
        if (editor != nullptr)
        {
            ignoreXErrors();
            editor->addToDesktop (0);
            editor->setVisible (true);
        }
        return editor;
    }

    /** 50; BV_EDITOR_OPENINGS sets fewer for the sanitizer builds, where every opening decodes
        the microphone pictures again at a tenth of the speed. */
    int openings()
    {
        const char* n = std::getenv ("BV_EDITOR_OPENINGS");
        return n != nullptr && std::atoi (n) > 0 ? std::atoi (n) : 50;
    }
} // namespace

TEST (Vst3Editor, ReportsItsOwnEditorOfSixHundredFiftyPixelsSquare)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display (the suite runs this under xvfb-run)";
    HostedPlugin plugin (48000.0, 256);
    ASSERT_NE (plugin.instance, nullptr);
    EXPECT_TRUE (plugin.instance->hasEditor());
    auto editor = openEditor (plugin);
    ASSERT_NE (editor, nullptr);
    HostedPlugin::pumpMessages (200);
    EXPECT_EQ (editor->getWidth(), 650);
    EXPECT_EQ (editor->getHeight(), 650);
    editor.reset();
    HostedPlugin::pumpMessages (20);
}

TEST (Vst3Editor, OpensAndClosesFiftyTimesWhileAudioRunsAndParametersAreAutomated)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display (the suite runs this under xvfb-run)";
    constexpr int block = 256;
    HostedPlugin plugin (48000.0, block);
    ASSERT_NE (plugin.instance, nullptr);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> abnormal { false };
    constexpr int programParameter = numPluginParameters + 1; // after the wrapper's bypass
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, block);
        for (int b = 0; ! stop.load(); ++b)
        {
            if (b % 16 == 5)
                plugin.set (programParameter, (float) (b % 12) / 11.0f); // the host's automation
            fillNoise (buffer, block, (std::uint32_t) b, 0.2f);
            plugin.process (buffer);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        abnormal = true;
            blocks.fetch_add (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });
    std::thread automation ([&] {
        std::mt19937 rng (7);
        std::uniform_real_distribution<float> value (0.0f, 1.0f);
        // Everything but the bypass, so that the chain keeps running.
        for (int round = 0; ! stop.load(); ++round)
        {
            for (int k = 1; k < numPluginParameters; ++k)
                plugin.set (k, value (rng));
            if (round % 8 == 0)
                plugin.instance->setCurrentProgram ((int) (rng() % 12));
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    const int count = openings();
    for (int i = 0; i < count; ++i)
    {
        auto editor = openEditor (plugin);
        ASSERT_NE (editor, nullptr) << "opening " << i;
        HostedPlugin::pumpMessages (i % 5 == 0 ? 120 : 30); // a few refresh ticks at least every fifth time
        editor.reset();
        HostedPlugin::pumpMessages (5);
    }

    stop = true;
    audio.join();
    automation.join();
    EXPECT_GT (blocks.load(), count);
    EXPECT_FALSE (abnormal.load());
}
} // namespace vst3_test

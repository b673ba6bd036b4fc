// The plug-in's own editor as a host opens it: in a window on the desktop (under Xvfb in CI),
// closed and opened again while a second thread processes audio (automating the Program
// parameter now and then) and a third automates every parameter and chooses programs. Run in the
// ThreadSanitizer build this is the editor's race check. (A host reaches the A/B switch and the
// impulse-response path only through the editor; ui_tests' EditorStressTest drives those from
// other threads.)

#include "tests/vst3/HostedPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <unistd.h>
#include <vector>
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

namespace vst3_test
{
namespace
{
    /** The few Xlib and XTest calls the colour check needs, through a connection of its own:
        the host sees the plug-in's windows only as the X server does. */
    class XScreen
    {
    public:
        XScreen()
        {
            x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
            xtst = dlopen ("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
            if (x11 == nullptr || xtst == nullptr)
                return;
            load (x11, "XOpenDisplay", openDisplay);
            load (x11, "XCloseDisplay", closeDisplay);
            load (x11, "XDefaultRootWindow", defaultRoot);
            load (x11, "XGetImage", getImage);
            load (x11, "XGetPixel", getPixel);
            load (x11, "XDestroyImage", destroyImage);
            load (x11, "XFlush", flush);
            load (x11, "XSync", sync);
            load (xtst, "XTestFakeMotionEvent", fakeMotion);
            load (xtst, "XTestFakeButtonEvent", fakeButton);
            if (openDisplay != nullptr)
                display = openDisplay (nullptr);
        }
        ~XScreen()
        {
            if (display != nullptr && closeDisplay != nullptr)
                closeDisplay (display);
        }
        bool usable() const
        {
            return display != nullptr && defaultRoot && getImage && getPixel && destroyImage && flush && sync && fakeMotion && fakeButton;
        }

        void moveTo (juce::Point<int> p)
        {
            fakeMotion (display, -1, p.x, p.y, 0);
            sync (display, 0);
        }
        void click (juce::Point<int> p)
        {
            moveTo (p);
            fakeButton (display, 1, 1, 0);
            fakeButton (display, 1, 0, 0);
            sync (display, 0);
        }

        /** What the screen shows in that area (ARGB, alpha 0xff). */
        std::vector<juce::uint32> grab (juce::Rectangle<int> area)
        {
            std::vector<juce::uint32> pixels;
            constexpr unsigned long allPlanes = ~0ul;
            constexpr int zPixmap = 2;
            void* image = getImage (display, defaultRoot (display), area.getX(), area.getY(), (unsigned) area.getWidth(),
                                    (unsigned) area.getHeight(), allPlanes, zPixmap);
            if (image == nullptr)
                return pixels;
            for (int y = 0; y < area.getHeight(); ++y)
                for (int x = 0; x < area.getWidth(); ++x)
                    pixels.push_back (0xff000000u | (juce::uint32) (getPixel (image, x, y) & 0xffffffu));
            destroyImage (image);
            return pixels;
        }

    private:
        template <typename F>
        static void load (void* library, const char* name, F& f)
        {
            f = reinterpret_cast<F> (dlsym (library, name));
        }

        void* x11 = nullptr;
        void* xtst = nullptr;
        void* display = nullptr;
        void* (*openDisplay) (const char*) = nullptr;
        int (*closeDisplay) (void*) = nullptr;
        unsigned long (*defaultRoot) (void*) = nullptr;
        void* (*getImage) (void*, unsigned long, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
        unsigned long (*getPixel) (void*, int, int) = nullptr;
        int (*destroyImage) (void*) = nullptr;
        int (*flush) (void*) = nullptr;
        int (*sync) (void*, int) = nullptr;
        int (*fakeMotion) (void*, int, int, int, unsigned long) = nullptr;
        int (*fakeButton) (void*, unsigned, int, unsigned long) = nullptr;
    };

    /** The colour most of the pixels have. */
    juce::uint32 dominant (const std::vector<juce::uint32>& pixels)
    {
        std::map<juce::uint32, int> counts;
        for (auto p : pixels)
            ++counts[p];
        auto best = std::max_element (counts.begin(), counts.end(), [] (auto& a, auto& b) { return a.second < b.second; });
        return best == counts.end() ? 0u : best->first;
    }

    /** The pixels that differ between two grabs of one area. */
    std::vector<juce::uint32> changed (const std::vector<juce::uint32>& before, const std::vector<juce::uint32>& after)
    {
        std::vector<juce::uint32> out;
        for (std::size_t i = 0; i < std::min (before.size(), after.size()); ++i)
            if (before[i] != after[i])
                out.push_back (after[i]);
        return out;
    }

    /** A private home with one preset, so the editor's preset menu lists something; the old
        home comes back at the end. */
    struct PrivateHome
    {
        PrivateHome()
        {
            if (const char* h = std::getenv ("HOME"))
                oldHome = h;
            folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("bv-hosted-editor-" + juce::String ((int) getpid()));
            folder.deleteRecursively();
            folder.getChildFile ("Documents/Pravok/Presets/BrumvaleVistrel/Clean.pvsp").create();
            setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
        }
        ~PrivateHome()
        {
            setenv ("HOME", oldHome.toRawUTF8(), 1);
            folder.deleteRecursively();
        }
        juce::String oldHome;
        juce::File folder;
    };
} // namespace

// Inside a host the process-wide look-and-feel is the host's (here JUCE's own default): the
// editor's preset menu and its tooltip must still show the product's colours, as the screen
// shows them. Without a compositor the menu window is opaque: the scheme's 0xe6232323 over the
// white JUCE paints first, 0xff383838 (JUCE's default is 0xff323e44); the tooltip is the scheme's
// panel grey 0xff232323 (JUCE's default 0xff181f22).
TEST (Vst3Editor, PresetMenuAndTooltipShowTheProductsColoursInAHost)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display (the suite runs this under xvfb-run)";
    XScreen screen;
    if (! screen.usable())
        GTEST_SKIP() << "no XTest on this display";
    PrivateHome home;
    HostedPlugin plugin (48000.0, 256);
    ASSERT_NE (plugin.instance, nullptr);
    auto editor = openEditor (plugin);
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (0, 0);
    HostedPlugin::pumpMessages (400);
    const auto origin = editor->getScreenPosition();
    const juce::Rectangle<int> screenArea (0, 0, 1000, 700);

    // The preset menu (the label at 172, 5, 138 x 20): its pop-up opens below it.
    const auto before = screen.grab (screenArea);
    screen.click (origin + juce::Point<int> (172 + 69, 5 + 10));
    HostedPlugin::pumpMessages (500);
    const auto withMenu = screen.grab (screenArea);
    const auto menuPixels = changed (before, withMenu);
    ASSERT_GT (menuPixels.size(), 200u) << "the menu opened";
    EXPECT_EQ (juce::String::toHexString ((int) dominant (menuPixels)), "ff383838");
    screen.click (origin + juce::Point<int> (600, 300)); // away: the menu closes
    HostedPlugin::pumpMessages (400);

    // The tooltip of the IR auto-resample switch (at 105, 6 in the bottom bar at 0, 620).
    const auto calm = screen.grab (screenArea);
    screen.moveTo (origin + juce::Point<int> (105 + 13, 620 + 6 + 9));
    HostedPlugin::pumpMessages (1800);
    const auto tipPixels = changed (calm, screen.grab (screenArea));
    ASSERT_GT (tipPixels.size(), 100u) << "the tooltip is shown";
    EXPECT_EQ (juce::String::toHexString ((int) dominant (tipPixels)), "ff232323");

    screen.moveTo ({ 990, 690 });
    editor.reset();
    HostedPlugin::pumpMessages (50);
}
} // namespace vst3_test

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
// JUCE's own dispatch step (juce_linux_Messaging.cpp); the build has no modal loops, so the
// tests pump the message queue with it to let timers, clicks and menus run.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace ui_test
{
/** Runs the message queue for the given time. */
inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

/** A stand-in for the editor: a 650 x 650 window on the (virtual) desktop that owns overlays. */
class EditorWindow : public juce::Component
{
public:
    EditorWindow()
    {
        setSize (650, 650);
        addToDesktop (0);
        setVisible (true);
        // With no window manager nothing gives the window the focus; without it JUCE takes the
        // process for a background one and closes pop-up menus at once.
        setWantsKeyboardFocus (true);
        toFront (true);
    }
    ~EditorWindow() override { removeFromDesktop(); }
};

/** A left click as the framework delivers it, for mouseDown handlers. */
inline juce::MouseEvent clickOn (juce::Component& c)
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, {}, juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c,
                             juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);
}
} // namespace ui_test

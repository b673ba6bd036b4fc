#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace standalone
{
/** [message thread] Tells the user something the program could not do for them (a file it kept,
    a save that failed): in the window, with the editor's own alert (one OK button, not modal-
    looping), and on stderr. A notice that arrives while the alert is open is added below its
    text. An empty text does nothing. Returns true when the window showed it. */
bool tellUser (juce::Component* windowContent, const juce::String& text);
} // namespace standalone

#include "tests/standalone/VirtualDisplay.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

// The standalone classes need JUCE's message manager and, for the windows, a display of their own.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    // The editor and the programs write into the user's folders: a home of this process's own.
    const auto home = juce::File::createTempFile ("bv-standalone-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    setenv ("BRUMVALE_VISTREL_COMMON_DATA", home.getChildFile ("common").getFullPathName().toRawUTF8(), 1);
    standalone_test::VirtualDisplay display;
    // As in the program: JUCE then runs as a standalone application (its X error handlers and
    // thread setup included).
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juce;
    const int result = RUN_ALL_TESTS();
    home.deleteRecursively();
    return result;
}

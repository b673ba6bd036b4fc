#include "tests/standalone/VirtualDisplay.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// The standalone classes need JUCE's message manager and, for the windows, a display of their own.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    standalone_test::VirtualDisplay display;
    // As in the program: JUCE then runs as a standalone application (its X error handlers and
    // thread setup included).
    juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}

// One JUCE initialisation for the whole run: the test thread is the host's message thread.

#include <juce_events/juce_events.h>

#include "tests/support/DisplayGuard.h"

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    test_support::keepToOwnDisplay();
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}

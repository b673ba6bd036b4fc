#include "standalone/BrumvaleVistrelApplication.h"

// The standalone wrapper's main function asks for the application object here.
juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new standalone::BrumvaleVistrelApplication();
}

#pragma once

#include <juce_graphics/juce_graphics.h>

namespace picgen
{
/** The product's badge: a chrome-rimmed dark oval crossed by an amber wave. */
void drawEmblem (juce::Graphics& g, juce::Rectangle<float> area);
} // namespace picgen

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The numbered call-outs on the manual's pictures. The numbers are the manual's: each item of its
// sections on the window starts with the number its control carries here.
namespace manualshots
{
struct Callout
{
    int number;
    juce::Point<int> at; // the call-out's centre, in the editor's coordinates (screen pixels)
};

/** Where the browser's parts lie in the editor, for its call-outs. */
struct Anchors
{
    juce::Rectangle<int> pathBox, fileList, fileName, newFolder, save, cancel;
};

/** The whole window: the top bar, the amplifier, the cabinet panel and pads, the bottom bar. */
std::vector<Callout> mainViewCallouts();

/** The cabinet panel (mono cabinet) and the microphones. */
std::vector<Callout> cabinetCallouts();

/** The save browser. */
std::vector<Callout> browserCallouts (const Anchors& anchors);

/** Draws the call-outs onto a picture of the editor whose top-left corner is the editor's point
    origin, rendered at the given scale. */
void drawCallouts (juce::Image& picture, const std::vector<Callout>& callouts, juce::Point<int> origin, float scale);
} // namespace manualshots

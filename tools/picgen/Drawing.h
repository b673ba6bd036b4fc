#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <functional>

// Drawing helpers shared by the picture painters: the panel palette, surfaces, lamps and knobs.
// Everything is computed from fixed numbers (a seeded generator for textures), never from the
// clock or the machine, so two runs give identical pixels.
namespace picgen
{
namespace palette
{
    constexpr juce::uint32 tolex = 0xff141316;
    constexpr juce::uint32 panel = 0xff1e1d21;
    constexpr juce::uint32 panelLight = 0xff2e2d33;
    constexpr juce::uint32 plate = 0xff2a2b30;
    constexpr juce::uint32 bevelLight = 0xff4a4b52;
    constexpr juce::uint32 bevelDark = 0xff08080a;
    constexpr juce::uint32 chrome = 0xffc9ccd2;
    constexpr juce::uint32 legend = 0xffd9d4c7;    // printed marks on the panel
    constexpr juce::uint32 lettering = 0xfff0ebdf; // printed names of the controls
    constexpr juce::uint32 amber = 0xffffae35;
    constexpr juce::uint32 amberDim = 0xff4a3416;
    constexpr juce::uint32 red = 0xffff3b2e;
    constexpr juce::uint32 redDim = 0xff4a1512;
    constexpr juce::uint32 green = 0xff4dff6a;
    constexpr juce::uint32 greenDim = 0xff173d1d;
    constexpr juce::uint32 display = 0xff0b0c0e; // recessed display windows behind menus
} // namespace palette

/** A small deterministic generator for textures (xorshift32). */
struct Noise
{
    std::uint32_t state;
    explicit Noise (std::uint32_t seed) : state (seed == 0 ? 0x9e3779b9u : seed) {}
    float next() noexcept // 0..1
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (float) (state >> 8) / 16777216.0f;
    }
};

/** Draws each frame of a strip through its own clipped, translated graphics context. */
void forEachFrame (juce::Image& strip, int frames, const std::function<void (juce::Graphics&, int frame, int w, int h)>& paint);

/** Fine tolex grain over a rectangle. */
void fillTolex (juce::Graphics& g, juce::Rectangle<int> area, juce::uint32 seed);

/** A brushed, slightly lit metal plate with a bevel. */
void fillPlate (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, float corner, juce::uint32 seed);

/** A recessed window (for menu texts, meters). */
void fillRecess (juce::Graphics& g, juce::Rectangle<float> area, float corner);

/** A round lamp: lit glows in its colour, unlit is a dark tinted dome. */
void drawLamp (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool lit);

/** A dark push button with a bevel; pressed sinks it, lit colours its rim. */
void drawPushButton (juce::Graphics& g, juce::Rectangle<float> area, bool pressed, bool lit, juce::Colour litColour);

struct KnobStyle
{
    juce::Colour skirt { 0xff1b1b1e };
    juce::Colour cap { 0xff2b2b30 };
    juce::Colour pointer { 0xfff1ead8 };
    juce::Colour insert { 0x00000000 }; // coloured centre insert, transparent for none
    bool knurled = true;
};

/** A rotary knob at a value 0..1 (pointer from 7:30 to 4:30 o'clock), lit from the upper left. */
void drawKnob (juce::Graphics& g, juce::Rectangle<float> area, float value, const KnobStyle& style);

/** Text in one of the loaded fonts, horizontally and vertically centred. */
void drawCentredText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
                      juce::Colour colour);
} // namespace picgen

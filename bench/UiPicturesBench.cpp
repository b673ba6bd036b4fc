// The embedded pictures: what a first use costs (decoding PNG into ARGB) and what the message
// thread spends per repaint of a knob.
//
// Figures (Release, the shared 15-core build machine, two runs): the whole set 1.13-1.18 s, of
// which the 28 microphone strips (325 x 6501) take 38-48 ms each; the 60 other pictures together
// 41-51 ms; one 40 x 40 knob frame 4.8-5.7 us, one 26 x 26 frame 2.3-3.1 us. Hence decoding on
// first use: an editor shows two microphone strips, never all 28.
#include "ui/pictures/Pictures.h"
#include "ui/widgets/PravokKnobVariants.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <benchmark/benchmark.h>

namespace
{
using ui::pictures::Picture;

juce::Image decode (Picture p)
{
    std::size_t bytes = 0;
    const void* data = ui::pictures::pngData (p, bytes);
    juce::PNGImageFormat png;
    juce::MemoryInputStream in (data, bytes, false);
    return png.decodeImage (in);
}

// Arguments: 0 the whole set, 1 the set without the microphone strips, 2 one microphone strip.
void DecodePictures (benchmark::State& state)
{
    using namespace ui::pictures;
    std::vector<Picture> set;
    for (int i = 0; i < numPictures; ++i)
    {
        const bool microphone = i >= index (Picture::firstMicrophone) && i <= index (Picture::lastMicrophone);
        if (state.range (0) == 0 || (state.range (0) == 1 && ! microphone))
            set.push_back (static_cast<Picture> (i));
    }
    if (state.range (0) == 2)
        set.push_back (Picture::firstMicrophone);

    std::int64_t pixels = 0;
    for (auto _ : state)
        for (const auto p : set)
        {
            auto image = decode (p);
            pixels += image.getWidth() * image.getHeight();
            benchmark::DoNotOptimize (image);
        }
    state.counters["pictures"] = (double) set.size();
    state.SetItemsProcessed (pixels);
}
BENCHMARK (DecodePictures)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// One frame of an amplifier knob (40 x 40, from the 101-frame strip) or a small knob (26 x 26),
// painted as the editor's repaint does, into an ARGB image.
void PaintKnobFrame (benchmark::State& state)
{
    const bool amp = state.range (0) == 0;
    ui::PravokKnob10 knob ("knob_");
    knob.setImage (ui::pictures::get (amp ? Picture::gainKnob : Picture::smallKnob), amp ? 101 : 51);
    const int size = amp ? 40 : 26;
    knob.setSize (size, size);
    juce::Image target (juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
    double value = 0.0;
    for (auto _ : state)
    {
        value = value >= 1.0 ? 0.0 : value + 0.013;
        knob.setValue (value, juce::dontSendNotification);
        juce::Graphics g (target);
        knob.paint (g);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (PaintKnobFrame)->Arg (0)->Arg (1);
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

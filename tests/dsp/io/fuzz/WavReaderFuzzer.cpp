// libFuzzer target over the WAV reader: the bytes as a file in memory, through `validate` and
// then `load` (all frames, and a few frames as the impulse-response loader asks for). After each
// input the reader must describe what it holds consistently. dsp_tests also runs this entry
// point over the seeds in fuzz/corpus.

#include "dsp/io/WavFileReader.h"

#include <cmath>
#include <cstdint>

namespace
{
void checkLoaded (const dsp::WavFileReader& reader, int maxFrames)
{
    if (! reader.isLoaded())
    {
        if (reader.getNumSamples() != 0 || reader.getData() != nullptr || reader.getSampleRate() != 0)
            __builtin_trap();
        return;
    }
    const int channels = reader.getNumChannels();
    const int samples = reader.getNumSamples();
    if (channels < 1 || samples < 0 || samples % channels != 0 || samples / channels > maxFrames)
        __builtin_trap();
    if (reader.getSampleRate() < dsp::WavFileReader::minSampleRate || reader.getSampleRate() > dsp::WavFileReader::maxSampleRate)
        __builtin_trap();
    const double* data = reader.getData();
    if (samples > 0 && data == nullptr)
        __builtin_trap();
    double sum = 0.0;
    for (int i = 0; i < samples; ++i)
        sum += data[i] == data[i] ? data[i] : 0.0; // every sample is read (NaN from float files is allowed)
    if (reader.getSample (-1) != 0.0 || reader.getSample (samples) != 0.0)
        __builtin_trap();
    (void) sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 22))
        return 0;

    dsp::WavFileReader reader;
    {
        juce::MemoryInputStream stream (data, size, false);
        const bool valid = reader.validate (stream);
        if (reader.isLoaded() || (valid && reader.getHeaderNumChannels() < 1))
            __builtin_trap();
    }
    for (const int maxFrames : { dsp::WavFileReader::noFrameLimit, 7 })
    {
        juce::MemoryInputStream stream (data, size, false);
        const bool loaded = reader.load (stream, maxFrames);
        if (loaded != reader.isLoaded())
            __builtin_trap();
        checkLoaded (reader, maxFrames);
    }
    reader.freeData();
    checkLoaded (reader, 0);
    return 0;
}

#include "dsp/modules/NewAmpIRLoader.h"

#include "dsp/interfaces/FiniteInput.h"
#include "dsp/interfaces/RateBand.h"
#include "dsp/io/RegularFile.h"
#include "dsp/io/WavFileReader.h"
#include "dsp/resampling/IrResampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace dsp
{
// --- path store ---------------------------------------------------------------------------------

void NewAmpIRLoader::PathStore::write (const char* utf8, std::size_t length) noexcept
{
    // A writer owns the store from the moment it turns the counter odd until it turns it even
    // again: the compare-exchange from an even value admits one writer at a time, whoever calls.
    // A second writer waits for the first one's few stores to finish; two writers never
    // interleave, so the counter cannot be left odd.
    auto s = sequence.load (std::memory_order_relaxed);
    for (;;)
    {
        if ((s & 1) == 0 && sequence.compare_exchange_weak (s, s + 1, std::memory_order_acquire, std::memory_order_relaxed))
            break;
        if ((s & 1) != 0)
        {
            std::this_thread::yield();
            s = sequence.load (std::memory_order_relaxed);
        }
    }
    std::atomic_thread_fence (std::memory_order_release);
    for (std::size_t w = 0; w < numWords; ++w)
    {
        char bytes[8] {};
        const std::size_t first = w * 8;
        if (first < length)
            std::memcpy (bytes, utf8 + first, std::min<std::size_t> (8, length - first));
        std::uint64_t v;
        std::memcpy (&v, bytes, sizeof v);
        words[w].store (v, std::memory_order_relaxed);
    }
    empty.store (length == 0);
    sequence.store (s + 2, std::memory_order_release);
}

std::string NewAmpIRLoader::PathStore::read() const
{
    char bytes[numWords * 8];
    for (;;)
    {
        const auto s = sequence.load (std::memory_order_acquire);
        if ((s & 1) != 0)
        {
            std::this_thread::yield();
            continue;
        }
        for (std::size_t w = 0; w < numWords; ++w)
        {
            const std::uint64_t v = words[w].load (std::memory_order_relaxed);
            std::memcpy (bytes + w * 8, &v, sizeof v);
        }
        std::atomic_thread_fence (std::memory_order_acquire);
        if (sequence.load (std::memory_order_relaxed) == s)
            break;
    }
    std::size_t length = 0;
    while (length < capacityBytes && bytes[length] != 0)
        ++length;
    return std::string (bytes, length);
}

void NewAmpIRLoader::LoadJob::run() { loader.loadAndFade(); }

// --- module -------------------------------------------------------------------------------------

namespace
{
    constexpr const char* names[] = { "autoResampleOn" };
    constexpr float defaults[] = { 0.0f };
} // namespace

NewAmpIRLoader::NewAmpIRLoader()
{
    name = "IRLoader 3";
    allocateParameters (names, defaults);
    NewAmpIRLoader::setParameter (autoResampleIndex, defaults[autoResampleIndex]);
    setIrPath ("");
    NewAmpIRLoader::clearState();
    NewAmpIRLoader::initialise();
}

NewAmpIRLoader::~NewAmpIRLoader() { setWorker (nullptr); }

void NewAmpIRLoader::setWorker (Worker* newWorker)
{
    if (worker == newWorker)
        return;
    if (worker != nullptr)
        worker->remove (loadJob);
    worker = newWorker;
    if (worker != nullptr)
        worker->add (loadJob);
}

void NewAmpIRLoader::setSampleRate (float rate)
{
    std::lock_guard<std::mutex> lock (loadMutex);
    sampleRate = rate;
    hostRate = rate;
    // A response built for the other band is silent in the new one until the next load.
    if (irLengthForRate (rate) != convolver.getIrLength())
        responseLoaded = false;
    convolver.setSampleRate ((double) rate);
    // A new response crosses over from the one it replaces, and a fade-in from bypass waits until
    // the convolution has settled: loading, replacing and unloading a file never clicks.
    convolver.setSwitchFade (rateBandLength (rate));
    fade.setWarmUp (convolver.getIrLength());
}

void NewAmpIRLoader::reset()
{
    {
        std::lock_guard<std::mutex> lock (loadMutex);
        convolver.reset();
        responseLoaded = false;
    }
    clearState();
    initialise();
}

void NewAmpIRLoader::clearState() { convolver.clearState(); }

void NewAmpIRLoader::initialise() { numIrChannels = 1; }

void NewAmpIRLoader::update()
{
    // A path while on (new or the same) is loaded, and the fade-in follows the load; an empty
    // path fades out and loads nothing.
    if (isOn)
        requestLoad();
    else
        fade.requestTransition (false);
}

void NewAmpIRLoader::setParameter (int index, float value)
{
    storeParameter (index, value);
    if (index == autoResampleIndex)
        autoResampleOn = value > 0.0f;
}

void NewAmpIRLoader::parameterChanged (int index)
{
    if (index == autoResampleIndex)
        requestLoad();
}

void NewAmpIRLoader::allocateScratch (int numSamples, bool reallocate) { fade.allocateScratch (numSamples, reallocate); }

void NewAmpIRLoader::activate()
{
    const bool loaded = isOn && loadIrFile();
    fade.activate (loaded, sampleRate);
}

void NewAmpIRLoader::activateWithoutReading()
{
    bool current = false;
    {
        std::lock_guard<std::mutex> lock (loadMutex);
        current = isOn && responseLoaded && loadedInputs == currentLoadInputsLocked();
    }
    clearState();
    fade.activate (current, sampleRate);
    if (isOn && ! current)
        requestLoad();
}

void NewAmpIRLoader::setFileOpener (FileOpener opener) { fileOpener = std::move (opener); }

void NewAmpIRLoader::setTextParameter (int index, juce::String text)
{
    if (index == 0)
        setIrPath (text.toRawUTF8());
}

void NewAmpIRLoader::textParameterChanged (int index)
{
    if (index == 0)
        update();
}

juce::String NewAmpIRLoader::getTextParameter (int index) const
{
    return index == 0 ? juce::String::fromUTF8 (irPath.read().c_str()) : juce::String();
}

juce::String NewAmpIRLoader::getTextParameterName (int index) const
{
    return index == 0 ? juce::String ("irPathText") : juce::String();
}

juce::String NewAmpIRLoader::getDefaultTextParameter (int) const { return {}; }

void NewAmpIRLoader::setIrPath (const char* utf8Path) noexcept
{
    if (utf8Path == nullptr || ! isPathWithinLimit (utf8Path))
        utf8Path = "";
    const std::size_t length = std::strlen (utf8Path);
    irPath.write (utf8Path, length);
    isOn = length > 0;
}

void NewAmpIRLoader::requestLoad()
{
    if (worker != nullptr)
        Worker::request (loadJob);
    else
        loadAndFade();
}

void NewAmpIRLoader::loadAndFade()
{
    const bool loaded = loadIrFile();
    fade.requestTransition (loaded && isOn);
}

bool NewAmpIRLoader::loadIrFile()
{
    // The file is read and the response prepared outside the builder lock, into buffers of this
    // call: a slow or stuck file never holds up a restore, a program change or another load.
    // The lock is taken only to look up the convolver's length and to publish. A result whose
    // inputs (path, length, resampling, rate) changed while it was prepared is prepared again,
    // so the last change always wins.
    std::vector<float> responseA ((size_t) highRateIrLength), responseB ((size_t) highRateIrLength);
    for (int attempt = 0;; ++attempt)
    {
        const LoadInputs inputs = currentLoadInputs();
        const int channels = inputs.path.empty() ? 0 : prepareResponse (inputs, responseA, responseB);

        std::lock_guard<std::mutex> lock (loadMutex);
        if (attempt < 3 && ! (currentLoadInputsLocked() == inputs))
            continue;
        if (channels > 0)
        {
            convolver.load (responseA.data(), channels == 2 ? responseB.data() : nullptr);
            numIrChannels = (std::int16_t) channels;
            loadedInputs = inputs;
        }
        responseLoaded = channels > 0;
        completedLoads.fetch_add (1, std::memory_order_release);
        return channels > 0;
    }
}

NewAmpIRLoader::LoadInputs NewAmpIRLoader::currentLoadInputs()
{
    std::lock_guard<std::mutex> lock (loadMutex);
    return currentLoadInputsLocked();
}

NewAmpIRLoader::LoadInputs NewAmpIRLoader::currentLoadInputsLocked() const
{
    return { irPath.read(), convolver.getIrLength(), autoResampleOn.load(), (int) hostRate.load() };
}

void NewAmpIRLoader::computeTailWindow (int length, int peakIndex, float* window) noexcept
{
    const int m = length - 1 - peakIndex;
    if (m <= 0)
    {
        std::fill_n (window, std::max (length, 0), 1.0f);
        return;
    }
    // w(i) = 0.54 - 0.46 cos(2 pi (M - P + i) / (2M)): 1 at the peak, 0.08 at i = L - 1. Before
    // P - M the argument would leave the window and the cosine climb back up; those samples keep
    // the edge value.
    const float edge = (float) (0.54 - 0.46);
    for (int i = 0; i < length; ++i)
    {
        const int u = m - peakIndex + i;
        window[i] = u < 0 ? edge : (float) (0.54 - 0.46 * std::cos (2.0 * M_PI * (double) u / (2.0 * (double) m)));
    }
}

int NewAmpIRLoader::prepareResponse (const LoadInputs& inputs, std::vector<float>& irA, std::vector<float>& irB) const
{
    // A regular file only, opened without blocking (a FIFO or a device is refused at once).
    const auto file = WavFileReader::fileForPath (inputs.path.c_str());
    std::unique_ptr<juce::InputStream> opened;
    if (fileOpener)
        opened = fileOpener (file);
    else if (auto regular = std::make_unique<RegularFileInputStream> (file); regular->openedOk())
        opened = std::move (regular);
    WavFileReader reader;
    if (opened == nullptr || ! reader.validate (*opened))
        return 0;
    auto& stream = *opened;

    // Only the frames that the kept response depends on are read.
    const int irLength = inputs.irLength;
    const bool resample = inputs.resample;
    const int fileRate = reader.getHeaderSampleRate();
    const int rate = inputs.hostRate;
    const int framesToRead = resample ? IrResampler::sourceFramesNeeded (irLength, fileRate, rate) : irLength;
    if (framesToRead <= 0 || ! reader.load (stream, framesToRead))
        return 0;

    const int fileChannels = reader.getNumChannels();
    const int frames = reader.getNumSamples() / fileChannels;
    const int channels = fileChannels >= 2 ? 2 : 1; // files of more channels give their first two
    const double* data = reader.getData();

    std::fill (irA.begin(), irA.end(), 0.0f);
    std::fill (irB.begin(), irB.end(), 0.0f);
    float* outputs[2] = { irA.data(), irB.data() };

    int length = 0;
    if (! resample)
    {
        length = std::min (frames, irLength);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < length; ++i)
                outputs[c][i] = (float) data[(size_t) i * (size_t) fileChannels + (size_t) c];
    }
    else
    {
        std::vector<double> source ((size_t) frames);
        for (int c = 0; c < channels; ++c)
        {
            for (int i = 0; i < frames; ++i)
                source[(size_t) i] = data[(size_t) i * (size_t) fileChannels + (size_t) c];
            IrResampler resampler (source.data(), frames, fileRate, rate);
            const double* converted = resampler.process();
            const int kept = std::min (resampler.getOutputLength(), irLength);
            for (int i = 0; i < kept; ++i)
                outputs[c][i] = (float) converted[i];
            if (c == 0)
                length = kept;
        }
    }
    if (length <= 0)
        return 0;

    // The first largest sample of either channel, in double against a running maximum.
    double peak = 0.0;
    int peakIndex = 0;
    for (int i = 0; i < length; ++i)
    {
        double v = std::fabs ((double) irA[(size_t) i]);
        if (channels == 2)
            v = std::max (v, std::fabs ((double) irB[(size_t) i]));
        if (v > peak)
        {
            peak = v;
            peakIndex = i;
        }
    }

    std::vector<float> window ((size_t) length);
    computeTailWindow (length, peakIndex, window.data());
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            outputs[c][i] *= window[(size_t) i];
    return channels;
}

void NewAmpIRLoader::beginBlock() noexcept
{
    // The convolver did not run while the module was bypassed: it restarts from silence instead
    // of replaying the input it held when it stopped.
    const bool wasBypassed = fade.getState() == BypassFadeState::Bypassed;
    fade.beginBlock();
    if (wasBypassed && fade.getState() != BypassFadeState::Bypassed)
        convolver.clearState();
}

void NewAmpIRLoader::processBlockMono (float* samples, int numSamples)
{
    zeroNonFinite (samples, numSamples);
    beginBlock();
    fade.processMono (samples, numSamples, [this] (float* s, int n) { convolver.processMono (s, n); });
}

void NewAmpIRLoader::processBlockStereo (float* left, float* right, int numSamples)
{
    zeroNonFinite (left, right, numSamples);
    beginBlock();
    fade.processStereo (left, right, numSamples, [this] (float* l, float* r, int n) { convolver.processStereo (l, r, n); });
}
} // namespace dsp

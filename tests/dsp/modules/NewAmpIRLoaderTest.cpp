/*
 * Feeds impulses and noise through the IR loader and compares the output with a reference worked
 * out independently here. Tests write small WAV files into a temporary folder and prepare a loader
 * through LoaderFixture, which sets rate, block size and parameters before activate. Loaded
 * responses are then measured as impulse responses against expectedResponses, while paths that
 * give no response must return the input sample for sample. Later tests hand loading to a worker
 * and check that the audio side does not allocate, that concurrent path changes settle on the last
 * file, and that concurrent writers or non-regular files cannot hang the loader.
 */
#include "dsp/interfaces/RateBand.h"
#include "dsp/modules/NewAmpIRLoader.h"
#include "dsp/resampling/IrResampler.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FileSystemObjects.h"
#include "tests/support/RowName.h"
#include "tests/support/Signals.h"
#include "tests/support/WavFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace
{
using dsp::BypassFadeState;
using test_support::WavBuilder;

// Factor between a file's windowed response and what the loader puts out for a unit impulse. It
// belongs to the convolved path: the bypass tests expect the input back unscaled.
constexpr float splitGain = 0.2f;

/** A folder of WAV files written by the test, removed afterwards. */
struct IrFolder
{
    // The random 64-bit suffix keeps test processes that run at the same time out of each other's
    // folders, which matters because the destructor deletes the whole tree. Declare the folder
    // before the loader that reads from it, so that it is destroyed last.
    IrFolder()
    {
        dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getChildFile ("bv_irloader_" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        dir.createDirectory();
    }
    ~IrFolder() { dir.deleteRecursively(); }

    juce::File write (const juce::String& name, const std::vector<std::uint8_t>& bytes) const
    {
        auto f = dir.getChildFile (name);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. A failed write is recorded and the file is still returned, so later
        // failures in the same test may follow from this one.
        EXPECT_TRUE (test_support::writeFile (f, bytes));
        return f;
    }

    juce::File writeFloat (const juce::String& name, const std::vector<float>& interleaved, int channels, std::uint32_t rate) const
    {
        return write (name, test_support::makeFloatWav (interleaved, channels, rate));
    }

    juce::File dir;
};

/** A decaying noise burst with its largest sample at `peakAt`: a plausible cabinet response. */
std::vector<float> makeResponse (int length, std::uint32_t seed, int peakAt = 10)
{
    // The peak is written after the decay, so it stays exactly 0.9 wherever it is placed. peakAt
    // is not checked and must lie in 0 to length - 1.
    auto x = test_support::makeNoise (length, seed, 0.5f);
    for (int i = 0; i < length; ++i)
        x[(size_t) i] *= (float) std::exp (-(double) i / 1500.0);
    x[(size_t) peakAt] = 0.9f;
    return x;
}

/** The response the loader should use, from the definition: the first largest sample of either
    channel, a Hamming window of length 2M + 1 centred there (edge value beyond M), applied in
    float after rounding the window to float. */
std::vector<std::vector<float>> expectedResponses (std::vector<std::vector<float>> channels, int keep)
{
    // The cut comes before the peak search, so a larger sample beyond the kept frames has no
    // influence on the window. The length is taken from the first channel, and the others are
    // brought to it.
    const int length = std::min ((int) channels[0].size(), keep);
    for (auto& c : channels)
        c.resize ((size_t) length);
    double peak = 0.0;
    int p = 0;
    // Frames form the outer loop and the comparison is strict, so among equal peaks the earliest
    // frame wins, whichever channel holds it. An all-zero response leaves p at 0.
    for (int i = 0; i < length; ++i)
        for (const auto& c : channels)
            if (std::fabs ((double) c[(size_t) i]) > peak)
            {
                peak = std::fabs ((double) c[(size_t) i]);
                p = i;
            }
    // M reaches from the peak to the last kept sample. With 4096 samples and the peak at 40, M is
    // 4055 and sample 0 gets 0.54 + 0.46 * cos(pi * 40 / 4055), about 0.99978. When the peak is
    // the last sample, M is 0 and the loop below is skipped, which also avoids dividing by zero.
    const int m = length - 1 - p;
    for (auto& c : channels)
        for (int i = 0; i < length && m > 0; ++i)
        {
            const double distance = std::abs (i - p);
            const double w = distance > m ? 0.08 : 0.54 + 0.46 * std::cos (M_PI * distance / m);
            c[(size_t) i] *= (float) w;
        }
    return channels;
}

/** A loader prepared as the processor prepares it, loading synchronously unless given a worker. */
struct LoaderFixture
{
    // The parameter and path are stored without their change notifications, because the activate
    // call at the end performs the first load. Anything that load depends on therefore has to be
    // set before it.
    explicit LoaderFixture (float rate = 44100.0f, const juce::String& path = {}, bool resample = false,
                            dsp::Worker* worker = nullptr)
    {
        loader.setWorker (worker);
        loader.setSampleRate (rate);
        loader.setMaxBlockSize (512, true);
        loader.reset();
        loader.setParameter (0, resample ? 1.0f : 0.0f);
        loader.setTextParameter (0, path);
        loader.activate();
    }

    // Stores the path first and notifies second, as the notification carries only the index and
    // the loader has to look up the new text itself.
    void changePath (const juce::String& path)
    {
        loader.setTextParameter (0, path);
        loader.textParameterChanged (0);
    }

    /** Output for a unit impulse on each channel, run in blocks of 512. */
    std::vector<std::vector<float>> impulseResponse (int length, bool stereo)
    {
        // In mono only the left buffer is processed, so the second vector returned is the
        // untouched impulse and must not be read as a result. The loader's state is not cleared
        // first: earlier input must have rung out, or its tail adds to the measurement.
        auto left = test_support::makeImpulse (length), right = test_support::makeImpulse (length);
        process (left, right, stereo);
        return { left, right };
    }

    // Works in place, and the block size matches the maximum given to the loader in the
    // constructor. A last partial block is passed with its real size: 4400 samples run as eight
    // blocks of 512 and one of 304. For stereo, right must be at least as long as left.
    void process (std::vector<float>& left, std::vector<float>& right, bool stereo)
    {
        for (size_t done = 0; done < left.size(); done += 512)
        {
            const int n = (int) std::min<size_t> (512, left.size() - done);
            if (stereo)
                loader.processBlockStereo (left.data() + done, right.data() + done, n);
            else
                loader.processBlockMono (left.data() + done, n);
        }
    }

    dsp::NewAmpIRLoader loader;
};

// Samples past the end of the expected response must be zero, so a loader that keeps too many
// frames fails as surely as one that keeps too few. The fatal assertions leave just this helper;
// the calling test carries on.
void expectResponse (const std::vector<float>& measured, const std::vector<float>& expected, const char* what)
{
    ASSERT_GE (measured.size(), expected.size());
    for (size_t i = 0; i < measured.size(); ++i)
    {
        const double want = i < expected.size() ? splitGain * expected[i] : 0.0;
        ASSERT_NEAR (measured[i], want, 2e-6) << what << ", tap " << i;
    }
}

// --- what is kept of a file --------------------------------------------------------------------

struct KeepCase
{
    // Also serves as the test's name suffix through rowName, so it has to be unique in the table
    // and made of letters, digits or underscores.
    const char* name;
    float hostRate;
    std::uint32_t fileRate;
    int fileFrames;
    bool resample;
    int keptFrames; // frames of the response
};

// The kept length is the smaller of the response's length and the limit for the host rate, 4096 or
// 8192 here. At 44.1 kHz, 6000 frames from a 48 kHz file resample to about 5512 and are cut to
// 4096, while 4000 frames give 3675 and stay whole. Without resampling the frames are taken as
// they are, whatever the file's rate.
const KeepCase keepCases[] = {
    { "File48kAtHost44k1TakenAsIs", 44100.0f, 48000, 6000, false, 4096 },
    { "File48kAtHost44k1Resampled", 44100.0f, 48000, 6000, true, 4096 },
    { "ShortFile48kAtHost44k1Resampled", 44100.0f, 48000, 4000, true, 3675 }, // floor (4000 * 44100 / 48000)
    { "ShortFile48kAtHost44k1AsIs", 44100.0f, 48000, 4000, false, 4000 },
    { "File96kAtHost96kKeeps8192", 96000.0f, 96000, 10000, false, 8192 },
    { "LongFile44k1AtHost96kResampled", 96000.0f, 44100, 20000, true, 8192 },
};

class LoaderKeepTest : public ::testing::TestWithParam<KeepCase>
{
};

TEST_P (LoaderKeepTest, ResponseIsTheWindowedFile)
{
    const auto& c = GetParam();
    IrFolder folder;
    const auto ir = makeResponse (c.fileFrames, 3u, 40);
    const auto file = folder.writeFloat ("mono.wav", ir, 1, c.fileRate);

    std::vector<float> source = ir;
    if (c.resample)
    {
        // The reference resamples the whole file; the loader reads only the frames it needs.
        std::vector<double> full (ir.begin(), ir.end());
        // Resampling moves the peak as well: frame 40 at 48 kHz lands near 36.75 at 44.1 kHz. The
        // window centre is therefore searched again in the resampled data rather than carried over
        // from the file.
        dsp::IrResampler resampler (full.data(), (int) full.size(), (int) c.fileRate, (int) c.hostRate);
        const double* out = resampler.process();
        source.assign (out, out + resampler.getOutputLength());
    }
    const auto expected = expectedResponses ({ source }, c.keptFrames)[0];
    // Guards the table itself: a row whose keptFrames exceeds what the source can supply stops
    // here, before the loader is blamed.
    ASSERT_EQ ((int) expected.size(), c.keptFrames);

    LoaderFixture f (c.hostRate, file.getFullPathName(), c.resample);
    EXPECT_TRUE (f.loader.isResponseLoaded());
    EXPECT_EQ (f.loader.getNumIrChannels(), 1);
    // Measuring 300 samples past the longest response for this rate shows that nothing follows it.
    const int irLength = dsp::NewAmpIRLoader::irLengthForRate (c.hostRate);
    expectResponse (f.impulseResponse (irLength + 300, false)[0], expected, c.name);
}

INSTANTIATE_TEST_SUITE_P (Files, LoaderKeepTest, ::testing::ValuesIn (keepCases),
                          test_support::rowName);

TEST (NewAmpIRLoader, StereoFileGivesTwoChannelsWithOneWindow)
{
    IrFolder folder;
    const auto left = makeResponse (5000, 4u, 30), right = makeResponse (5000, 5u, 30);
    auto rightLouder = right;
    rightLouder[60] = -0.95f; // the joint peak lies on the right channel
    std::vector<float> interleaved;
    for (size_t i = 0; i < left.size(); ++i)
    {
        interleaved.push_back (left[i]);
        interleaved.push_back (rightLouder[i]);
    }
    // Left alone would peak at frame 30 with 0.9, but both windows must centre on frame 60, where
    // right reaches 0.95 in magnitude, so M is 4035 for both. A window computed per channel would
    // fail on the left.
    LoaderFixture f (48000.0f, folder.writeFloat ("stereo.wav", interleaved, 2, 48000).getFullPathName());
    EXPECT_EQ (f.loader.getNumIrChannels(), 2);

    const auto expected = expectedResponses ({ left, rightLouder }, 4096);
    const auto measured = f.impulseResponse (4400, true);
    expectResponse (measured[0], expected[0], "left");
    expectResponse (measured[1], expected[1], "right");
}

TEST (NewAmpIRLoader, MonoFileServesBothChannelsAndWiderFilesGiveTheirFirstTwo)
{
    IrFolder folder;
    // The three channels use different seeds, so picking the wrong pair or mixing in the third
    // would show in the comparison.
    const auto a = makeResponse (3000, 6u), b = makeResponse (3000, 7u), c = makeResponse (3000, 8u);

    LoaderFixture mono (44100.0f, folder.writeFloat ("mono.wav", a, 1, 44100).getFullPathName());
    const auto monoOut = mono.impulseResponse (3200, true);
    EXPECT_EQ (monoOut[0], monoOut[1]);
    EXPECT_EQ (mono.loader.getNumIrChannels(), 1);

    std::vector<float> interleaved;
    for (size_t i = 0; i < a.size(); ++i)
        interleaved.insert (interleaved.end(), { a[i], b[i], c[i] });
    LoaderFixture wide (44100.0f, folder.writeFloat ("three.wav", interleaved, 3, 44100).getFullPathName());
    EXPECT_EQ (wide.loader.getNumIrChannels(), 2);
    const auto expected = expectedResponses ({ a, b }, 4096);
    const auto measured = wide.impulseResponse (3200, true);
    expectResponse (measured[0], expected[0], "first channel");
    expectResponse (measured[1], expected[1], "second channel");
}

// --- the window --------------------------------------------------------------------------------

TEST (NewAmpIRLoader, WindowIsOneAtThePeakAndEndsAtTheEdgeValue)
{
    std::vector<float> w (4096);
    dsp::NewAmpIRLoader::computeTailWindow (4096, 40, w.data());
    EXPECT_EQ (w[40], 1.0f);
    EXPECT_NEAR (w[0], 0.99978, 1e-5);
    EXPECT_NEAR (w[4095], 0.08, 1e-7);
    for (size_t i = 41; i < w.size(); ++i)
        ASSERT_LE (w[i], w[i - 1]) << "the tail falls monotonically, sample " << i;
}

TEST (NewAmpIRLoader, LatePeakWindowDoesNotClimbBackBeforeThePeak)
{
    std::vector<float> w (4096);
    // Without the limit at M the cosine would rise again: at distance 190, twice M, it is back at
    // 1, so sample 3810 would be passed at full level. The loops below pin the flat 0.08 up to
    // sample 3904 and the rise from 3905 to the peak.
    dsp::NewAmpIRLoader::computeTailWindow (4096, 4000, w.data()); // M = 95
    EXPECT_EQ (w[4000], 1.0f);
    EXPECT_NEAR (w[4095], 0.08, 1e-7);
    EXPECT_NEAR (w[4000 - 95], 0.08, 1e-7);
    for (int i = 0; i < 4000 - 95; ++i)
        ASSERT_NEAR (w[(size_t) i], 0.08, 1e-7) << "beyond M from the peak the edge value holds, sample " << i;
    for (int i = 1; i <= 4000; ++i)
        ASSERT_GE (w[(size_t) i], w[(size_t) i - 1]) << "rises towards the peak, sample " << i;
}

TEST (NewAmpIRLoader, SingleSampleFileIsKeptUnwindowed)
{
    IrFolder folder;
    // The only sample is both peak and end, so M is 0 and the window formula would divide by zero.
    // The sample has to come through at 0.2 * 0.5 = 0.1.
    LoaderFixture f (44100.0f, folder.writeFloat ("one.wav", { 0.5f }, 1, 44100).getFullPathName());
    const auto out = f.impulseResponse (600, false)[0];
    EXPECT_NEAR (out[0], splitGain * 0.5f, 1e-7);
    for (size_t i = 1; i < out.size(); ++i)
        ASSERT_NEAR (out[i], 0.0f, 1e-7);
}

// --- refused and unreadable paths pass the signal --------------------------------------------

std::vector<float> processNoise (LoaderFixture& f, int length)
{
    // The seed is fixed so that callers can generate the same noise again as the expected dry
    // output. The second buffer merely satisfies the signature, as mono processing ignores it.
    auto x = test_support::makeNoise (length, 21u, 0.5f), r = x;
    f.process (x, r, false);
    return x;
}

struct PassCase
{
    const char* name;
    // A function rather than a string, because the folder's name is not known until the test runs.
    // Calling it also writes the file that the case needs.
    std::function<juce::String (const IrFolder&)> path;
};

// A well-formed three-sample file in which just the header's rate varies, so a refusal can be put
// down to that rate.
std::vector<std::uint8_t> withRate (std::uint32_t rate)
{
    return test_support::makeFloatWav ({ 0.5f, 0.25f, 0.1f }, 1, rate);
}

const PassCase passCases[] = {
    { "EmptyPath", [] (const IrFolder&) { return juce::String(); } },
    { "MissingFile", [] (const IrFolder& d) { return d.dir.getChildFile ("missing.wav").getFullPathName(); } },
    { "NotAWavFile", [] (const IrFolder& d) { return d.write ("text.wav", { 'h', 'e', 'l', 'l', 'o' }).getFullPathName(); } },
    { "Folder", [] (const IrFolder& d) { return d.dir.getFullPathName(); } },
    { "HeaderRateZero", [] (const IrFolder& d) { return d.write ("r0.wav", withRate (0)).getFullPathName(); } },
    { "HeaderRateOneHertz", [] (const IrFolder& d) { return d.write ("r1.wav", withRate (1)).getFullPathName(); } },
    { "HeaderRateAllOnes", [] (const IrFolder& d) { return d.write ("rmax.wav", withRate (0xFFFFFFFFu)).getFullPathName(); } },
};

class LoaderPassTest : public ::testing::TestWithParam<PassCase>
{
};

TEST_P (LoaderPassTest, SignalPassesAndThePathIsKept)
{
    IrFolder folder;
    const auto path = GetParam().path (folder);
    // Both switch positions are run, since a bad header rate must be refused even when no
    // resampling would use it.
    for (bool resample : { false, true })
    {
        LoaderFixture f (44100.0f, path, resample);
        EXPECT_FALSE (f.loader.isResponseLoaded());
        EXPECT_EQ (f.loader.getTextParameter (0), path) << "the state still names the file";
        // Exact equality, not a tolerance: with no response the signal must pass unaltered,
        // without the split gain or a fade.
        EXPECT_EQ (processNoise (f, 3000), test_support::makeNoise (3000, 21u, 0.5f));
    }
}

INSTANTIATE_TEST_SUITE_P (Paths, LoaderPassTest, ::testing::ValuesIn (passCases),
                          test_support::rowName);

TEST (NewAmpIRLoader, UnreadableFileWhileOnFadesToDry)
{
    IrFolder folder;
    LoaderFixture f (48000.0f, folder.writeFloat ("good.wav", makeResponse (2000, 9u), 1, 48000).getFullPathName());
    ASSERT_EQ (f.loader.crossfade().getState(), BypassFadeState::Active);
    // The fixture has no worker, so the failed load is over when this returns and the fade can
    // begin with the next block.
    f.changePath (folder.dir.getChildFile ("gone.wav").getFullPathName());
    processNoise (f, 4096); // the 2048-sample fade to dry
    EXPECT_EQ (f.loader.crossfade().getState(), BypassFadeState::Bypassed);
    EXPECT_EQ (processNoise (f, 1000), test_support::makeNoise (1000, 21u, 0.5f));
    EXPECT_EQ (f.loader.getNumIrChannels(), 1);
}

TEST (NewAmpIRLoader, PathLimitIs259Utf8Bytes)
{
    IrFolder folder;
    const auto bytes = test_support::makeFloatWav ({ 0.5f }, 1, 44100);
    // Pad the file name with two-byte characters (and one ASCII letter when needed) to a path of
    // exactly 259 or 260 bytes.
    auto pathOfLength = [&] (int total) {
        const std::string prefix = folder.dir.getFullPathName().toStdString() + "/";
        std::string name;
        // Worked through for a 100-byte prefix: a total of 259 leaves 155 bytes, giving one "x"
        // and 77 two-byte characters. That path has 182 characters but 259 bytes, so a limit
        // counted in characters would also let the 260-byte path through and fail the test.
        int room = total - (int) prefix.size() - 4; // ".wav"
        if (room % 2 != 0)
        {
            name += "x";
            --room;
        }
        for (int i = 0; i < room / 2; ++i)
            name += "\xc3\xa4";
        const auto path = juce::String::fromUTF8 ((prefix + name + ".wav").c_str());
        EXPECT_EQ ((int) path.getNumBytesAsUTF8(), total);
        folder.write (juce::File (path).getFileName(), bytes);
        return path;
    };

    const auto fits = pathOfLength (259);
    LoaderFixture ok (44100.0f, fits);
    EXPECT_TRUE (ok.loader.isResponseLoaded());
    EXPECT_EQ (ok.loader.getTextParameter (0), fits);

    const auto tooLong = pathOfLength (260);
    // Shows that the file is really there, so the refusal below comes from the path's length.
    // Unlike a missing file, whose path is kept, an over-long path reads back as empty.
    ASSERT_TRUE (juce::File (tooLong).existsAsFile());
    LoaderFixture refused (44100.0f, tooLong);
    EXPECT_FALSE (refused.loader.isResponseLoaded());
    EXPECT_EQ (refused.loader.getTextParameter (0), juce::String()) << "refused as an empty path";
    EXPECT_EQ (refused.loader.crossfade().getState(), BypassFadeState::Bypassed);
}

TEST (NewAmpIRLoader, ResampleSwitchWithEmptyPathChangesNothing)
{
    LoaderFixture f (44100.0f);
    f.loader.setParameter (0, 1.0f);
    f.loader.parameterChanged (0);
    EXPECT_EQ (processNoise (f, 3000), test_support::makeNoise (3000, 21u, 0.5f));
}

// --- loads on the worker ----------------------------------------------------------------------

TEST (NewAmpIRLoader, ChangeOnTheAudioThreadOnlyRequestsAndTheWorkerPublishes)
{
    IrFolder folder;
    const auto first = makeResponse (3000, 10u), second = makeResponse (3000, 11u, 25);
    const auto firstPath = folder.writeFloat ("first.wav", first, 1, 44100).getFullPathName();
    const auto secondPath = folder.writeFloat ("second.wav", second, 1, 44100).getFullPathName();

    dsp::Worker worker;
    LoaderFixture f (44100.0f, firstPath, false, &worker);
    // Although a worker is set, the response is already in place here without waiting for it:
    // activate does not hand over its load.
    expectResponse (f.impulseResponse (4200, false)[0], expectedResponses ({ first }, 4096)[0], "first, loaded by activate");

    const auto loadsBefore = f.loader.getCompletedLoads();
    // Allocated before the counter's scope opens, as are both path strings, so that the count
    // covers just the three loader calls.
    std::vector<float> block (512, 0.0f);
    {
        test_support::ScopedAllocationCounter counter;
        f.loader.setTextParameter (0, secondPath); // the String is copied by reference count
        f.loader.textParameterChanged (0);
        f.loader.processBlockMono (block.data(), 512);
        EXPECT_EQ (counter.count(), 0) << "no load on the calling thread";
    }
    worker.waitForPendingWork();
    // Setting the text and notifying must together cause exactly one load.
    EXPECT_EQ (f.loader.getCompletedLoads(), loadsBefore + 1);
    // The new response replaces the sounding one through a switch: settled once the new path has
    // seen the response's length of input and the crossfade has run.
    std::vector<float> settle ((size_t) (4096 + dsp::rateBandLength (44100.0f)), 0.0f), unused (settle.size());
    // The output during the switch is a mixture of both responses and is thrown away. Silence as
    // input also leaves no tail to disturb the impulse measurement that follows.
    f.process (settle, unused, false);
    expectResponse (f.impulseResponse (4200, false)[0], expectedResponses ({ second }, 4096)[0], "second, from the worker");
}

// An audio thread processes while a control thread keeps changing the path and the resampling
// switch; once quiet, the output is the last file's response. Run under ThreadSanitizer too.
TEST (NewAmpIRLoader, StressPathChangesWhileProcessing)
{
    IrFolder folder;
    const auto a = makeResponse (2000, 12u), b = makeResponse (2000, 13u, 20);
    const juce::String paths[] = { folder.writeFloat ("a.wav", a, 1, 48000).getFullPathName(),
                                   folder.writeFloat ("b.wav", b, 1, 48000).getFullPathName(),
                                   folder.dir.getChildFile ("none.wav").getFullPathName() };
    dsp::Worker worker;
    LoaderFixture f (48000.0f, paths[0], false, &worker);

    std::atomic<bool> done { false };
    std::thread audio ([&] {
        std::vector<float> l (256), r (256);
        int blocks = 0;
        // The minimum of 50 blocks keeps processing going even if the control thread finishes
        // before this one has properly started.
        while (! done.load() || blocks < 50)
        {
            // Refilled for each block because processing overwrites the buffers in place.
            l.assign (256, 0.1f);
            r.assign (256, -0.1f);
            if (blocks % 3 == 0)
                f.loader.processBlockMono (l.data(), 256);
            else
                f.loader.processBlockStereo (l.data(), r.data(), 256);
            ++blocks;
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 60; ++i)
    {
        // The path changes on each pass and the switch on every third, so the six combinations
        // repeat ten times in 60 passes. The third path names no file, which makes the loader fade
        // out and back in between real responses.
        f.changePath (paths[i % 3]);
        f.loader.setParameter (0, (i / 3) % 2 == 0 ? 0.0f : 1.0f);
        f.loader.parameterChanged (0);
        (void) f.loader.getTextParameter (0);
        std::this_thread::sleep_for (std::chrono::microseconds (300));
    }
    // The switch is set before the path, so the last notification finds both final values stored
    // and the result does not depend on where the loop stopped.
    f.loader.setParameter (0, 0.0f);
    f.changePath (paths[1]);
    // The last load is awaited while audio still runs, so it is published under live processing.
    // Joining afterwards is what lets this thread call the process methods itself.
    worker.waitForPendingWork();
    done = true;
    audio.join();

    // Let the fade-in (if one was under way) finish, then measure. A fade-in from no response first
    // lets the convolution settle unheard for the response's length (2020 samples here), then
    // fades over 2048, and it starts at a block start: 8192 samples cover it whenever it began.
    processNoise (f, 8192);
    // The noise used to run out the fade is still in the convolution's history and would otherwise
    // ring into the impulse response.
    f.loader.clearState();
    expectResponse (f.impulseResponse (4200, false)[0], expectedResponses ({ b }, 4096)[0], "the last file");
}

// Two threads setting the path at once: the path must stay readable. A store that a second
// writer can corrupt leaves every later read spinning, which no sanitizer reports, so a watchdog
// gives the read a few seconds and ends the test with a failure when it does not return.
TEST (NewAmpIRLoader, ConcurrentPathWritersLeaveThePathReadable)
{
    dsp::NewAmpIRLoader loader;
    // The two paths differ in length and content, so a value pieced together from both matches
    // neither in the final check.
    const std::string paths[] = { "/tmp/first.wav", "/tmp/second-longer-name-for-a-second-response.wav" };
    constexpr int callsPerWriter = 100000;
    std::atomic<bool> go { false };
    auto writer = [&] (int which) {
        // Both writers wait for the same flag, so that their loops overlap instead of the first
        // finishing while the second thread is being created. For equal i they store different
        // paths.
        while (! go.load())
            std::this_thread::yield();
        for (int i = 0; i < callsPerWriter; ++i)
            loader.setTextParameter (0, juce::String (paths[(i + which) % 2]));
    };
    std::thread first (writer, 0), second (writer, 1);
    go = true;
    first.join();
    second.join();

    std::atomic<bool> readDone { false };
    std::string last;
    std::thread reader ([&] {
        // The text is written before the flag is raised, and the main thread looks at it after the
        // join, so last needs no lock.
        last = loader.getTextParameter (0).toStdString();
        readDone = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);
    while (! readDone.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    if (! readDone.load())
    {
        ADD_FAILURE() << "reading the path did not return within 5 s after two concurrent writers";
        // _Exit runs no destructors, which would terminate the program on the unjoined thread, but
        // it need not flush streams either. The failure message is therefore flushed first.
        std::fflush (stdout);
        std::_Exit (1); // the reader spins for ever; it cannot be joined
    }
    reader.join();
    EXPECT_TRUE (last == paths[0] || last == paths[1]) << last;
}

// An impulse-response path naming a FIFO without a writer, an endless device or a folder:
// the load returns at once, as for an unreadable file.
class LoaderObjectTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P (LoaderObjectTest, NonRegularFileLoadsNothingAndReturns)
{
    test_support::NonRegularFiles objects;
    // Set up by hand because LoaderFixture calls activate in its constructor, where a load that
    // blocks could not be timed.
    dsp::NewAmpIRLoader loader;
    loader.setSampleRate (48000.0f);
    loader.reset();
    loader.setTextParameter (0, objects.get (GetParam()).getFullPathName());
    test_support::expectReturnsWithin (5.0, "a load", [&] { loader.activate(); });
    EXPECT_FALSE (loader.isResponseLoaded());
    EXPECT_EQ (loader.getTextParameter (0), objects.get (GetParam()).getFullPathName()) << "the path is kept";
}

// Test names may not contain hyphens, so "link-to-zero" becomes "link_to_zero" in the name while
// the parameter keeps its spelling for the lookup.
INSTANTIATE_TEST_SUITE_P (NewAmpIRLoader, LoaderObjectTest,
                          ::testing::Values ("fifo", "folder", "zero", "link-to-zero", "link-to-fifo"),
                          [] (const auto& row) { return juce::String (row.param).replaceCharacter ('-', '_').toStdString(); });

// Runs on a loader that has been given no rate, path or activation, so these queries must work
// straight after construction. Index 1 is one past the end of both tables and has to give an empty
// name.
TEST (NewAmpIRLoader, ParameterTables)
{
    dsp::NewAmpIRLoader loader;
    EXPECT_STREQ (loader.getName(), "IRLoader 3");
    EXPECT_STREQ (loader.getParameterName (0), "autoResampleOn");
    EXPECT_STREQ (loader.getParameterName (1), "");
    EXPECT_EQ (loader.getDefaultParameter (0), 0.0f);
    EXPECT_EQ (loader.getTextParameterName (0), "irPathText");
    EXPECT_EQ (loader.getTextParameterName (1), "");
    EXPECT_EQ (loader.getDefaultTextParameter (0), "");
    EXPECT_EQ (loader.getNumTextParameters(), 1);
    EXPECT_EQ (loader.getTextParameter (0), "");
    EXPECT_EQ (loader.getNumIrChannels(), 1);
}
} // namespace

/*
 * Plays a test's signal through an audio callback without hardware. The test thread leaves a
 * pointer to its input in the shared control and sleeps; the device's own thread polls for it,
 * feeds it to the callback in blocks, stores the output and wakes the test. The control's mutex
 * guards that handover, while a second lock inside the device guards the callback pointer. A
 * device has to be opened and then started before a signal can pass, and stopping it ends the
 * thread before the callback is told.
 */
#include "tests/standalone/FakeAudioDeviceType.h"

#include <chrono>
#include <condition_variable>

namespace standalone_test
{
// Needs at least one channel, since input[0] gives the length. The device thread reads the
// caller's vector through the pointer, without a copy, so the pointer is cleared before returning.
// Waiting releases the lock, which lets the device thread in. If no device is running, the wait
// ends after 30 seconds and the zeros filled in here come back.
std::vector<std::vector<float>> FakeDeviceControl::run (const std::vector<std::vector<float>>& input)
{
    std::unique_lock<std::mutex> guard (lock);
    output.assign (input.size(), std::vector<float> (input[0].size(), 0.0f));
    done = false;
    pendingInput = &input;
    changed.wait_for (guard, std::chrono::seconds (30), [this] { return done; });
    pendingInput = nullptr;
    return output;
}

namespace
{
    class FakeAudioDevice final : public juce::AudioIODevice, private juce::Thread
    {
    public:
        explicit FakeAudioDevice (std::shared_ptr<FakeDeviceControl> c)
            : juce::AudioIODevice ("Fake Device", "Fake"), juce::Thread ("fake audio device"), control (std::move (c))
        {
        }

        // Stops the thread while the members it uses still exist.
        ~FakeAudioDevice() override { close(); }

        juce::StringArray getOutputChannelNames() override { return { "out 1", "out 2" }; }
        juce::StringArray getInputChannelNames() override { return { "in 1", "in 2" }; }
        juce::Array<double> getAvailableSampleRates() override { return { 44100.0, 48000.0 }; }
        juce::Array<int> getAvailableBufferSizes() override { return { 64, 128 }; }
        int getDefaultBufferSize() override { return 64; }

        // Closes first, so the block size cannot change under a running thread that has already
        // sized its buffers. A rate or size of zero selects 48000 Hz or 64 frames. Channel bits 2
        // to 31 are cleared, so a request for channels 0 to 3 leaves 0 and 1 active.
        juce::String open (const juce::BigInteger& inputs, const juce::BigInteger& outputs, double rate, int size) override
        {
            close();
            sampleRate = rate > 0.0 ? rate : 48000.0;
            blockSize = size > 0 ? size : 64;
            activeInputs = inputs;
            activeOutputs = outputs;
            activeInputs.setRange (2, 30, false);
            activeOutputs.setRange (2, 30, false);
            control->openedSampleRate = sampleRate;
            control->openedBlockSize = blockSize;
            isOpenNow = true;
            return {};
        }

        void close() override
        {
            stop();
            isOpenNow = false;
        }

        bool isOpen() override { return isOpenNow; }

        // The callback prepares itself before it is published and before the thread starts, so no
        // block can reach it unprepared. A second start without a stop in between is ignored.
        void start (juce::AudioIODeviceCallback* newCallback) override
        {
            if (! isOpenNow || newCallback == nullptr || callback != nullptr)
                return;
            newCallback->audioDeviceAboutToStart (this);
            {
                const juce::ScopedLock sl (callbackLock);
                callback = newCallback;
            }
            startThread();
        }

        // The thread is ended first, then the callback is taken out under the lock and told
        // outside it. The swap leaves null behind, so calling this again through close or the
        // destructor sends no second notification.
        void stop() override
        {
            stopThread (2000);
            juce::AudioIODeviceCallback* old = nullptr;
            {
                const juce::ScopedLock sl (callbackLock);
                std::swap (old, callback);
            }
            if (old != nullptr)
                old->audioDeviceStopped();
        }

        bool isPlaying() override { return callback != nullptr; }
        juce::String getLastError() override { return {}; }
        int getCurrentBufferSizeSamples() override { return blockSize; }
        double getCurrentSampleRate() override { return sampleRate; }
        int getCurrentBitDepth() override { return 32; }
        juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
        juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
        int getOutputLatencyInSamples() override { return 0; }
        int getInputLatencyInSamples() override { return 0; }

    private:
        void run() override
        {
            control->deviceThreadRan = true;
            std::vector<float> in[2], out[2];
            for (int ch = 0; ch < 2; ++ch)
            {
                in[ch].assign ((size_t) blockSize, 0.0f);
                out[ch].assign ((size_t) blockSize, 0.0f);
            }

            while (! threadShouldExit())
            {
                std::unique_lock<std::mutex> guard (control->lock);
                // A finished signal counts as none: without the check on done, the thread could
                // play the same input again before the test thread wakes and clears the pointer.
                const auto* input = control->done ? nullptr : control->pendingInput;
                if (input == nullptr)
                {
                    guard.unlock();
                    wait (1);
                    continue;
                }

                // The whole signal, block by block, as fast as the callback runs.
                const auto length = (*input)[0].size();
                // Takes whole blocks only. With 100 frames and a block of 64, one block runs and
                // the last 36 output frames stay zero, hence the rule that the length is a
                // multiple of the block size.
                for (size_t start = 0; start + (size_t) blockSize <= length; start += (size_t) blockSize)
                {
                    for (int ch = 0; ch < 2; ++ch)
                        std::copy_n ((*input)[(size_t) ch].begin() + (long) start, blockSize, in[ch].begin());
                    callOnce (in, out);
                    for (int ch = 0; ch < 2; ++ch)
                        std::copy_n (out[ch].begin(), blockSize, control->output[(size_t) ch].begin() + (long) start);
                }
                control->done = true;
                guard.unlock();
                control->changed.notify_all();
            }
        }

        // Runs with the control's mutex already held by the device thread, so the callback must
        // not call FakeDeviceControl::run.
        void callOnce (std::vector<float> (&in)[2], std::vector<float> (&out)[2])
        {
            const float* inputs[] = { in[0].data(), in[1].data() };
            float* outputs[] = { out[0].data(), out[1].data() };
            const juce::ScopedLock sl (callbackLock);
            if (callback != nullptr)
                callback->audioDeviceIOCallbackWithContext (inputs, 2, outputs, 2, blockSize, {});
        }

        std::shared_ptr<FakeDeviceControl> control;
        juce::CriticalSection callbackLock;
        juce::AudioIODeviceCallback* callback = nullptr;
        double sampleRate = 48000.0;
        int blockSize = 64;
        juce::BigInteger activeInputs, activeOutputs;
        bool isOpenNow = false;
    };
} // namespace

FakeAudioDeviceType::FakeAudioDeviceType (std::shared_ptr<FakeDeviceControl> c)
    : juce::AudioIODeviceType ("Fake"), control (std::move (c))
{
}

// An empty name stands for the default device; an unknown one gives null. The caller owns the
// returned device, which shares the control with this type and so with the test.
juce::AudioIODevice* FakeAudioDeviceType::createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName)
{
    if (outputDeviceName.isNotEmpty() && outputDeviceName != "Fake Device")
        return nullptr;
    if (inputDeviceName.isNotEmpty() && inputDeviceName != "Fake Device")
        return nullptr;
    return new FakeAudioDevice (control);
}
} // namespace standalone_test

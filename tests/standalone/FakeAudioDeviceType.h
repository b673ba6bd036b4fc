#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace standalone_test
{
/** What the test sees of the fake device: the blocks it asks the device to run, with their
    input, and the output the callback wrote. */
struct FakeDeviceControl
{
    static constexpr int numChannels = 2;

    /** [test thread] Hands `input` (two channels of equal length, a multiple of the block size)
        to the device thread, which calls the callback block by block; blocks until it has. */
    std::vector<std::vector<float>> run (const std::vector<std::vector<float>>& input);

    std::atomic<double> openedSampleRate { 0.0 };
    std::atomic<int> openedBlockSize { 0 };
    std::atomic<bool> deviceThreadRan { false };

    // Shared with the device thread.
    std::mutex lock;
    std::condition_variable changed;
    const std::vector<std::vector<float>>* pendingInput = nullptr;
    std::vector<std::vector<float>> output;
    bool done = false;
};

/** An audio device type "Fake" with one device "Fake Device" (two inputs, two outputs, 44.1 or
    48 kHz, 64 or 128 frames). The device calls its callback from its own thread, only while the test
    runs a signal through it, so that the processor sees exactly the test's blocks. */
class FakeAudioDeviceType : public juce::AudioIODeviceType
{
public:
    explicit FakeAudioDeviceType (std::shared_ptr<FakeDeviceControl> control);

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return { "Fake Device" }; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override { return device != nullptr ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName, const juce::String& inputDeviceName) override;

private:
    std::shared_ptr<FakeDeviceControl> control;
};
} // namespace standalone_test

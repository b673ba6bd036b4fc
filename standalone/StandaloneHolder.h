#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>

namespace standalone
{
/** Plays the plug-in processor on an audio device: owns the processor (created for the
    standalone wrapper), the device manager and the processor player, and keeps the device setup
    ("audioDeviceState") and the plug-in state ("filterState") in the standalone settings file.

    A stored plug-in state that the processor refuses leaves the default programs; the settings
    file is first copied to "<name>.bak", the stored state is not replaced until the processor's
    state differs from what it was after the failed load (the user changed something), and a
    notice for the user says which file was kept.

    Everything here runs on the message thread; the device manager's audio thread only calls the
    player, which runs the processor under its own lock. */
class StandaloneHolder
{
public:
    /** settings: the standalone settings file (the program's is a StandaloneSettings, which
        saves a change by itself and ignores saveIfNeeded; the holder's saveIfNeeded calls serve
        a plain PropertiesFile). onlyDeviceType: when given, the only device type
        the device manager offers (tests); otherwise the platform's (ALSA, JACK). The processor
        is created and its state restored before the player gets it, so its first `prepareToPlay`
        sees the restored programs. */
    explicit StandaloneHolder (juce::PropertiesFile& settings,
                               std::unique_ptr<juce::AudioIODeviceType> onlyDeviceType = {});
    ~StandaloneHolder();

    /** Opens the "Audio Settings" dialog (not modal-looping); the device state is saved when it
        closes. While one is open, it is brought to the front instead. */
    void showAudioSettingsDialog();
    /** The open "Audio Settings" dialog, or null. */
    juce::DialogWindow* getAudioSettingsDialog() const noexcept { return audioSettingsDialog.getComponent(); }

    void saveAudioDeviceState();
    void reloadAudioDeviceState();
    void savePluginState();
    void reloadPluginState();

    /** What the user is to be told after a stored state was refused (which file was kept): the
        first call returns it, later ones nothing. */
    juce::String takeNotice();

    std::unique_ptr<juce::AudioProcessor> processor;
    juce::AudioDeviceManager deviceManager;
    juce::AudioProcessorPlayer player { false };

private:
    void closeAudioSettingsDialog();

    juce::PropertiesFile& settings;
    bool storedStateUnreadable = false;
    juce::String notice;
    juce::MemoryBlock stateAfterFailedLoad;
    juce::Component::SafePointer<juce::DialogWindow> audioSettingsDialog;

    JUCE_DECLARE_WEAK_REFERENCEABLE (StandaloneHolder)
    JUCE_DECLARE_NON_COPYABLE (StandaloneHolder)
};
} // namespace standalone

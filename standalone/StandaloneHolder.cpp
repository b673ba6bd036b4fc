#include "standalone/StandaloneHolder.h"

#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "standalone/SettingsLocation.h"

#include <utility>

namespace standalone
{
namespace
{
    constexpr auto audioDeviceStateKey = "audioDeviceState";
    constexpr auto filterStateKey = "filterState";
    constexpr int numChannels = 2;
    constexpr double initialSampleRate = 44100.0;
    constexpr int initialBlockSize = 512;

    /** The processor, told that it runs in the standalone wrapper (as JUCE's wrappers do). */
    std::unique_ptr<juce::AudioProcessor> createStandaloneProcessor()
    {
        constexpr auto type = juce::AudioProcessor::wrapperType_Standalone;
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        std::unique_ptr<juce::AudioProcessor> created (createPluginFilter());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return created;
    }
} // namespace

StandaloneHolder::StandaloneHolder (juce::PropertiesFile& settingsFile,
                                    std::unique_ptr<juce::AudioIODeviceType> onlyDeviceType)
    : settings (settingsFile)
{
    // A type added before the first scan replaces the platform's default types.
    if (onlyDeviceType != nullptr)
        deviceManager.addAudioDeviceType (std::move (onlyDeviceType));

    processor = createStandaloneProcessor();
    processor->setPlayConfigDetails (numChannels, numChannels, initialSampleRate, initialBlockSize);

    deviceManager.addAudioCallback (&player);
    deviceManager.addMidiInputDeviceCallback ({}, &player.getMidiMessageCollector());

    reloadPluginState();

    // The player gets the processor before the device starts, so it prepares the processor when
    // the device is about to start, before the first callback. Handed to a player whose device
    // already runs, the processor would be prepared under the lock the device's callback takes,
    // and the audio thread would wait the whole preparation (a burst of xruns at every start).
    player.setProcessor (processor.get());
    reloadAudioDeviceState();
}

StandaloneHolder::~StandaloneHolder()
{
    // The dialog's selector refers to the device manager.
    closeAudioSettingsDialog();

    savePluginState();
    player.setProcessor (nullptr);
    processor = nullptr;
    saveAudioDeviceState();

    deviceManager.removeAudioCallback (&player);
    deviceManager.removeMidiInputDeviceCallback ({}, &player.getMidiMessageCollector());
}

void StandaloneHolder::showAudioSettingsDialog()
{
    if (auto* open = audioSettingsDialog.getComponent())
    {
        open->toFront (true);
        return;
    }

    constexpr int minChannels = 0, maxChannels = 2;
    auto selector = std::make_unique<juce::AudioDeviceSelectorComponent> (
        deviceManager, minChannels, maxChannels, minChannels, maxChannels,
        false,  // MIDI input options
        false,  // MIDI output selector
        false,  // channels as stereo pairs
        false); // advanced options behind a button
    selector->setSize (500, 400);

    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned (selector.release());
    options.dialogTitle = TRANS ("Audio Settings");
    options.dialogBackgroundColour = juce::Colour (0xfff0f0f0);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;

    audioSettingsDialog = options.launchAsync();
    juce::ModalComponentManager::getInstance()->attachCallback (
        audioSettingsDialog.getComponent(),
        juce::ModalCallbackFunction::create ([holder = juce::WeakReference<StandaloneHolder> (this)] (int) {
            if (auto* h = holder.get())
                h->saveAudioDeviceState();
        }));
}

void StandaloneHolder::closeAudioSettingsDialog()
{
    // Deleting a modal component ends its modal state, which runs the callback above.
    if (auto* open = audioSettingsDialog.getComponent())
        delete open;
}

void StandaloneHolder::saveAudioDeviceState()
{
    const auto xml = deviceManager.createStateXml();
    settings.setValue (audioDeviceStateKey, xml.get());
    settings.saveIfNeeded();
}

void StandaloneHolder::reloadAudioDeviceState()
{
    const auto xml = settings.getXmlValue (audioDeviceStateKey);
    // A device that cannot be opened leaves the program running without audio; the
    // "Audio Settings" dialog lets the user pick another one.
    deviceManager.initialise (numChannels, numChannels, xml.get(), true, {}, nullptr);
}

void StandaloneHolder::savePluginState()
{
    if (processor == nullptr)
        return;

    juce::MemoryBlock block;
    processor->getStateInformation (block);

    if (storedStateUnreadable)
    {
        if (block == stateAfterFailedLoad)
            return; // nothing changed since the failed load: keep what is stored
        storedStateUnreadable = false;
    }

    settings.setValue (filterStateKey, block.toBase64Encoding());
    settings.saveIfNeeded();
}

void StandaloneHolder::reloadPluginState()
{
    if (processor == nullptr)
        return;

    const auto text = settings.getValue (filterStateKey);
    if (text.isEmpty())
        return;

    // Readable is what the processor itself takes over: a block that JUCE's lenient reader
    // accepts may still be refused by the processor's strict one (a byte that is not UTF-8, a
    // mismatched tag), and would then leave the defaults running and be overwritten at exit.
    juce::MemoryBlock block;
    auto* own = dynamic_cast<processor::BrumvaleVistrelAudioProcessor*> (processor.get());
    const bool readable = block.fromBase64Encoding (text) && block.getSize() > 0 && own != nullptr
                          && own->restoreState (block.getData(), (int) block.getSize());
    if (readable)
        return;

    const auto file = settings.getFile();
    const auto backup = backupFileOf (file);
    notice = keepBackupOf (file)
                 ? "The stored programs could not be read. The settings file is kept as\n\"" + backup.getFullPathName()
                       + "\".\nThe default programs run; the stored ones stay until something is changed."
                 : "The stored programs could not be read, and no copy of \"" + file.getFullPathName()
                       + "\" could be made.\nThe default programs run; the stored ones stay until something is changed.";
    storedStateUnreadable = true;
    processor->getStateInformation (stateAfterFailedLoad);
}

juce::String StandaloneHolder::takeNotice()
{
    return std::exchange (notice, {});
}
} // namespace standalone

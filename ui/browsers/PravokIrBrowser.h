#pragma once

#include "dsp/io/WavFileReader.h"
#include "ui/overlays/PravokAlertComponent.h"
#include "ui/overlays/PravokFileBrowser.h"

namespace processor
{
class BrumvaleVistrelAudioProcessor;
}

namespace ui
{
class PravokIrMenu;

/** The impulse-response chooser (mode 1, "*.wav"): opens in the folder of the loaded response
    (or in Documents), checks the chosen file with the WAV reader and hands its path to the
    processor. A path past the shared length limit or a file the reader refuses is reported in
    the browser's own alert, shown on top of the still modal browser; the loaded response and the
    stored path then stay as they were. [message thread] */
class PravokIrBrowser : public PravokFileBrowser
{
public:
    PravokIrBrowser (const juce::String& componentName, const juce::String& title, const juce::File& initialFileOrFolder,
                     const juce::String& wildcard, int mode, int titleKind, int okKind, int cancelKind, int newFolderKind,
                     processor::BrumvaleVistrelAudioProcessor* processor, PravokIrMenu* irMenu);
    ~PravokIrBrowser() override;

    void showBrowser() override;
    void okClicked() override;

    /** Whether the WAV reader accepts the file as an impulse response. */
    bool tryLoadIr (const juce::String& path);

    /** Set to true after the next successful choice, then forgotten (the editor's skip-once mark). */
    void setSkipUpdateMark (bool* mark) noexcept { skipUpdateMark = mark; }
    /** Where the browser opens while no response file is loaded (default: the user's Documents). */
    void setDocumentsFolder (const juce::File& folder) { documentsFolder = folder; }

    PravokAlertComponent& getAlert() noexcept { return *alert; }

    static constexpr const char* unrecognisedMessage = "Unrecognised *.wav format. Please use another file.";
    static constexpr const char* tooLongMessage = "The Impulse Response file path is too long, it won't be loaded.";

private:
    PravokIrMenu* irMenu;
    processor::BrumvaleVistrelAudioProcessor* processor;
    bool* skipUpdateMark = nullptr;
    juce::File documentsFolder;
    dsp::WavFileReader wavReader;
    std::unique_ptr<PravokAlertComponent> alert;
};
} // namespace ui

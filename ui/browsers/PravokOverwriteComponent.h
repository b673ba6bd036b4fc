#pragma once

#include "ui/overlays/PravokAlertComponent.h"

namespace processor
{
class BrumvaleVistrelAudioProcessor;
}

namespace ui
{
class PravokPresetMenu;

/** The question before an existing preset is replaced. OK writes the current setting to
    targetPath, records it as the slot's preset and tells the host; CANCEL closes the question.
    A write that fails is reported in the same box (one button) and nothing is recorded.
    [message thread] */
class PravokOverwriteComponent : public PravokAlertComponent
{
public:
    PravokOverwriteComponent (const juce::String& componentName, processor::BrumvaleVistrelAudioProcessor* processor,
                              PravokPresetMenu* presetMenu);
    ~PravokOverwriteComponent() override;

    void okClicked() override;
    void cancelClicked() override { hideAlert(); }

    /** The preset file to write (inside the preset menu's root). */
    void setTargetFile (const juce::File& file) { targetFile = file; }
    const juce::File& getTargetFile() const noexcept { return targetFile; }

    /** Sets the question for the target: "Are you sure you want to overwrite this preset?", a
        blank line and the file's path below root in double quotes; shows it with two buttons. */
    void askAbout (const juce::File& file, const juce::File& root);

protected:
    /** Writes and records; false when the write failed (then the failure is being shown). */
    bool saveTarget();
    bool isShowingFailure() const noexcept { return showingFailure; }

private:
    juce::File targetFile;
    processor::BrumvaleVistrelAudioProcessor* processor;
    PravokPresetMenu* presetMenu;
    bool showingFailure = false;
};
} // namespace ui

/*
 * One box serves as question and as failure report, and showingFailure tells okClicked which of
 * the two the user is answering. askAbout resets that state, and saveTarget sets it when the write
 * fails.
 */
#include "ui/browsers/PravokOverwriteComponent.h"

#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "processor/StoredPath.h"
#include "ui/menus/PravokPresetMenu.h"

namespace ui
{
PravokOverwriteComponent::PravokOverwriteComponent (const juce::String& name,
                                                    processor::BrumvaleVistrelAudioProcessor* p, PravokPresetMenu* menu)
    : PravokAlertComponent (name, 1, 1, 3), processor (p), presetMenu (menu)
{
}

PravokOverwriteComponent::~PravokOverwriteComponent() = default;

void PravokOverwriteComponent::askAbout (const juce::File& file, const juce::File& root)
{
    targetFile = file;
    showingFailure = false;
    setMessage ("Are you sure you want to overwrite this preset?\n\n\"" + processor::makeStoredPath (root, file) + "\"");
    showAlert (2, 1);
}

bool PravokOverwriteComponent::saveTarget()
{
    // Without a menu or processor there is nothing to write; true makes OK simply close the box.
    if (presetMenu == nullptr || processor == nullptr)
        return true;

    if (! presetMenu->savePreset (processor, targetFile))
    {
        // The same box tells of the failure; its OK then only closes it.
        hideAlert();
        showingFailure = true;
        setMessage (PravokPresetMenu::saveFailedMessage (targetFile));
        showAlert (1, 4);
        return false;
    }
    // The path comes from the menu, which holds the saved file only after savePreset has
    // succeeded.
    processor->setCurrentPresetPath (presetMenu->getCurrentFile());
    processor->updateHostDisplay();
    return true;
}

void PravokOverwriteComponent::okClicked()
{
    if (showingFailure)
    {
        showingFailure = false;
        hideAlert();
        return;
    }
    // After a failed save the box must stay open, because it now shows the report.
    if (saveTarget())
        hideAlert();
}
} // namespace ui

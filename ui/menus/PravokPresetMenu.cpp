/*
 * Keeps the preset label, the preset file and the processor's setting in step. To load,
 * loadCurrentSelection hands the menu's current file to loadPreset and records its path only on
 * success; checkModified later compares that file with the processor and adds the mark. Saving
 * runs the other way, from the processor to disk, and then reselects the written file. presetXml
 * holds the document from the latest parse, so each read by loadPreset or checkModified replaces
 * the one before.
 */
#include "ui/menus/PravokPresetMenu.h"

#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "processor/PatchDocument.h"
#include "processor/PatchXmlReader.h"
#include "processor/PatchXmlWriter.h"
#include "processor/StoredPath.h"
#include "ui/settings/SafeFileWrite.h"
#include "ui/settings/UserNames.h"

namespace ui
{
PravokPresetMenu::PravokPresetMenu (const juce::String& name) : PravokOptionMenuTree (name) {}

PravokPresetMenu::~PravokPresetMenu() = default;

void PravokPresetMenu::setCurrentFile (const juce::String& relativePath)
{
    // The base call comes first because it writes the plain name and settles the selected item.
    // The flag is cleared next, since markModified returns early while it is set and would then
    // add no "*" to the new text.
    PravokOptionMenuTree::setCurrentFile (relativePath);
    presetModified = false;
    if (getCurrentFileInRoot() == juce::File() || getItemFile (getSelectedItemId()) != getCurrentFileInRoot())
        markModified();
}

void PravokPresetMenu::markModified()
{
    if (presetModified)
        return;
    setText (getText() + "*", juce::dontSendNotification);
    presetModified = true;
}

void PravokPresetMenu::checkModified (processor::BrumvaleVistrelAudioProcessor* processor)
{
    const auto file = getCurrentFileInRoot();
    if (processor == nullptr || ! file.existsAsFile())
        return;

    presetXml = processor::parsePatchFile (file);
    if (processor->isPresetModified (presetXml.get()))
        markModified();
}

int PravokPresetMenu::loadPreset (processor::BrumvaleVistrelAudioProcessor* processor, const juce::String& relativePath)
{
    const auto file = processor::resolveStoredPath (rootFolder, relativePath);
    if (processor == nullptr || ! file.existsAsFile())
        return processor::patchNotLoaded;

    presetXml = processor::parsePatchFile (file);
    if (presetXml == nullptr)
        return processor::patchNotLoaded;
    return processor->loadPreset (*presetXml);
}

int PravokPresetMenu::loadCurrentSelection (processor::BrumvaleVistrelAudioProcessor& processor)
{
    const auto chosen = getCurrentFile();
    const int result = loadPreset (&processor, chosen);
    if (result == processor::presetLoaded || result == processor::newerPresetLoaded)
        processor.setCurrentPresetPath (chosen);
    else
        setCurrentFile (processor.getCurrentPresetPath());
    return result;
}

bool PravokPresetMenu::savePreset (processor::BrumvaleVistrelAudioProcessor* processor, const juce::File& file)
{
    // isAChildOf is false for the root itself, so the root folder's own path is refused before any
    // folder is created.
    if (processor == nullptr || ! file.isAChildOf (rootFolder) || ! isPathWithinLimit (file))
        return false;
    if (! file.getParentDirectory().createDirectory())
        return false;

    const auto xml = processor->createPresetXml();
    if (! replaceFileWithXml (file, xml))
        return false;

    // Runs after the write so that the rebuilt list can already contain a new file; an unlisted
    // file would be shown with the mark.
    setCurrentFile (relativePathOf (file));
    return true;
}

juce::File PravokPresetMenu::existingPresetFile (const juce::String& storedPath) const
{
    const auto file = processor::resolveStoredPath (rootFolder, storedPath);
    return file.existsAsFile() ? file : juce::File();
}

juce::String PravokPresetMenu::saveFailedMessage (const juce::File& file)
{
    return "The preset could not be saved:\n\"" + file.getFullPathName() + "\"";
}
} // namespace ui

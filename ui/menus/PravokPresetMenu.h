#pragma once

#include "ui/menus/PravokOptionMenuTree.h"

#include <memory>

namespace processor
{
class BrumvaleVistrelAudioProcessor;
}

namespace ui
{
/** The preset selector: the folder-tree menu over the user preset folder ("*.pvsp"), with the
    modified mark "*" after the name while the processor's setting differs from the preset file,
    and loading and saving through the processor's patch documents. [message thread] */
class PravokPresetMenu : public PravokOptionMenuTree
{
public:
    explicit PravokPresetMenu (const juce::String& componentName);
    ~PravokPresetMenu() override;

    /** A listed preset clears the mark; one that is not listed (deleted, moved, refused) is shown
        with the mark. */
    void setCurrentFile (const juce::String& relativePath) override;

    /** Appends "*" once. */
    void markModified();
    void setModified (bool modified) { presetModified = modified; }
    bool isModified() const noexcept { return presetModified; }

    /** Reads the current preset file again and sets the mark when applying it would change the
        processor's setting. A missing file or a null processor changes nothing. */
    void checkModified (processor::BrumvaleVistrelAudioProcessor* processor);

    /** Reads the preset at relativePath (below the root; refused paths are not read) and applies
        it; the patch load result, 0 when nothing was read. Label and current file unchanged. */
    int loadPreset (processor::BrumvaleVistrelAudioProcessor* processor, const juce::String& relativePath);

    /** The load behind a pick or a step: the current file is applied, and only when it loaded
        (results presetLoaded and newerPresetLoaded) is it recorded as the slot's preset path.
        Otherwise the menu returns to the slot's preset, so a later save cannot overwrite the file
        that failed to load. Returns the load result. */
    int loadCurrentSelection (processor::BrumvaleVistrelAudioProcessor& processor);

    /** Writes the processor's current setting as a preset file inside the root (the parent
        folders are created; the old file is replaced in one step, so a failed write leaves it
        intact). On success the menu shows the saved preset, unmarked. False, with nothing
        changed, for a file outside the root, a path past the shared length limit, a null
        processor or a failed write. The caller records the path and tells the user of a
        failure. */
    bool savePreset (processor::BrumvaleVistrelAudioProcessor* processor, const juce::File& file);

    /** The preset file a stored path names when it exists as a file inside the root; otherwise a
        non-existent File. "Save Preset" overwrites only such a file and opens the save browser
        for anything else (no preset yet, a deleted or refused path), never writing to the root
        folder's own path. */
    juce::File existingPresetFile (const juce::String& storedPath) const;

    /** The message shown when a preset could not be written. */
    static juce::String saveFailedMessage (const juce::File& file);

protected:
    void selectionMade() override { presetModified = false; }

private:
    std::unique_ptr<juce::XmlElement> presetXml; // the preset document last read from disk
    bool presetModified = false;
};
} // namespace ui

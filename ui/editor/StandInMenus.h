#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace processor
{
class BrumvaleVistrelAudioProcessor;
}

namespace ui::standin
{
/** A label that shows the current file of a folder tree and pops up the tree as a menu. Item
    IDs number the listed files 1..n in menu order; stepping wraps and does not notify. */
class FileMenuLabel : public juce::Label
{
public:
    explicit FileMenuLabel (const juce::String& name, bool searchSubfolders);
    ~FileMenuLabel() override;

    void setRootFolder (const juce::File& folder) { rootFolder = folder; }
    juce::File getRootFolder() const { return rootFolder; }
    void setWildcard (const juce::String& pattern) { wildcard = pattern; }
    /** relativePath: "/" separated, relative to the root folder ("" for none). */
    virtual void setCurrentFile (const juce::String& relativePath);
    juce::String getCurrentFile() const { return currentFile; }
    void selectNext();
    void selectPrevious();
    int getNumItems() const { return items.size(); }
    void mouseDown (const juce::MouseEvent&) override;

protected:
    /** Rebuilds the item list from disk; returns whether the current file is listed. */
    bool rebuild();
    virtual void showSelection (bool listed, bool notify);
    void selectItem (int id, bool notify);

    juce::File rootFolder;
    juce::String wildcard { "*" };
    juce::String currentFile;
    juce::Array<juce::File> items; // item ID i at index i - 1
    int selectedItemId = 0;

private:
    void addFolder (juce::PopupMenu& menu, const juce::File& folder, int depth);
    bool subfolders;
};

/** The preset selector: the presets below the preset root; "*" marks a setting that differs from
    the preset file. */
class PresetMenuLabel final : public FileMenuLabel
{
public:
    explicit PresetMenuLabel (const juce::String& name) : FileMenuLabel (name, true) {}

    void markModified();
    bool isMarkedModified() const { return presetModified; }
    /** Compares the current file with the processor's current setting and shows the mark. */
    void checkModified (processor::BrumvaleVistrelAudioProcessor& processor);
    /** Reads root/path and applies it; the patch reader's result, 0 when nothing was read. */
    int loadPreset (processor::BrumvaleVistrelAudioProcessor& processor, const juce::String& path);

private:
    void showSelection (bool listed, bool notify) override;
    bool presetModified = false;
};

/** The impulse-response selector: the ".wav" files next to the loaded one. */
class IrMenuLabel final : public FileMenuLabel
{
public:
    explicit IrMenuLabel (const juce::String& name);

    static constexpr const char* placeholder = "(Load Impulse Response...)";

    /** path: full path of the loaded response; "" shows the placeholder. */
    void setIrFile (const juce::String& path);
    /** Full path of the selected file; "" when none. */
    juce::String getSelectedIrPath() const;
};
} // namespace ui::standin

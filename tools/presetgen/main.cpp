// presetgen: writes the factory presets of a table (data/ui/presets/FactoryPresets.txt) as .pvsp
// files, each made by the processor's own patch writer from a processor set to the preset.
//
//   presetgen <table.txt> <output folder>
//
// The output folder is emptied first, so a preset renamed in the table leaves no old file.

#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "processor/PatchXmlWriter.h"
#include "tools/presetgen/PresetTable.h"
#include "ui/settings/SafeFileWrite.h"

#include <iostream>

namespace
{
int fail (const juce::String& message)
{
    std::cerr << "presetgen: " << message << "\n";
    return 1;
}

/** Every parameter at its default, no impulse response. */
void resetToDefaults (processor::BrumvaleVistrelAudioProcessor& p)
{
    // One processor serves all presets, so whatever a preset does not name has to be put back
    // here, or it would keep the value of the preset before. The text parameter is outside this
    // loop and is cleared on its own.
    for (int i = 0; i < processor::numParameters; ++i)
        p.setParameterValueNotifyingHost (i, p.getDefaultValue (i));
    p.setTextParameter (0, {});
}

// Sets one parameter by name. On false, error holds the reason and the parameter is unchanged;
// main adds the file, line and preset path to it.
bool apply (processor::BrumvaleVistrelAudioProcessor& p, const juce::String& name, const juce::String& text,
            juce::String& error)
{
    const int index = p.getState().findParameter (name);
    if (index < 0)
    {
        error = "no parameter named " + name;
        return false;
    }

    auto& parameter = p.parameter (index);
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
    {
        // The text has to match a choice exactly, including case. It is tested first because
        // getValueForText has no way to report an unknown text.
        if (! choice->choices.contains (text))
        {
            error = name + " has no choice \"" + text + "\" (" + choice->choices.joinIntoString (", ") + ")";
            return false;
        }
        p.setParameterValueNotifyingHost (index, parameter.getValueForText (text));
        return true;
    }

    const auto value = text.getFloatValue();
    // getFloatValue stops at the first character it can't use, so "0.5x" would read as 0.5. The
    // character test refuses that, and signs and exponents too.
    if (! text.containsOnly ("0123456789.") || value < 0.0f || value > 1.0f)
    {
        error = name + " needs a value from 0 to 1, not " + text;
        return false;
    }
    p.setParameterValueNotifyingHost (index, value);
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
        return fail ("usage: presetgen <table.txt> <output folder>");

    // Relative arguments are taken from the working directory; getChildFile gives an absolute path
    // back as it is.
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto table = cwd.getChildFile (juce::String::fromUTF8 (argv[1]));
    const auto output = cwd.getChildFile (juce::String::fromUTF8 (argv[2]));

    std::vector<presetgen::PresetEntry> entries;
    juce::String error;
    // The whole table is parsed before the output folder is emptied, so a malformed table leaves
    // the old presets in place. An empty error here means the table file does not exist.
    if (! table.existsAsFile() || ! presetgen::parsePresetTable (table.loadFileAsString(), entries, error))
        return fail (table.getFullPathName() + ": " + (error.isEmpty() ? "cannot read" : error));

    // This removes the folder itself; it comes back when the first preset creates its parent
    // directory. A setting refused later ends the run with the old files gone and the presets
    // before it written.
    if (output.exists() && ! output.deleteRecursively())
        return fail ("cannot empty " + output.getFullPathName());

    processor::BrumvaleVistrelAudioProcessor p;
    for (const auto& entry : entries)
    {
        resetToDefaults (p);
        for (const auto& [name, value] : entry.settings)
            if (! apply (p, name, value, error))
                return fail (table.getFileName() + " line " + juce::String (entry.line) + " [" + entry.path + "]: " + error);

        const auto file = output.getChildFile (entry.path + ".pvsp");
        // The path may name subfolders, as "Lead/Bright" becomes Lead/Bright.pvsp below the
        // output, so the parent is made first. The write is not tried if that fails.
        if (! file.getParentDirectory().createDirectory()
            || ! ui::replaceFileWithXml (file, processor::createPatchXml (p.getState(), true)))
            return fail ("cannot write " + file.getFullPathName());
    }
    return 0;
}

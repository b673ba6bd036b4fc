#pragma once

#include <juce_core/juce_core.h>

namespace ui
{
/** The editor's settings file: one XML document shared by every deliverable,

        <?xml version="1.0" encoding="UTF-8"?>
        <pravokPluginProperty>
          <PresetProperties v100Copied="true"/>
        </pravokPluginProperty>

    written with XmlElement's default text format (CR LF line ends). */
namespace settings
{
    /** [message thread] Whether the 1.0.0 factory set has been installed. False when the file is
    missing, unreadable or no XML; otherwise the "v100Copied" attribute of the root's child
    "PresetProperties", whatever the root's tag, read as a JUCE bool attribute (first non-blank
    character 1, t, T, y or Y). */
    bool readV100Copied (const juce::File& settingsFile);

    /** [message thread] Writes the document with the given mark, creating only the missing parent
    folders; the old file is replaced in one step (a temporary file renamed over it), so a failed
    write leaves it as it was. False when the folder or the file cannot be written. */
    bool writeV100Copied (const juce::File& settingsFile, bool v100Copied);
} // namespace settings
} // namespace ui

#pragma once

#include <juce_core/juce_core.h>

namespace ui
{
/** The folders the editor works in, from two roots: the user's Documents folder and the machine's
    common application-data folder. The editor is given one; tests and a machine without the
    installed factory set hand their own roots. */
struct Locations
{
    juce::File userDocuments;
    juce::File commonApplicationData;

    /** JUCE's userDocumentsDirectory and commonApplicationDataDirectory (on Linux the XDG
        documents folder, usually ~/Documents, and /opt). The environment variable
        BRUMVALE_VISTREL_COMMON_DATA, when it names an absolute folder, replaces the second root
        (factory presets and manual installed under another prefix). */
    static Locations system();

    /** <documents>/Pravok/Settings/BrumvaleVistrel.setting */
    juce::File settingsFile() const;
    /** <documents>/Pravok/Presets/BrumvaleVistrel: the root of the user's preset tree. */
    juce::File userPresetFolder() const;
    /** <common data>/Pravok/Default Presets/BrumvaleVistrel/Ver.1.0.0 */
    juce::File factorySet100() const;
    /** <common data>/Pravok/Default Presets/BrumvaleVistrel/All */
    juce::File factorySetAll() const;
    /** <common data>/Pravok/User Manuals/BrumvaleVistrel Manual.pdf */
    juce::File userManual() const;
};
} // namespace ui

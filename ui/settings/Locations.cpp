/*
 * Builds the editor's paths by joining fixed names to two root folders. system() picks the roots;
 * the other methods only join names, so they neither create a folder nor check that one exists.
 */
#include "ui/settings/Locations.h"

namespace ui
{
namespace
{
    // Part of both the user's paths and the installed ones: a change here would lose sight of
    // existing settings, presets and factory sets.
    constexpr const char* makerFolder = "Pravok";
    constexpr const char* productFolder = "BrumvaleVistrel";
    constexpr const char* commonDataVariable = "BRUMVALE_VISTREL_COMMON_DATA";

    juce::File factoryRoot (const juce::File& commonData)
    {
        return commonData.getChildFile (makerFolder).getChildFile ("Default Presets").getChildFile (productFolder);
    }
} // namespace

Locations Locations::system()
{
    // The values follow the order of the struct's members. Both are juce::File, so reordering the
    // members would swap the roots without a compile error.
    Locations locations { juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                          juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory) };

    const auto override = juce::SystemStats::getEnvironmentVariable (commonDataVariable, {});
    // An unset variable reads as empty, which is not absolute, so the default root stays; a
    // relative path is ignored the same way.
    if (juce::File::isAbsolutePath (override))
        locations.commonApplicationData = juce::File (override);
    return locations;
}

juce::File Locations::settingsFile() const
{
    return userDocuments.getChildFile (makerFolder).getChildFile ("Settings").getChildFile ("BrumvaleVistrel.setting");
}

juce::File Locations::userPresetFolder() const
{
    return userDocuments.getChildFile (makerFolder).getChildFile ("Presets").getChildFile (productFolder);
}

juce::File Locations::factorySet100() const
{
    return factoryRoot (commonApplicationData).getChildFile ("Ver.1.0.0");
}

juce::File Locations::factorySetAll() const
{
    return factoryRoot (commonApplicationData).getChildFile ("All");
}

juce::File Locations::userManual() const
{
    return commonApplicationData.getChildFile (makerFolder)
        .getChildFile ("User Manuals")
        .getChildFile ("BrumvaleVistrel Manual.pdf");
}
} // namespace ui

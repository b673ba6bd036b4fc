/*
 * Stores one flag in a small XML file. Writing builds a new document instead of editing the old
 * one, so the result holds only what is set here.
 */
#include "ui/settings/SettingsFile.h"

#include "processor/PatchDocument.h"
#include "ui/settings/SafeFileWrite.h"

namespace ui::settings
{
namespace
{
    constexpr const char* rootTag = "pravokPluginProperty";
    constexpr const char* presetPropertiesTag = "PresetProperties";
    constexpr const char* v100CopiedAttr = "v100Copied";
} // namespace

bool readV100Copied (const juce::File& settingsFile)
{
    if (! settingsFile.existsAsFile())
        return false;

    // The guarded parser of the patch documents: a damaged file must not hang or crash the editor.
    const auto xml = processor::parsePatchFile (settingsFile);
    if (xml == nullptr)
        return false;

    // A missing element or attribute reads as false; passed on to installFactoryPresets, that
    // leads at most to missing files being copied.
    if (const auto* properties = xml->getChildByName (presetPropertiesTag))
        return properties->getBoolAttribute (v100CopiedAttr, false);
    return false;
}

bool writeV100Copied (const juce::File& settingsFile, bool v100Copied)
{
    // The parent folder must exist first, because replaceFileWithXml does not create it.
    if (! settingsFile.getParentDirectory().createDirectory())
        return false;

    juce::XmlElement root (rootTag);
    // Written as text because setAttribute has no bool overload: a plain bool would be stored as
    // the number 1 or 0.
    root.createNewChildElement (presetPropertiesTag)->setAttribute (v100CopiedAttr, v100Copied ? "true" : "false");
    return replaceFileWithXml (settingsFile, root);
}
} // namespace ui::settings

#include "standalone/StandaloneSettings.h"

#include "processor/PatchDocument.h"
#include "standalone/SettingsLocation.h"
#include "ui/settings/SafeFileWrite.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace standalone
{
namespace
{
    // JUCE's names in the settings document.
    constexpr const char* fileTag = "PROPERTIES";
    constexpr const char* valueTag = "VALUE";
    constexpr const char* nameAttribute = "name";
    constexpr const char* valueAttribute = "val";

    enum class Admission
    {
        none,     // nothing at the name
        admitted, // a settings document that JUCE may read
        folder,   // a folder: left where it is, never read
        refused   // anything else: moved aside, never given to JUCE
    };

    /** What is at `file`, and why it is refused. Only a regular file is opened, through the
        guarded reader. */
    Admission admit (const juce::File& file, juce::String& why)
    {
        const auto path = file.getFullPathName();
        struct stat entry;
        if (::lstat (path.toRawUTF8(), &entry) != 0)
            return Admission::none;
        struct stat target;
        if (::stat (path.toRawUTF8(), &target) != 0)
        {
            why = "a link to nothing";
            return Admission::refused;
        }
        if (S_ISDIR (target.st_mode))
            return Admission::folder;
        if (! S_ISREG (target.st_mode))
        {
            why = "not a regular file";
            return Admission::refused;
        }
        const auto xml = processor::parsePatchFile (file);
        if (xml == nullptr || ! xml->hasTagName (fileTag))
        {
            why = "damaged, too large or not a settings document";
            return Admission::refused;
        }
        return Admission::admitted;
    }

    /** Moves the entry at `file` (itself, not what a link names) to `backup`, replacing an older
        backup that is a file. */
    bool moveAside (const juce::File& file, const juce::File& backup, juce::String& why)
    {
        if (::rename (file.getFullPathName().toRawUTF8(), backup.getFullPathName().toRawUTF8()) == 0)
            return true;
        why = std::strerror (errno);
        return false;
    }

    juce::PropertiesFile::Options withOwnSaving (juce::PropertiesFile::Options options)
    {
        options.doNotSave = true;
        options.millisecondsBeforeSaving = -1; // no timer: this class saves on change messages
        return options;
    }

    /** JUCE's document for the properties: a value that is itself a document is stored as an
        element, anything else as the "val" attribute (what PropertiesFile reads back). */
    juce::XmlElement createDocument (const juce::StringPairArray& properties)
    {
        juce::XmlElement doc (fileTag);
        for (int i = 0; i < properties.size(); ++i)
        {
            auto* e = doc.createNewChildElement (valueTag);
            e->setAttribute (nameAttribute, properties.getAllKeys()[i]);
            const auto& value = properties.getAllValues()[i];
            if (auto child = processor::parsePatchText (value.toRawUTF8(), value.getNumBytesAsUTF8()))
                e->addChildElement (child.release());
            else
                e->setAttribute (valueAttribute, value);
        }
        return doc;
    }

    juce::String reasonForFailedSave (const juce::File& file)
    {
        if (file.isDirectory())
            return "a folder has its name";
        const auto folder = file.getParentDirectory();
        if (! folder.isDirectory())
            return "its folder cannot be made";
        if (::access (folder.getFullPathName().toRawUTF8(), W_OK) != 0)
            return "its folder cannot be written";
        return "the disk may be full";
    }
} // namespace

/** Looks at the settings file before JUCE does: the file JUCE may read (none when what is
    there was refused and could not be moved), and what the user is to be told. */
StandaloneSettings::Opened StandaloneSettings::openSettingsFile (const juce::File& file)
{
    juce::String why;
    switch (admit (file, why))
    {
        case Admission::none:
        case Admission::admitted: return { file, {} };
        case Admission::folder: return { juce::File(), {} }; // the first save reports it
        case Admission::refused: break;
    }

    const auto backup = backupFileOf (file);
    juce::String moveError;
    if (moveAside (file, backup, moveError))
        return { file, "The settings file \"" + file.getFullPathName() + "\" could not be read (" + why
                           + ").\nIt is kept as \"" + backup.getFullPathName()
                           + "\"; the program starts with empty settings." };
    return { juce::File(), "The settings file \"" + file.getFullPathName() + "\" could not be read (" + why
                               + ") and could not be moved aside (" + moveError
                               + ").\nThe program starts with empty settings." };
}

StandaloneSettings::StandaloneSettings (const juce::PropertiesFile::Options& settingsOptions)
    : StandaloneSettings (settingsOptions, openSettingsFile (settingsOptions.getDefaultFile()))
{
}

StandaloneSettings::StandaloneSettings (const juce::PropertiesFile::Options& settingsOptions, Opened opened)
    : juce::PropertiesFile (opened.fileForJuce, withOwnSaving (settingsOptions)),
      settingsFile (settingsOptions.getDefaultFile())
{
    notify (opened.notice);
    addChangeListener (this);
}

StandaloneSettings::~StandaloneSettings()
{
    removeChangeListener (this);
    saveNow();
}

bool StandaloneSettings::saveNow (bool evenIfUnchanged)
{
    if (! evenIfUnchanged && ! needsToBeSaved())
        return true;

    bool saved = false;
    {
        const juce::ScopedLock propertiesLock (getLock());
        const auto doc = createDocument (getAllProperties());
        saved = settingsFile.getParentDirectory().createDirectory().wasOk() && ui::replaceFileWithXml (settingsFile, doc);
    }
    if (saved)
    {
        setNeedsToBeSaved (false);
        return true;
    }

    const auto text = "The settings could not be saved to \"" + settingsFile.getFullPathName() + "\" ("
                      + reasonForFailedSave (settingsFile)
                      + ").\nThe old file stays as it was; the audio device choice and the programs are not kept "
                        "until a save succeeds.";
    if (saveFailureTold)
        std::fprintf (stderr, "BrumvaleVistrel: %s\n", text.replaceCharacter ('\n', ' ').toRawUTF8());
    else
        notify (text);
    saveFailureTold = true;
    return false;
}

juce::String StandaloneSettings::takeNotice()
{
    return std::exchange (pendingNotice, {});
}

void StandaloneSettings::notify (const juce::String& text)
{
    if (text.isEmpty())
        return;
    if (onNotice)
        onNotice (text);
    else
        pendingNotice = pendingNotice.isEmpty() ? text : pendingNotice + "\n\n" + text;
}
} // namespace standalone

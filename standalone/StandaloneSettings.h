#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace standalone
{
/** The standalone settings file, read and written by the program's own guarded code rather than
    by JUCE's.

    Reading: whatever is at the file's name is first looked at without opening it. A regular file
    is read through dsp::readRegularFile (opened without blocking, at most
    processor::maxPatchTextBytes) and checked by processor::parsePatchText (strict UTF-8 and markup,
    bounded depth), and must be a "PROPERTIES" document; only then does JUCE read it. JUCE's own
    reader waits for ever on a FIFO, reads a link to /dev/zero without end, loops for ever on some
    malformed documents and overflows the stack on deep ones. Anything refused is moved aside to
    "<name>.bak" (a FIFO, a device or a link to one is moved, never opened for reading) and the
    settings start empty. A folder at the name is left alone: the settings start empty and its
    saves fail (and are reported).

    Writing: ui::replaceFileWithXml (a temporary file beside the file, its size on disk checked,
    renamed over the old file), so a failed save leaves the old file as it was; JUCE's own save
    is off, since it reports success for a file cut short on a full disk. A change is saved soon
    after it is made (on the message loop), and whatever is unsaved when the object is deleted.

    Notices for the user (a refused file and where it went, the first failed save) go to
    `onNotice` when it is set, and wait in `takeNotice` until then. [message thread] */
class StandaloneSettings final : public juce::PropertiesFile, private juce::ChangeListener
{
public:
    /** Reads `options.getDefaultFile()` as above. */
    explicit StandaloneSettings (const juce::PropertiesFile::Options& settingsOptions);
    ~StandaloneSettings() override;

    /** The settings file (also where JUCE would have it). */
    const juce::File& getSettingsFile() const noexcept { return settingsFile; }

    /** Writes the settings when they changed since the last good save, or always when
        `evenIfUnchanged` (a first save at start tells at once whether saving works). True when
        written or when there was nothing to write. */
    bool saveNow (bool evenIfUnchanged = false);

    /** Where notices go; without one they wait for `takeNotice`. */
    std::function<void (const juce::String&)> onNotice;
    /** The notices not yet given to `onNotice`, joined; empty when none. */
    juce::String takeNotice();

private:
    /** What JUCE may read (no file when what is there was refused and could not be moved
        aside), and what the user is to be told. */
    struct Opened
    {
        juce::File fileForJuce;
        juce::String notice;
    };
    static Opened openSettingsFile (const juce::File& file);
    StandaloneSettings (const juce::PropertiesFile::Options& settingsOptions, Opened opened);

    void changeListenerCallback (juce::ChangeBroadcaster*) override { saveNow(); }
    void notify (const juce::String& text);

    juce::File settingsFile;
    juce::String pendingNotice;
    bool saveFailureTold = false;

    JUCE_DECLARE_NON_COPYABLE (StandaloneSettings)
};
} // namespace standalone

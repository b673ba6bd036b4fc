#include "ui/settings/SafeFileWrite.h"

#include "dsp/io/RegularFile.h"

namespace ui
{
bool replaceFileWith (const juce::File& target, const void* data, size_t numBytes)
{
    // Its destructor deletes the temporary file on the early returns.
    juce::TemporaryFile temporary (target);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! out.write (data, numBytes))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    // A short write at the final flush sets no status: the size on disk tells.
    if (temporary.getFile().getSize() != (juce::int64) numBytes)
        return false;
    return temporary.overwriteTargetFileWithTemporary();
}

bool replaceFileWithXml (const juce::File& target, const juce::XmlElement& xml)
{
    juce::MemoryOutputStream text;
    xml.writeTo (text, {});
    return replaceFileWith (target, text.getData(), text.getDataSize());
}

bool copyFileReplacing (const juce::File& source, const juce::File& target, juce::int64 maxBytes)
{
    // The guarded reading: a regular file only, opened without blocking (JUCE's loadFileAsData
    // waits for ever in open() on a FIFO), at most maxBytes.
    juce::MemoryBlock bytes;
    if (maxBytes < 0 || ! dsp::readRegularFile (source, (std::size_t) maxBytes, bytes))
        return false;
    return replaceFileWith (target, bytes.getData(), bytes.getSize());
}
} // namespace ui

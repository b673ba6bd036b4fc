#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace dsp
{
/*  Every file the product reads (presets, impulse responses, the settings file) is a regular
    file, opened without blocking and read up to a limit. A path naming a FIFO, a device, a socket
    or a folder is refused at once: JUCE's FileInputStream would wait for ever for a FIFO's
    writer, and a device such as /dev/zero reports size 0 and never ends. Symbolic links are
    followed to what they name, which must itself be a regular file. Off the audio thread. */

/** A read-only stream over a regular file: opened with O_NONBLOCK, refused unless fstat calls it
    a regular file. Its length is the file's size when it was opened; reads never go past it. */
class RegularFileInputStream final : public juce::InputStream
{
public:
    explicit RegularFileInputStream (const juce::File& file);
    ~RegularFileInputStream() override;

    /** The file was opened and is a regular file. */
    bool openedOk() const noexcept { return fd >= 0; }

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 newPosition) override;

private:
    int fd = -1;
    juce::int64 length = 0, position = 0;
    JUCE_DECLARE_NON_COPYABLE (RegularFileInputStream)
};

/** Whether `file` names a regular file (through symbolic links), looked at without opening it. */
bool isRegularFile (const juce::File& file);

/** The whole content of a regular file of at most maxBytes bytes (what a growing file gains
    after it was opened is not read); false, with out empty, for anything else. */
bool readRegularFile (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& out);
} // namespace dsp

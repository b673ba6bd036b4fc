/*
 * Opens a path without blocking, keeps the descriptor only if fstat reports a regular file, and
 * reads from it at explicit offsets. The size taken at opening bounds reads and seeks alike. A
 * refused file leaves the descriptor at -1, which reads and seeks test first. The whole-file
 * reader builds on the stream and treats a short read as failure.
 */
#include "dsp/io/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace dsp
{
RegularFileInputStream::RegularFileInputStream (const juce::File& file)
{
    if (file == juce::File())
        return;
    // O_NONBLOCK: opening a FIFO without a writer, or a device that waits for a carrier, returns
    // at once; the descriptor is then refused by its type.
    fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return;
    struct stat info
    {};
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode) || info.st_size < 0)
    {
        ::close (fd);
        // Keeps the destructor from closing this number again, when it may already belong to
        // another open file.
        fd = -1;
        return;
    }
    length = (juce::int64) info.st_size;
}

RegularFileInputStream::~RegularFileInputStream()
{
    if (fd >= 0)
        ::close (fd);
}

int RegularFileInputStream::read (void* destBuffer, int maxBytesToRead)
{
    if (fd < 0 || destBuffer == nullptr || maxBytesToRead <= 0 || position >= length)
        return 0;
    auto* dest = static_cast<char*> (destBuffer);
    // With length 10, position 8 and a request for 4, wanted is 2.
    const auto wanted = (std::size_t) std::min<juce::int64> (maxBytesToRead, length - position);
    std::size_t done = 0;
    while (done < wanted)
    {
        const auto n = ::pread (fd, dest + done, wanted - done, (off_t) (position + (juce::int64) done));
        if (n < 0 && errno == EINTR)
            continue;
        // 0 means the file has shrunk since opening; bytes already read still count.
        if (n <= 0)
            break;
        done += (std::size_t) n;
    }
    position += (juce::int64) done;
    return (int) done;
}

bool RegularFileInputStream::setPosition (juce::int64 newPosition)
{
    if (fd < 0)
        return false;
    // The position moves even when the result is false: with length 100, a seek to 150 lands on
    // 100.
    position = juce::jlimit<juce::int64> (0, length, newPosition);
    return position == newPosition;
}

bool isRegularFile (const juce::File& file)
{
    struct stat info
    {};
    return file != juce::File() && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

bool readRegularFile (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& out)
{
    out.reset();
    RegularFileInputStream stream (file);
    // The limit is tested before the block is sized, so an oversized file allocates nothing here.
    if (! stream.openedOk() || (std::uint64_t) stream.getTotalLength() > (std::uint64_t) maxBytes)
        return false;
    out.setSize ((std::size_t) stream.getTotalLength());
    const int wanted = (int) out.getSize();
    if (wanted > 0 && stream.read (out.getData(), wanted) != wanted)
    {
        out.reset();
        return false;
    }
    return true;
}
} // namespace dsp

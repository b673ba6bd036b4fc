/*
 * Checks that file reading accepts regular files and refuses pipes, folders and devices, also when
 * reached through a link. The stream class and the whole-file helper are both tested, the refusals
 * under a time limit. A temporary file then covers the size limit, seeking, reading at the end,
 * and empty and missing files.
 */
#include "dsp/io/RegularFile.h"
#include "tests/support/FileSystemObjects.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct NonRegularCase
{
    const char* name;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo (const NonRegularCase& c, std::ostream* os) { *os << c.name; }

class NonRegularFileTest : public ::testing::TestWithParam<NonRegularCase>
{
};

// Each is refused at once: nothing waits for a writer, nothing reads an endless device.
TEST_P (NonRegularFileTest, IsRefusedWithoutWaiting)
{
    test_support::NonRegularFiles objects;
    const auto file = objects.get (GetParam().name);
    test_support::expectReturnsWithin (5.0, "opening it", [&] {
        dsp::RegularFileInputStream stream (file);
        EXPECT_FALSE (stream.openedOk());
        juce::MemoryBlock data;
        EXPECT_FALSE (dsp::readRegularFile (file, 1u << 20, data));
        EXPECT_EQ (data.getSize(), 0u);
    });
}

INSTANTIATE_TEST_SUITE_P (RegularFile, NonRegularFileTest,
                          ::testing::Values (NonRegularCase { "fifo" }, NonRegularCase { "folder" }, NonRegularCase { "zero" },
                                             NonRegularCase { "link-to-zero" }, NonRegularCase { "link-to-fifo" }),
                          [] (const auto& info) {
                              // GoogleTest allows just letters, digits and underscores in test
                              // names, so "link-to-zero" becomes "link_to_zero".
                              auto n = std::string (info.param.name);
                              for (auto& ch : n)
                                  if (ch == '-')
                                      ch = '_';
                              return n;
                          });

TEST (RegularFile, ReadsAtMostTheLimit)
{
    const auto file = juce::File::createTempFile (".bin");
    std::string content (1000, 'x');
    // Distinct first and last bytes make a shifted or shortened read visible.
    content[0] = 'a';
    content[999] = 'z';
    ASSERT_TRUE (file.replaceWithData (content.data(), content.size()));

    juce::MemoryBlock data;
    ASSERT_TRUE (dsp::readRegularFile (file, 1000, data));
    EXPECT_EQ (data.toString().toStdString(), content);
    EXPECT_FALSE (dsp::readRegularFile (file, 999, data)) << "one byte over the limit";
    // The block still held 1000 bytes from the read before, so a refusal must also empty it.
    EXPECT_EQ (data.getSize(), 0u);

    dsp::RegularFileInputStream stream (file);
    ASSERT_TRUE (stream.openedOk());
    EXPECT_EQ (stream.getTotalLength(), 1000);
    char tail[16] {};
    // Five bytes remain from position 995, fewer than the sixteen asked for.
    ASSERT_TRUE (stream.setPosition (995));
    EXPECT_EQ (stream.read (tail, 16), 5) << "reads stop at the end";
    EXPECT_TRUE (stream.isExhausted());
    EXPECT_FALSE (stream.setPosition (1001));

    // Recreating the file under the same name gives it length zero, which must count as success
    // and not as a failed read.
    ASSERT_TRUE (file.deleteFile() && file.create().wasOk());
    EXPECT_TRUE (dsp::readRegularFile (file, 10, data)) << "an empty regular file is read as empty";
    file.deleteFile();
    EXPECT_FALSE (dsp::readRegularFile (file, 10, data)) << "missing";
}
} // namespace

/*
 * Tests that opening a folder creates it first when missing and gives up when it cannot be made,
 * using an opener that records addresses instead of launching anything; also checks the version
 * text.
 */
#include "ui/settings/ExternalOpener.h"

#include "tests/ui/TempFolder.h"

#include <gtest/gtest.h>

namespace
{
class RecordingOpener final : public ui::ExternalOpener
{
public:
    bool openUrl (const juce::URL& url) override
    {
        opened.add (url.toString (false));
        return true;
    }
    juce::StringArray opened;
};

TEST (OpenFolder, MissingFolderIsCreatedThenOpenedAsAFileAddress)
{
    ui_test::TempFolder documents;
    const auto folder = documents / "Pravok/Presets/BrumvaleVistrel";
    RecordingOpener opener;
    EXPECT_TRUE (ui::openFolderCreatingIt (opener, folder));
    EXPECT_TRUE (folder.isDirectory());
    ASSERT_EQ (opener.opened.size(), 1);
    // Turned back into a file before comparing, so the check does not depend on how the address
    // escapes characters.
    EXPECT_EQ (juce::URL (opener.opened[0]).getLocalFile(), folder);
}

TEST (OpenFolder, FolderThatCannotBeMadeIsNotOpened)
{
    ui_test::TempFolder documents;
    // A plain file cannot hold Presets, so creating the folder fails.
    documents.write ("Pravok", "a file in the folder's place");
    RecordingOpener opener;
    EXPECT_FALSE (ui::openFolderCreatingIt (opener, documents / "Pravok/Presets"));
    EXPECT_TRUE (opener.opened.isEmpty());
}

TEST (VersionText, NamesThePointerWidthOfThisBuild)
{
    EXPECT_EQ (ui::versionText(), sizeof (void*) == 8 ? "1.0.0 (64bit)" : "1.0.0 (32bit)");
}
} // namespace

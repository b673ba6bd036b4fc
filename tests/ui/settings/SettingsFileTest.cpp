/*
 * Checks that one boolean mark survives in a small XML settings file, with every test working in
 * its own temporary folder. The read side is table-driven: a row's text is put on disk, or no file
 * is made, and the reader must turn that into true or false. The write side is checked by a round
 * trip, by the exact text on disk, and by two failures that have to come back as a false return
 * value.
 */
#include "ui/settings/SettingsFile.h"

#include "tests/ui/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
using ui_test::TempFolder;

struct ReadCase
{
    const char* name;
    const char* content; // nullptr: no file
    bool expected;
};

// A missing file, broken XML and a missing attribute all read as false, so the reader has no
// separate error result. The root element's name does not matter, but PresetProperties must be its
// direct child: ForeignRootYes is true while GrandchildOnly is false.
const ReadCase readCases[] = {
    { "NoFile", nullptr, false },
    { "EmptyFile", "", false },
    { "NotXml", "v100Copied=true", false },
    { "True", "<pravokPluginProperty><PresetProperties v100Copied=\"true\"/></pravokPluginProperty>", true },
    { "False", "<pravokPluginProperty><PresetProperties v100Copied=\"false\"/></pravokPluginProperty>", false },
    { "One", "<pravokPluginProperty><PresetProperties v100Copied=\"1\"/></pravokPluginProperty>", true },
    { "LeadingBlankY", "<pravokPluginProperty><PresetProperties v100Copied=\"  Y\"/></pravokPluginProperty>", true },
    { "No", "<pravokPluginProperty><PresetProperties v100Copied=\"no\"/></pravokPluginProperty>", false },
    { "AttributeMissing", "<pravokPluginProperty><PresetProperties/></pravokPluginProperty>", false },
    { "ChildMissing", "<pravokPluginProperty><Other v100Copied=\"true\"/></pravokPluginProperty>", false },
    { "ForeignRootYes", "<?xml version=\"1.0\"?>\n<somethingElse><PresetProperties v100Copied=\"yes\"/></somethingElse>",
      true },
    { "GrandchildOnly", "<pravokPluginProperty><A><PresetProperties v100Copied=\"true\"/></A></pravokPluginProperty>",
      false },
};

class SettingsRead : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P (SettingsRead, GivesTheStoredMark)
{
    TempFolder home;
    const auto file = home / "Pravok/Settings/BrumvaleVistrel.setting";
    // Without this check a null pointer would be passed on as text, and NoFile would no longer
    // differ from EmptyFile.
    if (GetParam().content != nullptr)
        home.write ("Pravok/Settings/BrumvaleVistrel.setting", GetParam().content);
    EXPECT_EQ (ui::settings::readV100Copied (file), GetParam().expected);
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P (Documents, SettingsRead, ::testing::ValuesIn (readCases),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST (SettingsWrite, WritesTheDocumentWithCrLfAndReadsBack)
{
    TempFolder home;
    const auto file = home / "Pravok/Settings/BrumvaleVistrel.setting";
    // The first pass writes into a folder the test has not made; the second replaces an existing
    // file with the opposite value.
    for (const bool mark : { true, false })
    {
        ASSERT_TRUE (ui::settings::writeV100Copied (file, mark));
        EXPECT_EQ (ui::settings::readV100Copied (file), mark);

        const auto text = file.loadFileAsString();
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
        EXPECT_TRUE (text.contains ("<pravokPluginProperty>\r\n"));
        EXPECT_TRUE (text.contains (juce::String ("<PresetProperties v100Copied=\"") + (mark ? "true" : "false") + "\"/>"));
        // Once each CR LF pair is removed, a line feed that is left over must have stood alone.
        EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    }
}

TEST (SettingsWrite, FailedWriteReportsAndKeepsTheOldFile)
{
    TempFolder home;
    const auto file = home / "BrumvaleVistrel.setting";
    ASSERT_TRUE (ui::settings::writeV100Copied (file, true));
    const auto before = file.loadFileAsString();

    {
        // The limit lives in its own block so that it has ended before the file is read again.
        ui_test::ScopedWriteLimit full (16); // smaller than the document
        EXPECT_FALSE (ui::settings::writeV100Copied (file, false));
    }
    // Comparing the whole text also catches a file that was cut short, which a look at the mark
    // alone could miss.
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (home.get().getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file left";
}

TEST (SettingsWrite, FolderThatCannotBeMadeIsReported)
{
    TempFolder home;
    // A plain file already holds the name Pravok, so no directory of that name can be created
    // below it.
    home.write ("Pravok", "a file where the folder belongs");
    EXPECT_FALSE (ui::settings::writeV100Copied (home / "Pravok/Settings/BrumvaleVistrel.setting", true));
}
} // namespace

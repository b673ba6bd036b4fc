#include "processor/StoredPath.h"

#include <gtest/gtest.h>

using namespace processor;

namespace
{
struct NormaliseCase
{
    const char* name;
    const char* stored;
    const char* expected; // nullptr: refused
};

class StoredPathTest : public ::testing::TestWithParam<NormaliseCase>
{
};

TEST_P (StoredPathTest, NormalisesOrRefuses)
{
    const auto& c = GetParam();
    const auto result = normaliseStoredPath (juce::String::fromUTF8 (c.stored));
    if (c.expected == nullptr)
        EXPECT_FALSE (result.has_value()) << *result;
    else
    {
        ASSERT_TRUE (result.has_value());
        EXPECT_EQ (*result, juce::String::fromUTF8 (c.expected));
    }
}

const NormaliseCase normaliseCases[] = {
    { "empty", "", "" },
    { "plainFile", "Lead.pvsp", "Lead.pvsp" },
    { "subFolder", "Clean/Lead 2.pvsp", "Clean/Lead 2.pvsp" },
    { "windowsSeparators", "Clean\\Crunch\\Lead 2.pvsp", "Clean/Crunch/Lead 2.pvsp" },
    { "dotsInsideNames", "..hidden/a..b.pvsp", "..hidden/a..b.pvsp" },
    { "unicode", "Kl\xc3\xa4nge/\xc3\xa9.pvsp", "Kl\xc3\xa4nge/\xc3\xa9.pvsp" },
    { "parentAtStart", "../../x", nullptr },
    { "parentInside", "a/../../b.pvsp", nullptr },
    { "parentWindows", "a\\..\\b.pvsp", nullptr },
    { "parentAtEnd", "a/..", nullptr },
    { "absolute", "/etc/passwd", nullptr },
    { "driveLetter", "C:\\x", nullptr },
    { "driveRelative", "c:x.pvsp", nullptr },
    { "uncShare", "\\\\server\\share\\x.pvsp", nullptr },
    { "home", "~/x.pvsp", nullptr },
};

INSTANTIATE_TEST_SUITE_P (Paths, StoredPathTest, ::testing::ValuesIn (normaliseCases),
                          [] (const auto& row) { return std::string (row.param.name); });

class StoredPathFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = juce::File::createTempFile ("storedpath");
        root = base.getChildFile ("Presets");
        ASSERT_TRUE (root.createDirectory());
    }
    void TearDown() override { base.deleteRecursively(); }

    juce::File base, root;
};

TEST_F (StoredPathFilesTest, ResolvesOnlyInsideTheRoot)
{
    EXPECT_EQ (resolveStoredPath (root, "Clean\\Lead 2.pvsp"), root.getChildFile ("Clean").getChildFile ("Lead 2.pvsp"));
    EXPECT_EQ (resolveStoredPath (root, "../x.pvsp"), juce::File());
    EXPECT_EQ (resolveStoredPath (root, "/etc/passwd"), juce::File());
    EXPECT_EQ (resolveStoredPath (root, ""), juce::File());
    EXPECT_EQ (resolveStoredPath (root, "."), juce::File());
}

TEST_F (StoredPathFilesTest, MakesRelativePathsWithoutCuttingTheRootsText)
{
    EXPECT_EQ (makeStoredPath (root, root.getChildFile ("Clean/Lead 2.pvsp")), "Clean/Lead 2.pvsp");
    EXPECT_EQ (makeStoredPath (root, root.getChildFile ("Lead.pvsp")), "Lead.pvsp");
    // A sibling whose name starts with the root's name is not inside it.
    EXPECT_EQ (makeStoredPath (root, base.getChildFile ("PresetsOld/Lead.pvsp")), "");
    EXPECT_EQ (makeStoredPath (root, base.getChildFile ("Lead.pvsp")), "");
    EXPECT_EQ (makeStoredPath (root, root), "");

    const auto file = root.getChildFile ("a/b/c.pvsp");
    EXPECT_EQ (resolveStoredPath (root, makeStoredPath (root, file)), file);
}
} // namespace

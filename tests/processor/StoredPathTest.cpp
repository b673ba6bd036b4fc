/*
 * Checks the handling of preset paths that are stored as text relative to a root folder. Stored
 * text is normalised or refused, then resolved to a file below the root; the reverse step turns
 * such a file back into stored text, and the two must round-trip. Refusal shows as an empty
 * optional when normalising, as a default juce::File when resolving and as an empty string when
 * making a path. The folder tests share a fixture with a temporary root, while the others work on
 * tables of paths.
 */
#include "processor/ProgramSlot.h"
#include "processor/StoredPath.h"
#include "tests/support/FileSystemObjects.h"

#include <gtest/gtest.h>

using namespace processor;

namespace
{
struct NormaliseCase
{
    const char* name;
    const char* stored;
    // An empty string here is an accepted result, not a refusal.
    const char* expected; // nullptr: refused
};

class StoredPathTest : public ::testing::TestWithParam<NormaliseCase>
{
};

TEST_P (StoredPathTest, NormalisesOrRefuses)
{
    const auto& c = GetParam();
    const auto result = normaliseStoredPath (juce::String::fromUTF8 (c.stored));
    // The streamed *result is evaluated only when the expectation fails, which is exactly when
    // there is a value to print.
    if (c.expected == nullptr)
        EXPECT_FALSE (result.has_value()) << *result;
    else
    {
        // ASSERT rather than EXPECT: it leaves the test before an empty optional is dereferenced.
        ASSERT_TRUE (result.has_value());
        EXPECT_EQ (*result, juce::String::fromUTF8 (c.expected));
    }
}

// Both separators split components, and ".." is refused only as a whole component:
// "..hidden/a..b.pvsp" passes, "a/.." does not. It is not folded away either, so "a\..\b.pvsp" is
// refused although it would end up inside the root.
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
        // The root sits one level below base, which leaves room for siblings such as "PresetsOld"
        // and lets TearDown remove everything by deleting base.
        root = base.getChildFile ("Presets");
        ASSERT_TRUE (root.createDirectory());
    }
    void TearDown() override { base.deleteRecursively(); }

    juce::File base, root;
};

TEST_F (StoredPathFilesTest, ResolvesOnlyInsideTheRoot)
{
    // The file is never created; resolving must not depend on its existence.
    EXPECT_EQ (resolveStoredPath (root, "Clean\\Lead 2.pvsp"), root.getChildFile ("Clean").getChildFile ("Lead 2.pvsp"));
    EXPECT_EQ (resolveStoredPath (root, "../x.pvsp"), juce::File());
    EXPECT_EQ (resolveStoredPath (root, "/etc/passwd"), juce::File());
    // Normalising accepts the empty path, but it names no file, so resolving gives none. "." names
    // the root itself, which does not count as inside.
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
    // Round trip: the file becomes "a/b/c.pvsp" and resolves back to the same file.
    EXPECT_EQ (resolveStoredPath (root, makeStoredPath (root, file)), file);
}
// A stored path of many components is refused by its length before anything resolves it, and
// containment does not cost time or memory per component: 100 KB of "a/" took seconds and
// gigabytes through a containment test that recursed once per component.
TEST_F (StoredPathFilesTest, LongPathsAreBoundedBeforeResolving)
{
    // 50000 times two characters plus "x.pvsp" makes 100006 bytes.
    const auto huge = juce::String::repeatedString ("a/", 50000) + "x.pvsp";
    test_support::expectReturnsWithin (5.0, "resolving 100 KB", [&] {
        EXPECT_FALSE (normaliseStoredPath (huge).has_value());
        EXPECT_EQ (resolveStoredPath (root, huge), juce::File());
        EXPECT_EQ (programNameFromPresetPath (huge), "");
    });

    // Within the limit, but the resolved path would exceed it.
    const auto nearLimit = juce::String::repeatedString ("b", maxStoredPathBytes);
    // "b" takes one byte, so this path is exactly maxStoredPathBytes long and shows that the limit
    // itself is still allowed.
    ASSERT_TRUE (normaliseStoredPath (nearLimit).has_value());
    EXPECT_EQ (resolveStoredPath (root, nearLimit), juce::File());

    // Many short components that fit are resolved as before.
    const auto deep = juce::String::repeatedString ("a/", 1000) + "x.pvsp";
    // The expected file is built one component at a time, independently of the resolver under
    // test. The stored text is 2006 characters long.
    auto expected = root;
    for (int i = 0; i < 1000; ++i)
        expected = expected.getChildFile ("a");
    EXPECT_EQ (resolveStoredPath (root, deep), expected.getChildFile ("x.pvsp"));
    EXPECT_EQ (makeStoredPath (root, expected.getChildFile ("x.pvsp")), deep);
}

struct InsideCase
{
    const char* name;
    const char* root;
    const char* file;
    bool inside;
};

class InsideFolderTest : public ::testing::TestWithParam<InsideCase>
{
};

TEST_P (InsideFolderTest, ComparesWholeComponents)
{
    const auto& c = GetParam();
    // The paths need not exist on disk, as the comparison concerns their components only.
    EXPECT_EQ (isInsideFolder (juce::File (c.root), juce::File (c.file)), c.inside);
}

// The root is not inside itself, and case counts on every platform. The root "/" already ends in a
// separator, so a comparison that simply appends another one would miss "/a.pvsp".
const InsideCase insideCases[] = {
    { "child", "/p/Presets", "/p/Presets/a.pvsp", true },
    { "grandChild", "/p/Presets", "/p/Presets/x/y/a.pvsp", true },
    { "rootItself", "/p/Presets", "/p/Presets", false },
    { "siblingWithTheRootAsPrefix", "/p/Presets", "/p/PresetsOld/a.pvsp", false },
    { "parent", "/p/Presets", "/p", false },
    { "otherCase", "/p/Presets", "/p/presets/a.pvsp", false },
    { "underTheFileSystemRoot", "/", "/a.pvsp", true },
    { "elsewhere", "/p/Presets", "/q/a.pvsp", false },
};

INSTANTIATE_TEST_SUITE_P (Paths, InsideFolderTest, ::testing::ValuesIn (insideCases),
                          [] (const auto& row) { return std::string (row.param.name); });
} // namespace

/*
 * Checks which bytes, texts and files are accepted as patch documents and which are refused. Two
 * tables drive the low-level checks directly, one for strict UTF-8 and one for well-formed markup
 * of limited depth. The tests after them go through parsePatchText and parsePatchFile, where a
 * refusal shows up as a null pointer, with input of the same kinds plus byte order marks, missing
 * files and paths that do not name a regular file.
 */
#include "processor/HostState.h"
#include "processor/PatchDocument.h"

#include "tests/support/FileSystemObjects.h"

#include <gtest/gtest.h>

#include <string>

using namespace processor;

namespace
{
// One row of the UTF-8 table. The bytes are built from a plain literal, which ends at its first
// NUL, so a row cannot carry a NUL byte without an explicit length.
struct Utf8Case
{
    const char* name;
    std::string bytes;
    bool valid;
};

class Utf8Test : public ::testing::TestWithParam<Utf8Case>
{
};

TEST_P (Utf8Test, StrictValidation)
{
    const auto& c = GetParam();
    EXPECT_EQ (isValidUtf8 (c.bytes.data(), c.bytes.size()), c.valid);
}

// The accepted rows cover each sequence length and the top code point U+10FFFF. Among the refused
// ones, C0 AF and E0 80 AF both spell "/" (2F) in more bytes than it needs, ED A0 80 would be the
// surrogate U+D800, and F4 90 80 80 would be U+110000, one past the top.
const Utf8Case utf8Cases[] = {
    { "ascii", "<a>x</a>", true },
    { "twoBytes", "caf\xc3\xa9", true },
    { "threeBytes", "\xe2\x82\xac", true },
    { "fourBytes", "\xf0\x9f\x8e\xb8", true },
    { "highestCodePoint", "\xf4\x8f\xbf\xbf", true },
    { "continuationAlone", "\x80", false },
    { "cutAtTheEnd", "ab\xe2\x82", false },
    { "leadThenAscii", "\xc3(", false },
    { "runOfFF", "\xff\xff\xff\xff", false },
    { "overlongSlash", "\xc0\xaf", false },
    { "overlongThree", "\xe0\x80\xaf", false },
    { "surrogate", "\xed\xa0\x80", false },
    { "aboveUnicode", "\xf4\x90\x80\x80", false },
    { "fiveByteLead", "\xf8\x88\x80\x80\x80", false },
};

// The row name becomes part of the test name, so it must be unique and hold just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P (Texts, Utf8Test, ::testing::ValuesIn (utf8Cases),
                          [] (const auto& row) { return std::string (row.param.name); });

// Repeats the opening text, then the closing text, depth times each: nested (2, "<a>", "</a>")
// gives "<a><a></a></a>". The opening text may carry more than a tag, which the rows with hidden
// closing tags use.
std::string nested (int depth, const char* open, const char* close)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += open;
    for (int i = 0; i < depth; ++i)
        s += close;
    return s;
}

struct DepthCase
{
    const char* name;
    std::string text;
    bool plain; // at most 4 levels, no declarations but the leading one
};

class NestingTest : public ::testing::TestWithParam<DepthCase>
{
};

// The limit of 4 counts open elements with the root as level one. In "siblingsDoNotAdd" the
// deepest path is r, b, c, so it reaches 3 however many siblings there are.
TEST_P (NestingTest, CountsElementLevelsAndRefusesDeclarations)
{
    const auto& c = GetParam();
    EXPECT_EQ (isPlainMarkup (c.text.data(), c.text.size(), 4), c.plain);
}

const DepthCase depthCases[] = {
    { "fourLevels", nested (4, "<a>", "</a>"), true },
    { "fiveLevels", nested (5, "<a>", "</a>"), false },
    { "siblingsDoNotAdd", "<r><a/><a/><a></a><a x='1'/><b><c/></b></r>", true },
    { "xmlDeclarationAndComments", "\r\n<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- <a><a><a><a><a> --><r/>", true },
    { "processingInstruction", "<r><?x?>b</r>", false },
    { "secondXmlDeclaration", "<?xml version=\"1.0\"?><r/><?xml version=\"1.0\"?>", false },
    { "documentType", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>", false },
    { "closingBracketInAttribute", "<r><a v=\"x>y\" w='/>'><b/></a></r>", true },
    { "entities", "<r a=\"&amp;&lt;&gt;&quot;&apos;&#233;&#x1F3B8;\">&amp;&#10;</r>", true },
    { "openingBracketInAttribute", "<r><a v=\"<b><c><d><e>\"><b/></a></r>", false },
    { "mismatchedClose", "<r><a></b></r>", false },
    { "missingClose", "<r><a></a>", false },
    { "attributeWithoutValue", "<r a></r>", false },
    { "unquotedAttribute", "<r a=1></r>", false },
    { "unknownEntity", "<r>&e;</r>", false },
    { "characterReferenceTooLong", "<r>&#99999999999;</r>", false },
    { "characterReferenceZero", "<r>&#0;</r>", false },
    { "surrogateReference", "<r>&#xD800;</r>", false },
    { "bareAmpersand", "<r>a & b</r>", false },
    { "textAfterRoot", "<r/>x", false },
    { "twoRoots", "<r/><r/>", false },
    { "noRoot", "  ", false },
    { "cdata", "<r><![CDATA[<a><a><a><a><a>]]></r>", true },
    // Closing tags hidden in a comment or an attribute must not lower the count.
    { "closingInComment", nested (5, "<a><!--</a>-->", "</a>"), false },
    { "closingInAttribute", nested (5, "<a x='</a>'>", "</a>"), false },
    { "selfClosingInText", nested (5, "<a>/>", "</a>"), false },
    { "unclosedTag", "<a><b><c><d><e", false },
};

INSTANTIATE_TEST_SUITE_P (Documents, NestingTest, ::testing::ValuesIn (depthCases),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST (PatchText, RefusesWhatJuceCannotParseSafely)
{
    const std::string valid = "<pravokPatch version=\"1.0\"><DeviceName>x</DeviceName></pravokPatch>";
    EXPECT_NE (parsePatchText (valid.data(), valid.size()), nullptr);

    // Puts an ampersand and five 0xff bytes in front of the element's text, so an entity starts
    // and runs into bytes that cannot occur in UTF-8.
    auto withRun = valid;
    withRun.insert (withRun.find ("x</"), "&a\xff\xff\xff\xff\xff");
    EXPECT_EQ (parsePatchText (withRun.data(), withRun.size()), nullptr);

    // With the root this makes 200001 levels of properly closed elements, so depth is the sole
    // reason to refuse it.
    const auto deep = "<pravokPatch>" + nested (200000, "<a>", "</a>") + "</pravokPatch>";
    EXPECT_EQ (parsePatchText (deep.data(), deep.size()), nullptr);

    // JUCE's parser would never return from this one.
    const std::string looping = "<pravokPatch><?x?>text</pravokPatch>";
    EXPECT_EQ (parsePatchText (looping.data(), looping.size()), nullptr);

    // Text after a NUL byte is not part of the document.
    auto withNul = valid;
    // The explicit length of 3 matters: without it the string would end at the NUL and nothing
    // would be appended.
    withNul += std::string ("\0\xff\xff", 3);
    EXPECT_NE (parsePatchText (withNul.data(), withNul.size()), nullptr);

    // A null pointer must be refused even though the size claims ten bytes, and a valid pointer
    // even though its size is zero.
    EXPECT_EQ (parsePatchText (nullptr, 10), nullptr);
    EXPECT_EQ (parsePatchText (valid.data(), 0), nullptr);
}

TEST (PatchText, PresetFilesWithAndWithoutByteOrderMark)
{
    // One path serves all the steps below; each write replaces the whole content, so no step sees
    // bytes of the one before.
    const auto file = juce::File::createTempFile (".pvsp");
    const std::string text = "<pravokPatch version=\"1.0\"/>";
    ASSERT_TRUE (file.replaceWithData (text.data(), text.size()));
    EXPECT_NE (parsePatchFile (file), nullptr);

    const std::string withMark = "\xef\xbb\xbf" + text;
    ASSERT_TRUE (file.replaceWithData (withMark.data(), withMark.size()));
    EXPECT_NE (parsePatchFile (file), nullptr);

    // The document itself is complete here; the tag with the 0xff byte after it is what must make
    // the file fail.
    const std::string broken = text + "<\xff>";
    ASSERT_TRUE (file.replaceWithData (broken.data(), broken.size()));
    EXPECT_EQ (parsePatchFile (file), nullptr);

    // With the file gone, the same path must give null as well.
    file.deleteFile();
    EXPECT_EQ (parsePatchFile (file), nullptr);
}
// Preset paths may name anything: a FIFO without a writer, an endless device, a folder, links
// to them. Each is refused at once, without waiting or reading without end.
class PatchFileObjectTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P (PatchFileObjectTest, NonRegularFileIsRefusedAtOnce)
{
    test_support::NonRegularFiles objects;
    const auto file = objects.get (GetParam());
    // The call runs under a time limit, so a read that blocks on the FIFO or goes on without end
    // is reported as a failure of this row.
    test_support::expectReturnsWithin (5.0, "parsePatchFile", [&] { EXPECT_EQ (parsePatchFile (file), nullptr); });
}

// Test names may not contain a hyphen, so "link-to-zero" is listed as "link_to_zero".
INSTANTIATE_TEST_SUITE_P (PatchText, PatchFileObjectTest,
                          ::testing::Values ("fifo", "folder", "zero", "link-to-zero", "link-to-fifo"),
                          [] (const auto& row) { return juce::String (row.param).replaceCharacter ('-', '_').toStdString(); });
} // namespace

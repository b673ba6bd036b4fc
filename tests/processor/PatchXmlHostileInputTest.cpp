/*
 * Feeds damaged host states to a processor and checks that it either keeps what it had or takes
 * the document with the bad items skipped or limited. Each table row starts from a valid document
 * written by a source processor, turns it into a damaged block and loads that into a second
 * processor whose own state differs from both the source and the defaults. Comparing the result
 * with those two states shows where a value came from. Two tests outside the table cover null or
 * negative sizes and the separate state of the current program.
 */
#include "PatchTestSupport.h"

#include "processor/HostState.h"

#include <functional>

using namespace processor;
using namespace processor_test;

namespace
{
/** A processor that already holds a state of its own, so that "unchanged" can be told apart
    from "reset to defaults". */
void fillWithPrevious (FakeProcessor& fake)
{
    // The checks rely on these numbers: 0.3 and 0.25 mark a value that the load left alone, and
    // side 1 in each program makes a result of 0 visible as a change. Program 5 is current because
    // the source has 7 current, so following the document's choice can be seen too.
    auto& programs = fake.getState().getPrograms();
    for (int i = 0; i < numPrograms; ++i)
    {
        programs.slot (i).channel[0].values[param::ampGain].store (0.3f);
        programs.slot (i).channel[0].values[param::cabTypeA].store (0.25f);
        programs.slot (i).activeChannel.store (1);
        programs.slot (i).presetPath[0] = "Previous.pvsp";
    }
    programs.setCurrentProgram (5);
}

// Side 0 is A and side 1 is B, the same numbering as activeChannel. Neither index is checked, so
// program must stay below numPrograms and side below numChannels.
const processor::ChannelState& sideOf (const FakeProcessor& fake, int program, int side)
{
    return fake.getState().getPrograms().slot (program).channel[(std::size_t) side];
}

float storedValue (const FakeProcessor& fake, int program, int side, int index)
{
    return sideOf (fake, program, side).values[(std::size_t) index].load();
}

// Finds a preset by its position below "Properties", not by its "preset" attribute. The two agree
// in a freshly written document, but elements inserted or removed earlier in the same edit shift
// the positions. The result is dereferenced unchecked, so the child must exist.
juce::XmlElement& presetElement (juce::XmlElement& xml, int i)
{
    return *xml.getChildByName ("Properties")->getChildElement (i);
}

// Takes a child of the preset by position as well; in an unedited document, 0 is side A and 1 is
// side B.
juce::XmlElement& channelElement (juce::XmlElement& xml, int i, int j)
{
    return *presetElement (xml, i).getChildElement (j);
}

enum class Outcome
{
    Unchanged, // the previous state stays, byte for byte
    Checked    // the document was taken; `check` says what it must have done
};

// One way to damage a state. The valid document is passed as const, so makeBlock has to change a
// copy or the finished block. The check may stay empty for Unchanged rows, as it is called for
// Checked rows alone; calling an empty std::function would throw.
struct HostileCase
{
    const char* name;
    std::function<juce::MemoryBlock (const juce::XmlElement& valid)> makeBlock;
    Outcome outcome;
    std::function<void (const FakeProcessor& restored, const FakeProcessor& source)> check;
};

class HostileStateTest : public ::testing::TestWithParam<HostileCase>
{
};

TEST_P (HostileStateTest, NoCrashAndNothingOutOfBounds)
{
    const auto& c = GetParam();
    FakeProcessor source;
    fillWithNonDefaults (source);
    // Written afresh for each row, so no edit can leak into another one.
    const auto valid = createPatchXml (source.getState(), false);

    FakeProcessor restored;
    fillWithPrevious (restored);
    // Taken before the load, as this is the reference for "unchanged".
    const auto before = restored.fullState();

    const auto block = c.makeBlock (valid);
    restored.setStateInformation (block.getData(), (int) block.getSize());

    if (c.outcome == Outcome::Unchanged)
    {
        // Keeping the same bytes is not enough for a refusal: the program selection count must
        // still be 0 and the result must not report a loaded state.
        EXPECT_EQ (restored.fullState(), before);
        EXPECT_EQ (restored.programSelections, 0);
        EXPECT_NE (restored.lastLoadResult, stateLoaded);
    }
    else
    {
        EXPECT_EQ (restored.lastLoadResult, stateLoaded);
        c.check (restored, source);
    }
}

// Copies one byte from the start of each int, which is its low byte on a little-endian machine, so
// values should fit in 0 to 255. The "binaryGarbage" row begins with 43 56 32 21, the magic number
// 0x21324356 in stored order, so the bytes after the header are what has to be refused.
juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (auto v : values)
        block.append (&v, 1);
    return block;
}

using Xml = juce::XmlElement;

/** A valid document, changed by `edit`, wrapped as a host state. */
std::function<juce::MemoryBlock (const Xml&)> edited (std::function<void (Xml&)> edit)
{
    // The edit is captured by value because the returned function outlives this call and runs when
    // the test does. It works on a copy, since the document it is given belongs to the test.
    return [edit] (const Xml& valid) {
        Xml xml (valid);
        edit (xml);
        return wrapText (xml.toString());
    };
}

// Writes the text exactly as given, so "nan" or "1e39" reaches the loader unconverted. The
// property must exist on that side, because the search result is dereferenced without a check.
void setValueText (Xml& xml, int program, int side, const char* property, const char* text)
{
    setText (*findProperty (channelElement (xml, program, side), property), text);
}

// A block starts with eight bytes, four of magic number and four of byte count, and the text
// follows at offset 8. The first rows damage that frame or the text as a whole, later ones single
// elements, attributes and values. Where just one item is bad, the rest of the document must still
// load.
const HostileCase hostileCases[] = {
    { "empty", [] (const Xml&) { return juce::MemoryBlock(); }, Outcome::Unchanged, {} },
    { "underEightBytes", [] (const Xml& v) { auto b = wrap (v); b.setSize (7); return b; }, Outcome::Unchanged, {} },
    { "headerOnly", [] (const Xml& v) { auto b = wrap (v); b.setSize (8); return b; }, Outcome::Unchanged, {} },
    { "wrongMagic",
      [] (const Xml& v) { auto b = wrap (v); b[0] = (char) (b[0] ^ 0x55); return b; },
      Outcome::Unchanged,
      {} },
    { "truncatedDocument", [] (const Xml& v) { auto b = wrap (v); b.setSize (b.getSize() / 2); return b; }, Outcome::Unchanged, {} },
    { "lengthBeyondTheData",
      [] (const Xml& v) {
          auto b = wrap (v);
          b.setSize (b.getSize() - 1); // drop the terminator too
          // The count is stored little-endian, so offset 4 receives F0 FF FF 7F. That is a
          // positive number far larger than the block, and the load must still succeed from the
          // bytes really there, which is why the result is compared with the full source state.
          const juce::uint32 huge = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x7ffffff0);
          std::memcpy ((char*) b.getData() + 4, &huge, 4);
          return b;
      },
      Outcome::Checked,
      [] (const FakeProcessor& r, const FakeProcessor& s) { EXPECT_EQ (r.fullState(), s.fullState()); } },
    { "negativeLength", // JUCE's own reader refuses a length of 2^31 or more
      [] (const Xml& v) {
          auto b = wrap (v);
          // As a signed 32-bit number this is -2147483648, the lowest there is.
          const juce::uint32 negative = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x80000000u);
          std::memcpy ((char*) b.getData() + 4, &negative, 4);
          return b;
      },
      Outcome::Unchanged,
      {} },
    { "minusOneLength",
      [] (const Xml& v) {
          auto b = wrap (v);
          // Four 0xff bytes read as -1 in either byte order, so no swap is needed here.
          std::memset ((char*) b.getData() + 4, 0xff, 4);
          return b;
      },
      Outcome::Unchanged,
      {} },
    { "zeroLength",
      [] (const Xml& v) { auto b = wrap (v); std::memset ((char*) b.getData() + 4, 0, 4); return b; },
      Outcome::Unchanged,
      {} },
    { "binaryGarbage", [] (const Xml&) { return bytes ({ 0x43, 0x56, 0x32, 0x21, 9, 0, 0, 0, 0xff, 0xfe, 0, 0x3c, 0x3e, 0 }); }, Outcome::Unchanged, {} },
    { "notXml", [] (const Xml&) { Xml x ("x"); auto b = wrap (x); std::memcpy ((char*) b.getData() + 8, "{}", 2); return b; }, Outcome::Unchanged, {} },
    { "malformedUtf8",
      [] (const Xml& v) {
          // The text is kept in a variable because the position below is searched in it and must
          // fit the block made from it.
          auto text = v.toString (Xml::TextFormat().singleLine());
          auto b = wrapText (text);
          // Adding 8 skips the header, so the run starts on the "<" of the first such tag. The
          // search counts characters while the block counts bytes; the two agree as long as the
          // text ahead of the tag is ASCII.
          const auto at = (size_t) text.indexOf ("<Text") + 8;
          std::memset ((char*) b.getData() + at, 0xff, 16); // a run that JUCE's parser would step past the end on
          return b;
      },
      Outcome::Unchanged,
      {} },
    { "deeplyNested",
      [] (const Xml& v) {
          // The levels are pasted in as text, because JUCE would write and destroy an element tree
          // of this depth recursively. The 100000 tags are not closed either.
          juce::String deep;
          for (int i = 0; i < 100000; ++i)
              deep << "<a>";
          return wrapText (v.toString().replace ("<DeviceName>", deep + "<DeviceName>"));
      },
      Outcome::Unchanged,
      {} },
    { "wrongRoot", edited ([] (Xml& x) { x.setTagName ("otherPatch"); }), Outcome::Unchanged, {} },
    { "noProperties", edited ([] (Xml& x) { x.removeChildElement (x.getChildByName ("Properties"), true); }), Outcome::Unchanged, {} },
    { "thirteenPresets",
      edited ([] (Xml& x) {
          // The index 12 is one past the last program, 11. The copy must be ignored rather than
          // limited to 11, where it would overwrite that program with the data of program 0. The
          // parent takes ownership of elements added this way.
          auto* extra = new Xml (presetElement (x, 0));
          extra->setAttribute ("preset", 12);
          x.getChildByName ("Properties")->addChildElement (extra);
          // A preset with no index at all must not be taken for program 0, which a default of 0
          // would do.
          auto* unnamed = new Xml ("Preset");
          unnamed->createNewChildElement ("Channel");
          x.getChildByName ("Properties")->addChildElement (unnamed);
      }),
      Outcome::Checked,
      [] (const FakeProcessor& r, const FakeProcessor& s) { EXPECT_EQ (r.fullState(), s.fullState()); } },
    { "threeChannels",
      edited ([] (Xml& x) {
          // Sides are numbered 0 and 1, so a channel 2 has no place to go and must be dropped. The
          // channel added to the next preset has no number and must not count as side 0.
          auto* third = new Xml (channelElement (x, 2, 0));
          third->setAttribute ("channel", 2);
          presetElement (x, 2).addChildElement (third);
          presetElement (x, 3).addChildElement (new Xml ("Channel"));
      }),
      Outcome::Checked,
      [] (const FakeProcessor& r, const FakeProcessor& s) { EXPECT_EQ (r.fullState(), s.fullState()); } },
    { "activeChannelSeven", edited ([] (Xml& x) { presetElement (x, 4).setAttribute ("activeChannel", "7"); }),
      Outcome::Checked,
      [] (const FakeProcessor& r, const FakeProcessor&) {
          // 7 is limited to the last side, 1.
          EXPECT_EQ (r.getState().getPrograms().slot (4).activeChannel.load(), 1);
      } },
    { "activeChannelMinusOne", edited ([] (Xml& x) { presetElement (x, 7).setAttribute ("activeChannel", "-1"); }),
      Outcome::Checked,
      [] (const FakeProcessor& r, const FakeProcessor&) {
          // Program 7 had side 1 current both in the source and in the earlier state, so a 0 can
          // only come from limiting -1.
          EXPECT_EQ (r.getState().getPrograms().slot (7).activeChannel.load(), 0);
      } },
    { "activeChannelHuge",
      edited ([] (Xml& x) { presetElement (x, 7).setAttribute ("activeChannel", "-99999999999999999999999"); }),
      Outcome::Checked,
      [] (const FakeProcessor& r, const FakeProcessor&) {
          // The number does not fit in an int. It must still end at the lower bound and not wrap
          // round to a positive side.
          EXPECT_EQ (r.getState().getPrograms().slot (7).activeChannel.load(), 0);
      } },
    { "activePresetNinetyNine",
      edited ([] (Xml& x) { x.getChildByName ("Properties")->setAttribute ("activePreset", "99"); }),
      Outcome::Checked,
      [] (const FakeProcessor& r, const FakeProcessor& s) {
          // 99 is limited to the last program, 11. The source left that one on side B, so its
          // stored side must come along with the switch.
          EXPECT_EQ (r.getState().getPrograms().getCurrentProgram(), 11);
          EXPECT_EQ (r.getState().getPrograms().slot (11).activeChannel.load(), 1);
          expectSettingsEqual (sideOf (r, 11, 1), sideOf (s, 11, 1));
      } },
    { "activePresetWithoutItsProgram",
      edited ([] (Xml& x) {
          // Passing true deletes the detached element; the document still names 7 as the active
          // preset.
          x.getChildByName ("Properties")->removeChildElement (&presetElement (x, 7), true);
      }),
      Outcome::Checked,
      // Program 7 is current and keeps the side (B) and the values it had.
      [] (const FakeProcessor& r, const FakeProcessor&) {
          EXPECT_EQ (r.getState().getPrograms().getCurrentProgram(), 7);
          EXPECT_EQ (r.getState().getPrograms().slot (7).activeChannel.load(), 1);
          EXPECT_EQ (storedValue (r, 7, 0, param::ampGain), 0.3f);
      } },
    { "strayTextAndForeignElements",
      edited ([] (Xml& x) {
          // The foreign element goes in front of the first preset and shifts the positions of
          // those behind it. The result must still equal the source, so a preset has to be matched
          // by its tag and index, not by its place.
          auto& properties = *x.getChildByName ("Properties");
          properties.insertChildElement (new Xml ("Foreign"), 0);
          properties.insertChildElement (Xml::createTextElement ("stray"), 3);
          presetElement (x, 1).insertChildElement (new Xml ("Noise"), 0);
          channelElement (x, 1, 0).insertChildElement (new Xml ("Value"), 0); // no property
          channelElement (x, 1, 0).addTextElement ("more stray text");
          // A name that merely starts like "Properties" must not be mistaken for it.
          x.insertChildElement (new Xml ("Properties2"), 1);
      }),
      Outcome::Checked,
      [] (const FakeProcessor& r, const FakeProcessor& s) { EXPECT_EQ (r.fullState(), s.fullState()); } },
    { "reorderedAttributes",
      edited ([] (Xml& x) {
          // Removing an attribute and setting it again moves it to the end of its element's list,
          // so the loader may not depend on attribute order.
          auto& properties = *x.getChildByName ("Properties");
          properties.removeAttribute ("deviceProductID");
          properties.setAttribute ("deviceProductID", "com.pravok.BrumvaleVistrel");
          auto& preset = presetElement (x, 7);
          preset.removeAttribute ("preset");
          preset.setAttribute ("preset", 7);
      }),
      Outcome::Checked,
      [] (const FakeProcessor& r, const FakeProcessor& s) {
          EXPECT_EQ (r.getState().getPrograms().getCurrentProgram(), 7);
          EXPECT_EQ (r.getState().getPrograms().slot (7).activeChannel.load(), 1);
          expectSettingsEqual (sideOf (r, 7, 1), sideOf (s, 7, 1));
      } },
    { "presetIndexNotANumber", edited ([] (Xml& x) { presetElement (x, 3).setAttribute ("preset", "three"); }),
      Outcome::Checked,
      [] (const FakeProcessor& r, const FakeProcessor&) {
          // Skipped: slot 3 keeps what it had, slot 0 is not overwritten with slot 3's data.
          EXPECT_EQ (storedValue (r, 3, 0, param::ampGain), 0.3f);
          EXPECT_EQ (r.getState().getPrograms().slot (3).presetPath[0], "Previous.pvsp");
          // The source has onBypass at 0 in program 3, so a 0 here would mean that "three" had
          // been read as index 0.
          EXPECT_EQ (storedValue (r, 0, 0, param::onBypass), 1.0f);
      } },
    { "presetsInAnotherOrder",
      edited ([] (Xml& x) {
          auto& properties = *x.getChildByName ("Properties");
          auto* first = properties.getChildElement (1);
          // Passing false detaches the element without deleting it, so the pointer stays valid and
          // can be added again at the end.
          properties.removeChildElement (first, false);
          properties.addChildElement (first);
      }),
      Outcome::Checked,
      [] (const FakeProcessor& r, const FakeProcessor& s) { EXPECT_EQ (r.fullState(), s.fullState()); } },
    { "badNumbers",
      edited ([] (Xml& x) {
          // Two kinds of bad number are mixed here. Those that are not finite are refused and
          // leave the earlier value; finite ones outside 0 to 1 move to the nearer end, so -3
          // becomes 0 and 1e9 becomes 1.
          setValueText (x, 0, 0, "ampGain", "nan");
          setValueText (x, 0, 0, "cabTypeA", "inf");
          setValueText (x, 1, 0, "ampGain", "-3");
          setValueText (x, 1, 0, "cabTypeA", "1e9");
          setValueText (x, 2, 0, "cabTypeA", "-3");
          setValueText (x, 2, 0, "ampGain", "1e9");
          // 1e39 is finite as a double but above the largest float, about 3.4e38, so it belongs
          // with the refused ones.
          setValueText (x, 3, 0, "ampGain", "1e39");
          setValueText (x, 3, 0, "ampType", "-inf");
      }),
      Outcome::Checked,
      [] (const FakeProcessor& r, const FakeProcessor&) {
          EXPECT_EQ (storedValue (r, 0, 0, param::ampGain), 0.3f); // refused: previous value kept
          EXPECT_EQ (storedValue (r, 0, 0, param::cabTypeA), 0.25f);
          EXPECT_EQ (storedValue (r, 1, 0, param::ampGain), 0.0f); // clamped
          EXPECT_EQ (storedValue (r, 1, 0, param::cabTypeA), 1.0f);
          EXPECT_EQ (storedValue (r, 2, 0, param::cabTypeA), 0.0f);
          EXPECT_EQ (storedValue (r, 2, 0, param::ampGain), 1.0f);
          EXPECT_EQ (storedValue (r, 3, 0, param::ampGain), 0.3f);
          // fillWithPrevious does not set ampType, so the value kept here is the one the processor
          // started with.
          EXPECT_NEAR (storedValue (r, 3, 0, param::ampType), 0.9999995f, 1e-7f);
          // Sweeps every stored value, not just the edited ones. A NaN fails both comparisons, so
          // it is caught here as well.
          for (int i = 0; i < numPrograms; ++i)
              for (int j = 0; j < numChannels; ++j)
                  for (int k = 0; k < numParameters; ++k)
                  {
                      const float v = storedValue (r, i, j, k);
                      EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << i << "/" << j << "/" << k;
                  }
      } },
    { "hostilePresetPaths",
      edited ([] (Xml& x) {
          // The first three climb out of the folder, start at the root or name a drive. The last
          // is a plain relative path with a backslash, which is kept with a forward slash.
          channelElement (x, 0, 0).setAttribute ("presetPath", "../../x");
          channelElement (x, 0, 1).setAttribute ("presetPath", "/etc/passwd");
          channelElement (x, 1, 0).setAttribute ("presetPath", "C:\\x");
          channelElement (x, 1, 1).setAttribute ("presetPath", "Good\\One.pvsp");
      }),
      Outcome::Checked,
      [] (const FakeProcessor& r, const FakeProcessor&) {
          const auto& programs = r.getState().getPrograms();
          // Unlike a bad number, a refused path clears the field: this side held "Previous.pvsp"
          // before the load.
          EXPECT_EQ (programs.slot (0).presetPath[0], "");
          EXPECT_EQ (programs.slot (0).presetPath[1], "");
          EXPECT_EQ (programs.slot (1).presetPath[0], "");
          EXPECT_EQ (programs.slot (1).presetPath[1], "Good/One.pvsp");
          EXPECT_EQ (r.getState().getPrograms().getProgramName (0), "");
      } },
    { "overlongStoredPaths", // beyond the system's path limit, and an impulse-response path over 259 bytes
      edited ([] (Xml& x) {
          // This comes to 100006 characters, made of short components, so the total length has to
          // be checked and not just each name.
          channelElement (x, 0, 0).setAttribute ("presetPath", juce::String::repeatedString ("a/", 50000) + "x.pvsp");
          channelElement (x, 0, 1).setAttribute ("presetPath", juce::String::repeatedString ("b", 4095));
          channelElement (x, 1, 0).setAttribute ("presetPath", juce::String::repeatedString ("c", 4096));
          // Each of the 129 characters takes two bytes, so with the slash this is 130 characters
          // but 1 + 2 * 129 = 259 bytes. The limit is on bytes, and this path just meets it.
          setText (*findProperty (channelElement (x, 2, 0), "irPathText"), "/" + juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 129));
          // The same limit in ASCII: 1 + 258 = 259 bytes are kept, while the next path has 1 + 259
          // = 260 and is dropped whole, not cut short.
          setText (*findProperty (channelElement (x, 2, 1), "irPathText"), "/" + juce::String::repeatedString ("d", 258));
          setText (*findProperty (channelElement (x, 3, 0), "irPathText"), "/" + juce::String::repeatedString ("e", 259));
      }),
      Outcome::Checked,
      [] (const FakeProcessor& r, const FakeProcessor&) {
          const auto& programs = r.getState().getPrograms();
          EXPECT_EQ (programs.slot (0).presetPath[0], "") << "100 KB of components";
          EXPECT_EQ (programs.slot (0).presetPath[1].length(), 4095) << "the system limit less the terminator";
          EXPECT_EQ (programs.slot (1).presetPath[0], "") << "one byte over the system limit";
          EXPECT_EQ (sideOf (r, 2, 0).texts[0].getNumBytesAsUTF8(), 259u) << "259 bytes of UTF-8 are kept";
          EXPECT_EQ (sideOf (r, 2, 1).texts[0].length(), 259);
          EXPECT_EQ (sideOf (r, 3, 0).texts[0], "") << "260 bytes read as no path, as the loader takes them";
      } },
    { "lockFlagTexts",
      edited ([] (Xml& x) {
          // The blank and the line feed around the word must not keep it from being read as true.
          setText (*x.getChildByName ("StaticParameterProperties")->getChildElement (0), " true\n");
      }),
      Outcome::Checked,
      [] (const FakeProcessor& r, const FakeProcessor&) { EXPECT_TRUE (r.getState().isParameterLocked ("inputChannel")); } },
};

INSTANTIATE_TEST_SUITE_P (Table, HostileStateTest, ::testing::ValuesIn (hostileCases),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST (HostileState, NullAndNegativeSizes)
{
    FakeProcessor fake;
    fillWithPrevious (fake);
    const auto before = fake.fullState();
    fake.setStateInformation (nullptr, 100);
    // The pointer is valid here, so the negative size alone has to stop the load.
    fake.setStateInformation (before.getData(), -1);
    fake.setCurrentProgramStateInformation (nullptr, 0);
    EXPECT_EQ (fake.fullState(), before);
    EXPECT_EQ (loadPatchXml (nullptr, false, fake.getState(), fake), patchNotLoaded);
}

// This document has its two channels and the activeChannel attribute directly below "Properties",
// with no preset level between. It is loaded into whichever program is current in the receiver, so
// data from program 7 of the source lands in program 5.
TEST (HostileState, CurrentProgramStateIsBoundedToo)
{
    FakeProcessor source;
    fillWithNonDefaults (source);
    auto xml = createCurrentProgramXml (source.getState());
    auto& properties = *xml.getChildByName ("Properties");
    properties.setAttribute ("activeChannel", "9");
    // The copy is made before side A gets its bad gain below, so its channel number is the one
    // thing wrong with it.
    auto* third = new Xml (*properties.getChildElement (0));
    third->setAttribute ("channel", 2);
    properties.addChildElement (third);
    properties.addChildElement (new Xml ("Channel"));
    setText (*findProperty (*properties.getChildElement (0), "ampGain"), "nan");
    properties.getChildElement (1)->setAttribute ("presetPath", "../up.pvsp");

    FakeProcessor restored;
    fillWithPrevious (restored);
    const auto block = wrap (xml);
    restored.setCurrentProgramStateInformation (block.getData(), (int) block.getSize());

    const auto& slot = restored.getState().getPrograms().slot (5);
    // 9 is limited to side 1, as in the full state.
    EXPECT_EQ (slot.activeChannel.load(), 1);
    EXPECT_EQ (slot.channel[0].values[param::ampGain].load(), 0.3f);
    EXPECT_EQ (slot.presetPath[1], "");
    // Side B was given nothing worse than a bad path, so its settings must all arrive although its
    // neighbours were damaged.
    expectSettingsEqual (slot.channel[1], sideOf (source, 7, 1));

    xml.setTagName ("nope");
    const auto wrong = wrap (xml);
    // Taken after the first load, so the comparison shows that the refused document leaves the
    // newly loaded state in place.
    const auto before = restored.fullState();
    restored.setCurrentProgramStateInformation (wrong.getData(), (int) wrong.getSize());
    EXPECT_EQ (restored.lastLoadResult, 0);
    EXPECT_EQ (restored.fullState(), before);
}
} // namespace

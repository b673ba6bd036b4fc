/*
 * Checks what a preset may change when it is loaded, which result code comes back, and when the
 * current setting counts as modified against it. The fixture writes a preset from one processor
 * and loads it, often after editing a copy of the XML, into another that sits on a different
 * program. Results are read from the target's current setting, its live parameters and its load
 * counters. The modified check compares the same XML with the target's state, so those tests
 * mostly load first and then change one thing.
 */
#include "PatchTestSupport.h"

#include "processor/PatchDocument.h"
#include "processor/PatchValueText.h"
#include "processor/PatchXmlReader.h"

using namespace processor;
using namespace processor_test;

namespace
{
class PresetRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The source uses program 2, side 1, and the target program 6, so a load that wrote to the
        // source's position instead of the target's current one would be noticed.
        auto& programs = source.getState().getPrograms();
        programs.setCurrentProgram (2);
        programs.slot (2).activeChannel.store (1);
        source.setLive (param::ampGain, 0.3f);
        source.setLive (param::ampType, 0.0f);
        // Live values are normalized: 1.0 selects the last of the five cabinet choices, index 4.
        source.setLive (param::cabTypeA, 1.0f);
        source.setLive (param::gateOn, 1.0f);
        source.setLive (param::inputChannel, 1.0f); // "Stereo"
        source.getState().storeText (0, "/irs/Plate.wav");
        // The document is a snapshot, so it has to be made after all the values above are set.
        preset = createPatchXml (source.getState(), true);

        target.getState().getPrograms().setCurrentProgram (6);
    }

    // The second argument selects the preset form. The target is passed twice, as the state to
    // fill and as the processor being loaded.
    int loadIntoTarget (const juce::XmlElement& xml) { return loadPatchXml (&xml, true, target.getState(), target); }

    const ChannelState& targetSetting() const { return target.getState().getPrograms().currentSetting(); }
    const ChannelState& sourceSetting() const { return source.getState().getPrograms().currentSetting(); }

    // Dereferences without a check, so it may be used only on a document that still has its
    // Properties element.
    juce::XmlElement& properties (juce::XmlElement& xml) { return *xml.getChildByName ("Properties"); }

    FakeProcessor source, target;
    // XmlElement has no default constructor, so it gets a throwaway tag name until SetUp assigns
    // the real document.
    juce::XmlElement preset { "x" };
};

TEST_F (PresetRulesTest, WrittenToAFileAndReadBackLoadsEveryUnlockedValue)
{
    const auto file = juce::File::createTempFile (".pvsp");
    ASSERT_TRUE (preset.writeTo (file));
    const auto parsed = parsePatchFile (file);
    // Deleted before the result is checked, so a failed parse leaves no temporary file behind.
    file.deleteFile();
    ASSERT_NE (parsed, nullptr);

    EXPECT_EQ (loadPatchXml (parsed.get(), true, target.getState(), target), presetLoaded);
    expectSettingsEqual (targetSetting(), sourceSetting(), { param::inputChannel });
    EXPECT_EQ (targetSetting().values[param::inputChannel].load(), 0.0f); // locked: kept
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (target.parameter (param::inputChannel)).getIndex(), 0);
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (target.parameter (param::cabTypeA)).getIndex(), 4);
    // The load is bracketed by one begin and one end, and no value may reach the processor outside
    // that pair.
    EXPECT_EQ (target.presetLoadsBegun, 1);
    EXPECT_EQ (target.presetLoadsEnded, 1);
    EXPECT_FALSE (target.appliedOutsideBracket);

    // The other programs are untouched.
    expectSettingsEqual (target.getState().getPrograms().slot (2).channel[1],
                         FakeProcessor().getState().getPrograms().slot (2).channel[1]);
}

TEST_F (PresetRulesTest, UnlockedInputChannelIsTakenFromThePreset)
{
    // Must come before the load, as the lock decides then whether the value is taken. The
    // comparison below therefore needs no exception for inputChannel.
    target.getState().setParameterLocked ("inputChannel", false);
    EXPECT_EQ (loadIntoTarget (preset), presetLoaded);
    expectSettingsEqual (targetSetting(), sourceSetting());
}

struct ResultCase
{
    const char* name;
    // Changes a copy of the fixture's preset, so each row starts from the document as written.
    std::function<void (juce::XmlElement&)> edit;
    int expected;
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in Test a second time.
class PresetResultTest : public PresetRulesTest, public ::testing::WithParamInterface<ResultCase>
{
};

TEST_P (PresetResultTest, AnswersWithItsCode)
{
    auto xml = preset;
    GetParam().edit (xml);
    const auto before = target.fullState();
    EXPECT_EQ (loadIntoTarget (xml), GetParam().expected);
    // A refused document must be turned down before anything is touched: the state stays
    // byte-identical and no load is begun.
    if (GetParam().expected == patchNotLoaded || GetParam().expected == otherProduct)
    {
        EXPECT_EQ (target.fullState(), before);
        EXPECT_EQ (target.presetLoadsBegun, 0);
    }
    else
    {
        // A newer preset is loaded in spite of its special code, so the source's gain of 0.3 has
        // to arrive in that case too.
        EXPECT_NEAR (targetSetting().values[param::ampGain].load(), 0.3f, 1e-6f);
    }
}

const ResultCase resultCases[] = {
    { "asWritten", [] (juce::XmlElement&) {}, presetLoaded },
    { "otherProduct", [] (juce::XmlElement& x) { x.getChildByName ("Properties")->setAttribute ("deviceProductID", "com.other.Amp"); },
      otherProduct },
    { "productIdMissing", [] (juce::XmlElement& x) { x.getChildByName ("Properties")->removeAttribute ("deviceProductID"); },
      otherProduct },
    { "noProperties", [] (juce::XmlElement& x) { x.removeChildElement (x.getChildByName ("Properties"), true); },
      patchNotLoaded },
    { "wrongRoot", [] (juce::XmlElement& x) { x.setTagName ("pravokSettings"); }, patchNotLoaded },
    { "newerVersion", [] (juce::XmlElement& x) { x.getChildByName ("Properties")->setAttribute ("presetVersion", "1.5"); },
      newerPresetLoaded },
    { "versionMissing", [] (juce::XmlElement& x) { x.getChildByName ("Properties")->removeAttribute ("presetVersion"); },
      presetLoaded },
    { "versionGarbage", [] (juce::XmlElement& x) { x.getChildByName ("Properties")->setAttribute ("presetVersion", "nan"); },
      presetLoaded },
    // Attributes are read by name: another order still loads.
    { "presetVersionFirst",
      [] (juce::XmlElement& x) {
          // Removed attributes are appended again at the end, which leaves presetVersion first and
          // the product ID last. Reading by position would take "1.0" for the product and answer
          // otherProduct.
          auto& p = *x.getChildByName ("Properties");
          p.removeAttribute ("deviceProductID");
          p.removeAttribute ("deviceVersion");
          p.setAttribute ("deviceVersion", "1.0.0");
          p.setAttribute ("deviceProductID", "com.pravok.BrumvaleVistrel");
      },
      presetLoaded },
    // Where no name is known, position decides.
    { "unnamedAttributes",
      [] (juce::XmlElement& x) {
          // The positions are product ID, device version, preset version. The third one, "2.0", is
          // above 1.0, hence the newer code.
          auto& p = *x.getChildByName ("Properties");
          p.removeAllAttributes();
          p.setAttribute ("a", "com.pravok.BrumvaleVistrel");
          p.setAttribute ("b", "1.0.0");
          p.setAttribute ("c", "2.0");
      },
      newerPresetLoaded },
    { "foreignElements",
      [] (juce::XmlElement& x) {
          // Moves the values along by one, so they have to be found by their property name; the
          // element takes ownership of the new child.
          x.getChildByName ("Properties")->insertChildElement (new juce::XmlElement ("Comment"), 0);
          // The tag begins like the real one and comes before it, so matching only the start of
          // the name would pick the wrong element.
          x.insertChildElement (new juce::XmlElement ("Properties2"), 0);
      },
      presetLoaded },
};

INSTANTIATE_TEST_SUITE_P (Codes, PresetResultTest, ::testing::ValuesIn (resultCases),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST_F (PresetRulesTest, NullDocumentIsNotAPatch)
{
    EXPECT_EQ (loadPatchXml (nullptr, true, target.getState(), target), patchNotLoaded);
    // With nothing to compare against, the answer is that the setting is not modified.
    EXPECT_FALSE (isPatchModified (nullptr, target.getState()));
}

TEST_F (PresetRulesTest, SwitchTextsAreCaseSensitiveAndTrimmed)
{
    auto xml = preset;
    setText (*findProperty (properties (xml), "gateOn"), " true ");
    setText (*findProperty (properties (xml), "ampOn"), "TRUE");
    setText (*findProperty (properties (xml), "limiterOn"), "1");
    // Switched on first, so that the 0 expected below shows that "1" was read as off and not
    // merely ignored.
    target.setLive (param::limiterOn, 1.0f);
    EXPECT_EQ (loadIntoTarget (xml), presetLoaded);
    EXPECT_EQ (targetSetting().values[param::gateOn].load(), 1.0f);
    EXPECT_EQ (targetSetting().values[param::ampOn].load(), 0.0f);
    EXPECT_EQ (targetSetting().values[param::limiterOn].load(), 0.0f);
}

TEST_F (PresetRulesTest, NonFiniteNumbersAreRefusedAndTheRestClamped)
{
    auto xml = preset;
    setText (*findProperty (properties (xml), "ampGain"), "nan");
    setText (*findProperty (properties (xml), "ampBias"), "-inf");
    setText (*findProperty (properties (xml), "ampMid"), "-3");
    setText (*findProperty (properties (xml), "micTypeA"), "1e9");
    // Differs from the preset's 0.3, so the test can tell a kept value from a loaded one.
    target.setLive (param::ampGain, 0.42f);
    EXPECT_EQ (loadIntoTarget (xml), presetLoaded);
    EXPECT_NEAR (targetSetting().values[param::ampGain].load(), 0.42f, 1e-6f);
    // The target's ampBias was not set in this test, so the refused "-inf" leaves the value a new
    // processor starts with.
    EXPECT_NEAR (targetSetting().values[param::ampBias].load(), 0.468f, 1e-6f);
    // Finite numbers out of range are pulled to the nearest end: -3 becomes 0, and 1e9 becomes the
    // last microphone choice, index 6.
    EXPECT_EQ (targetSetting().values[param::ampMid].load(), 0.0f);
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (target.parameter (param::micTypeA)).getIndex(), 6);
}

TEST_F (PresetRulesTest, ChoiceTextLoadsJustBelowItsPosition)
{
    // "2" of a five-way choice is 2 / 4.000001 on the way in; the parameter snaps it to index 2.
    const auto value = parseValueText (target.entries()[param::cabTypeA], "2");
    ASSERT_TRUE (value.has_value());
    EXPECT_FLOAT_EQ (*value, 2.0f / 4.000001f);
    // The quotient is about 0.4999999, just under the 0.5 at which index 2 lies. Scaled by 4 it is
    // about 1.9999995, so index 2 is reached by rounding, while truncation would give 1.
    EXPECT_LT (*value, 0.5f);

    auto xml = preset;
    setText (*findProperty (properties (xml), "cabTypeA"), "2");
    EXPECT_EQ (loadIntoTarget (xml), presetLoaded);
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (target.parameter (param::cabTypeA)).getIndex(), 2);
    // That tiny offset must not make a freshly loaded preset look modified.
    EXPECT_FALSE (isPatchModified (&xml, target.getState()));
}

TEST_F (PresetRulesTest, ModifiedCheck)
{
    EXPECT_EQ (loadIntoTarget (preset), presetLoaded);
    EXPECT_FALSE (isPatchModified (&preset, target.getState()));

    target.setLive (param::ampHigh, 0.1f);
    EXPECT_TRUE (isPatchModified (&preset, target.getState()));
    // Putting the old value back clears the result, so the check compares values and does not
    // remember that something was touched.
    target.setLive (param::ampHigh, sourceSetting().values[param::ampHigh].load());
    EXPECT_FALSE (isPatchModified (&preset, target.getState()));

    target.getState().storeText (0, "/irs/Other.wav");
    EXPECT_TRUE (isPatchModified (&preset, target.getState()));
    target.getState().storeText (0, "/irs/Plate.wav");

    // A locked parameter is not compared; unlocked it is.
    target.setLive (param::inputChannel, 0.0f);
    EXPECT_FALSE (isPatchModified (&preset, target.getState()));
    // Only the lock changes between the two checks: the target stays at 0 while the preset holds
    // "Stereo".
    target.getState().setParameterLocked ("inputChannel", false);
    EXPECT_TRUE (isPatchModified (&preset, target.getState()));
}

TEST_F (PresetRulesTest, ModifiedCheckToleratesTheFiveDecimalRounding)
{
    // Written as "0.12346", which is 0.000004 away from the stored value; that gap comes from
    // rounding and must not count as a change.
    target.getState().getPrograms().currentSetting().values[param::ampGain].store (0.123456f);
    const auto xml = createPatchXml (target.getState(), true);
    EXPECT_EQ (findProperty (*xml.getChildByName ("Properties"), "ampGain")->getAllSubText(), "0.12346");
    EXPECT_FALSE (isPatchModified (&xml, target.getState()));

    // Now 0.00002 away from the text. The tolerance has to lie between these two gaps: wider would
    // miss real edits, narrower would report rounding.
    target.getState().getPrograms().currentSetting().values[param::ampGain].store (0.12348f);
    EXPECT_TRUE (isPatchModified (&xml, target.getState()));
}

TEST_F (PresetRulesTest, ModifiedCheckGoesOnPastAnEqualText)
{
    EXPECT_EQ (loadIntoTarget (preset), presetLoaded);
    auto xml = preset;
    auto& props = properties (xml);
    auto* text = findProperty (props, "irPathText");
    // Passing false detaches the element without deleting it, so the same pointer can be inserted
    // again at the front.
    props.removeChildElement (text, false);
    props.insertChildElement (text, 0);
    EXPECT_FALSE (isPatchModified (&xml, target.getState()));

    // The path now comes first and is equal. A check that returned its answer at the text would
    // miss this later difference.
    target.setLive (param::micMixAB, 0.9f);
    EXPECT_TRUE (isPatchModified (&xml, target.getState()));
}

TEST_F (PresetRulesTest, ModifiedCheckIgnoresUnreadableNumbers)
{
    EXPECT_EQ (loadIntoTarget (preset), presetLoaded);
    auto xml = preset;
    // An unreadable number gives nothing to compare with, so the parameter is passed over and not
    // reported as changed.
    setText (*findProperty (properties (xml), "ampGain"), "nan");
    EXPECT_FALSE (isPatchModified (&xml, target.getState()));
}
} // namespace

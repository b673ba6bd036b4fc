/*
 * Saves a filled processor as a patch document, loads it into a second processor and checks what
 * arrives. Values run from the program slots into XML or a state block, then back into the other
 * processor's slots and live parameters. Three shapes are covered: the full state with sides
 * nested in programs, the current program with both its sides, and the preset with the active side
 * alone. The tests look up programs, sides and values by child position, so a changed element
 * order breaks them.
 */
#include "PatchTestSupport.h"

#include "processor/HostState.h"
#include "processor/PatchValueText.h"

using namespace processor;
using namespace processor_test;

namespace
{
TEST (FullState, RoundTripIsByteIdenticalAndRestoresEverything)
{
    FakeProcessor source;
    fillWithNonDefaults (source);
    const auto saved = source.fullState();

    FakeProcessor restored;
    load (restored, saved);
    EXPECT_EQ (restored.lastLoadResult, stateLoaded);
    // Saving again and comparing bytes catches a change in layout, order or number format that the
    // value checks below could miss.
    EXPECT_EQ (restored.fullState(), saved);

    const auto& programs = restored.getState().getPrograms();
    EXPECT_EQ (programs.getCurrentProgram(), 7);
    EXPECT_EQ (programs.slot (7).activeChannel.load(), 1);
    EXPECT_EQ (programs.slot (11).activeChannel.load(), 1);
    // A fresh processor starts with this parameter locked, so finding it unlocked shows that the
    // lock flag was loaded too.
    EXPECT_FALSE (restored.getState().isParameterLocked ("inputChannel"));
    for (int i = 0; i < numPrograms; ++i)
        for (int j = 0; j < numChannels; ++j)
        {
            SCOPED_TRACE (juce::String (i) + "/" + juce::String (j));
            const auto& expectedSlot = source.getState().getPrograms().slot (i);
            EXPECT_EQ (programs.slot (i).presetPath[(std::size_t) j], expectedSlot.presetPath[(std::size_t) j]);
            // ampGain is left out because the document keeps five decimals, and slot 2 holds a
            // finer value that comes back rounded; it is checked on its own below.
            expectSettingsEqual (programs.slot (i).channel[(std::size_t) j], expectedSlot.channel[(std::size_t) j],
                                 { param::ampGain });
        }
    EXPECT_NEAR (programs.slot (2).channel[0].values[param::ampGain].load(), 0.12346f, 1e-7f);
    // The path mixes a two-byte UTF-8 character with &, < and >, which XML must escape, so a fault
    // in encoding or escaping shows here. The space after \xa9 also ends the hex escape; a hex
    // digit there would be read as part of it.
    EXPECT_EQ (programs.slot (7).channel[1].texts[0], juce::String::fromUTF8 ("/irs/caf\xc3\xa9 & <R>.wav"));

    // The live parameters carry program 7, side B.
    for (int k = 0; k < numParameters; ++k)
        EXPECT_NEAR (static_cast<juce::AudioProcessorParameter&> (restored.parameter (k)).getValue(),
                     source.getState().getPrograms().slot (7).channel[1].values[(std::size_t) k].load(), 1e-6f)
            << parameterSpecs()[(std::size_t) k].name;
    // The choices are read back as indices, since the normalized value alone would not show that
    // the parameter settled on the right entry.
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (restored.parameter (param::ampType)).getIndex(), 0);
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (restored.parameter (param::cabTypeB)).getIndex(), 4);
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (restored.parameter (param::oversampling)).getIndex(), 3);
    EXPECT_FLOAT_EQ (dynamic_cast<juce::AudioParameterFloat&> (restored.parameter (param::ampGain)).get(), 0.9f);
    EXPECT_TRUE (dynamic_cast<juce::AudioParameterBool&> (restored.parameter (param::gateOn)).get());

    // The name follows the preset path of the active side: "Clean/Lead 2.pvsp" loses its folder
    // and its extension and becomes "Lead 2".
    EXPECT_EQ (restored.getProgramName (7), "Lead 2");
    EXPECT_EQ (restored.getProgramName (11), "Tight");
    EXPECT_EQ (restored.getProgramName (0), "C2 Heavy Riffing");
}

// Pins the document itself rather than the round trip. A writer and a reader changed in the same
// way would still pass the test above, yet could no longer read documents saved earlier.
TEST (FullState, DocumentLayoutAndValueTexts)
{
    FakeProcessor fake;
    fillWithNonDefaults (fake);
    // With false the document holds the whole state; true gives the preset form.
    const auto xml = createPatchXml (fake.getState(), false);

    // Joins name and value in stored order, so comparing the lists checks the order of the
    // attributes as well as their content.
    auto attributeNames = [] (const juce::XmlElement& e) {
        juce::StringArray names;
        for (int i = 0; i < e.getNumAttributes(); ++i)
            names.add (e.getAttributeName (i) + "=" + e.getAttributeValue (i));
        return names;
    };

    EXPECT_EQ (xml.getTagName(), "pravokPatch");
    EXPECT_EQ (attributeNames (xml), juce::StringArray ({ "version=1.0" }));
    // ASSERT stops the test here, because the children are dereferenced by position below and
    // getChildElement gives null past the end.
    ASSERT_EQ (xml.getNumChildElements(), 3);
    EXPECT_EQ (xml.getChildElement (0)->getTagName(), "DeviceName");
    EXPECT_EQ (xml.getChildElement (0)->getAllSubText(), "Brumvale Vistrel");

    const auto& properties = *xml.getChildElement (1);
    EXPECT_EQ (properties.getTagName(), "Properties");
    EXPECT_EQ (attributeNames (properties),
               juce::StringArray ({ "deviceProductID=com.pravok.BrumvaleVistrel", "deviceVersion=1.0.0",
                                    "presetVersion=1.0", "activePreset=7" }));
    ASSERT_EQ (properties.getNumChildElements(), numPrograms);

    const auto& preset7 = *properties.getChildElement (7);
    EXPECT_EQ (attributeNames (preset7), juce::StringArray ({ "preset=7", "activeChannel=1" }));
    ASSERT_EQ (preset7.getNumChildElements(), numChannels);
    const auto& channel = *preset7.getChildElement (1);
    EXPECT_EQ (attributeNames (channel), juce::StringArray ({ "channel=1", "presetPath=Clean/Lead 2.pvsp" }));
    // The parameters come first, one element each in index order, and the impulse response path
    // follows as the last child, at position numParameters.
    ASSERT_EQ (channel.getNumChildElements(), numParameters + 1);

    struct Expected
    {
        int index;
        const char* attributes;
        const char* text;
    };
    // Covers the three ways a value is written: switches as true or false, choices as their plain
    // index, and continuous values in normalized form with five decimals, so 0.9 becomes
    // "0.90000".
    const Expected expected[] = {
        { param::onBypass, "property=onBypass type=boolean", "true" },
        { param::gateOn, "property=gateOn type=boolean", "true" },
        { param::micPhaseOnA, "property=micPhaseOnA type=boolean", "false" },
        { param::inputChannel, "property=inputChannel type=number", "0" },
        { param::ampType, "property=ampType type=number", "0" },
        { param::oversampling, "property=oversampling type=number", "3" },
        { param::cabTypeA, "property=cabTypeA type=number", "2" },
        { param::cabTypeB, "property=cabTypeB type=number", "4" },
        { param::ampGain, "property=ampGain type=number", "0.90000" },
        { param::ampLow, "property=ampLow type=number", "0.83600" },
        { param::outputLowpass, "property=outputLowpass type=number", "0.00000" },
        { param::outputVolume, "property=outputVolume type=number", "0.15200" },
    };
    for (const auto& e : expected)
    {
        // The parameter index doubles as the child position, so reordering the parameters also
        // changes the document.
        const auto& value = *channel.getChildElement (e.index);
        EXPECT_EQ (value.getTagName(), "Value");
        EXPECT_EQ (attributeNames (value).joinIntoString (" "), e.attributes);
        EXPECT_EQ (value.getAllSubText(), e.text);
    }
    const auto& text = *channel.getChildElement (numParameters);
    EXPECT_EQ (text.getTagName(), "Text");
    EXPECT_EQ (attributeNames (text).joinIntoString (" "), "property=irPathText type=text");

    // Values between steps, choice positions just below their index, empty paths.
    const auto& slot2 = *properties.getChildElement (2);
    EXPECT_EQ (slot2.getChildElement (0)->getChildElement (param::ampGain)->getAllSubText(), "0.12346");
    // A choice position a hair under 2 has to be rounded; cutting off the fraction would write
    // "1".
    EXPECT_EQ (slot2.getChildElement (0)->getChildElement (param::ampType)->getAllSubText(), "2");
    // An empty path gives an element without a text node, not one holding an empty text.
    EXPECT_EQ (slot2.getChildElement (0)->getChildElement (numParameters)->getNumChildElements(), 0);

    const auto& statics = *xml.getChildElement (2);
    EXPECT_EQ (statics.getTagName(), "StaticParameterProperties");
    ASSERT_EQ (statics.getNumChildElements(), 1);
    EXPECT_EQ (attributeNames (*statics.getChildElement (0)).joinIntoString (" "), "property=inputChannel type=boolean");
    // The text is the lock flag itself: "false" stands for unlocked, which matches the round trip
    // above.
    EXPECT_EQ (statics.getChildElement (0)->getAllSubText(), "false");
}

TEST (FullState, PresetPathsWrittenOnWindowsReadWithSlashes)
{
    FakeProcessor source;
    auto xml = createPatchXml (source.getState(), false);
    auto* channel = xml.getChildByName ("Properties")->getChildElement (4)->getChildElement (0);
    // The doubled backslash is C++ escaping, so the attribute holds a single one. It is set on the
    // XML directly to get a Windows path whatever platform the test runs on.
    channel->setAttribute ("presetPath", "Clean\\Lead 2.pvsp");

    FakeProcessor restored;
    load (restored, wrap (xml));
    EXPECT_EQ (restored.getProgramName (4), "Lead 2");
    // The separator is changed while loading, so the slot holds the slash form and not just the
    // displayed name.
    EXPECT_EQ (restored.getState().getPrograms().slot (4).presetPath[0], "Clean/Lead 2.pvsp");
}

TEST (FullState, EmptyImpulseResponsePathStaysEmpty)
{
    FakeProcessor source;
    source.getState().storeText (0, "/irs/x.wav");
    // Taken before the path is cleared, so that the target can first be given a path which the
    // second load has to remove.
    const auto withPath = source.fullState();
    source.getState().storeText (0, "");
    const auto xml = createPatchXml (source.getState(), false);
    const auto* text = xml.getChildByName ("Properties")->getChildElement (0)->getChildElement (0)->getChildByName ("Text");
    ASSERT_NE (text, nullptr);
    EXPECT_EQ (text->getNumChildElements(), 0);

    FakeProcessor restored;
    load (restored, withPath);
    EXPECT_EQ (restored.getState().getStoredText (0), "/irs/x.wav");
    // Goes into the same processor on purpose. A reader that skipped an element without text would
    // leave "/irs/x.wav" in place, and a fresh target would hide that.
    load (restored, wrap (xml));
    EXPECT_EQ (restored.getState().getStoredText (0), "");
}

TEST (CurrentProgramState, RoundTripRestoresBothSidesIntoTheCurrentProgram)
{
    FakeProcessor source;
    fillWithNonDefaults (source);
    // Side 0 is not the active one, so giving it a path of its own shows that the inactive side is
    // saved as well.
    source.getState().getPrograms().slot (7).channel[0].texts[0] = "/irs/A.wav";
    juce::MemoryBlock saved;
    source.getCurrentProgramStateInformation (saved);

    const auto xml = parseStateBlock (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    const auto* properties = xml->getChildByName ("Properties");
    ASSERT_NE (properties, nullptr);
    // The fourth attribute is activeChannel here, where the full state has activePreset.
    EXPECT_EQ (properties->getAttributeName (3), "activeChannel");
    EXPECT_EQ (properties->getNumChildElements(), numChannels);
    EXPECT_NE (xml->getChildByName ("StaticParameterProperties"), nullptr);

    FakeProcessor restored;
    // The source was on program 7. Using 4 shows that the data goes to whatever program is current
    // in the target, not to the number it came from.
    restored.getState().getPrograms().setCurrentProgram (4);
    restored.setCurrentProgramStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (restored.lastLoadResult, 1);

    juce::MemoryBlock again;
    restored.getCurrentProgramStateInformation (again);
    // The bytes match although one block comes from program 7 and the other from program 4, so the
    // block cannot contain the program number.
    EXPECT_EQ (again, saved);

    const auto& slot = restored.getState().getPrograms().slot (4);
    EXPECT_EQ (slot.activeChannel.load(), 1);
    EXPECT_EQ (slot.presetPath[1], "Clean/Lead 2.pvsp");
    EXPECT_EQ (slot.channel[0].texts[0], "/irs/A.wav");
    EXPECT_FALSE (restored.getState().isParameterLocked ("inputChannel"));
    // Loading fills the current program but does not switch to another.
    EXPECT_EQ (restored.getState().getPrograms().getCurrentProgram(), 4);
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice&> (restored.parameter (param::cabTypeB)).getIndex(), 4);

    // The other programs are untouched.
    expectSettingsEqual (restored.getState().getPrograms().slot (7).channel[1],
                         FakeProcessor().getState().getPrograms().slot (7).channel[1]);
}

TEST (PresetDocument, HoldsTheActiveSideOnly)
{
    FakeProcessor fake;
    fillWithNonDefaults (fake);
    const auto xml = createPatchXml (fake.getState(), true);
    ASSERT_EQ (xml.getNumChildElements(), 2);
    const auto& properties = *xml.getChildElement (1);
    // No activeChannel or activePreset is written, since a preset describes a single side and can
    // go into any program.
    EXPECT_EQ (properties.getNumAttributes(), 3);
    EXPECT_EQ (properties.getAttributeName (2), "presetVersion");
    // The values sit directly under Properties, without the preset and channel levels of the full
    // state.
    ASSERT_EQ (properties.getNumChildElements(), numParameters + 1);
    EXPECT_EQ (properties.getChildElement (param::cabTypeB)->getAllSubText(), "4");
    EXPECT_EQ (properties.getChildElement (numParameters)->getAllSubText(),
               juce::String::fromUTF8 ("/irs/caf\xc3\xa9 & <R>.wav"));
    // Lock flags stay out of presets, so loading one has no lock setting to bring along.
    EXPECT_EQ (xml.getChildByName ("StaticParameterProperties"), nullptr);
}
} // namespace

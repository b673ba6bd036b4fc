#pragma once

#include "FakeProcessor.h"
#include "processor/PatchXmlWriter.h"

#include <gtest/gtest.h>

#include <set>

namespace processor_test
{
inline void expectSettingsEqual (const processor::ChannelState& actual, const processor::ChannelState& expected,
                                 const std::set<int>& except = {})
{
    for (int k = 0; k < processor::numParameters; ++k)
    {
        if (except.count (k) == 0)
        {
            EXPECT_NEAR (actual.values[(std::size_t) k].load(), expected.values[(std::size_t) k].load(), 1e-6f)
                << processor::parameterSpecs()[(std::size_t) k].name;
        }
    }
    EXPECT_EQ (actual.texts[0], expected.texts[0]);
}

inline juce::MemoryBlock wrap (const juce::XmlElement& xml)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (xml, block);
    return block;
}

/** A host state block around a document text, laid out as copyXmlToBinary does (magic number,
    byte count, UTF-8 text, terminator). JUCE's single-line writer cannot write text mixed with
    elements, so documents with stray text are wrapped from their multi-line text instead. */
inline juce::MemoryBlock wrapText (const juce::String& text)
{
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) text.getNumBytesAsUTF8());
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        out.writeByte (0);
    }
    return block;
}

inline void load (FakeProcessor& fake, const juce::MemoryBlock& block)
{
    fake.setStateInformation (block.getData(), (int) block.getSize());
}

/** The "Value" or "Text" element of a property below parent. */
inline juce::XmlElement* findProperty (juce::XmlElement& parent, const juce::String& property)
{
    for (auto* e : parent.getChildIterator())
        if (e->getStringAttribute ("property") == property)
            return e;
    return nullptr;
}

inline void setText (juce::XmlElement& element, const juce::String& text)
{
    element.deleteAllTextElements();
    element.addTextElement (text);
}

/** A processor whose slots hold non-default values on both sides of several programs: choices at
    both ends, a value between float steps, side B of program 7 current, the lock off, an
    impulse-response path that needs escaping and a preset path in a sub-folder. */
inline void fillWithNonDefaults (FakeProcessor& fake)
{
    using namespace processor;
    auto& state = fake.getState();
    auto& programs = state.getPrograms();

    programs.slot (2).channel[0].values[param::ampGain].store (0.123456f);
    programs.slot (2).channel[1].values[param::cabTypeA].store (1.0f);
    programs.slot (3).channel[0].values[param::onBypass].store (0.0f);
    programs.slot (3).channel[0].values[param::micTypeA].store (1.0f);
    programs.slot (3).channel[1].texts[0] = "/irs/Hall.wav";
    programs.slot (11).activeChannel.store (1);
    programs.slot (11).presetPath[0] = "";
    programs.slot (11).presetPath[1] = "Metal/Djent/Tight.pvsp";

    programs.setCurrentProgram (7);
    programs.slot (7).activeChannel.store (1);
    programs.slot (7).presetPath[1] = "Clean/Lead 2.pvsp";
    fake.setLive (param::ampType, 0.0f);
    fake.setLive (param::cabTypeB, 1.0f);
    fake.setLive (param::oversampling, 1.0f);
    fake.setLive (param::ampGain, 0.9f);
    fake.setLive (param::gateOn, 1.0f);
    fake.setLive (param::outputLowpass, 0.0f);
    state.storeText (0, juce::String::fromUTF8 ("/irs/caf\xc3\xa9 & <R>.wav"));
    programs.slot (7).channel[0].values[param::micAxisA].store (0.2f);

    state.setParameterLocked ("inputChannel", false);
}
} // namespace processor_test

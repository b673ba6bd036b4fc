// Component states a host may load from a project or preset file that anyone can send: the
// wrapper's private trailer ("JUCEPrivateData" after a 64-bit size, the private tree before it)
// with sizes that leave the block, a tree nested a million levels deep and a var array that
// declares 2^31 - 1 elements. Each is refused or restored without a crash, in bounded time and
// memory, and the instance keeps working. Run in the AddressSanitizer build too.

#include "tests/support/RowName.h"
#include "tests/vst3/HostedPlugin.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstring>
#include <string>

namespace vst3_test
{
namespace
{
    const char privateMarker[] = "JUCEPrivateData";
    constexpr std::size_t markerBytes = sizeof (privateMarker) - 1;

    void appendInt64 (juce::MemoryBlock& block, juce::uint64 v)
    {
        char bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = (char) ((v >> (8 * i)) & 0xff);
        block.append (bytes, 8);
    }

    /** The trailer the wrapper appends to a state: a zero word, the private tree, its size and
        the marker. */
    void appendTrailer (juce::MemoryBlock& block, const juce::MemoryBlock& tree, juce::uint64 declaredSize)
    {
        appendInt64 (block, 0);
        block.append (tree.getData(), tree.getSize());
        appendInt64 (block, declaredSize);
        block.append (privateMarker, markerBytes);
    }

    /** The processor's own state inside a component state: what comes before the trailer. */
    juce::MemoryBlock plainPart (const juce::MemoryBlock& componentState)
    {
        const auto* bytes = static_cast<const unsigned char*> (componentState.getData());
        const auto size = componentState.getSize();
        if (size < markerBytes + 16 || std::memcmp (bytes + size - markerBytes, privateMarker, markerBytes) != 0)
            return componentState;
        juce::uint64 treeSize = 0;
        for (int i = 0; i < 8; ++i)
            treeSize |= (juce::uint64) bytes[size - markerBytes - 8 + (std::size_t) i] << (8 * i);
        return juce::MemoryBlock (bytes, (std::size_t) (size - markerBytes - 16 - treeSize));
    }

    juce::MemoryBlock componentStateOf (HostedPlugin& plugin)
    {
        juce::MemoryBlock hostState;
        plugin.instance->getStateInformation (hostState);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        juce::MemoryBlock component;
        if (xml != nullptr)
            if (auto* c = xml->getChildByName ("IComponent"))
                component.fromBase64Encoding (c->getAllSubText());
        return component;
    }

    /** Hands the bytes to the plug-in as the component state of a host's saved session. */
    void restoreComponentState (HostedPlugin& plugin, const juce::MemoryBlock& componentState)
    {
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (componentState.toBase64Encoding());
        juce::MemoryBlock hostState;
        juce::AudioProcessor::copyXmlToBinary (state, hostState);
        plugin.instance->setStateInformation (hostState.getData(), (int) hostState.getSize());
        HostedPlugin::pumpMessages (20);
    }

    /** A chain of trees, each the only child of the one before: type "t", no properties, one
        child; the innermost has no children. */
    juce::MemoryBlock nestedTrees (int levels)
    {
        juce::MemoryOutputStream out;
        for (int i = 0; i < levels; ++i)
        {
            out.write ("t", 2);
            out.writeByte (0); // no properties
            out.writeByte (1); // one child: a compressed int of one byte
            out.writeByte (1);
        }
        out.write ("t", 2);
        out.writeByte (0);
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    /** A tree with one property whose value is an array that declares 2^31 - 1 elements and
        holds none. */
    juce::MemoryBlock hugeArrayTree()
    {
        juce::MemoryOutputStream out;
        out.write ("t", 2);
        out.writeByte (1);
        out.writeByte (1); // one property
        out.write ("a", 2);
        out.writeByte (1);
        out.writeByte (6); // the var's size: marker and count
        out.writeByte (7); // array
        out.writeByte (4);
        out.writeInt (0x7fffffff); // the element count
        return out.getMemoryBlock();
    }

    long peakResidentKb()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

    struct HostileCase
    {
        const char* name;
        /** The state to restore, given the plain state of an instance with non-default values. */
        juce::MemoryBlock (*make) (const juce::MemoryBlock& plain);
        /** Whether the plain state in front of the trailer is taken over. */
        bool plainStateRestored;
    };

    void PrintTo (const HostileCase& c, std::ostream* os) { *os << c.name; }

    const HostileCase hostileCases[] = {
        { "SizeFarBeyondTheBlock",
          [] (const juce::MemoryBlock&) {
              juce::MemoryBlock b;
              appendInt64 (b, 0xC0000000ull);
              b.append (privateMarker, markerBytes);
              return b; // 23 bytes
          },
          false },
        { "SizeReachingBeforeTheBlock",
          [] (const juce::MemoryBlock&) {
              juce::MemoryBlock b;
              appendInt64 (b, 4096);
              b.append (privateMarker, markerBytes);
              return b; // 23 bytes
          },
          false },
        { "FiveMegabytesOfNestedTrees",
          [] (const juce::MemoryBlock& plain) {
              juce::MemoryBlock b (plain);
              const auto tree = nestedTrees (1000000);
              appendTrailer (b, tree, tree.getSize());
              return b;
          },
          true },
        { "VarArrayOfTwoToTheThirtyOneElements",
          [] (const juce::MemoryBlock&) {
              juce::MemoryBlock b;
              auto tree = hugeArrayTree();
              tree.setSize (64 - 16 - markerBytes, true); // padded with zeros to a 64-byte state
              appendTrailer (b, tree, tree.getSize());
              return b;
          },
          false },
        { "SizeOneShortOfTheLeadingWord",
          [] (const juce::MemoryBlock& plain) {
              juce::MemoryBlock b (plain);
              appendInt64 (b, 0);
              const auto tree = nestedTrees (2);
              b.append (tree.getData(), tree.getSize());
              appendInt64 (b, b.getSize() - 7); // would reach 1 byte before the block
              b.append (privateMarker, markerBytes);
              return b; // not a trailer: the block is the processor's, whose document leads it
          },
          true },
    };

    class Vst3HostileStateTest : public ::testing::TestWithParam<HostileCase>
    {
    };
} // namespace

TEST_P (Vst3HostileStateTest, RefusedOrRestoredWithoutHarm)
{
    const auto& c = GetParam();

    // The source of a plain state: every float parameter away from its default.
    HostedPlugin source (48000.0, 512);
    ASSERT_NE (source.instance, nullptr);
    source.set (param::inputVolume, 0.123f);
    source.set (param::outputVolume, 0.321f);
    juce::AudioBuffer<float> buffer (2, 512);
    fillNoise (buffer, 512, 1u, 0.1f);
    source.process (buffer);
    const auto plain = plainPart (componentStateOf (source));
    ASSERT_GT (plain.getSize(), 0u);

    HostedPlugin target (48000.0, 512);
    ASSERT_NE (target.instance, nullptr);
    const float inputBefore = target.parameter (param::inputVolume).getValue();
    const float bypassBefore = target.bypass() != nullptr ? target.bypass()->getValue() : 0.0f;

    const auto hostile = c.make (plain);
    const long residentBefore = peakResidentKb();
    const auto start = std::chrono::steady_clock::now();
    restoreComponentState (target, hostile);
    const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    const long grownMb = (peakResidentKb() - residentBefore) / 1024;

    // Bounds far above what a sound restore needs (milliseconds, a few megabytes) and far below
    // what the faults cost (no return, gigabytes).
    EXPECT_LT (seconds, 20.0);
    EXPECT_LT (grownMb, 400) << "peak resident memory grew by " << grownMb << " MB";

    const float expectedInput = c.plainStateRestored ? source.parameter (param::inputVolume).getValue() : inputBefore;
    EXPECT_NEAR (target.parameter (param::inputVolume).getValue(), expectedInput, 1e-5f);
    if (target.bypass() != nullptr)
    {
        EXPECT_EQ (target.bypass()->getValue(), bypassBefore) << "the private tree was taken";
    }

    // The instance still processes and saves a state it can restore.
    for (int b = 0; b < 4; ++b)
    {
        fillNoise (buffer, 512, (std::uint32_t) b, 0.2f);
        target.process (buffer);
    }
    EXPECT_TRUE (findAbnormalSample (buffer, 512).empty());
    const auto saved = componentStateOf (target);
    EXPECT_GT (saved.getSize(), 0u);
    restoreComponentState (target, saved);
    EXPECT_NEAR (target.parameter (param::inputVolume).getValue(), expectedInput, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P (HostileState, Vst3HostileStateTest, ::testing::ValuesIn (hostileCases),
                          test_support::rowName);

// The trailer the wrapper writes is still read: a bypassed instance's state bypasses another.
TEST (Vst3HostileState, WellFormedPrivateTreeIsStillTaken)
{
    HostedPlugin source (48000.0, 512);
    ASSERT_NE (source.instance, nullptr);
    ASSERT_NE (source.bypass(), nullptr);
    source.bypass()->setValueNotifyingHost (1.0f);
    juce::AudioBuffer<float> buffer (2, 512);
    fillNoise (buffer, 512, 1u, 0.1f);
    source.process (buffer);
    const auto state = componentStateOf (source);

    HostedPlugin target (48000.0, 512);
    ASSERT_NE (target.instance, nullptr);
    ASSERT_EQ (target.bypass()->getValue(), 0.0f);
    restoreComponentState (target, state);
    EXPECT_EQ (target.bypass()->getValue(), 1.0f);
}
} // namespace vst3_test

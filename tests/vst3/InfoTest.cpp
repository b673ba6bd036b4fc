// What a host reads before it runs anything: identity, parameters, programs.

#include "tests/support/RowName.h"
#include "tests/vst3/HostedPlugin.h"

#include <gtest/gtest.h>

#include <set>

namespace vst3_test
{
namespace
{
    // The order is the contract: entry k names the host's parameter k and has to agree with the
    // indices in `param`, such as ampOn at 8 and limiterOn at 43. One name too many does not
    // compile; one too few leaves a null entry at the end.
    constexpr const char* parameterNames[numPluginParameters] = {
        "onBypass", "inputChannel", "inputVolume", "gateOn", "gateThr", "gateAtt", "gateDec", "oversampling",
        "ampOn", "ampType", "ampChannel", "ampGain", "ampLow", "ampMid", "ampHigh", "ampMaster", "ampBias",
        "ampSag", "stereoCabIrOn", "cabOnA", "cabTypeA", "micTypeA", "micPhaseOnA", "micAngledOnA", "micAxisA",
        "micDistanceA", "micPanningA", "micVolumeA", "cabOnB", "cabTypeB", "micTypeB", "micPhaseOnB",
        "micAngledOnB", "micAxisB", "micDistanceB", "micPanningB", "micVolumeB", "micMixAB",
        "autoIrResampleOn", "outputFilterOn", "outputHighpass", "outputLowpass", "outputVolume", "limiterOn"
    };

    struct InfoCase
    {
        const char* name;
        void (*check) (HostedPlugin&);
    };

    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    void PrintTo (const InfoCase& c, std::ostream* os) { *os << c.name; }

    void identity (HostedPlugin& plugin)
    {
        // The description comes from the scan and the instance from loading the plug-in, so the
        // name is checked in both places.
        const auto& d = description();
        EXPECT_EQ (d.name, "Brumvale Vistrel");
        EXPECT_EQ (d.manufacturerName, "Pravok");
        EXPECT_EQ (d.version, "1.0.0");
        EXPECT_EQ (d.category, "Fx");
        EXPECT_FALSE (d.isInstrument);
        EXPECT_EQ (plugin.instance->getName(), "Brumvale Vistrel");
        EXPECT_FALSE (plugin.instance->acceptsMidi());
        EXPECT_FALSE (plugin.instance->producesMidi());
    }

    void parameterList (HostedPlugin& plugin)
    {
        const auto& all = plugin.instance->getParameters();
        // The plug-in's 44, then the wrapper's bypass and program-change parameters.
        ASSERT_EQ (all.size(), numPluginParameters + 2);
        // Compares pointers: the bypass has to be the very object at index 44, right after the
        // plug-in's own.
        EXPECT_EQ (plugin.bypass(), all[numPluginParameters]);
        std::set<juce::String> ids;
        for (int k = 0; k < numPluginParameters; ++k)
        {
            auto* p = all[k];
            // Adds the parameter's name to each failure in this round; the range checks alone
            // would not tell which one failed.
            SCOPED_TRACE (parameterNames[k]);
            EXPECT_EQ (p->getName (64), parameterNames[k]);
            EXPECT_TRUE (p->isAutomatable());
            EXPECT_GE (p->getDefaultValue(), 0.0f);
            EXPECT_LE (p->getDefaultValue(), 1.0f);
            EXPECT_GE (p->getValue(), 0.0f);
            EXPECT_LE (p->getValue(), 1.0f);
            // The parameter ID is read through the hosted type, so the cast has to succeed before
            // the next line uses it.
            auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
            ASSERT_NE (hosted, nullptr);
            // insert() returns false in `second` when the ID is already in the set, which is how a
            // duplicate shows.
            EXPECT_TRUE (ids.insert (hosted->getParameterID()).second) << "duplicate ID " << hosted->getParameterID();
        }
        auto* hostedBypass = dynamic_cast<juce::HostedAudioProcessorParameter*> (plugin.bypass());
        ASSERT_NE (hostedBypass, nullptr);
        EXPECT_EQ (ids.count (hostedBypass->getParameterID()), 0u);
    }

    void programs (HostedPlugin& plugin)
    {
        auto& p = *plugin.instance;
        ASSERT_EQ (p.getNumPrograms(), 12);
        for (int k = 0; k < 12; ++k)
            EXPECT_FALSE (p.getProgramName (k).isEmpty()) << "program " << k;
        // Nothing has selected a program yet, so this is the one a new instance starts with.
        EXPECT_EQ (p.getCurrentProgram(), 0);
    }

    void tailAndLatency (HostedPlugin& plugin)
    {
        EXPECT_GE (plugin.instance->getLatencySamples(), 0);
        EXPECT_GE (plugin.instance->getTailLengthSeconds(), 0.0);
        // The upper bound also fails an infinite tail, which the check before it lets through.
        EXPECT_LT (plugin.instance->getTailLengthSeconds(), 10.0);
    }

    const InfoCase infoCases[] = {
        { "Identity", identity },
        { "Parameters", parameterList },
        { "Programs", programs },
        { "TailAndLatency", tailAndLatency },
    };

    class Vst3InfoTest : public ::testing::TestWithParam<InfoCase>
    {
    };
} // namespace

TEST_P (Vst3InfoTest, AsTheHostSeesIt)
{
    HostedPlugin plugin (48000.0, 512);
    ASSERT_NE (plugin.instance, nullptr);
    // An ASSERT inside a check returns from that check only, so nothing that relies on its success
    // may follow here.
    GetParam().check (plugin);
}

INSTANTIATE_TEST_SUITE_P (Info, Vst3InfoTest, ::testing::ValuesIn (infoCases),
                          test_support::rowName);
} // namespace vst3_test

/*
 * Checks the factory preset files on disk against the text table that lists them, by loading
 * presets into a real processor and reading its parameters back. The table is parsed afresh for
 * each test that needs it, and an entry's path, relative to the preset folder, names its file. The
 * parser itself is tested separately on small inline tables, which need no files.
 */
#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "processor/PatchDocument.h"
#include "processor/PatchXmlReader.h"
#include "tools/presetgen/PresetTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
using processor::BrumvaleVistrelAudioProcessor;

std::vector<presetgen::PresetEntry> tableEntries()
{
    std::vector<presetgen::PresetEntry> entries;
    juce::String error;
    // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
    // returning void. After a failed parse the caller still gets whatever entries holds.
    EXPECT_TRUE (presetgen::parsePresetTable (juce::File (BV_FACTORY_TABLE).loadFileAsString(), entries, error)) << error;
    return entries;
}

const juce::File factorySet { BV_FACTORY_PRESET_DIR };

TEST (FactoryPresetFiles, EveryTableRowIsOneFileThatLoadsToItsSettings)
{
    const auto entries = tableEntries();
    ASSERT_GE (entries.size(), 13u);
    ASSERT_TRUE (factorySet.isDirectory());

    int filesInSet = 0;
    // The search is recursive since paths may contain folders, and "*" counts files of every
    // extension, so a stray file breaks the equality below.
    for (const auto& entry : juce::RangedDirectoryIterator (factorySet, true, "*", juce::File::findFiles))
    {
        juce::ignoreUnused (entry);
        ++filesInSet;
    }
    EXPECT_EQ (filesInSet, (int) entries.size()) << "nothing but the table's presets";

    for (const auto& entry : entries)
    {
        SCOPED_TRACE (entry.path.toStdString());
        const auto file = factorySet.getChildFile (entry.path + ".pvsp");
        const auto xml = processor::parsePatchFile (file);
        ASSERT_NE (xml, nullptr);

        // A processor away from the defaults, so that every value must come from the file.
        BrumvaleVistrelAudioProcessor p;
        // Maps a default of 0 to 1 and a default of 1 to 0.5, so the values set stay within 0.5 to
        // 1.
        for (int i = 0; i < processor::numParameters; ++i)
            if (i != processor::param::inputChannel)
                p.setParameterValueNotifyingHost (i, 1.0f - p.getDefaultValue (i) * 0.5f);
        ASSERT_EQ (p.loadPreset (*xml), processor::presetLoaded);

        std::map<juce::String, juce::String> listed (entry.settings.begin(), entry.settings.end());
        for (int i = 0; i < processor::numParameters; ++i)
        {
            auto& parameter = p.parameter (i);
            const auto name = p.getParamId (i);
            if (i == processor::param::inputChannel)
                continue; // locked: a preset never changes the input routing
            // Unlisted parameters must return to their defaults. Choices are listed by their
            // display text, the others by normalised value, hence the two comparisons.
            if (const auto it = listed.find (name); it == listed.end())
                EXPECT_NEAR (parameter.getValue(), p.getDefaultValue (i), 1e-5f) << name << " keeps its default";
            else if (dynamic_cast<juce::AudioParameterChoice*> (&parameter) != nullptr)
                EXPECT_EQ (parameter.getCurrentValueAsText(), it->second) << name;
            else
                EXPECT_NEAR (parameter.getValue(), it->second.getFloatValue(), 1e-5f) << name;
        }
        EXPECT_EQ (p.getTextParameter (0), "") << "factory presets load no impulse response";
    }
}

TEST (FactoryPresetFiles, CoverEveryAmplifierTypeAndChannel)
{
    std::set<juce::String> combinations;
    for (const auto& entry : tableEntries())
    {
        std::map<juce::String, juce::String> listed (entry.settings.begin(), entry.settings.end());
        // A row without settings would otherwise add an empty combination to the set.
        if (listed.empty())
            continue; // the default setting
        // operator[] yields an empty string for a missing key, so a row listing only one of the
        // two settings gives a partial name and fails the comparison below.
        combinations.insert (listed["ampType"] + listed["ampChannel"]);
    }
    EXPECT_EQ (combinations, (std::set<juce::String> { "A1", "A2", "B1", "B2", "C1", "C2" }));
}

TEST (FactoryPresetFiles, TheSlotsDefaultPresetIsTheDefaultSetting)
{
    BrumvaleVistrelAudioProcessor p;
    const auto file = factorySet.getChildFile (p.getCurrentPresetPath());
    ASSERT_TRUE (file.existsAsFile()) << p.getCurrentPresetPath();
    const auto xml = processor::parsePatchFile (file);
    EXPECT_FALSE (processor::isPatchModified (xml.get(), p.getState())) << "a new instance shows it unmarked";
}

struct TableCase
{
    // Becomes the test name's suffix, so it must be unique and hold only characters gtest accepts.
    const char* name;
    const char* text;
    bool ok;
};

// The valid text combines a comment, a folder in a path, a blank line and a preset without
// settings.
const TableCase tableCases[] = {
    { "Valid", "# c\n[Clean/X]\nampGain = 0.5\n\n[Y]\n", true },
    { "SettingBeforeHeader", "ampGain = 0.5\n", false },
    { "Absolute", "[/etc/X]\n", false },
    { "ClimbsOut", "[../X]\n", false },
    { "Hidden", "[Clean/.X]\n", false },
    { "Twice", "[X]\n[X]\n", false },
    { "NoEquals", "[X]\nampGain 0.5\n", false },
};

class FactoryPresetTable : public ::testing::TestWithParam<TableCase>
{
};

TEST_P (FactoryPresetTable, IsParsedOrRefusedWithTheLine)
{
    std::vector<presetgen::PresetEntry> entries;
    juce::String error;
    EXPECT_EQ (presetgen::parsePresetTable (GetParam().text, entries, error), GetParam().ok);
    // The prefix must appear exactly when parsing is refused.
    EXPECT_EQ (error.startsWith ("line "), ! GetParam().ok) << error;
}

INSTANTIATE_TEST_SUITE_P (Tables, FactoryPresetTable, ::testing::ValuesIn (tableCases),
                          [] (const auto& row) { return std::string (row.param.name); });
} // namespace

#include "tests/ui/EditorFixture.h"
#include "ui/editor/EditorSnapshot.h"

namespace ui::test
{
namespace pi = processor::param;

/** Pictures of the editor in its main states, for a person to look at (build/screenshots/). */
struct ScreenshotCase
{
    const char* name;
    std::function<void (EditorFixture&)> setUp;
    // Does nothing by default, so a row that needs no open editor can leave it out.
    std::function<void (BrumvaleVistrelAudioProcessorEditor&)> afterOpening = [] (auto&) {};
};

class EditorScreenshotTest : public EditorFixture, public ::testing::WithParamInterface<ScreenshotCase>
{
};

TEST_P (EditorScreenshotTest, WritesTheEditorAsShown)
{
    installFactorySet(); // as on an installed system: the first editor copies the factory presets
    GetParam().setUp (*this);
    auto& ed = openEditor();
    GetParam().afterOpening (ed);
    const auto shot = snapshotEditor (ed);
    const juce::File folder (BV_SCREENSHOT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (juce::String (GetParam().name) + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (shot, out));
}

const ScreenshotCase screenshotCases[] = {
    { "default", [] (EditorFixture&) {} },
    { "cabinet-panel-hidden", [] (EditorFixture& f) { f.processor->cabinetPanelVisible = false; } },
    { "stereo-cabinet-angled-microphones",
      [] (EditorFixture& f) {
          f.hostSets (pi::stereoCabIrOn, 1.0f);
          f.hostSets (pi::micAngledOnA, 1.0f);
          f.hostSets (pi::micAngledOnB, 1.0f);
          // Choice indexes count from 0, so 1 and 4 select types 2 and 5.
          f.hostSetsChoice (pi::micTypeA, 1);
          f.hostSetsChoice (pi::micTypeB, 4);
      } },
    { "mono-cabinet-one-microphone",
      [] (EditorFixture& f) {
          f.hostSets (pi::stereoCabIrOn, 0.0f);
          f.hostSets (pi::cabOnB, 0.0f);
      } },
    { "amplifier-type-A", [] (EditorFixture& f) { f.hostSetsChoice (pi::ampType, 0); f.hostSetsChoice (pi::ampChannel, 0); } },
    { "amplifier-type-B", [] (EditorFixture& f) { f.hostSetsChoice (pi::ampType, 1); } },
    { "amplifier-type-C", [] (EditorFixture& f) { f.hostSetsChoice (pi::ampType, 2); } },
    { "about-screen", [] (EditorFixture&) {}, [] (BrumvaleVistrelAudioProcessorEditor& ed) { ed.showAboutScreen(); } },
    { "alert", [] (EditorFixture&) {},
      [] (BrumvaleVistrelAudioProcessorEditor& ed) { ed.optionMenuItemChosen (BrumvaleVistrelAudioProcessorEditor::userManualItem); } },
};

INSTANTIATE_TEST_SUITE_P (States, EditorScreenshotTest, ::testing::ValuesIn (screenshotCases), [] (const auto& row) {
    // GoogleTest allows no hyphens in test names, so "about-screen" becomes "aboutscreen" here
    // while the file keeps its hyphen.
    return juce::String (row.param.name).removeCharacters ("-").toStdString();
});
} // namespace ui::test

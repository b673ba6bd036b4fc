// manualshots: the editor's pictures for the user manual, with numbered call-outs that the
// manual's items carry. The editor is rendered as the screenshot tests render it (no display),
// against a processor at its default setting and a Documents folder of its own under the work
// folder, and each picture is written as a one-page PDF (one JPEG image) that groff embeds.
//   manualshots <factory-preset-folder> <work-folder> <output-folder>
// Everything is drawn from fixed inputs, so two runs give the same bytes.
#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "processor/ParameterTable.h"
#include "tools/manualshots/Callouts.h"
#include "tools/manualshots/PdfImage.h"
#include "ui/editor/EditorSnapshot.h"

#include <cstdio>
#include <memory>

namespace juce
{
// JUCE's own dispatch step (juce_linux_Messaging.cpp); the build has no modal loops.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
namespace pi = processor::param;
using ui::BrumvaleVistrelAudioProcessorEditor;

constexpr float scale = 2.0f; // pictures at twice the screen's pixels, for print

// The file list's dates are the files' own: fixed, so that the picture does not change.
const juce::Time fixedFileTime (2027, 0, 1, 12, 0, 0, 0, true); // shown as 12:00 in any time zone

void fixTimes (const juce::File& folder)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
    {
        entry.getFile().setLastModificationTime (fixedFileTime);
        entry.getFile().setCreationTime (fixedFileTime);
    }
}

void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
}

int rowsOf (juce::FileListComponent* list)
{
    auto* model = list == nullptr ? nullptr : static_cast<juce::ListBox*> (list)->getModel();
    return model == nullptr ? 0 : model->getNumRows();
}

template <typename T>
T* findChild (juce::Component& parent)
{
    for (auto* c : parent.getChildren())
    {
        if (auto* t = dynamic_cast<T*> (c))
            return t;
        if (auto* t = findChild<T> (*c))
            return t;
    }
    return nullptr;
}

juce::Rectangle<int> inEditor (BrumvaleVistrelAudioProcessorEditor& ed, juce::Component& c)
{
    return ed.getLocalArea (&c, c.getLocalBounds());
}

bool writePicture (const juce::Image& shot, juce::Rectangle<int> crop, const std::vector<manualshots::Callout>& callouts,
                   const juce::File& file)
{
    auto picture = shot.getClippedImage ((crop.toFloat() * scale).toNearestInt()).createCopy();
    manualshots::drawCallouts (picture, callouts, crop.getPosition(), scale);
    return manualshots::writeImagePdf (picture, file);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: manualshots <factory-preset-folder> <work-folder> <output-folder>\n");
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI gui;
    const juce::File factory (juce::String::fromUTF8 (argv[1]));
    const juce::File work (juce::String::fromUTF8 (argv[2]));
    const juce::File out (juce::String::fromUTF8 (argv[3]));
    work.deleteRecursively();
    out.createDirectory();

    ui::EditorEnvironment env;
    env.locations = { work.getChildFile ("Documents"), work.getChildFile ("common") };
    env.launch = [] (const juce::URL&, ui::ExternalOpener::Done done) {
        if (done)
            done (true);
    };
    const auto factoryTarget = env.locations.factorySet100();
    factoryTarget.getParentDirectory().createDirectory();
    if (! factory.copyDirectoryTo (factoryTarget))
    {
        std::fprintf (stderr, "manualshots: cannot copy the factory presets from %s\n", argv[1]);
        return 1;
    }
    fixTimes (work);

    auto processor = std::make_unique<processor::BrumvaleVistrelAudioProcessor>();
    processor->setPlayConfigDetails (2, 2, 48000.0, 512);
    processor->prepareToPlay (48000.0, 512);
    processor->waitForPendingWork();
    int failures = 0;
    {
        auto editor = std::make_unique<BrumvaleVistrelAudioProcessorEditor> (*processor, env);
        auto& ed = *editor;
        fixTimes (work); // the editor has copied the factory presets into the user's folder

        // 1. The whole window at the default setting (stereo cabinet).
        auto shot = ui::snapshotEditor (ed, scale);
        failures += writePicture (shot, ed.getLocalBounds(), manualshots::mainViewCallouts(), out.getChildFile ("manual-main.pdf")) ? 0 : 1;

        // 2. The cabinet panel with one mixed signal (mono cabinet: the mix slider).
        processor->parameter (pi::stereoCabIrOn).setValueNotifyingHost (0.0f);
        shot = ui::snapshotEditor (ed, scale);
        failures += writePicture (shot, { 0, 345, 650, 275 }, manualshots::cabinetCallouts(), out.getChildFile ("manual-cabinet.pdf")) ? 0 : 1;
        processor->parameter (pi::stereoCabIrOn).setValueNotifyingHost (1.0f);

        // 3. The save browser ("Save Preset As..."), once its list has been read.
        ed.optionMenuItemChosen (BrumvaleVistrelAudioProcessorEditor::savePresetAsItem);
        auto& browser = ed.getWidget (ui::entry::savePresetBrowser);
        auto* list = findChild<juce::FileListComponent> (browser);
        for (int i = 0; i < 500 && rowsOf (list) == 0; ++i)
            pumpMessages (10);
        pumpMessages (200);
        // The path box shows where a user's presets are, not this tool's work folder.
        if (auto* path = findChild<juce::ComboBox> (browser))
            path->setText ("/home/guitarist/Documents/Pravok/Presets/BrumvaleVistrel", juce::dontSendNotification);
        auto& fileBrowser = *findChild<juce::FileBrowserComponent> (browser);
        auto& savePanel = ed.widget<ui::PresetBrowserWidget> (ui::entry::savePresetBrowser);
        const manualshots::Anchors anchors {
            inEditor (ed, *findChild<juce::ComboBox> (fileBrowser)),
            list != nullptr ? inEditor (ed, *list) : juce::Rectangle<int>(),
            inEditor (ed, *findChild<juce::TextEditor> (fileBrowser)),
            inEditor (ed, *savePanel.getNewFolderButton()),
            inEditor (ed, *savePanel.getOkButton()),
            inEditor (ed, *savePanel.getCancelButton()),
        };
        shot = ui::snapshotEditor (ed, scale);
        failures += writePicture (shot, browser.getBounds(), manualshots::browserCallouts (anchors),
                                  out.getChildFile ("manual-browser.pdf"))
                        ? 0
                        : 1;
        if (rowsOf (list) == 0)
        {
            std::fprintf (stderr, "manualshots: the browser's list stayed empty\n");
            ++failures;
        }
    }
    processor->releaseResources();
    processor.reset();
    work.deleteRecursively();
    return failures == 0 ? 0 : 1;
}

/*
 * Drives the impulse response browser and the preset browser as a user would, against a real
 * processor, a real menu and files in temporary folders. The fixtures set a folder and a name in
 * the inner file browser and call the OK button's handler directly; the tests then read the
 * processor, the menu, the disk and the modal state. Choosing a response sets its path at once but
 * only requests the load, so audio blocks have to run before the loader is checked. Saving a
 * preset acts within the click, and a failing disk is imitated by a limit on file size.
 */
#include "ui/browsers/PravokIrBrowser.h"
#include "ui/browsers/PravokPresetBrowser.h"
#include "ui/menus/PravokIrMenu.h"
#include "ui/menus/PravokPresetMenu.h"

#include "processor/BrumvaleVistrelAudioProcessor.h"
#include "tests/support/WavFixture.h"
#include "tests/ui/OverlayTestSupport.h"
#include "tests/ui/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using processor::BrumvaleVistrelAudioProcessor;
using test_support::WavBuilder;
using ui_test::EditorWindow;
using ui_test::TempFolder;
using Bytes = std::vector<std::uint8_t>;

// A single 0.5 peak followed by silence, at the rate the fixture prepares the processor with. Some
// of the bad files are made by damaging these bytes.
Bytes goodWav()
{
    std::vector<float> impulse (256, 0.0f);
    impulse[0] = 0.5f;
    return test_support::makeFloatWav (impulse, 1, 44100);
}

class IrBrowser : public ::testing::Test
{
protected:
    IrBrowser()
    {
        // Added without being made visible, so the browser stays hidden until showBrowser.
        editor.addChildComponent (browser);
        browser.setBounds (20, 80, 610, 480);
        // The fallback folder is a temporary one, so the tests do not depend on the user's own
        // documents.
        browser.setDocumentsFolder (documents.get());
        menu.setWildcard ("*.wav");
        processor.setRateAndBufferSizeDetails (44100.0, 512);
        // Offline mode ties a requested load to the next block, which lets process() bring it
        // about predictably.
        processor.setNonRealtime (true);
        processor.prepareToPlay (44100.0, 512);
    }

    // Writes the bytes as they are, valid or not, and returns the file so that the call can sit
    // inside choose().
    juce::File wav (const juce::String& name, const Bytes& bytes)
    {
        const auto file = folder / name;
        test_support::writeFile (file, bytes);
        return file;
    }

    /** A few blocks, so that a requested load is carried out (offline: at the next block start). */
    void process()
    {
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < 4; ++i)
        {
            // The processor writes its output into the same buffer, so it is cleared before each
            // pass.
            block.clear();
            processor.processBlock (block, midi);
        }
        processor.waitForPendingWork();
    }

    /** The user picks a name in the list's folder and presses OK. */
    void choose (const juce::File& file)
    {
        // Showing comes first because it picks a starting folder of its own, which would replace a
        // root set earlier.
        browser.showBrowser();
        browser.getFileBrowser()->setRoot (file.getParentDirectory());
        browser.getFileBrowser()->setFileName (file.getFileName());
        // Calling the handler directly runs it at once, within this call, and does not ask whether
        // the button is enabled.
        browser.getOkButton()->onClick();
    }

    // The order of the members matters: the browser is given the documents folder and the
    // addresses of the processor and the menu, so it is declared after them and destroyed before
    // them.
    TempFolder folder, documents;
    EditorWindow editor;
    BrumvaleVistrelAudioProcessor processor;
    ui::PravokIrMenu menu { "irMenu_" };
    ui::PravokIrBrowser browser { "irBrowser_", "Load IR", documents.get(), "*.wav", 1, 2, 6, 3, 8, &processor, &menu };
    bool skipMark = false;
};

TEST_F (IrBrowser, GoodFileIsLoadedAndShown)
{
    const auto file = wav ("Room.wav", goodWav());
    browser.setSkipUpdateMark (&skipMark);
    choose (file);

    // The path is already set here, before any audio has run; the loader is checked only after
    // process().
    EXPECT_EQ (processor.getCurrentIrPath(), file.getFullPathName());
    EXPECT_EQ (processor.getTextParameter (0), file.getFullPathName());
    process();
    EXPECT_TRUE (processor.getChain().irLoader().isResponseLoaded());
    EXPECT_EQ (menu.getText(), "Room");
    EXPECT_TRUE (skipMark);
    EXPECT_TRUE (processor.irChanged.load());
    EXPECT_FALSE (browser.isVisible());
    // With false the question is whether the browser is modal at any depth, not just in front.
    EXPECT_FALSE (browser.isCurrentlyModal (false));
}

struct BadFileCase
{
    const char* name;
    // A function and not the bytes themselves, so each file is built when its test runs and not
    // during static initialisation.
    std::function<Bytes()> make;
};

// Wraps a given format body around ordinary 16-bit samples, so that the format is the only thing
// wrong with the file.
Bytes mono16 (Bytes format)
{
    return WavBuilder().chunk ("fmt ", format).data (test_support::pcm16Bytes ({ 1000, -1000, 500, 0 })).build();
}

// Each case has one defect: a changed first byte, an unsupported format or sample size, no data
// chunk, or a file cut to the 12 bytes of RIFF id, size and WAVE id, with no chunks after them.
const BadFileCase badFiles[] = {
    { "NotRiff", [] { auto b = goodWav(); b[0] = 'X'; return b; } },
    { "ALawFormat", [] { return mono16 (WavBuilder::formatBody (6, 1, 44100, 16)); } },
    { "EightBit", [] { return WavBuilder().format (WavBuilder::pcm, 1, 44100, 8).data (Bytes { 1, 2, 3, 4 }).build(); } },
    { "NoDataChunk", [] { return WavBuilder().format (WavBuilder::pcm, 1, 44100, 16).build(); } },
    { "RiffHeaderOnly", [] { auto b = goodWav(); b.resize (12); return b; } },
};

// Uses WithParamInterface because IrBrowser is already a gtest Test; TestWithParam would bring in
// a second Test base.
class IrBrowserBadFile : public IrBrowser, public ::testing::WithParamInterface<BadFileCase>
{
};

TEST_P (IrBrowserBadFile, ShowsTheAlertAndKeepsThePreviousResponse)
{
    const auto good = wav ("Good.wav", goodWav());
    choose (good);
    ASSERT_EQ (processor.getCurrentIrPath(), good.getFullPathName());
    process();
    ASSERT_TRUE (processor.getChain().irLoader().isResponseLoaded());
    // A loaded response alone would not tell the old one from a replacement, so the number of
    // completed loads is kept for comparison.
    const auto loads = processor.getChain().irLoader().getCompletedLoads();
    // The good file raised this flag. It is lowered here so that finding it still down at the end
    // shows that the bad file did not touch it.
    processor.irChanged.store (false);

    choose (wav ("Bad.wav", GetParam().make()));
    EXPECT_TRUE (browser.getAlert().isVisible());
    EXPECT_EQ (browser.getAlert().getMessage(), ui::PravokIrBrowser::unrecognisedMessage);
    // The alert is the foremost modal component, while the browser remains modal further down the
    // stack.
    EXPECT_TRUE (browser.getAlert().isCurrentlyModal (true));
    EXPECT_TRUE (browser.isCurrentlyModal (false)) << "the browser stays open underneath";
    EXPECT_EQ (processor.getCurrentIrPath(), good.getFullPathName());
    // Runs blocks again so that a load requested by mistake would be carried out and show up in
    // the count.
    process();
    EXPECT_TRUE (processor.getChain().irLoader().isResponseLoaded()) << "the previous response plays on";
    EXPECT_EQ (processor.getChain().irLoader().getCompletedLoads(), loads) << "nothing was loaded in its place";
    EXPECT_EQ (menu.getText(), "Good");
    EXPECT_FALSE (processor.irChanged.load());

    browser.getAlert().getOkButton().onClick();
    EXPECT_TRUE (browser.isCurrentlyModal (true));
    browser.hideBrowser();
}

INSTANTIATE_TEST_SUITE_P (Fixtures, IrBrowserBadFile, ::testing::ValuesIn (badFiles),
                          [] (const auto& row) { return std::string (row.param.name); });

TEST_F (IrBrowser, UpperCaseExtensionIsAWavOtherExtensionsAreIgnored)
{
    // ".wave" begins with ".wav", so a check that compared only the start of the extension would
    // let it through.
    choose (wav ("Tone.wave", goodWav()));
    EXPECT_TRUE (browser.isVisible()) << "not a .wav name: nothing happens";
    EXPECT_FALSE (browser.getAlert().isVisible());
    EXPECT_EQ (processor.getCurrentIrPath(), "");

    const auto upper = wav ("Tone.WAV", goodWav());
    // The browser is still open from the first choice, so this also shows it a second time while
    // visible.
    choose (upper);
    EXPECT_EQ (processor.getCurrentIrPath(), upper.getFullPathName());
}

TEST_F (IrBrowser, PathPastTheLimitIsRefusedThenAnUnreadableFileSaysSo)
{
    auto deep = folder.get();
    // Each step adds 14 bytes, a separator and 13 letters, so the folder path ends between 240 and
    // 253 bytes. The file adds 35 more, giving 275 to 288, while its own name stays short: only
    // the whole path is too long.
    while (deep.getFullPathName().getNumBytesAsUTF8() < 240)
        deep = deep.getChildFile ("nested folder");
    deep.createDirectory();
    test_support::writeFile (deep.getChildFile (juce::String::repeatedString ("x", 30) + ".wav"), goodWav());
    choose (deep.getChildFile (juce::String::repeatedString ("x", 30) + ".wav"));
    EXPECT_EQ (browser.getAlert().getMessage(), ui::PravokIrBrowser::tooLongMessage);
    EXPECT_EQ (processor.getCurrentIrPath(), "");
    browser.getAlert().getOkButton().onClick();

    // The browser is still open after the alert, so the next name is entered without showing it
    // again.
    browser.getFileBrowser()->setRoot (folder.get());
    browser.getFileBrowser()->setFileName (wav ("Bad.wav", Bytes { 1, 2, 3 }).getFileName());
    browser.getOkButton()->onClick();
    EXPECT_EQ (browser.getAlert().getMessage(), ui::PravokIrBrowser::unrecognisedMessage);
    browser.getAlert().hideAlert();
    browser.hideBrowser();
}

TEST_F (IrBrowser, OpensInTheLoadedFilesFolderOrInDocuments)
{
    const auto file = wav ("Room.wav", goodWav());
    choose (file);
    browser.showBrowser();
    EXPECT_EQ (browser.getFileBrowser()->getRoot(), folder.get());
    browser.hideBrowser();

    // Only the file goes and its folder stays, so the fallback to documents depends on the file
    // itself still existing.
    file.deleteFile();
    browser.showBrowser();
    EXPECT_EQ (browser.getFileBrowser()->getRoot(), documents.get());
    browser.hideBrowser();
}

class PresetBrowser : public ::testing::Test
{
protected:
    PresetBrowser()
    {
        root.createDirectory();
        menu.setRootFolder (root);
        menu.setWildcard ("*.pvsp");
        editor.addChildComponent (browser);
        browser.setBounds (20, 80, 610, 480);
    }

    /** The user types a name in a folder of the list and presses OK. */
    void save (const juce::File& inFolder, const juce::String& typed)
    {
        // Shown only when hidden, so a test can enter several names in one open browser.
        if (! browser.isVisible())
            browser.showBrowser();
        browser.getFileBrowser()->setRoot (inFolder);
        browser.getFileBrowser()->setFileName (typed);
        browser.getOkButton()->onClick();
    }

    // Takes the normalised value from 0 to 1. The tests change it so that a preset written later
    // differs from the one on disk.
    void setGain (float v) { processor.parameter (processor::param::ampGain).setValueNotifyingHost (v); }

    TempFolder documents;
    juce::File root = documents / "Pravok/Presets/BrumvaleVistrel";
    EditorWindow editor;
    BrumvaleVistrelAudioProcessor processor;
    ui::PravokPresetMenu menu { "presetMenu_" };
    ui::PravokPresetBrowser browser { "savePresetBrowser_", "Save", root, "*.pvsp", 5, 1, 5, 3, 8, &processor, &menu };
};

struct SaveNameCase
{
    const char* name;
    const char* typed;
    const char* written; // relative to the root; nullptr: nothing
};

// Unlike the .wav check, the preset extension is matched by case, so ".PVSP" counts as part of the
// name and gets ".pvsp" added.
const SaveNameCase saveNames[] = {
    { "ExtensionAdded", "My Tone", "My Tone.pvsp" },
    { "ExtensionKept", "Lead.pvsp", "Lead.pvsp" },
    { "UpperCaseExtensionIsNotOurs", "My Tone.PVSP", "My Tone.PVSP.pvsp" },
    { "EmptyName", "", nullptr },
    { "ClimbsOut", "../Outside", nullptr },
    { "Hidden", ".secret", nullptr },
};

class PresetBrowserName : public PresetBrowser, public ::testing::WithParamInterface<SaveNameCase>
{
};

TEST_P (PresetBrowserName, WritesOnlyAcceptableNamesInsideTheRoot)
{
    save (root, GetParam().typed);
    juce::StringArray written;
    // Searches the whole documents folder, not just the root, so a file that climbed out would be
    // found. Hidden files are listed too, as no flag excludes them.
    for (const auto& entry : juce::RangedDirectoryIterator (documents.get(), true, "*", juce::File::findFiles))
        written.add (entry.getFile().getRelativePathFrom (root));
    if (GetParam().written == nullptr)
    {
        EXPECT_TRUE (written.isEmpty()) << written.joinIntoString (", ");
        EXPECT_TRUE (browser.isVisible());
    }
    else
    {
        EXPECT_EQ (written, juce::StringArray (GetParam().written));
        EXPECT_EQ (processor.getCurrentPresetPath(), GetParam().written);
        EXPECT_FALSE (browser.isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P (Names, PresetBrowserName, ::testing::ValuesIn (saveNames),
                          [] (const auto& row) { return std::string (row.param.name); });

// A typed name that the name rule refuses (a separator in it, or a hidden name) writes nothing,
// creates no folder, and is told in the browser's alert; the browser stays open for another name.
TEST_F (PresetBrowser, RefusedNamesAreToldAndCreateNothing)
{
    // The backslash is an ordinary file name character on Linux, yet it is refused like the slash.
    for (const char* typed : { "a/b", "Amp/Clean", "a\\b", ".secret" })
    {
        // Adds the typed name to any failure inside the loop.
        SCOPED_TRACE (typed);
        browser.getAlert().setVisible (false);
        save (root, typed);
        juce::StringArray made;
        // Folders are listed as well, because a refused "Amp/Clean" must not leave an "Amp" folder
        // behind.
        for (const auto& entry : juce::RangedDirectoryIterator (documents.get(), true, "*", juce::File::findFilesAndDirectories))
            made.add (entry.getFile().getRelativePathFrom (documents.get()));
        // These three folders come from the fixture; whatever is left in the list was made by the
        // attempt.
        made.removeString ("Pravok");
        made.removeString ("Pravok/Presets");
        made.removeString ("Pravok/Presets/BrumvaleVistrel");
        EXPECT_TRUE (made.isEmpty()) << made.joinIntoString (", ");
        EXPECT_TRUE (browser.isVisible());
        EXPECT_TRUE (browser.getAlert().isVisible());
        EXPECT_EQ (browser.getAlert().getMessage(), ui::PravokPresetBrowser::refusedNameMessage);
        browser.getAlert().hideAlert();
    }
}

TEST_F (PresetBrowser, OverwriteAsksCancelKeepsTheFileOkWritesAndClosesBoth)
{
    setGain (0.2f);
    ASSERT_TRUE (menu.savePreset (&processor, root.getChildFile ("Amp/Clean.pvsp")));
    const auto before = root.getChildFile ("Amp/Clean.pvsp").loadFileAsString();
    // The file holds 0.2 and the processor now 0.9, so an overwrite has to change the text.
    setGain (0.9f);

    // Typed without the extension, so the clash with "Clean.pvsp" is found only if the extension
    // is added before the file is looked up.
    save (root.getChildFile ("Amp"), "Clean");
    auto& question = browser.getOverwriteQuestion();
    ASSERT_TRUE (question.isVisible());
    EXPECT_EQ (question.getMessage(), "Are you sure you want to overwrite this preset?\n\n\"Amp/Clean.pvsp\"");
    EXPECT_TRUE (question.isCurrentlyModal (true));
    // The question takes over from the browser as the modal component, unlike the alert, which
    // stacks on top of it.
    EXPECT_FALSE (browser.isCurrentlyModal (false));

    question.getCancelButton().onClick();
    EXPECT_FALSE (question.isVisible());
    EXPECT_TRUE (browser.isCurrentlyModal (true)) << "the browser stays for another name";
    EXPECT_EQ (root.getChildFile ("Amp/Clean.pvsp").loadFileAsString(), before);

    save (root.getChildFile ("Amp"), "Clean");
    question.getOkButton().onClick();
    EXPECT_NE (root.getChildFile ("Amp/Clean.pvsp").loadFileAsString(), before);
    EXPECT_EQ (processor.getCurrentPresetPath(), "Amp/Clean.pvsp");
    EXPECT_FALSE (question.isVisible());
    EXPECT_FALSE (browser.isVisible());
    // The count covers the whole process, so it also catches a modal state left behind by either
    // component.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (PresetBrowser, OutsideTheRootOkAndNewFolderAreDimmed)
{
    (documents / "Pravok/Presets/BrumvaleVistrel2").createDirectory();
    // The second folder's path begins with the root's full path plus a "2", so a plain text prefix
    // check would take it for a folder inside the root.
    for (const auto& outside : { documents.get(), documents / "Pravok/Presets/BrumvaleVistrel2" })
    {
        browser.showBrowser();
        browser.getFileBrowser()->setRoot (outside);
        browser.getFileBrowser()->setFileName ("Name");
        // Lets the message queue run for a while, so that the buttons' state can catch up with the
        // new folder.
        ui_test::pumpMessages (300);
        EXPECT_FALSE (browser.getOkButton()->isEnabled()) << outside.getFullPathName();
        EXPECT_FALSE (browser.getNewFolderButton()->isEnabled());
        // A direct call gets past the dimmed button, so the handler has to refuse the folder by
        // itself.
        browser.getOkButton()->onClick(); // even when reached
        EXPECT_TRUE (browser.isVisible());
        browser.hideBrowser();
    }
    browser.showBrowser();
    browser.getFileBrowser()->setRoot (root);
    browser.getFileBrowser()->setFileName ("Name");
    ui_test::pumpMessages (300);
    EXPECT_TRUE (browser.getOkButton()->isEnabled());
    EXPECT_TRUE (browser.getNewFolderButton()->isEnabled());
    browser.hideBrowser();
    EXPECT_EQ (documents.get().findChildFiles (juce::File::findFiles, true).size(), 0);
}

TEST_F (PresetBrowser, FailedWriteIsReportedAndTheBrowserStays)
{
    const auto presetBefore = processor.getCurrentPresetPath();
    {
        // The limit holds only for the save and is lifted before the checks. The failure depends
        // on the preset being longer than the default 256 bytes.
        ui_test::ScopedWriteLimit full;
        save (root, "Full Disk");
    }
    EXPECT_TRUE (browser.getAlert().isVisible());
    EXPECT_EQ (browser.getAlert().getMessage(), ui::PravokPresetMenu::saveFailedMessage (root.getChildFile ("Full Disk.pvsp")));
    EXPECT_TRUE (browser.isVisible());
    // Nothing half-written may stay under the preset's name.
    EXPECT_FALSE (root.getChildFile ("Full Disk.pvsp").exists());
    EXPECT_EQ (processor.getCurrentPresetPath(), presetBefore);
    browser.getAlert().getOkButton().onClick();
    EXPECT_TRUE (browser.isCurrentlyModal (true));
    browser.hideBrowser();
}

TEST_F (PresetBrowser, EditorsOverwriteQuestionReportsAFailedWrite)
{
    ASSERT_TRUE (menu.savePreset (&processor, root.getChildFile ("Lead.pvsp")));
    const auto before = root.getChildFile ("Lead.pvsp").loadFileAsString();
    // A question of its own, separate from the one inside the browser, and given the same
    // processor and menu.
    ui::PravokOverwriteComponent question ("overwritePresetComponent_", &processor, &menu);
    editor.addChildComponent (question);
    question.askAbout (root.getChildFile ("Lead.pvsp"), root);
    setGain (0.05f);
    {
        ui_test::ScopedWriteLimit full;
        question.getOkButton().onClick();
    }
    EXPECT_TRUE (question.isVisible());
    EXPECT_EQ (question.getMessage(), ui::PravokPresetMenu::saveFailedMessage (root.getChildFile ("Lead.pvsp")));
    // The question has turned into a report, which leaves OK as the only choice.
    EXPECT_FALSE (question.getCancelButton().isVisible());
    EXPECT_EQ (root.getChildFile ("Lead.pvsp").loadFileAsString(), before);

    // The limit is gone by now, so a second write would succeed and, with the changed gain, alter
    // the file. The comparison below would show it.
    question.getOkButton().onClick();
    EXPECT_FALSE (question.isVisible());
    EXPECT_EQ (root.getChildFile ("Lead.pvsp").loadFileAsString(), before) << "dismissing the report writes nothing";
}
} // namespace

// The renderer's command line as its users type it, run on the built program: every argument is
// UTF-8; an input WAV is read by the project's own bounded reader; a choice is taken by its text, a
// switch as on/off or 1/0, a number only from 0 to 1; a preset goes through the guarded patch
// parser. Whatever is refused gives a message naming the problem and exit status 2, never a crash
// or a hang. Each row runs the program in a fresh folder under a time limit (and, outside the
// sanitizer builds, an address-space limit, so a runaway allocation fails instead of swapping).

#include "dsp/io/WavFileReader.h"
#include "tests/support/WavFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

// POSIX leaves the declaration of this variable to the program; runRender hands it to posix_spawn
// so that the child inherits the test's own environment.
extern char** environ;

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool limitAddressSpace = false; // the sanitizers reserve terabytes of address space
#else
constexpr bool limitAddressSpace = true;
#endif
// 4 GiB, 4294967296 bytes. The ull suffix matters, since 4 << 30 does not fit a 32-bit int. A
// reader that allocated the 4294967295 bytes claimed by huge.wav would hit this limit together
// with the program's own mappings.
constexpr std::uint64_t addressSpaceLimit = 4ull << 30;
// The limit applies to one run of the program, so a row with a comparison render may take up to
// twice as long.
constexpr auto timeLimit = std::chrono::seconds (30);

// What one run of the program left behind. While finished is false, exitCode and signal carry no
// information: the program either could not be started or was killed at the time limit, and output
// helps to tell which.
struct Run
{
    bool finished = false;
    int exitCode = -1; // -1 unless the program exited
    int signal = 0;
    std::string output; // standard output and error together
};

/** Runs the renderer with the arguments (no shell: each string is one argv entry, bytes as given). */
Run runRender (const std::vector<std::string>& args, const juce::File& log)
{
    // The first entry is both the path to execute and the child's argv[0]; posix_spawn does no
    // PATH search.
    std::vector<std::string> all { BV_RENDER_BINARY };
    all.insert (all.end(), args.begin(), args.end());
    // These pointers refer to the characters owned by all, so all must not be changed or resized
    // from here until the spawn has returned.
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back (a.data());
    // The argument array has no count and must end with a null pointer.
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    // The actions run in the child in the order they are added. Descriptor 1 has to be the log
    // before it is duplicated onto 2, otherwise the messages on standard error would go to the
    // test's own output. O_TRUNC drops the text of an earlier run in the same row, which uses the
    // same log.
    posix_spawn_file_actions_addopen (&actions, 1, log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2 (&actions, 1, 2);
    pid_t pid = 0;
    Run run;
    // The result is an error number, not -1 with errno, so anything but 0 means there is no child
    // to wait for.
    const int spawned = posix_spawn (&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy (&actions);
    if (spawned != 0)
    {
        run.output = "cannot start " + all[0];
        return run;
    }
    if (limitAddressSpace)
    {
        // The limit is put on the child by its process id, because setting it in the test process
        // would restrict the test itself. With soft and hard limit equal, an unprivileged child
        // cannot raise it again.
        const rlimit limit { addressSpaceLimit, addressSpaceLimit };
        prlimit (pid, RLIMIT_AS, &limit, nullptr);
    }

    // A steady clock keeps the deadline right when the system time is adjusted during the run.
    const auto deadline = std::chrono::steady_clock::now() + timeLimit;
    int status = 0;
    // With WNOHANG the call returns 0 as long as the child is still running. Once it returns the
    // process id, the child has been reaped and its status is final.
    while (waitpid (pid, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill (pid, SIGKILL);
            // The killed child must still be waited for, or it would remain as a zombie. This wait
            // may block, as SIGKILL cannot be caught or ignored. finished stays false and the
            // signal is not recorded, so the caller sees a timeout and not a crash.
            waitpid (pid, &status, 0);
            run.output = log.loadFileAsString().toStdString();
            return run;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    run.finished = true;
    // A status is either an exit or a signal, never both. After a crash exitCode therefore keeps
    // its -1, which no real exit status can equal.
    if (WIFEXITED (status))
        run.exitCode = WEXITSTATUS (status);
    if (WIFSIGNALED (status))
        run.signal = WTERMSIG (status);
    run.output = log.loadFileAsString().toStdString();
    return run;
}

/** The frames of a rendered file (-1 when it cannot be read). */
std::int64_t framesIn (const juce::File& file)
{
    dsp::WavFileReader reader;
    // The count is taken only after validate has accepted the file. Callers compare with an
    // expected count of 0 or more, so the -1 of an unreadable file always fails the comparison.
    return reader.validate (file) ? reader.getHeaderNumFrames() : -1;
}

std::vector<float> guitarLike (int length, double rate)
{
    std::vector<float> x ((std::size_t) length);
    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        const double envelope = std::exp (-3.0 * std::fmod (t, 0.25));
        x[(std::size_t) i] = (float) (envelope * (0.3 * std::sin (2.0 * M_PI * 110.0 * t) + 0.1 * std::sin (2.0 * M_PI * 330.0 * t)));
    }
    return x;
}

// Selects which half of the test body applies. A refused row ends after the status and message
// checks; only a rendered row goes on to the output file.
enum class Expect
{
    Rendered, // exit status 0
    Refused   // exit status 2 and the message
};

// Every value but Nothing makes the test render the row's second command line as well, and needs
// other and otherOutput to be filled in.
enum class Compare
{
    Nothing,
    SameOutput,     // the output file is byte for byte that of `other`
    DifferentOutput // it differs from that of `other`
};

// One row of the table. The rows fill the fields by position, so a new field belongs at the end
// with a default, or every row has to be adapted.
struct RenderCase
{
    const char* name;
    std::vector<std::string> args; // "{dir}" stands for the row's folder
    Expect expect;
    const char* message = ""; // for Refused: a part of the message
    // A null pointer stands for the file named by nonAsciiOut.
    const char* output = "";  // for Rendered: the file that must exist ("" none checked)
    std::int64_t frames = -1; // and its length in frames (-1 not checked)
    Compare compare = Compare::Nothing;
    // It has to succeed, and it must write to another file name than args does, so that the two
    // renders stay apart.
    std::vector<std::string> other {}; // a second command line, rendered first, for the comparison
    const char* otherOutput = "";
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// RenderCase. Without it a failing row would be printed as raw bytes.
void PrintTo (const RenderCase& c, std::ostream* os) { *os << c.name; }

constexpr int diFrames = 13230; // 0.3 s at 44.1 kHz
// These frames take 17640 bytes as mono 32-bit floats. The size claimed in the header would make
// 1073741823 frames, so an output of 4410 shows that the length came from the data present.
constexpr int hugeFrames = 4410;

// Spelled as UTF-8 bytes so that the encoding assumed for the source does not matter. A hex escape
// swallows every hex digit after it; here each is followed by a backslash, hyphen or dot. Both
// names must be defined before renderCases, whose initialisation copies them.
const std::string nonAsciiOut = "Ausgabe-\xc3\xa4\xc3\xb6\xc3\xbc-\xe6\x97\xa5\xe6\x9c\xac.wav"; // Ausgabe-äöü-日本.wav
const std::string nonAsciiIr = "\xd0\xb8\xd1\x80-\xc3\xa9.wav";                                  // ир-é.wav

// Expected lengths are seconds times rate: 0.2 s gives 8820 frames at 44100 Hz and 19200 at 96000
// Hz. Each refused row is meant to contain one mistake, so that the expected message can only come
// from it. Choice texts must match exactly: "4 x" is accepted and "4x" is refused. Row names
// become test names, so they must be unique and made of letters and digits.
const RenderCase renderCases[] = {
    // The README's three examples (shortened).
    { "ReadmeGeneratedRiff", { "--seconds", "0.3", "--out", "{dir}/demo.wav" }, Expect::Rendered, "", "demo.wav", diFrames },
    { "ReadmeInputWithSettings",
      { "--in", "{dir}/di.wav", "--out", "{dir}/amp.wav", "ampType=B", "oversampling=4 x", "ampGain=0.7" },
      Expect::Rendered,
      "",
      "amp.wav",
      diFrames },
    { "ReadmePreset", { "--preset", "{dir}/my.pvsp", "--rate", "96000", "--block", "64", "--seconds", "0.2", "--out", "{dir}/hi.wav" }, Expect::Rendered, "", "hi.wav", 19200 },

    // Input files.
    { "MissingInputFile", { "--in", "{dir}/missing.wav", "--out", "{dir}/o.wav" }, Expect::Refused, "no input file" },
    { "InputNotAWav", { "--in", "{dir}/text.wav", "--out", "{dir}/o.wav" }, Expect::Refused, "cannot read" },
    { "DataChunkClaimsFourGigabytes", { "--in", "{dir}/huge.wav", "--out", "{dir}/huge-out.wav" }, Expect::Rendered, "", "huge-out.wav", hugeFrames },

    // UTF-8 arguments.
    { "NonAsciiOutputName", { "--seconds", "0.2", "--out", "{dir}/" + nonAsciiOut }, Expect::Rendered, "", nullptr, 8820 },
    { "NonAsciiImpulseResponsePath", { "--seconds", "0.2", "--out", "{dir}/ir-utf8.wav", "irPathText={dir}/" + nonAsciiIr }, Expect::Rendered, "", "ir-utf8.wav", 8820, Compare::SameOutput, { "--seconds", "0.2", "--out", "{dir}/ir-ascii.wav", "irPathText={dir}/ir.wav" }, "ir-ascii.wav" },
    { "ImpulseResponseChangesTheOutput", { "--seconds", "0.2", "--out", "{dir}/ir-ascii.wav", "irPathText={dir}/ir.wav" }, Expect::Rendered, "", "ir-ascii.wav", 8820, Compare::DifferentOutput, { "--seconds", "0.2", "--out", "{dir}/no-ir.wav" }, "no-ir.wav" },
    { "ArgumentNotUtf8", { "--seconds", "0.2", "--out", "{dir}/\xff\xfe.wav" }, Expect::Refused, "not UTF-8" },
    { "MissingImpulseResponse", { "--seconds", "0.2", "--out", "{dir}/o.wav", "irPathText={dir}/none.wav" }, Expect::Refused, "no impulse-response file" },

    // Choices by their text only.
    { "ChannelOneIsNotChannelTwo", { "--seconds", "0.2", "--out", "{dir}/c1.wav", "ampChannel=1" }, Expect::Rendered, "", "c1.wav", 8820, Compare::DifferentOutput, { "--seconds", "0.2", "--out", "{dir}/c2.wav", "ampChannel=2" }, "c2.wav" },
    { "ChoiceByNumberRefused", { "--seconds", "0.2", "--out", "{dir}/o.wav", "ampType=0.5" }, Expect::Refused, "ampType has no choice" },
    { "ChoiceIndexRefused", { "--seconds", "0.2", "--out", "{dir}/o.wav", "ampType=1" }, Expect::Refused, "ampType has no choice" },
    { "ChoiceUnknownText", { "--seconds", "0.2", "--out", "{dir}/o.wav", "oversampling=4x" }, Expect::Refused, "oversampling has no choice" },

    // Switches as on/off or 1/0.
    { "SwitchOffIsZero", { "--seconds", "0.2", "--out", "{dir}/off.wav", "gateOn=off", "limiterOn=on" }, Expect::Rendered, "", "off.wav", 8820, Compare::SameOutput, { "--seconds", "0.2", "--out", "{dir}/zero.wav", "gateOn=0", "limiterOn=1" }, "zero.wav" },
    { "SwitchWordRefused", { "--seconds", "0.2", "--out", "{dir}/o.wav", "gateOn=yes" }, Expect::Refused, "gateOn is a switch" },
    { "SwitchFractionRefused", { "--seconds", "0.2", "--out", "{dir}/o.wav", "gateOn=0.7" }, Expect::Refused, "gateOn is a switch" },

    // Numbers from 0 to 1.
    { "NumberBounds", { "--seconds", "0.2", "--out", "{dir}/g.wav", "ampGain=0", "ampMaster=1" }, Expect::Rendered, "", "g.wav", 8820 },
    { "NumberNotANumber", { "--seconds", "0.2", "--out", "{dir}/o.wav", "ampGain=abc" }, Expect::Refused, "ampGain takes a number from 0 to 1" },
    { "NumberAboveOne", { "--seconds", "0.2", "--out", "{dir}/o.wav", "ampGain=1.5" }, Expect::Refused, "ampGain takes a number from 0 to 1" },
    { "NumberBelowZero", { "--seconds", "0.2", "--out", "{dir}/o.wav", "ampGain=-0.1" }, Expect::Refused, "ampGain takes a number from 0 to 1" },
    { "NumberNan", { "--seconds", "0.2", "--out", "{dir}/o.wav", "ampGain=nan" }, Expect::Refused, "ampGain takes a number from 0 to 1" },
    { "NumberTrailingText", { "--seconds", "0.2", "--out", "{dir}/o.wav", "ampGain=0.5x" }, Expect::Refused, "ampGain takes a number from 0 to 1" },
    { "NumberEmpty", { "--seconds", "0.2", "--out", "{dir}/o.wav", "ampGain=" }, Expect::Refused, "ampGain takes a number from 0 to 1" },
    { "UnknownParameter", { "--seconds", "0.2", "--out", "{dir}/o.wav", "ampGian=0.5" }, Expect::Refused, "no parameter named" },

    // Options.
    { "UnknownOption", { "--second", "0.2" }, Expect::Refused, "unknown argument" },
    { "RateNotANumber", { "--rate", "fast", "--out", "{dir}/o.wav" }, Expect::Refused, "--rate takes a number" },
    { "RateTooLow", { "--rate", "1000", "--out", "{dir}/o.wav" }, Expect::Refused, "--rate takes a number" },
    { "BlockWithTrailingText", { "--block", "12x", "--out", "{dir}/o.wav" }, Expect::Refused, "--block takes a whole number" },
    { "SecondsNegative", { "--seconds", "-1", "--out", "{dir}/o.wav" }, Expect::Refused, "--seconds" },
    { "OptionWithoutValue", { "--out" }, Expect::Refused, "--out needs a value" },
    { "OutputFolderMissing", { "--seconds", "0.2", "--out", "{dir}/no/such/folder/o.wav" }, Expect::Refused, "cannot write" },

    // Presets through the guarded parser.
    { "PresetMissing", { "--preset", "{dir}/none.pvsp", "--out", "{dir}/o.wav" }, Expect::Refused, "no preset file" },
    { "PresetParserLoopText", { "--preset", "{dir}/loop.pvsp", "--out", "{dir}/o.wav" }, Expect::Refused, "cannot load preset" },
    { "PresetStateRegressionFile", { "--preset", "{dir}/loop-state.pvsp", "--out", "{dir}/o.wav" }, Expect::Refused, "cannot load preset" },
    { "PresetProcessingInstruction", { "--preset", "{dir}/pi.pvsp", "--out", "{dir}/o.wav" }, Expect::Refused, "cannot load preset" },
    { "PresetDeeplyNested", { "--preset", "{dir}/deep.pvsp", "--out", "{dir}/o.wav" }, Expect::Refused, "cannot load preset" },
};

// Gives each row its own folder with the complete set of input files, so rows do not depend on
// each other or on their order.
class RenderCommandLineTest : public ::testing::TestWithParam<RenderCase>
{
protected:
    void SetUp() override
    {
        // This only picks an unused name; the folder itself is made by the next call.
        dir = juce::File::createTempFile ("render-cli");
        ASSERT_TRUE (dir.createDirectory());
        // A failed assertion returns from this lambda only, and SetUp carries on. The failure
        // still counts as fatal, so GoogleTest skips the test body. The name is decoded as UTF-8
        // because nonAsciiIr passes through here.
        auto write = [this] (const std::string& name, const std::vector<std::uint8_t>& bytes) {
            ASSERT_TRUE (test_support::writeFile (dir.getChildFile (juce::String::fromUTF8 (name.c_str())), bytes));
        };
        write ("di.wav", test_support::makeFloatWav (guitarLike (diFrames, 44100.0), 1, 44100));
        // The data chunk claims 0xFFFFFFFF bytes; 4410 frames follow.
        const auto present = test_support::float32Bytes (guitarLike (hugeFrames, 44100.0));
        write ("huge.wav", test_support::WavBuilder().format (test_support::WavBuilder::ieeeFloat, 1, 44100, 32).data (present, 0xFFFFFFFFll).build());
        // The file exists but has no RIFF header, so the refusal must come from reading it and not
        // from the check for a missing file.
        write ("text.wav", { 'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e', ' ', 'f', 'i', 'l', 'e' });
        // The pattern 0.5, -0.25, -0.25 nearly cancels over three samples, so the response removes
        // most of the lowest frequencies and visibly changes the output. It has decayed to about
        // 0.00004 at the end. The same samples are stored under an ASCII and a non-ASCII name,
        // which allows the byte comparison between those two rows.
        std::vector<float> ir;
        for (int i = 0; i < 2048; ++i)
            ir.push_back ((i % 3 == 0 ? 0.5f : -0.25f) * std::exp (-(float) i / 200.0f));
        write ("ir.wav", test_support::makeFloatWav (ir, 1, 44100));
        write (nonAsciiIr, test_support::makeFloatWav (ir, 1, 44100));

        const juce::File fuzz (BV_PATCH_FUZZ_DIR);
        juce::MemoryBlock block;
        // A fuzz input starts with a selector byte; a state input then has an 8-byte header.
        ASSERT_TRUE (fuzz.getChildFile ("corpus/preset").loadFileAsData (block));
        write ("my.pvsp", bytesFrom (block, 1));
        ASSERT_TRUE (fuzz.getChildFile ("regressions/parser-loop-after-syntax-error").loadFileAsData (block));
        write ("loop.pvsp", bytesFrom (block, 9));
        write ("loop-state.pvsp", bytesFrom (block, 0));
        // The markup is closed correctly; what sets it apart is the processing instruction next to
        // text inside Properties.
        const std::string pi = "<pravokPatch><Properties><?x y?>text</Properties></pravokPatch>";
        write ("pi.pvsp", std::vector<std::uint8_t> (pi.begin(), pi.end()));
        // 200000 nested elements, about 1.4 MB, with every tag closed, so the text is no syntax
        // error. A parser that recursed once per level without a bound could run out of stack,
        // which the test would report as a signal.
        std::string deep = "<pravokPatch>";
        for (int i = 0; i < 200000; ++i)
            deep += "<a>";
        for (int i = 0; i < 200000; ++i)
            deep += "</a>";
        deep += "</pravokPatch>";
        write ("deep.pvsp", std::vector<std::uint8_t> (deep.begin(), deep.end()));
    }

    // This runs after failed assertions too and removes the log with the folder, which is why the
    // failure messages quote the program's output.
    void TearDown() override { dir.deleteRecursively(); }

    // Copies the block without its first skip bytes. The skip is clamped to the size: 9 on a block
    // of 5 bytes gives an empty vector instead of a start beyond the end.
    static std::vector<std::uint8_t> bytesFrom (const juce::MemoryBlock& block, std::size_t skip)
    {
        const auto* data = static_cast<const std::uint8_t*> (block.getData());
        return std::vector<std::uint8_t> (data + std::min (skip, block.getSize()), data + block.getSize());
    }

    // Works on copies, as the rows are shared constants and the folder differs from row to row.
    std::vector<std::string> expand (const std::vector<std::string>& args) const
    {
        const std::string folder = dir.getFullPathName().toStdString();
        std::vector<std::string> out;
        for (auto a : args)
        {
            // Replaces every occurrence, also in the middle of an argument such as
            // irPathText={dir}/ir.wav. The 5 is the length of {dir}. The search starts over each
            // time, so the loop ends only because the folder's path does not itself contain {dir}.
            for (auto at = a.find ("{dir}"); at != std::string::npos; at = a.find ("{dir}"))
                a.replace (at, 5, folder);
            out.push_back (a);
        }
        return out;
    }

    juce::File file (const std::string& name) const { return dir.getChildFile (juce::String::fromUTF8 (name.c_str())); }

    juce::File dir;
};
} // namespace

TEST_P (RenderCommandLineTest, RendersOrRefusesClearly)
{
    const auto& c = GetParam();
    const auto log = dir.getChildFile ("log.txt");
    juce::MemoryBlock otherBytes;
    // The comparison render comes first and its bytes are kept in memory; the main run then
    // overwrites the shared log.
    if (c.compare != Compare::Nothing)
    {
        const auto first = runRender (expand (c.other), log);
        ASSERT_TRUE (first.finished && first.exitCode == 0) << "comparison render failed: " << first.output;
        ASSERT_TRUE (file (c.otherOutput).loadFileAsData (otherBytes));
    }

    const auto run = runRender (expand (c.args), log);
    // The order of these checks gives the most precise message: a timeout and a crash both leave
    // exitCode at -1, so they are ruled out before the status is looked at.
    ASSERT_TRUE (run.finished) << "no exit within the time limit; output so far:\n"
                               << run.output;
    ASSERT_EQ (run.signal, 0) << "killed by signal " << run.signal << "; output:\n"
                              << run.output;
    if (c.expect == Expect::Refused)
    {
        // Both checks are non-fatal, so a wrong status does not hide a wrong message. The return
        // keeps the output checks away from a row that should have written nothing.
        EXPECT_EQ (run.exitCode, 2) << run.output;
        EXPECT_NE (run.output.find (c.message), std::string::npos) << "message without \"" << c.message << "\":\n"
                                                                   << run.output;
        return;
    }
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto out = file (c.output != nullptr ? c.output : nonAsciiOut);
    ASSERT_TRUE (out.existsAsFile()) << out.getFullPathName() << " was not written; output:\n"
                                     << run.output;
    if (c.frames >= 0)
    {
        EXPECT_EQ (framesIn (out), c.frames);
    }
    if (c.compare != Compare::Nothing)
    {
        juce::MemoryBlock bytes;
        // The whole files are compared, headers included, so SameOutput also requires that
        // rendering is repeatable from one process to the next.
        ASSERT_TRUE (out.loadFileAsData (bytes));
        if (c.compare == Compare::SameOutput)
            EXPECT_TRUE (bytes == otherBytes) << "differs from the output of the second command line";
        else
            EXPECT_FALSE (bytes == otherBytes) << "the same as the output of the second command line";
    }
}

// The generator puts the row's name in place of its index, giving tests such as
// Render/RenderCommandLineTest.RendersOrRefusesClearly/NumberNan.
INSTANTIATE_TEST_SUITE_P (Render, RenderCommandLineTest, ::testing::ValuesIn (renderCases),
                          [] (const auto& row) { return std::string (row.param.name); });

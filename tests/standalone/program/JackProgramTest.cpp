#include "tests/standalone/program/ProgramFixture.h"

#include <jack/jack.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <sys/prctl.h>
#include <sys/wait.h>

using namespace standalone_test;

namespace
{
constexpr int serverRate = 48000;
constexpr int serverPeriod = 64;
constexpr const char* programClient = "BrumvaleVistrel";

/** jackd with its dummy back end (no sound card), under a server name of its own. */
class JackServer
{
public:
    JackServer (const std::string& serverName, const std::string& logFile) : name (serverName)
    {
        // Real-time scheduling where the machine allows it, else without.
        for (const bool realtime : { true, false })
        {
            launch (realtime, logFile);
            if (waitUntilUp())
                return;
            stop();
        }
    }

    ~JackServer() { stop(); }

    bool isUp() const noexcept { return up; }

private:
    void launch (bool realtime, const std::string& logFile)
    {
        server = fork();
        if (server == 0)
        {
            prctl (PR_SET_PDEATHSIG, SIGTERM);
            const int fd = open (logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (fd >= 0)
            {
                dup2 (fd, 1);
                dup2 (fd, 2);
            }
            const auto rate = std::to_string (serverRate), period = std::to_string (serverPeriod);
            execlp ("jackd", "jackd", "-n", name.c_str(), realtime ? "-R" : "-r", "-d", "dummy", "-r", rate.c_str(),
                    "-p", period.c_str(), (char*) nullptr);
            _exit (127);
        }
    }

    bool waitUntilUp()
    {
        for (int attempt = 0; attempt < 100 && server > 0; ++attempt)
        {
            int raw = 0;
            if (waitpid (server, &raw, WNOHANG) == server)
            {
                server = -1;
                return false;
            }
            jack_status_t status {};
            if (auto* probe = jack_client_open ("bvprobe", (jack_options_t) (JackNoStartServer | JackServerName), &status,
                                                name.c_str()))
            {
                jack_client_close (probe);
                up = true;
                return true;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        }
        return false;
    }

    void stop()
    {
        if (server > 0)
        {
            kill (server, SIGTERM);
            waitpid (server, nullptr, 0);
            server = -1;
        }
        up = false;
    }

    std::string name;
    pid_t server = -1;
    bool up = false;
};

/** A test signal by absolute frame number, so that the recorder can tell which input frame an
    output frame came from. */
using Signal = float (*) (std::int64_t frame);

float guitarLikeTone (std::int64_t frame)
{
    const double t = (double) frame / serverRate;
    return (float) (0.3 * std::sin (2.0 * M_PI * 110.0 * t) + 0.1 * std::sin (2.0 * M_PI * 330.0 * t));
}

float hashedNoise (std::int64_t frame)
{
    auto x = (std::uint64_t) frame * 0x9E3779B97F4A7C15ull;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 32;
    return (float) ((double) (x & 0xFFFFFF) / (double) 0xFFFFFF - 0.5);
}

/** The test's JACK side: a source client that feeds the program's inputs and a sink client that
    records its outputs, with the absolute frame of each recorded sample. Two clients, so that the
    graph runs source -> program -> sink within one period. */
class TestClients
{
public:
    TestClients (const std::string& serverName, Signal s, double recordSeconds) : signal (s)
    {
        const auto capacity = (size_t) (recordSeconds * serverRate) + serverPeriod;
        for (auto& channel : recorded)
            channel.assign (capacity, 0.0f);
        periodFrames.assign (capacity / serverPeriod + 1, 0);
        jack_status_t status {};
        const auto options = (jack_options_t) (JackNoStartServer | JackServerName);
        source = jack_client_open ("bvsource", options, &status, serverName.c_str());
        sink = jack_client_open ("bvsink", options, &status, serverName.c_str());
        if (source == nullptr || sink == nullptr)
            return;
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto n = std::to_string (ch + 1);
            sourcePorts[ch] = jack_port_register (source, ("out_" + n).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
            sinkPorts[ch] = jack_port_register (sink, ("in_" + n).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        }
        jack_set_process_callback (source, &TestClients::sourceProcess, this);
        jack_set_process_callback (sink, &TestClients::sinkProcess, this);
        ok = jack_activate (source) == 0 && jack_activate (sink) == 0;
    }

    ~TestClients()
    {
        for (auto* client : { sink, source })
            if (client != nullptr)
            {
                jack_deactivate (client);
                jack_client_close (client);
            }
    }

    bool isReady() const noexcept { return ok; }

    /** Connects source -> program -> sink once the program's client is active; false after the
        time. (The program's ports exist a moment before its client is activated, and ports of an
        inactive client cannot be connected.) */
    bool connectToProgram (int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
        bool connected[4] {};
        while (std::chrono::steady_clock::now() < end)
        {
            bool all = true;
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto n = std::to_string (ch + 1);
                const auto in = std::string (programClient) + ":in_" + n, out = std::string (programClient) + ":out_" + n;
                for (int k = 0; k < 2; ++k)
                {
                    auto& done = connected[2 * ch + k];
                    if (! done && jack_port_by_name (source, (k == 0 ? in : out).c_str()) != nullptr)
                    {
                        const int result = k == 0 ? jack_connect (source, jack_port_name (sourcePorts[ch]), in.c_str())
                                                  : jack_connect (sink, out.c_str(), jack_port_name (sinkPorts[ch]));
                        done = result == 0 || result == EEXIST;
                    }
                    all &= done;
                }
            }
            if (all)
                return true;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        return false;
    }

    /** Starts recording at the next period; `recordSeconds` are kept. */
    void startRecording() { recording = true; }
    bool isFull() const noexcept { return frames.load() >= recorded[0].size() - serverPeriod; }
    /** The absolute frame of the first sample of recorded period p. */
    std::int64_t periodFrame (size_t p) const noexcept { return periodFrames[p]; }
    size_t recordedFrames() const noexcept { return frames.load(); }
    const std::vector<float>& channel (int ch) const { return recorded[ch]; }
    /** Steady-clock time of the first recorded sample above -120 dBFS. */
    std::chrono::steady_clock::time_point firstSound() const { return std::chrono::steady_clock::time_point (std::chrono::steady_clock::duration (firstSoundTicks.load())); }
    bool heardSound() const noexcept { return firstSoundTicks.load() != 0; }

private:
    static int sourceProcess (jack_nframes_t n, void* arg)
    {
        auto& self = *static_cast<TestClients*> (arg);
        const auto start = (std::int64_t) jack_last_frame_time (self.source);
        for (int ch = 0; ch < 2; ++ch)
        {
            auto* out = static_cast<float*> (jack_port_get_buffer (self.sourcePorts[ch], n));
            for (jack_nframes_t i = 0; i < n; ++i)
                out[i] = self.signal (start + (std::int64_t) i);
        }
        return 0;
    }

    static int sinkProcess (jack_nframes_t n, void* arg)
    {
        auto& self = *static_cast<TestClients*> (arg);
        const float* in[2] = { static_cast<const float*> (jack_port_get_buffer (self.sinkPorts[0], n)),
                               static_cast<const float*> (jack_port_get_buffer (self.sinkPorts[1], n)) };
        if (self.firstSoundTicks.load() == 0)
            for (jack_nframes_t i = 0; i < n; ++i)
                if (std::abs (in[0][i]) > 1.0e-6f)
                {
                    self.firstSoundTicks = std::chrono::steady_clock::now().time_since_epoch().count();
                    break;
                }
        if (! self.recording.load())
            return 0;
        auto done = self.frames.load();
        if (done + n > self.recorded[0].size() || n != serverPeriod)
            return 0;
        self.periodFrames[done / serverPeriod] = (std::int64_t) jack_last_frame_time (self.sink);
        for (int ch = 0; ch < 2; ++ch)
            std::copy (in[ch], in[ch] + n, self.recorded[ch].begin() + (long) done);
        self.frames = done + n;
        return 0;
    }

    Signal signal;
    jack_client_t* source = nullptr;
    jack_client_t* sink = nullptr;
    jack_port_t* sourcePorts[2] {};
    jack_port_t* sinkPorts[2] {};
    std::vector<float> recorded[2];
    std::atomic<bool> recording { false };
    std::atomic<size_t> frames { 0 };
    std::vector<std::int64_t> periodFrames;
    std::atomic<std::chrono::steady_clock::rep> firstSoundTicks { 0 };
    bool ok = false;
};

/** The program's JACK device: "system" in and out, both channels, at the server's rate. */
std::unique_ptr<juce::XmlElement> jackDeviceState()
{
    auto xml = std::make_unique<juce::XmlElement> ("DEVICESETUP");
    xml->setAttribute ("deviceType", "JACK");
    xml->setAttribute ("audioOutputDeviceName", "system");
    xml->setAttribute ("audioInputDeviceName", "system");
    xml->setAttribute ("audioDeviceRate", (double) serverRate);
    xml->setAttribute ("audioDeviceBufferSize", serverPeriod);
    xml->setAttribute ("audioDeviceInChans", "11");
    xml->setAttribute ("audioDeviceOutChans", "11");
    return xml;
}

/** Lines of the server's log that blame the program for an xrun. The server names every client
    of the graph that has not finished when the period ends; "Triggered" is a client that was
    woken but not yet run (the machine did not schedule it in time, or a client ahead of it in the
    graph was late), "Running" one still inside its callback, and "finished after current
    callback" one whose callback ran past the end of the period. Only the last two are the
    program's own processing. */
int xrunsOfTheProgram (const juce::File& serverLog, bool ownProcessingOnly)
{
    juce::StringArray lines;
    lines.addLines (serverLog.loadFileAsString());
    int count = 0;
    for (const auto& line : lines)
        if (line.contains ("XRun") && line.contains (programClient)
            && (! ownProcessingOnly || ! line.contains ("state = Triggered")))
            ++count;
    return count;
}

/** Periods the server's own timer was late for (no client involved): the machine is overloaded. */
int xrunsOfTheServerTimer (const juce::File& serverLog)
{
    juce::StringArray lines;
    lines.addLines (serverLog.loadFileAsString());
    int count = 0;
    for (const auto& line : lines)
        if (line.contains ("JackTimedDriver::Process XRun"))
            ++count;
    return count;
}

/** The server log's lines from line `from` on. */
juce::String serverLogFrom (const juce::File& serverLog, int from)
{
    juce::StringArray lines;
    lines.addLines (serverLog.loadFileAsString());
    lines.removeRange (0, from);
    return lines.joinIntoString ("\n");
}

int serverLogLines (const juce::File& serverLog)
{
    juce::StringArray lines;
    lines.addLines (serverLog.loadFileAsString());
    return lines.size();
}

/** Every xrun line of the server's log: any client's and the server timer's. */
int allXruns (const juce::File& serverLog)
{
    juce::StringArray lines;
    lines.addLines (serverLog.loadFileAsString());
    int count = 0;
    for (const auto& line : lines)
        if (line.contains ("XRun"))
            ++count;
    return count;
}

/** CPU time the hypervisor gave to others while this machine's CPUs wanted to run, over all CPUs,
    in clock ticks (the "steal" column of /proc/stat; 0 on a machine of its own). */
long long stolenTicks()
{
    juce::StringArray fields;
    fields.addTokens (juce::File ("/proc/stat").loadFileAsString().upToFirstOccurrenceOf ("\n", false, false), " ", "");
    fields.removeEmptyStrings();
    return fields.size() > 8 ? fields[8].getLargeIntValue() : 0;
}

double oneMinuteLoad()
{
    return juce::File ("/proc/loadavg").loadFileAsString().getDoubleValue();
}

struct JackProgramTest : public ProgramFixture
{
    void SetUp() override
    {
        ProgramFixture::SetUp();
        if (IsSkipped())
            return;
        server = std::make_unique<JackServer> (serverName, serverLog.getFullPathName().toStdString());
        if (! server->isUp())
            GTEST_SKIP() << "jackd (dummy back end, " << serverRate << " Hz, " << serverPeriod
                         << " frames) could not start on this machine; the JACK test did not run. Server output:\n"
                         << serverLog.loadFileAsString();
    }

    std::map<std::string, std::string> jackEnvironment() const
    {
        auto env = environment();
        env["JACK_DEFAULT_SERVER"] = serverName;
        return env;
    }

    void storeSettings (const juce::MemoryBlock* pluginState)
    {
        auto settings = openSettings (settingsFile());
        const auto device = jackDeviceState();
        settings->setValue ("audioDeviceState", device.get());
        if (pluginState != nullptr)
            settings->setValue ("filterState", pluginState->toBase64Encoding());
        ASSERT_TRUE (settings->save());
    }

    std::string serverName = "bvtest" + std::to_string (getpid());
    juce::File serverLog { temp.folder.getChildFile ("jackd.log") };
    std::unique_ptr<JackServer> server;
};
} // namespace

// The default setting through JACK: finite, not silent, and no xrun in the program's own processing,
// neither at its start nor over the recorded 5 s (short, to keep CI short) from one second after
// its first sound on. Also measures the time from the program's start to its first sound at the
// JACK output.
TEST_F (JackProgramTest, PlaysTheDefaultSettingWithoutXruns)
{
    constexpr double recordSeconds = 5.0;
    storeSettings (nullptr);
    TestClients clients (serverName, guitarLikeTone, recordSeconds);
    ASSERT_TRUE (clients.isReady());

    const auto stolenAtStart = stolenTicks();
    const auto started = std::chrono::steady_clock::now();
    auto program = start (jackEnvironment());
    ASSERT_TRUE (clients.connectToProgram (20000)) << log.loadFileAsString();

    for (int i = 0; i < 2000 && ! clients.heardSound(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    ASSERT_TRUE (clients.heardSound()) << log.loadFileAsString();
    const double toFirstSound = std::chrono::duration<double> (clients.firstSound() - started).count();
    std::printf ("start to first sound at the JACK output: %.3f s\n", toFirstSound);
    RecordProperty ("start_to_first_sound_seconds", std::to_string (toFirstSound));

    // The recording starts a second after the first sound; what the server logged up to then is the
    // start (the preparation, the first blocks, the worker's first builds), judged on its own.
    std::this_thread::sleep_for (std::chrono::seconds (1));
    const auto xrunsBefore = xrunsOfTheProgram (serverLog, false);
    const auto ownXrunsBefore = xrunsOfTheProgram (serverLog, true);
    const auto timerXrunsBefore = xrunsOfTheServerTimer (serverLog);
    const auto stolenBefore = stolenTicks() - stolenAtStart;
    const auto logLinesBefore = serverLogLines (serverLog);
    std::printf ("xruns blamed on the program before the recording (its start included): %d, %d in its own "
                 "processing\n",
                 xrunsBefore, ownXrunsBefore);
    RecordProperty ("program_start_xruns", xrunsBefore);
    clients.startRecording();
    while (! clients.isFull() && program->isRunning())
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    ASSERT_TRUE (program->isRunning()) << log.loadFileAsString();
    const auto xruns = xrunsOfTheProgram (serverLog, false) - xrunsBefore;
    const auto ownXruns = xrunsOfTheProgram (serverLog, true) - ownXrunsBefore;
    const auto timerXruns = xrunsOfTheServerTimer (serverLog) - timerXrunsBefore;
    const auto stolen = stolenTicks() - stolenAtStart - stolenBefore;

    const auto n = clients.recordedFrames();
    double energy = 0.0;
    size_t nonFinite = 0;
    for (int ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < n; ++i)
        {
            const float x = clients.channel (ch)[i];
            nonFinite += std::isfinite (x) ? 0u : 1u;
            energy += (double) x * x;
        }
    EXPECT_EQ (nonFinite, 0u);
    const double rms = std::sqrt (energy / (2.0 * (double) n));
    EXPECT_GT (rms, 1.0e-3) << "the output is silent";
    std::printf ("recorded %.1f s, output RMS %.4f, xruns blamed on the program %d (%d in its own processing, the "
                 "rest not scheduled in time), server timer xruns %d\n",
                 (double) n / serverRate, rms, xruns, ownXruns, timerXruns);
    RecordProperty ("program_xruns", xruns);
    RecordProperty ("program_processing_xruns", ownXruns);
    // The judgement needs a machine that can keep a 1.3 ms period: the server's own timer on
    // time, no more runnable work than cores, and no CPU time stolen by a hypervisor (on a
    // virtual machine a steal of a millisecond makes an xrun that no program can avoid).
    // Otherwise the count is reported, not judged. What is judged is the program's own
    // processing: a period in which the program was woken but not run (the machine did not
    // schedule it, or the test's source client ahead of it was late) is the machine's. The start
    // (the program is prepared before its first callback, not while its audio thread waits) and
    // the recording are judged each on its own.
    const double load = oneMinuteLoad();
    const auto cores = (double) std::thread::hardware_concurrency();
    std::printf ("load %.1f on %.0f cores; up to the recording: %d server timer xruns, %lld ticks stolen; over the "
                 "recording: %d server timer xruns, %lld ticks stolen\n",
                 load, cores, timerXrunsBefore, stolenBefore, timerXruns, stolen);
    if (load < cores && timerXrunsBefore == 0 && stolenBefore == 0)
        EXPECT_EQ (ownXrunsBefore, 0) << "server log up to the recording:\n"
                                      << serverLogFrom (serverLog, 0);
    else
        std::printf ("xruns of the start not judged: the machine did not keep the period\n");
    if (load < cores && timerXruns == 0 && stolen == 0)
        EXPECT_EQ (ownXruns, 0) << "server log over the recording:\n"
                                << serverLogFrom (serverLog, logLinesBefore);
    else
        std::printf ("xruns of the recording not judged: the machine did not keep the period\n");

    EXPECT_EQ (closeAndWait (*program, findWindow (program->pid(), windowTitle, 5000)), std::optional<int> (0));
}

// With the effect switched off (and the limiter off) the program passes its input through,
// delayed by exactly the latency the processor reports at the server's rate and period.
TEST_F (JackProgramTest, OutputIsTheInputDelayedByTheReportedLatency)
{
    processor::BrumvaleVistrelAudioProcessor reference;
    reference.setParameterValueNotifyingHost (parameterIndex (reference, "onBypass"), 0.0f);
    reference.setParameterValueNotifyingHost (parameterIndex (reference, "limiterOn"), 0.0f);
    juce::MemoryBlock state;
    reference.getStateInformation (state);
    reference.setPlayConfigDetails (2, 2, serverRate, serverPeriod);
    reference.prepareToPlay (serverRate, serverPeriod);
    const int latency = reference.getLatencySamples();

    storeSettings (&state);
    constexpr double recordSeconds = 1.0;
    TestClients clients (serverName, hashedNoise, recordSeconds);
    ASSERT_TRUE (clients.isReady());
    auto program = start (jackEnvironment());
    ASSERT_TRUE (clients.connectToProgram (20000)) << log.loadFileAsString();
    for (int i = 0; i < 2000 && ! clients.heardSound(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    std::this_thread::sleep_for (std::chrono::milliseconds (100)); // past the connection's first periods
    const auto allXrunsBefore = allXruns (serverLog);
    clients.startRecording();
    while (! clients.isFull() && program->isRunning())
        std::this_thread::sleep_for (std::chrono::milliseconds (20));

    const auto periods = clients.recordedFrames() / serverPeriod;
    ASSERT_GT (periods, (size_t) serverRate / serverPeriod / 2);
    // Periods whose output is not the input delayed by `delay`.
    const auto wrongPeriodsAt = [&] (int delay) {
        size_t wrong = 0;
        for (size_t p = 0; p < periods; ++p)
        {
            bool same = true;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < serverPeriod; ++i)
                    same &= clients.channel (ch)[p * serverPeriod + (size_t) i]
                            == hashedNoise (clients.periodFrame (p) + i - delay);
            wrong += same ? 0 : 1;
        }
        return wrong;
    };
    const auto wrong = wrongPeriodsAt (latency);
    // A period around an xrun (of the program, of the test's clients or of the server's timer)
    // carries no output of its own; every other period is the input delayed by the latency.
    const auto anyXruns = allXruns (serverLog) - allXrunsBefore;
    if (anyXruns == 0)
        EXPECT_EQ (wrong, 0u) << wrong << " of " << periods << " periods differ from the input delayed by the reported "
                              << latency << " samples";
    else
        EXPECT_LE (wrong * 20, periods) << wrong << " of " << periods << " periods differ from the input delayed by the "
                                        << "reported " << latency << " samples (" << anyXruns << " xruns)";
    if (wrong * 2 > periods)
    {
        int found = -1;
        for (int d = 0; d <= 2 * serverRate / 10 && found < 0; ++d)
            if (wrongPeriodsAt (d) * 2 < periods)
                found = d;
        ADD_FAILURE() << "measured delay: " << found << " samples";
    }
    std::printf ("reported latency %d samples at %d Hz / %d frames\n", latency, serverRate, serverPeriod);

    EXPECT_EQ (closeAndWait (*program, findWindow (program->pid(), windowTitle, 5000)), std::optional<int> (0));
}

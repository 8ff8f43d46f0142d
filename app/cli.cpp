#include "app/cli.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <optional>
#include <set>
#include <chrono>
#include <thread>

#include <CLI/CLI.hpp>

#include "app/check_command.h"
#include "app/demo.h"
#include "app/object_track.h"
#include "engine/assets/dump.h"
#include "engine/core/log.h"
#include "engine/platform/display.h"
#include "engine/render/graphics_context.h"
#include "engine/render/renderer.h"
#include "engine/runtime/input_script.h"
#include "engine/runtime/pilot.h"
#include "engine/runtime/runtime.h"

#ifndef GLOAM_VERSION
#define GLOAM_VERSION "0.0.0"
#endif
#ifndef GLOAM_SOURCE_CONTENT
#define GLOAM_SOURCE_CONTENT "content"
#endif

namespace gloam::app {

namespace {

namespace fs = std::filesystem;

struct Settings {
    std::string scene;
    std::string content;
    std::string configDir;
    // The demo plays on preferences of its own, kept in memory: it neither starts from the player's
    // chosen resolution (its pointer script is laid out for the default screen) nor changes it.
    bool preferencesInMemory = false;
    std::string dataDir;
    std::optional<int> quality;  ///< --quality: the level to start at, 0..5; unset for the default
    std::optional<int> frames;
    std::optional<double> seconds;
    double dt = 0.02;
    std::uint64_t seed = 1;
    std::string input;
    std::string events;
    std::string trace;
    std::string dump;
    std::string log;
    bool announceLog = false;  ///< say where the log goes (play, whose log is not asked for)
    std::string screenshot;
    std::string size = "1280x720";
    std::string screenshotFrames;  ///< "F1,F2,...": these frames instead of the last; empty for the last
    std::string track;             ///< the object track's file; empty for none
    std::string trackObjects;      ///< "NAME,NAME,...": the objects the track follows
    int trackEvery = 10;           ///< frames between the track's samples
    // Play with --input: the run follows the script to its end and says when it gets there (in a
    // window and headless alike); `gloam run` plays its script without following it.
    bool followScript = false;
    bool quitAfterScript = false;  ///< --quit-after-script: the run ends with the script
    bool stopAtScriptEnd = false;  ///< headless: the run ends with the script, before its --seconds
};

// A run is at most this many frames (about 5.5 hours at the default frame time), so that a slip in
// --dt or --seconds cannot start a run that never ends.
constexpr long long kMaxFrames = 1'000'000;
constexpr double kMaxDt = 1.0;
constexpr int kDefaultFrames = 50;
// Played without a display and without --seconds, a script runs until it is done but at most this
// long, so that a script waiting for something that never comes still ends.
constexpr double kMostScriptSeconds = 600.0;

// The whole of `text` as a whole number from 0 to `most`.
std::optional<unsigned long long> WholeNumber(const std::string& text, unsigned long long most) {
    unsigned long long value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value > most) return std::nullopt;
    return value;
}

// The whole of `text` as a finite number.
std::optional<double> Number(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The pieces of `text` between its commas.
std::vector<std::string> CommaList(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
        pieces.push_back(text.substr(start, comma - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

// "F1,F2,..." as frame numbers, each from 1 to `most`; nothing when a piece is not one.
std::optional<std::set<long long>> FrameList(const std::string& text, long long most) {
    std::set<long long> frames;
    for (const std::string& piece : CommaList(text)) {
        const auto frame = WholeNumber(piece, static_cast<unsigned long long>(most));
        if (!frame || *frame < 1) return std::nullopt;
        frames.insert(static_cast<long long>(*frame));
    }
    return frames;
}

// "NAME,NAME,..." as names, none empty; nothing when one is.
std::optional<std::set<std::string>> NameList(const std::string& text) {
    std::set<std::string> names;
    for (const std::string& piece : CommaList(text)) {
        if (piece.empty()) return std::nullopt;
        names.insert(piece);
    }
    return names;
}

// The file of the screenshot of frame `frame` for --screenshot FILE: FILE_000120.png beside FILE.
fs::path ScreenshotFile(const fs::path& file, long long frame) {
    char number[32];
    std::snprintf(number, sizeof number, "_%06lld", frame);
    return file.parent_path() / (file.stem().string() + number + file.extension().string());
}

// A check of an option's text whose error is one sentence: "expected `what`, not "TEXT"".
CLI::Validator Expect(const std::string& what, std::function<bool(const std::string&)> fits) {
    return CLI::Validator(
        [what, fits](std::string& text) {
            return fits(text) ? std::string() : "expected " + what + ", not \"" + text + "\"";
        },
        "");
}

// "WxH" with both between 16 and 8192 pixels.
bool ParseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    try {
        std::size_t used = 0;
        width = std::stoi(text.substr(0, x), &used);
        if (used != x) return false;
        height = std::stoi(text.substr(x + 1), &used);
        if (used != text.size() - x - 1) return false;
    } catch (const std::exception&) {
        return false;
    }
    return width >= 16 && height >= 16 && width <= 8192 && height <= 8192;
}

fs::path XdgFolder(const char* variable, const char* fallback) {
    if (const char* v = std::getenv(variable); v && *v) return fs::path(v) / "gloam";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / fallback / "gloam";
    return fs::path(".") / fallback / "gloam";
}

// Play's log file: --log as given, or gloam.log in the XDG state folder, which is the game's own
// and is made when missing. Empty, with a line on stderr, when that folder cannot be made.
std::string PlayLogFile(const std::string& flag) {
    if (!flag.empty()) return flag;
    const fs::path file = XdgFolder("XDG_STATE_HOME", ".local/state") / "gloam.log";
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        std::cerr << "gloam: cannot make the folder " << file.parent_path().string() << " (" << ec.message()
                  << "); playing without a log file\n";
        return {};
    }
    return file.string();
}

fs::path ContentFolder(const std::string& flag) {
    if (!flag.empty()) return flag;
    if (const char* v = std::getenv("GLOAM_CONTENT"); v && *v) return v;
    if (fs::exists(fs::path(GLOAM_SOURCE_CONTENT) / "build.json")) return GLOAM_SOURCE_CONTENT;
    return "content";
}

// Log lines go to the --log file and, for warnings and errors, to stderr. Each line reaches the
// file at once, so a run that crashes leaves its log up to the crash.
class LogOutput {
public:
    explicit LogOutput(std::ofstream* file)
        : file_(file), sink_(Log::AddSink([this](LogLevel level, std::string_view text) { Write(level, text); })) {}
    ~LogOutput() { Log::RemoveSink(sink_); }
    LogOutput(const LogOutput&) = delete;
    LogOutput& operator=(const LogOutput&) = delete;

private:
    void Write(LogLevel level, std::string_view text) {
        if (file_) *file_ << LogLevelName(level) << ": " << text << std::endl;
        if (level >= LogLevel::Warning) std::cerr << LogLevelName(level) << ": " << text << '\n';
    }
    std::ofstream* file_;
    int sink_;
};

int Fail(const std::string& message, int status = 1) {
    std::cerr << "gloam: " << message << '\n';
    return status;
}

// The content, preference and data folders of a run, from the flags or the XDG defaults.
RuntimeOptions FolderOptions(const Settings& s) {
    RuntimeOptions options;
    options.contentDir = ContentFolder(s.content);
    options.configDir = s.configDir.empty() ? XdgFolder("XDG_CONFIG_HOME", ".config") : fs::path(s.configDir);
    if (s.preferencesInMemory) options.configDir.clear();
    options.dataDir = s.dataDir.empty() ? XdgFolder("XDG_DATA_HOME", ".local/share") : fs::path(s.dataDir);
    return options;
}

// Sets the quality level the run starts at: --quality when given; else, in a window drawn by
// software OpenGL, the software start level; else the display keeps its own (the top level).
// Headless runs draw on software OpenGL too but keep the top level, so that their pictures do not
// depend on the machine. Either choice is told in one log line.
void SetStartQuality(const Settings& s, const RuntimeOptions& options, Runtime& runtime) {
    Display* display = runtime.GetWorld().GetSystem<Display>();
    if (!display) return;
    const auto levelName = [](int level) { return QualitySettings::Names()[static_cast<std::size_t>(level)]; };
    if (s.quality) {
        display->SetQualityLevel(*s.quality);
        Log::Info("starting at quality " + levelName(*s.quality) + " (--quality " + std::to_string(*s.quality) + ")");
        return;
    }
    if (!options.graphics || !options.graphics->IsWindow()) return;
    const std::string renderer = options.graphics->RendererName();
    if (!GraphicsContext::IsSoftwareRenderer(renderer)) return;
    display->SetQualityLevel(Display::kSoftwareStartLevel);
    Log::Info("software OpenGL (" + renderer + "): starting at quality " + levelName(Display::kSoftwareStartLevel));
}

// Makes the runtime and loads the first scene (--scene, or the first of the build list); a non-zero
// exit status when either fails, with the reason written.
int StartRuntime(const Settings& s, const RuntimeOptions& options, std::optional<Runtime>& created) {
    if (s.scene.empty() && !fs::exists(options.contentDir / "build.json"))
        return Fail("no --scene given and " + options.contentDir.string() + " has no build.json to start from");
    try {
        created.emplace(options);
    } catch (const GraphicsError& e) {
        return Fail(e.what());
    }
    Runtime& runtime = *created;
    SetStartQuality(s, options, runtime);
    std::string scene = s.scene;
    if (scene.empty()) {
        if (runtime.GetWorld().BuildList().empty()) return Fail("no --scene given and build.json lists no scenes");
        scene = runtime.GetWorld().BuildList().front();
    }
    try {
        runtime.LoadSceneOrThrow(scene);
    } catch (const ContentError& e) {
        return Fail(e.what());
    }
    return 0;
}

// The frames a run asks for: --frames, --seconds of --dt frames, or the default; an error when the
// --seconds and --dt pair comes to no frame or to more than a run may have.
std::optional<int> FrameCount(const Settings& s, std::string& error) {
    if (s.frames) return *s.frames;
    if (!s.seconds) return kDefaultFrames;
    const double wanted = *s.seconds / s.dt;
    std::ostringstream pair;
    pair << "--seconds " << *s.seconds << " at --dt " << s.dt << " s";
    if (!(wanted <= static_cast<double>(kMaxFrames))) {
        pair << " is " << wanted << " frames, more than a run may have (" << kMaxFrames << ")";
        error = pair.str();
        return std::nullopt;
    }
    const int frames = static_cast<int>(std::ceil(wanted - 1e-9));
    if (frames < 1) {
        error = pair.str() + " is no frame at all";
        return std::nullopt;
    }
    return frames;
}

// Opens the log file of a run, if it has one; false when it cannot be written.
bool OpenLog(const Settings& s, std::ofstream& log) {
    if (s.log.empty()) return true;
    log.open(s.log, std::ios::trunc);
    if (!log) return false;
    if (s.announceLog) std::cout << "gloam: the log is written to " << s.log << '\n';
    return true;
}

// The folder a file is to be written in when that folder does not exist, else nothing. The files a
// run writes at its end are checked before it starts, so that a long run is not lost to a typo; a
// folder is never made for them.
fs::path MissingFolder(const std::string& file) {
    const fs::path folder = fs::path(file).parent_path();
    return folder.empty() || fs::is_directory(folder) ? fs::path() : folder;
}

// The script of --input `file`, empty when there is none; nothing, with the error written, when it
// does not load.
std::optional<InputScript> LoadScript(const std::string& file) {
    if (file.empty()) return InputScript{};
    try {
        return LoadInputScript(file);
    } catch (const ContentError& e) {
        Fail(e.what());
        return std::nullopt;
    }
}

// What follows the end of the script, as its log line says.
std::string AfterScript(const Settings& s, bool window) {
    if (s.quitAfterScript) return "quitting";
    if (window) return "the game goes on under the player's hands";
    return s.stopAtScriptEnd ? "the run ends" : "the run goes on to the end of its --seconds";
}

// Seconds rounded to hundredths, for the lines a run prints.
double Hundredths(double seconds) { return std::round(seconds * 100.0) / 100.0; }

// Follows a played script to its end: the frame in which its last timed event was fed and its
// last step finished. Says so once, in one log line that the terminal gets too, with what follows.
class ScriptEnd {
public:
    ScriptEnd(const std::string& file, std::string next)
        : file_(fs::path(file).filename().string()), next_(std::move(next)) {}

    // After each frame; true from the frame in which the script ended on.
    bool Reached(Runtime& runtime) {
        if (done_) return true;
        const Pilot* pilot = runtime.GetPilot();
        if (!runtime.GetInput().ScriptFinished() || (pilot && !pilot->Finished())) return false;
        done_ = true;
        Say(runtime, " is done after ", "; " + next_, LogLevel::Info);
        return true;
    }
    // At the end of a run that stopped before the script was done: a warning saying how far it got.
    void WarnIfUnfinished(Runtime& runtime) {
        if (done_) return;
        const Pilot* pilot = runtime.GetPilot();
        const std::string step = pilot ? ", at step " + std::to_string(pilot->CurrentStep()) : "";
        Say(runtime, " was not done when the run ended after ", step, LogLevel::Warning);
    }

private:
    void Say(Runtime& runtime, const char* what, const std::string& then, LogLevel level) {
        const TimeState& clock = runtime.GetWorld().Clock();
        std::ostringstream line;
        line << file_ << what << clock.frameCount << (clock.frameCount == 1 ? " frame (" : " frames (")
             << Hundredths(clock.unscaledTime) << " s)" << then;
        if (level == LogLevel::Warning) {
            Log::Warning(line.str());
            return;
        }
        Log::Info(line.str());
        std::cout << "gloam: " << line.str() << std::endl;
    }

    std::string file_;
    std::string next_;
    bool done_ = false;
};

// A headless run; with a report, the report follows the run frame by frame and is told at its end.
int RunHeadless(const Settings& s, const std::string& note, DemoReport* report = nullptr) {
    std::string framesError;
    const std::optional<int> wantedFrames = FrameCount(s, framesError);
    if (!wantedFrames) return Fail(framesError, 2);
    // The frames to write pictures of (only those are drawn); empty for the last frame, drawing all.
    std::set<long long> shots;
    if (!s.screenshotFrames.empty()) {
        const auto listed = FrameList(s.screenshotFrames, kMaxFrames);
        if (!listed) return Fail("--screenshot-frames: expected frame numbers from 1, separated by commas", 2);
        if (const long long last = *listed->rbegin(); last > *wantedFrames)
            return Fail("--screenshot-frames: frame " + std::to_string(last) + " is beyond the run, which has " +
                            std::to_string(*wantedFrames) + " frames",
                        2);
        shots = *listed;
    }
    std::ofstream logFile;
    if (!OpenLog(s, logFile)) return Fail("cannot write the log file " + s.log);
    LogOutput logOutput(s.log.empty() ? nullptr : &logFile);

    if (!s.events.empty()) {
        std::ofstream events(s.events, std::ios::trunc);
        if (!events) return Fail("cannot write the events file " + s.events);
    }

    if (!s.trace.empty()) {
        if (const fs::path folder = MissingFolder(s.trace); !folder.empty())
            return Fail("cannot write the trace file " + s.trace + ": " + folder.string() + " is not a folder");
        std::ofstream trace(s.trace, std::ios::trunc);
        if (!trace) return Fail("cannot write the trace file " + s.trace);
    }

    std::optional<ObjectTrack> track;
    if (!s.track.empty()) {
        if (const fs::path folder = MissingFolder(s.track); !folder.empty())
            return Fail("cannot write the track file " + s.track + ": " + folder.string() + " is not a folder");
        const auto names = NameList(s.trackObjects);
        if (!names) return Fail("--track-objects: expected object names separated by commas", 2);
        track.emplace(s.track, *names, s.trackEvery);
        if (!track->IsOpen()) return Fail("cannot write the track file " + s.track);
    }

    RuntimeOptions options = FolderOptions(s);
    options.eventsPath = s.events;
    options.tracePath = s.trace;
    options.seed = s.seed;
    if (!fs::is_directory(options.contentDir)) return Fail("no content folder at " + options.contentDir.string());
    if (const fs::path folder = MissingFolder(s.dump); !s.dump.empty() && !folder.empty())
        return Fail("cannot write the dump file " + s.dump + ": " + folder.string() + " is not a folder");
    if (!s.screenshot.empty()) {
        int width = 0;
        int height = 0;
        if (!ParseSize(s.size, width, height)) return Fail("--size must be WIDTHxHEIGHT, 16 to 8192 pixels each", 2);
        if (const fs::path folder = MissingFolder(s.screenshot); !folder.empty())
            return Fail("cannot write the screenshot " + s.screenshot + ": " + folder.string() + " is not a folder");
        try {
            options.graphics = GraphicsContext::CreateOffscreen(width, height);
        } catch (const GraphicsError& e) {
            return Fail(std::string("--screenshot needs offscreen OpenGL: ") + e.what());
        }
    }

    std::optional<InputScript> script = LoadScript(s.input);
    if (!script) return 1;

    std::optional<Runtime> created;
    if (const int failed = StartRuntime(s, options, created)) return failed;
    Runtime& runtime = *created;
    runtime.SetScript(std::move(*script));
    std::optional<ScriptEnd> scriptEnd;
    if (s.followScript) scriptEnd.emplace(s.input, AfterScript(s, false));

    if (!note.empty()) std::cout << note << '\n';
    int frames = 0;
    World& world = runtime.GetWorld();
    if (report) report->Attach(world);
    bool scriptEnded = false;
    for (; frames < *wantedFrames && !runtime.QuitRequested() && !scriptEnded; ++frames) {
        const long long frame = frames + 1;
        const bool shot = shots.count(frame) > 0;
        runtime.SetDrawing(shots.empty() || shot);
        runtime.Frame(static_cast<float>(s.dt));
        if (scriptEnd) scriptEnded = scriptEnd->Reached(runtime) && s.stopAtScriptEnd;
        if (report) report->Sample(world);
        if (track) track->Sample(world, frame);
        if (!shot) continue;
        try {
            WritePng(world.GetSystem<Renderer>()->ReadFrame(), ScreenshotFile(s.screenshot, frame));
        } catch (const GraphicsError& e) {
            return Fail(e.what());
        }
    }
    if (runtime.QuitRequested()) std::cout << "gloam: the game quit\n";
    if (scriptEnd) scriptEnd->WarnIfUnfinished(runtime);

    if (!s.dump.empty()) {
        std::ofstream dump(s.dump, std::ios::trunc);
        if (!dump) return Fail("cannot write the dump file " + s.dump);
        dump << DumpWorld(runtime.GetWorld()).dump(2) << '\n';
    }
    if (!shots.empty() && *shots.rbegin() > frames)
        return Fail("the run ended after frame " + std::to_string(frames) + ", before screenshot frame " +
                    std::to_string(*shots.upper_bound(frames)));
    if (!s.screenshot.empty() && shots.empty()) {
        try {
            WritePng(runtime.GetWorld().GetSystem<Renderer>()->ReadFrame(), s.screenshot);
        } catch (const GraphicsError& e) {
            return Fail(e.what());
        }
    }
    std::cout << "gloam: ran \"" << runtime.GetWorld().ActiveScene().name << "\" for " << frames
              << (frames == 1 ? " frame (" : " frames (") << frames * s.dt << " s)\n";
    if (report)
        for (const std::string& line : report->Lines()) std::cout << "gloam: " << line << '\n';
    return 0;
}

// Plays in a window on the real clock until the window is closed, Escape is pressed with nothing
// in the scene reading it, or the game quits; or, when asked, until --seconds of play have passed
// or the --input script is done. The script plays over the player's own input, on the real frame
// times, as a headless run plays it on fixed ones.
int RunWindowed(const Settings& s, InputScript script, std::shared_ptr<GraphicsContext> window) {
    std::ofstream logFile;
    if (!OpenLog(s, logFile)) return Fail("cannot write the log file " + s.log);
    LogOutput logOutput(s.log.empty() ? nullptr : &logFile);
    RuntimeOptions options = FolderOptions(s);
    options.graphics = window;
    // A player hears the game; headless runs and tests keep sound state without a device.
    options.audioDevice = true;
    options.escapeQuits = true;
    if (!fs::is_directory(options.contentDir)) return Fail("no content folder at " + options.contentDir.string());
    std::optional<Runtime> created;
    if (const int failed = StartRuntime(s, options, created)) return failed;
    Runtime& runtime = *created;
    if (Renderer* renderer = runtime.GetWorld().GetSystem<Renderer>())
        renderer->onScreenshot = [](const fs::path& file) {
            std::cout << "gloam: screenshot written to " << file.string() << std::endl;
        };
    std::optional<ScriptEnd> scriptEnd;
    if (s.followScript) {
        runtime.SetScript(std::move(script));
        scriptEnd.emplace(s.input, AfterScript(s, true));
    }
    const TimeState& clock = runtime.GetWorld().Clock();
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!runtime.QuitRequested() && window->PumpEvents(runtime.GetInput())) {
        const auto now = Clock::now();
        // A long stall (a dragged window, a debugger) counts as one slow frame, not a burst of them.
        const float dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
        last = now;
        runtime.Frame(std::max(dt, 1e-4f));
        if (scriptEnd && scriptEnd->Reached(runtime) && s.quitAfterScript) break;
        if (s.seconds && clock.unscaledTime + 1e-6 >= *s.seconds) break;
        // Where the driver does not wait for the display (software GL), frames are capped at 120 a
        // second rather than taking every core.
        const auto minimum = std::chrono::microseconds(8333);
        if (const auto spent = Clock::now() - now; spent < minimum) std::this_thread::sleep_for(minimum - spent);
    }
    if (scriptEnd) scriptEnd->WarnIfUnfinished(runtime);
    return 0;
}

void AddCommonOptions(CLI::App& app, Settings& s) {
    app.add_option("--scene", s.scene, "scene to start in (default: the first of build.json)");
    app.add_option("--quality", s.quality,
                   "quality level to start at, 0 Fastest to 5 Fantastic (default 5; a window on software OpenGL " +
                       std::to_string(Display::kSoftwareStartLevel) + ")")
        ->check(CLI::Range(0, 5));
    app.add_option("--content", s.content, "content folder (default: the game's own)");
    app.add_option("--config-dir", s.configDir, "folder for preferences (default: $XDG_CONFIG_HOME/gloam)");
    app.add_option("--data-dir", s.dataDir, "folder for saved data (default: $XDG_DATA_HOME/gloam)");
}

}  // namespace

int Main(const std::vector<std::string>& args) {
    CLI::App app{"Gloam, a first-person horror adventure", "gloam"};
    app.set_version_flag("--version", std::string("gloam ") + GLOAM_VERSION);
    Settings play;
    AddCommonOptions(app, play);
    app.add_option("--log", play.log, "file for the log lines (default: $XDG_STATE_HOME/gloam/gloam.log)");
    auto* playInput = app.add_option("--input", play.input, "scripted input (JSON) to play over the player's own")
                          ->check(CLI::ExistingFile);
    app.add_flag("--quit-after-script", play.quitAfterScript, "quit once the --input script is done")->needs(playInput);
    app.add_option("--seconds", play.seconds,
                   "seconds to play, then quit (without a window: by default until the --input script is done, "
                   "at most " + std::to_string(static_cast<int>(kMostScriptSeconds)) + ")")
        ->check(Expect("a number of seconds above 0", [](const std::string& t) {
            const auto v = Number(t);
            return v && *v > 0.0;
        }));

    Settings run;
    CLI::App* runCommand = app.add_subcommand("run", "run headless for tests and scripted play");
    AddCommonOptions(*runCommand, run);
    const std::string frameRange = "a whole number of frames from 0 to " + std::to_string(kMaxFrames);
    auto* framesOption =
        runCommand
            ->add_option("--frames", run.frames, "number of frames to run (default " + std::to_string(kDefaultFrames) + ")")
            ->check(Expect(frameRange, [](const std::string& t) { return WholeNumber(t, kMaxFrames).has_value(); }));
    runCommand->add_option("--seconds", run.seconds, "seconds of frames to run")
        ->check(Expect("a number of seconds, 0 or more", [](const std::string& t) {
            const auto v = Number(t);
            return v && *v >= 0.0;
        }))
        ->excludes(framesOption);
    runCommand->add_option("--dt", run.dt, "seconds per frame (default 0.02)")
        ->check(Expect("seconds per frame, more than 0 and at most 1", [](const std::string& t) {
            const auto v = Number(t);
            return v && *v > 0.0 && *v <= kMaxDt;
        }));
    runCommand->add_option("--seed", run.seed, "random seed (default 1)")
        ->check(Expect("a whole number, 0 or more", [](const std::string& t) {
            return WholeNumber(t, std::numeric_limits<std::uint64_t>::max()).has_value();
        }));
    runCommand->add_option("--input", run.input, "scripted input file (JSON)")->check(CLI::ExistingFile);
    runCommand->add_option("--events", run.events, "file for the analytics events, one JSON line each");
    runCommand->add_option("--trace", run.trace,
                           "file for the characters' changes of situation, one JSON line each");
    runCommand->add_option("--dump", run.dump, "file for a JSON dump of every object and data asset at the end");
    runCommand->add_option("--log", run.log, "file for the log lines");
    runCommand->add_option("--screenshot", run.screenshot,
                           "render offscreen and write the last frame to this PNG file (needs no display)");
    auto* screenshotOption = runCommand->get_option("--screenshot");
    runCommand->add_option("--size", run.size, "screen size for --screenshot, WIDTHxHEIGHT (default 1280x720)");
    runCommand
        ->add_option("--screenshot-frames", run.screenshotFrames,
                     "write FILE_<frame>.png of --screenshot FILE at each of these frames, F1,F2,... (only they are drawn)")
        ->check(Expect("frame numbers from 1, separated by commas",
                       [](const std::string& t) { return FrameList(t, kMaxFrames).has_value(); }))
        ->needs(screenshotOption);
    auto* trackOption = runCommand->add_option(
        "--track", run.track, "file for the positions and yaws of the --track-objects, one JSON line each");
    auto* trackObjectsOption =
        runCommand->add_option("--track-objects", run.trackObjects, "names of the objects to track, NAME,NAME,...")
            ->check(Expect("object names separated by commas",
                           [](const std::string& t) { return NameList(t).has_value(); }))
            ->needs(trackOption);
    trackOption->needs(trackObjectsOption);
    runCommand->add_option("--track-every", run.trackEvery, "frames between the track's samples (default 10)")
        ->check(Expect("a whole number of frames from 1 to " + std::to_string(kMaxFrames), [](const std::string& t) {
            const auto v = WholeNumber(t, kMaxFrames);
            return v && *v >= 1;
        }))
        ->needs(trackOption);

    std::string checkContent;
    std::vector<std::string> checkScenes;
    CLI::App* checkCommand =
        app.add_subcommand("check", "load every scene, template and data asset and resolve the names they reach");
    checkCommand->add_option("--content", checkContent, "content folder (default: the game's own)");
    checkCommand->add_option("scenes", checkScenes, "scenes to check (default: every scene of build.json)");

    std::vector<std::string> reversed(args.rbegin(), args.rend() - (args.empty() ? 0 : 1));
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        return Fail(std::string(e.what()) + " (see gloam --help)", 2);
    }

    if (runCommand->parsed()) return RunHeadless(run, "");
    if (checkCommand->parsed()) return RunCheck(ContentFolder(checkContent), checkScenes);

    // A broken script is told before a window opens.
    std::optional<InputScript> script = LoadScript(play.input);
    if (!script) return 1;
    play.followScript = !play.input.empty();

    // Play keeps its log in a file that outlives the terminal, whether it plays in a window or not.
    play.log = PlayLogFile(play.log);
    play.announceLog = true;

    if (GraphicsContext::DisplayAvailable()) {
        std::shared_ptr<GraphicsContext> window;
        try {
            window = GraphicsContext::CreateWindow("Gloam", Display::kDefaultWidth, Display::kDefaultHeight);
        } catch (const GraphicsError& e) {
            std::cerr << "gloam: no window (" << e.what() << ")\n";
        }
        if (window) return RunWindowed(play, std::move(*script), std::move(window));
    }
    const std::string what = play.scene.empty() ? "the start scene" : "\"" + play.scene + "\"";
    // Without a display, a script asked for plays headless on that scene or the start scene, on
    // preferences of its own as the demo does, until it is done or for its --seconds.
    if (play.followScript) {
        Settings scripted = play;
        scripted.preferencesInMemory = true;
        scripted.stopAtScriptEnd = play.quitAfterScript || !play.seconds;
        std::ostringstream note;
        note << "gloam: no display to open a window on; playing " << what << " headless with the script "
             << fs::path(play.input).filename().string();
        if (play.seconds) note << " for " << *play.seconds << " seconds";
        else note << " until it is done (at most " << kMostScriptSeconds << " seconds)";
        scripted.seconds = play.seconds.value_or(kMostScriptSeconds);
        return RunHeadless(scripted, note.str());
    }
    // Without a display, playing runs the content's demo (demo.json) headless and tells what happened;
    // asked for a scene, or without a demo, it runs that scene or the start scene with the demo script,
    // each for its own length unless --seconds says otherwise.
    const fs::path folder = ContentFolder(play.content);
    std::optional<DemoPlan> plan;
    if (play.scene.empty()) {
        try {
            plan = LoadDemoPlan(folder / "demo.json");
        } catch (const ContentError& e) {
            return Fail(e.what());
        }
    }
    if (plan) {
        Settings demo = play;
        demo.scene = plan->scene;
        demo.seconds = play.seconds.value_or(plan->seconds);
        demo.input = plan->input.string();
        demo.preferencesInMemory = true;
        DemoReport report(*plan);
        std::ostringstream note;
        note << "gloam: no display to open a window on; playing \"" << plan->scene << "\" headless for " << *demo.seconds
             << " seconds of the scripted walk in " << plan->input.filename().string();
        return RunHeadless(demo, note.str(), &report);
    }
    Settings demo = play;
    demo.seconds = play.seconds.value_or(5.0);
    if (fs::exists(folder / "demo_input.json")) demo.input = (folder / "demo_input.json").string();
    std::ostringstream note;
    note << "gloam: no display to open a window on; playing " << what << " headless for " << *demo.seconds
         << " seconds of scripted input";
    return RunHeadless(demo, note.str());
}

}  // namespace gloam::app

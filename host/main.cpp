// mjhall-host: the desktop host. Sets the package and writable folders, loads the settings and runs
// the Director's frame loop on real time at 60 frames per second until SIGINT/SIGTERM, --frames N or
// --seconds S: headless, or drawn by the software renderer into a window (--window, when built with
// SDL2). --snapshot FILE draws the frames and writes the last one as PNG (".png") or JPEG.
// The client runs in it as on the device: the application delegate starts the hall; --standins
// first starts the hall and room stand-ins on 127.0.0.1 and points the client's server list at them.
// Headless, SIGUSR1 switches background/foreground and SIGURG presses the back key (the Java VM in
// the process takes SIGUSR2 for itself); with a terminal, the keys b (back), p
// (background/foreground) and q (quit) do the same.
// --tap NAME presses a button by its text or picture name once it is on the screen (--tap-after TEXT
// holds the taps back until the client has logged TEXT); several taps go in order.
// --terminate-after N makes, after frame N, the call the loading scene's leave answer makes: the
// Java side's terminate request, which ends the frame loop.
// --session plays a user's whole session and reports its milestones (host/HostSession.h): headless
// the host plays it to the lobby's exit dialog, with the window the user plays. --enter-table is its
// headless driver alone. --snapshot-every SECONDS DIR writes the screen into DIR along the way.

#include <ftw.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hall/core/AppDelegate.h"
#include "hall/ui/JniUtils.h"
#include "host/HostDialogPress.h"
#include "host/HostHallFault.h"
#include "host/HostJavaSide.h"
#include "host/HostPurchase.h"
#include "host/HostSession.h"
#include "host/HostStandins.h"
#include "host/HostTap.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/render/FontRasterizer.h"
#include "platform/engine/render/Framebuffer.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/engine/services/HttpClient.h"

#ifdef HC_HAVE_SDL2
#include "host/HostWindow.h"
#endif

namespace {

std::atomic<bool> g_stop{false};
std::atomic<int> g_backgroundToggles{0};
std::atomic<int> g_backPresses{0};
// Set by the log watcher when the client logs the --until text (from any thread).
std::atomic<bool> g_untilSeen{false};
// Set by the log watcher when the client logs the --tap-after text.
std::atomic<bool> g_tapAfterSeen{false};

void onSignal(int) {
    g_stop.store(true);
}

void onBackgroundSignal(int) {
    g_backgroundToggles.fetch_add(1);
}

void onBackSignal(int) {
    g_backPresses.fetch_add(1);
}

struct Options {
    std::string package = HC_PACKAGE_DIR;
    std::string writable;
    std::string settings;
    unsigned long long frames = 0;
    unsigned long long terminateAfter = 0;
    double seconds = 0.0;
    std::string until;
    bool window = false;
    std::string snapshot;
    bool standins = false;
    bool offerUpdate = false;
    bool noAnnouncement = false;
    bool checkRedraw = false;
    std::string fault;
    bool pressOk = false;
    bool enterTable = false;
    std::vector<std::string> taps;
    std::string tapAfter;
    bool buy = false;
    bool session = false;
    double snapshotEvery = 0.0;
    int botMs = -1;
    double timeScale = 1.0;  // engine seconds per real second
    std::string snapshotDir;
    std::string sessionShots;
};

// The options: name, value (null for a flag), meaning.
struct OptionText {
    const char* name;
    const char* value;
    const char* meaning;
};

const OptionText kOptions[] = {
    {"--package", "DIR", "the package root (default: the repository's res/)"},
    {"--writable", "DIR",
     "the writable folder (default $HOME/.local/share/mjhall; with --standins a "
     "temporary folder, removed at exit)"},
    {"--settings", "FILE", "a settings file loaded over the package's client_settings.json"},
    {"--frames", "N", "stop after N frames"},
    {"--seconds", "S", "stop after S seconds"},
    {"--until", "TEXT",
     "stop half a second (30 frames) after the client logs a line holding TEXT; --frames and "
     "--seconds still bound the run"},
    {"--window", nullptr,
     "show the client in a window (needs a display; Escape = back, F2 = "
     "background/foreground, closing the window stops)"},
    {"--snapshot", "FILE", "write the last frame to FILE (.png, .jpg or .jpeg)"},
    {"--standins", nullptr,
     "start the hall, room and game stand-ins on 127.0.0.1 and point the client at them"},
    {"--offer-update", nullptr,
     "with --standins: the version service offers an update, so the lobby opens the update dialog and "
     "downloads a throttled package from the update stand-in, checks its MD5 and \"installs\" it"},
    {"--no-announcement", nullptr,
     "with --standins: the activity service has no announcement, so the lobby shows no ticker and its "
     "picture stands still at rest"},
    {"--check-redraw", nullptr,
     "fingerprint the frames kept without drawing too, and fail (status 1) when one should have been drawn "
     "(a change that went unnoted)"},
    {"--fault", "KIND[:S]",
     "with --standins: the hall fails for its first S seconds (default 10) and then heals: no-hall (nothing "
     "listens), silent-hall (it never answers), wrong-key (another transport key), hall-drop (it goes "
     "away once the lobby is reached), game-drop (the game server goes away once the client has thrown "
     "in a hand)"},
    {"--press-ok", nullptr, "press OK on every dialog of the hall after it has shown for a second"},
    {"--session", nullptr,
     "with --standins: play a whole session and report its milestones: headless the host enters the "
     "first room, starts, lets the auto-play play the hand, confirms the result, leaves the table and "
     "the application (exit dialog); with --window the user plays; with --tap the taps play instead"},
    {"--enter-table", nullptr,
     "with --standins: the headless session's player (as --session without the window)"},
    {"--session-shots", "DIR",
     "with --session, headless: the screen in the lobby, at the table mid-hand and at the result dialog "
     "into DIR"},
    {"--bot-ms", "MS", "with --standins: the game stand-in's bots take MS milliseconds a move (default 800)"},
    {"--time-scale", "X",
     "the engine's clock runs X times real time (0.1-10; default 1): timers, actions, the table's clock and "
     "auto-play; the network, the stand-ins and the host's own frame counts keep real time"},
    {"--snapshot-every", "SECONDS DIR",
     "write the screen every SECONDS into DIR (NNNN.png), made when missing"},
    {"--tap", "NAME",
     "press the button showing the text or picture NAME (e.g. room_welfare_button_up.png) once it is on "
     "the screen; repeat for taps in order"},
    {"--tap-after", "TEXT", "hold the taps back until the client logs a line holding TEXT"},
    {"--buy", nullptr,
     "with --standins: once signed in, open the shop, the first product and pay for it (the desktop's "
     "plug-in pays, the pay stand-in takes the record and the hall stand-in pays the silver in)"},
    {"--terminate-after", "N",
     "after frame N send the Java side's terminate request (the process then stops)"},
    {"--help", nullptr, "this text"},
};

void usage(FILE* to) {
    std::fprintf(to, "usage: mjhall-host [options]\n");
    for (const OptionText& o : kOptions) {
        const std::string left = std::string(o.name) + (o.value ? std::string(" ") + o.value : std::string());
        std::fprintf(to, "  %-22s %s\n", left.c_str(), o.meaning);
    }
    std::fprintf(to,
                 "headless: SIGUSR1 = background/foreground, SIGURG = back key, SIGINT/SIGTERM = stop;\n"
                 "from a terminal, a line with b (back), p (background/foreground) or q (quit)\n");
}

const OptionText* findOption(const std::string& name) {
    for (const OptionText& o : kOptions)
        if (name == o.name) return &o;
    return nullptr;
}

bool endsWith(std::string text, const char* suffix) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const size_t n = std::strlen(suffix);
    return text.size() > n && text.compare(text.size() - n, n, suffix) == 0;
}

// 0: run; 1: --help shown; 2: refused (the reason is on standard error).
int parseArgs(int argc, char** argv, Options& opt) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return 1;
        const OptionText* known = findOption(arg);
        if (!known) {
            std::fprintf(stderr, "mjhall-host: unknown option %s\n", arg.c_str());
            return 2;
        }
        if (arg == "--window") {
            opt.window = true;
            continue;
        }
        if (arg == "--enter-table") {
            opt.enterTable = true;
            continue;
        }
        if (arg == "--buy") {
            opt.buy = true;
            continue;
        }
        if (arg == "--session") {
            opt.session = true;
            continue;
        }
        if (arg == "--snapshot-every") {
            if (i + 2 >= argc) {
                std::fprintf(stderr, "mjhall-host: --snapshot-every needs SECONDS and DIR\n");
                return 2;
            }
            char* end = nullptr;
            const char* seconds = argv[++i];
            opt.snapshotEvery = std::strtod(seconds, &end);
            if (*seconds == '\0' || *end != '\0' || !(opt.snapshotEvery > 0.0)) {
                std::fprintf(stderr, "mjhall-host: bad seconds %s for --snapshot-every\n", seconds);
                return 2;
            }
            opt.snapshotDir = argv[++i];
            if (opt.snapshotDir.empty()) {
                std::fprintf(stderr, "mjhall-host: --snapshot-every needs a folder\n");
                return 2;
            }
            continue;
        }
        if (arg == "--offer-update") {
            opt.offerUpdate = true;
            continue;
        }
        if (arg == "--no-announcement") {
            opt.noAnnouncement = true;
            continue;
        }
        if (arg == "--check-redraw") {
            opt.checkRedraw = true;
            continue;
        }
        if (arg == "--standins") {
            opt.standins = true;
            continue;
        }
        if (arg == "--press-ok") {
            opt.pressOk = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "mjhall-host: %s needs a value (%s)\n", arg.c_str(), known->value);
            return 2;
        }
        const char* value = argv[++i];
        char* end = nullptr;
        if (arg == "--package") {
            opt.package = value;
        } else if (arg == "--fault") {
            HostHallFault::Kind kind;
            double seconds = 0;
            if (!HostHallFault::parse(value, kind, seconds)) {
                std::fprintf(
                    stderr,
                    "mjhall-host: unknown fault %s (no-hall, silent-hall, wrong-key, hall-drop, game-drop)\n",
                    value);
                return 2;
            }
            opt.fault = value;
        } else if (arg == "--writable") {
            opt.writable = value;
        } else if (arg == "--snapshot") {
            opt.snapshot = value;
            if (!endsWith(opt.snapshot, ".png") && !endsWith(opt.snapshot, ".jpg") &&
                !endsWith(opt.snapshot, ".jpeg")) {
                std::fprintf(stderr, "mjhall-host: --snapshot writes .png, .jpg or .jpeg files, not %s\n",
                             value);
                return 2;
            }
        } else if (arg == "--tap") {
            if (*value == '\0') {
                std::fprintf(stderr, "mjhall-host: --tap needs a name\n");
                return 2;
            }
            opt.taps.push_back(value);
        } else if (arg == "--tap-after") {
            opt.tapAfter = value;
            if (opt.tapAfter.empty()) {
                std::fprintf(stderr, "mjhall-host: --tap-after needs a text\n");
                return 2;
            }
        } else if (arg == "--settings") {
            opt.settings = value;
        } else if (arg == "--until") {
            opt.until = value;
            if (opt.until.empty()) {
                std::fprintf(stderr, "mjhall-host: --until needs a text\n");
                return 2;
            }
        } else if (arg == "--session-shots") {
            opt.sessionShots = value;
            if (opt.sessionShots.empty()) {
                std::fprintf(stderr, "mjhall-host: --session-shots needs a folder\n");
                return 2;
            }
        } else if (arg == "--bot-ms") {
            const long ms = std::strtol(value, &end, 10);
            if (*value == '\0' || *end != '\0' || ms < 1 || ms > 60000) {
                std::fprintf(stderr, "mjhall-host: bad milliseconds %s for --bot-ms (1-60000)\n", value);
                return 2;
            }
            opt.botMs = static_cast<int>(ms);
        } else if (arg == "--time-scale") {
            opt.timeScale = std::strtod(value, &end);
            if (*value == '\0' || *end != '\0' || !(opt.timeScale >= 0.1 && opt.timeScale <= 10.0)) {
                std::fprintf(stderr, "mjhall-host: bad time scale %s (0.1-10)\n", value);
                return 2;
            }
        } else if (arg == "--frames" || arg == "--terminate-after") {
            (arg == "--frames" ? opt.frames : opt.terminateAfter) = std::strtoull(value, &end, 10);
            if (*value == '\0' || *value == '-' || *end != '\0') {
                std::fprintf(stderr, "mjhall-host: bad frame count %s\n", value);
                return 2;
            }
        } else if (arg == "--seconds") {
            opt.seconds = std::strtod(value, &end);
            if (*value == '\0' || *end != '\0' || opt.seconds < 0.0) {
                std::fprintf(stderr, "mjhall-host: bad seconds %s\n", value);
                return 2;
            }
        }
    }
    return 0;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*) {
    return ::remove(path) == 0 ? 0 : -1;
}

// A temporary folder of this run, removed with its contents when the host ends.
struct RunFolder {
    std::string path;
    ~RunFolder() {
        if (!path.empty() && ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS) != 0)
            std::fprintf(stderr, "mjhall-host: cannot remove %s\n", path.c_str());
    }
};

bool isFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A window needs a display to show it on; without one SDL would draw off-screen.
bool haveDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* v = std::getenv(name);
        if (v && *v) return true;
    }
    return false;
}

std::string freshFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mjhall-XXXXXX";
    return ::mkdtemp(&pattern[0]) ? pattern : std::string();
}

// The writable folder: the option, else $HOME/.local/share/mjhall, else a new temporary folder.
std::string chooseWritable(const std::string& requested) {
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    if (!requested.empty()) return fu->createDirectory(requested) ? requested : std::string();
    const char* home = std::getenv("HOME");
    if (home && *home) {
        std::string path = std::string(home) + "/.local/share/mjhall";
        if (fu->createDirectory(path)) return path;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mjhall-XXXXXX";
    if (::mkdtemp(&pattern[0])) return pattern;
    return std::string();
}

std::string absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

using Clock = std::chrono::steady_clock;

// Frames drawn after the --until text, so that what the line announced is on the screen.
constexpr unsigned long long kFramesAfterUntil = 30;

// The session of --session and --enter-table, made before the client starts.
HostSession* g_session = nullptr;

// Watches the log for the --until and --tap-after texts and shows every line to the stand-ins and the
// session; each is still printed as the default sink prints it.
void watchLog(const std::string& until, const std::string& tapAfter, HostStandins* standins) {
    engine::setLogSink([until, tapAfter, standins](engine::LogLevel level, const std::string& line) {
        engine::writeLogLineToStderr(level, line);
        if (!until.empty() && line.find(until) != std::string::npos) g_untilSeen.store(true);
        if (!tapAfter.empty() && line.find(tapAfter) != std::string::npos) g_tapAfterSeen.store(true);
        if (standins) standins->noteClientLine(line);
        if (g_session) g_session->noteClientLine(line);
    });
}

// --snapshot-every: the screen as DIR/NNNN.png every SECONDS of the run.
class SnapshotEvery {
public:
    explicit SnapshotEvery(const Options& opt) : every_(opt.snapshotEvery), dir_(absolute(opt.snapshotDir)) {}
    void frame(double elapsed) {
        if (every_ <= 0.0 || elapsed < due_) return;
        due_ = elapsed + every_;
        char name[32];
        std::snprintf(name, sizeof name, "/%04d.png", count_++);
        engine::Image shot;
        const std::string path = dir_ + name;
        if (engine::Renderer::instance().screen().toImage(shot) && shot.saveToFile(path))
            std::printf("mjhall-host: snapshot %s\n", path.c_str());
        else
            std::fprintf(stderr, "mjhall-host: snapshot %s not written\n", path.c_str());
        std::fflush(stdout);
    }

private:
    double every_;
    std::string dir_;
    double due_ = 0.0;
    int count_ = 0;
};

// A button must have been on the screen this many frames in a row before it is tapped, so that a
// screen that is still being built (or a dialog's opening) settles first.
constexpr int kTapSettleFrames = 10;

// The taps of the run, one after the other, each once its button is on the screen.
struct Taps {
    std::vector<std::string> names;
    size_t next = 0;
    int seenFrames = 0;

    void afterFrame() {
        if (next >= names.size() || !g_tapAfterSeen.load()) return;
        host_tap::Target target;
        if (!host_tap::find(names[next], target)) {
            seenFrames = 0;
            return;
        }
        if (++seenFrames < kTapSettleFrames) return;
        host_tap::tap(target.centre);
        std::printf("mjhall-host: tapped %s (%s at %.0f,%.0f)\n", names[next].c_str(), target.kind.c_str(),
                    target.centre.x, target.centre.y);
        std::fflush(stdout);
        ++next;
        seenFrames = 0;
    }
    bool done() const { return next >= names.size(); }
};
Taps g_taps;

// Requests from the terminal (a line of b, p or q).
void readTerminal() {
    // Asked once: the answer does not change, and the question is a system call every frame.
    static const bool terminal = ::isatty(STDIN_FILENO);
    if (!terminal) return;
    struct pollfd in = {STDIN_FILENO, POLLIN, 0};
    while (::poll(&in, 1, 0) > 0 && (in.revents & POLLIN)) {
        char c = 0;
        if (::read(STDIN_FILENO, &c, 1) != 1) return;
        if (c == 'b') g_backPresses.fetch_add(1);
        if (c == 'p') g_backgroundToggles.fetch_add(1);
        if (c == 'q') g_stop.store(true);
    }
}

// Background/foreground switches and back presses asked for since the last frame, on the main thread.
void applyRequests(AppDelegate& app, bool& background) {
    for (int n = g_backgroundToggles.exchange(0); n > 0; --n) {
        background = !background;
        if (background)
            app.applicationDidEnterBackground();
        else
            app.applicationWillEnterForeground();
        std::printf("mjhall-host: %s\n", background ? "background" : "foreground");
        std::fflush(stdout);
    }
    for (int n = g_backPresses.exchange(0); n > 0; --n)
        engine::Director::getInstance()->handleKeyBackClicked();
}

// Counts a frame run; after the one --terminate-after names, asks the Java side to end the process.
void frameDone(unsigned long long& frames, const Options& opt) {
    if (opt.buy && opt.standins) HostPurchase::frame();
    if (g_session) g_session->frame();
    if (++frames == opt.terminateAfter) JniUtils_terminateProcess();
}

// The frame loop on real time, headless or windowed: input() false ends it; shown() runs every tick,
// paused or not.
template <typename Input, typename Shown>
unsigned long long runFrames(const Options& opt, Input input, Shown shown) {
    engine::Director* director = engine::Director::getInstance();
    const auto start = Clock::now();
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(director->getAnimationInterval()));
    auto last = start;
    auto next = start;
    unsigned long long frames = 0;
    unsigned long long untilFrame = 0;  // 0 until the --until text has been logged
    HostDialogPress press;
    SnapshotEvery snapshots(opt);
    while (!director->isEnded() && !g_stop.load()) {
        if (g_session && g_session->stalled()) break;
        if (opt.frames > 0 && frames >= opt.frames) break;
        if (untilFrame == 0 && g_untilSeen.load()) untilFrame = frames + kFramesAfterUntil;
        if (untilFrame != 0 && frames >= untilFrame) break;
        auto now = Clock::now();
        if (opt.seconds > 0.0 && std::chrono::duration<double>(now - start).count() >= opt.seconds) break;
        if (!input()) break;
        const float dt = static_cast<float>(std::chrono::duration<double>(now - last).count());
        last = now;
        if (director->isAnimating()) {
            director->mainLoop(dt * static_cast<float>(opt.timeScale));
            frameDone(frames, opt);
            if (opt.pressOk) press.frame();
            g_taps.afterFrame();
            snapshots.frame(std::chrono::duration<double>(now - start).count());
        }
        shown();
        next += interval;
        now = Clock::now();
        if (next < now) next = now;
        std::this_thread::sleep_until(next);
    }
    return frames;
}

// Headless: terminal and signal requests are the input; frames do not run while in the background.
unsigned long long runHeadless(AppDelegate& app, const Options& opt) {
    bool background = false;
    return runFrames(
        opt,
        [&] {
            readTerminal();
            applyRequests(app, background);
            return true;
        },
        [] {});
}

#ifdef HC_HAVE_SDL2
// With the window: its events are the input and every tick's picture goes to it.
unsigned long long runWindow(HostWindow& window, AppDelegate& app, const Options& opt) {
    return runFrames(
        opt,
        [&] {
            const bool wasBackground = window.inBackground();
            if (!window.pumpEvents()) return false;
            // The window pauses the Director itself on F2; the application hears of it here.
            if (window.inBackground() != wasBackground) {
                if (window.inBackground())
                    app.applicationDidEnterBackground();
                else
                    app.applicationWillEnterForeground();
            }
            return true;
        },
        [&, presented = 0ull]() mutable {
            // Each drawn frame's regions once (a paused Director draws none).
            const engine::Renderer& renderer = engine::Renderer::instance();
            static const std::vector<engine::Renderer::PixelRect> kNone;
            const bool fresh = renderer.stats().screenFrames != presented;
            presented = renderer.stats().screenFrames;
            window.present(renderer.screen(), fresh ? renderer.drawnRegions() : kNone);
        });
}
#endif

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    const int parsed = parseArgs(argc, argv, opt);
    if (parsed == 1) {
        usage(stdout);
        return 0;
    }
    if (parsed == 2) {
        usage(stderr);
        return 2;
    }
    if (!opt.fault.empty() && !opt.standins) {
        std::fprintf(stderr, "mjhall-host: --fault needs --standins\n");
        return 2;
    }
    if (!isFolder(opt.package)) {
        std::fprintf(stderr, "mjhall-host: no package folder %s\n", opt.package.c_str());
        return 1;
    }
    if (opt.window && !haveDisplay()) {
        std::fprintf(stderr,
                     "mjhall-host: --window needs a display, and neither DISPLAY nor WAYLAND_DISPLAY is set "
                     "(run without --window, or under xvfb-run)\n");
        return 1;
    }
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    fu->setPackageRoot(absolute(opt.package));
    // The stand-ins' server list goes to a fresh folder unless one is named, so it never outlives the run.
    RunFolder runFolder;
    if (opt.standins && opt.writable.empty()) runFolder.path = freshFolder();
    std::string writable =
        opt.standins && opt.writable.empty() ? runFolder.path : chooseWritable(absolute(opt.writable));
    if (writable.empty()) {
        std::fprintf(stderr, "mjhall-host: no writable folder\n");
        return 1;
    }
    fu->setWritablePath(writable);

    engine::Settings& settings = engine::Settings::instance();
    settings.loadFile(fu->getPackageRoot() + "client_settings.json");
    if (!opt.settings.empty() && !settings.loadFile(opt.settings)) {
        std::fprintf(stderr, "mjhall-host: cannot load settings %s\n", opt.settings.c_str());
        return 1;
    }

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    action.sa_handler = onBackgroundSignal;
    ::sigaction(SIGUSR1, &action, nullptr);
    action.sa_handler = onBackSignal;
    ::sigaction(SIGURG, &action, nullptr);

    g_taps.names = opt.taps;
    if (opt.tapAfter.empty()) g_tapAfterSeen.store(true);
    // The stand-ins' table reports to the session until they stop: it outlives them.
    std::unique_ptr<HostSession> session;
    // Taps play the run themselves: the main command's --session then has no player of its own.
    if ((opt.session && opt.taps.empty()) || opt.enterTable) {
        if (!opt.standins) {
            std::fprintf(stderr, "mjhall-host: %s needs --standins\n",
                         opt.session ? "--session" : "--enter-table");
            return 2;
        }
        session.reset(new HostSession(!opt.window));
        g_session = session.get();
    }
    struct SessionReset {
        ~SessionReset() { g_session = nullptr; }
    } sessionReset;
    HostStandins standins;
    // The log sink may show lines to the stand-ins: it goes before they do.
    struct SinkReset {
        ~SinkReset() { engine::setLogSink(nullptr); }
    } sinkReset;
    if (!opt.until.empty() || !opt.tapAfter.empty() || !opt.fault.empty() || session)
        watchLog(opt.until, opt.tapAfter, opt.fault.empty() ? nullptr : &standins);
    if (session) standins.setSession(session.get());
    if (opt.botMs > 0) standins.setBotMoveMs(opt.botMs);
    if (!opt.sessionShots.empty()) {
        if (!session || !fu->createDirectory(absolute(opt.sessionShots))) {
            std::fprintf(stderr, "mjhall-host: --session-shots needs --session and a folder it can make\n");
            return 2;
        }
        session->setShots(absolute(opt.sessionShots));
    }
    if (opt.snapshotEvery > 0.0 && !fu->createDirectory(absolute(opt.snapshotDir))) {
        std::fprintf(stderr, "mjhall-host: cannot make the folder %s\n", opt.snapshotDir.c_str());
        return 1;
    }
    if (opt.offerUpdate) standins.offerUpdate();
    if (opt.noAnnouncement) standins.withoutAnnouncement();
    if (!opt.fault.empty()) {
        HostHallFault::Kind kind;
        double seconds = 0;
        HostHallFault::parse(opt.fault, kind, seconds);
        standins.setHallFault(kind, seconds);
    }
    if (opt.standins && !standins.start()) return 1;
#ifdef HC_HOST_JAVA_CLASSES
    HostJavaSide::start(HC_HOST_JAVA_CLASSES, &g_stop);
#endif
    if (opt.standins) standins.startFeedback();

    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::NoBorder);
    director->setAnimationInterval(1.0 / 60.0);
    const bool rendering =
        opt.window || !opt.snapshot.empty() || opt.snapshotEvery > 0.0 || !opt.sessionShots.empty();
#ifndef HC_HAVE_SDL2
    if (opt.window) {
        std::fprintf(stderr, "mjhall-host: built without SDL2, no --window\n");
        return 1;
    }
#else
    HostWindow window;
    if (opt.window) {
        const engine::Size frame = director->getOpenGLView()->getFrameSize();
        if (!window.open(static_cast<int>(frame.width), static_cast<int>(frame.height))) return 1;
    }
#endif
    // Headless, no draw call has anything to draw into: the frames skip the scene's visit.
    if (!rendering) engine::Renderer::instance().setVisitsWithoutScreen(false);
    if (rendering) {
        engine::Renderer::instance().setScreenEnabled(true);
        engine::Renderer::instance().setCheckingChanges(opt.checkRedraw);
        // Labels made from now on measure with the font they are drawn with.
        if (!engine::FontRasterizer::instance().useForMeasurement(true))
            std::fprintf(stderr, "mjhall-host: no font, labels are not drawn\n");
    }
    AppDelegate app;
    app.applicationDidFinishLaunching();
    if (opt.standins) standins.afterLaunch();

    std::printf("mjhall-host: start (package %s, writable %s%s)\n", fu->getPackageRoot().c_str(),
                fu->getWritablePath().c_str(), opt.window ? ", window" : "");
    std::fflush(stdout);
    unsigned long long frames = 0;
#ifdef HC_HAVE_SDL2
    if (opt.window) {
        frames = runWindow(window, app, opt);
    } else
#endif
    {
        frames = runHeadless(app, opt);
    }
    int status = 0;
    if (!g_taps.done()) {
        std::fprintf(stderr, "mjhall-host: never saw %s on the screen to tap it\n",
                     g_taps.names[g_taps.next].c_str());
        status = 1;
    }
    if (!opt.snapshot.empty()) {
        engine::Image shot;
        if (engine::Renderer::instance().screen().toImage(shot) && shot.saveToFile(absolute(opt.snapshot))) {
            std::printf("mjhall-host: snapshot %s\n", opt.snapshot.c_str());
        } else {
            std::fprintf(stderr, "mjhall-host: snapshot %s not written\n", opt.snapshot.c_str());
            status = 1;
        }
    }
    director->end();
    director->mainLoop(0.0f);  // the running scene exits and every scene goes
    // The HTTP client's thread ends before the process does (a transfer under way is cut off).
    engine::HttpClient::destroyInstance();
    const char* why = HostJavaSide::terminateRequested() ? " (terminate request)"
                      : g_stop.load()                    ? " (signal)"
                                                         : "";
    if (rendering) {
        const engine::Renderer::Stats& drawn = engine::Renderer::instance().stats();
        std::printf(
            "mjhall-host: the screen was drawn in %llu frames (%llu of them in parts), kept in %llu\n",
            drawn.screenFrames, drawn.partialFrames, drawn.unchangedFrames);
    }
    std::printf("mjhall-host: stop after %llu frames%s\n", frames, why);
    if (session && session->stalled()) status = 1;
    if (const unsigned long long unnoted = engine::Renderer::instance().stats().unnotedChanges) {
        std::fprintf(stderr, "mjhall-host: %llu frames kept a picture that a change had made stale\n",
                     unnoted);
        status = 1;
    }
    return status;
}

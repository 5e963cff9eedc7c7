// mjhall-host: the desktop host. Sets the package and writable folders, loads the settings and runs
// the Director's frame loop headless on real time at 60 frames per second until SIGINT/SIGTERM,
// --frames N or --seconds S.

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"

namespace {

std::atomic<bool> g_stop{false};

void onSignal(int) {
    g_stop.store(true);
}

struct Options {
    std::string package = HC_PACKAGE_DIR;
    std::string writable;
    std::string settings;
    unsigned long long frames = 0;
    double seconds = 0.0;
};

void usage() {
    std::fprintf(stderr,
                 "usage: mjhall-host [--package DIR] [--writable DIR] [--settings FILE] [--frames N] "
                 "[--seconds S]\n");
}

bool parseArgs(int argc, char** argv, Options& opt) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") return false;
        if (i + 1 >= argc) {
            std::fprintf(stderr, "mjhall-host: %s needs a value\n", arg.c_str());
            return false;
        }
        const char* value = argv[++i];
        char* end = nullptr;
        if (arg == "--package") {
            opt.package = value;
        } else if (arg == "--writable") {
            opt.writable = value;
        } else if (arg == "--settings") {
            opt.settings = value;
        } else if (arg == "--frames") {
            opt.frames = std::strtoull(value, &end, 10);
            if (*value == '\0' || *value == '-' || *end != '\0') {
                std::fprintf(stderr, "mjhall-host: bad frame count %s\n", value);
                return false;
            }
        } else if (arg == "--seconds") {
            opt.seconds = std::strtod(value, &end);
            if (*value == '\0' || *end != '\0' || opt.seconds < 0.0) {
                std::fprintf(stderr, "mjhall-host: bad seconds %s\n", value);
                return false;
            }
        } else {
            std::fprintf(stderr, "mjhall-host: unknown option %s\n", arg.c_str());
            return false;
        }
    }
    return true;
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

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parseArgs(argc, argv, opt)) {
        usage();
        return 2;
    }
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    fu->setPackageRoot(absolute(opt.package));
    std::string writable = chooseWritable(absolute(opt.writable));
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

    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::NoBorder);
    director->setAnimationInterval(1.0 / 60.0);
    director->runWithScene(engine::Scene::create());

    std::printf("mjhall-host: start (package %s, writable %s)\n", fu->getPackageRoot().c_str(),
                fu->getWritablePath().c_str());
    std::fflush(stdout);
    unsigned long long frames = director->runRealTime(opt.frames, opt.seconds, &g_stop);
    director->end();
    director->mainLoop(0.0f);  // the running scene exits and every scene goes
    std::printf("mjhall-host: stop after %llu frames%s\n", frames, g_stop.load() ? " (signal)" : "");
    return 0;
}

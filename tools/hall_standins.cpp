// Runs the hall, room and game stand-ins on 127.0.0.1 for trying the client locally (see
// docs/hall_standins.md; --help lists the options).
//
// The transport key comes from the settings file ("transport_key"). The hall knows the account
// guest / guest123 (and signs up new ones), one area (1) with one room (1) on the room stand-in, which
// seats the client at a dealer table of the game stand-in (on --game-port, 0: any free port from
// 20000 up, as the room record advertises it: game port + 20000). A hall list for the client lists
// the hall port minus 1000 (tools/make_server_list.py); the package's own list names 29626, so the
// default hall port is 30626. With --seconds 0 the servers start and stop at once (a check that they
// can bind).

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/base/Settings.h"
#include "testing/game/DealerSeating.h"
#include "testing/standins/HallStandin.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) {
    g_stop = 1;
}

struct Options {
    std::string settings = "res/client_settings.json";
    long hallPort = 30626;
    long roomPort = 31629;
    long gamePort = 0;
    long gameId = 0;
    long seconds = -1;
};

// A whole decimal number in [low, high].
bool number(const char* text, long low, long high, long& out) {
    if (!text || !*text) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (*end != '\0' || errno != 0 || v < low || v > high || !std::isdigit(static_cast<unsigned char>(*text)))
        return false;
    out = v;
    return true;
}

// One option with a value: its name, what the value is, what it does, and how it is taken.
struct OptionSpec {
    const char* name;
    const char* value;
    const char* meaning;
    std::function<bool(const char*)> take;
};

std::vector<OptionSpec> optionSpecs(Options& o) {
    return {
        {"--settings", "FILE", "settings file with the transport_key (default res/client_settings.json)",
         [&o](const char* v) { return *v ? (o.settings = v, true) : false; }},
        {"--hall-port", "PORT",
         "hall stand-in port, 0 for any free one (default 30626: the package list's 29626 + 1000)",
         [&o](const char* v) { return number(v, 0, 65535, o.hallPort); }},
        {"--room-port", "PORT", "room stand-in port, 0 for any free one (default 31629)",
         [&o](const char* v) { return number(v, 0, 65535, o.roomPort); }},
        {"--game-port", "PORT", "game stand-in port, 0 for any free one from 20000 up (default 0)",
         [&o](const char* v) { return number(v, 0, 65535, o.gamePort); }},
        {"--game-id", "ID",
         "game id the client's requests must carry (the package's mconfig.json gameid; default 0)",
         [&o](const char* v) { return number(v, 0, 0x7fffffff, o.gameId); }},
        {"--seconds", "N", "stop after N seconds (default: run until Ctrl-C; 0: start and stop at once)",
         [&o](const char* v) { return number(v, 0, 0x7fffffff, o.seconds); }},
    };
}

void usage(FILE* to, const std::vector<OptionSpec>& specs) {
    std::fprintf(to, "usage: hall_standins [options]\n");
    for (const OptionSpec& s : specs) {
        const std::string left = std::string(s.name) + " " + s.value;
        std::fprintf(to, "  %-18s %s\n", left.c_str(), s.meaning);
    }
    std::fprintf(to, "  %-18s %s\n", "--help", "this text");
}

// 0: run; 1: --help shown; 2: refused (the reason and the usage on standard error).
int parse(int argc, char** argv, Options& o) {
    const std::vector<OptionSpec> specs = optionSpecs(o);
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            usage(stdout, specs);
            return 1;
        }
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& s : specs)
            if (a == s.name) spec = &s;
        if (!spec) {
            std::fprintf(stderr, "hall_standins: unknown option %s\n", a.c_str());
        } else if (i + 1 >= argc) {
            std::fprintf(stderr, "hall_standins: %s needs a value (%s)\n", a.c_str(), spec->value);
        } else if (!spec->take(argv[++i])) {
            std::fprintf(stderr, "hall_standins: bad %s for %s: %s\n", spec->value, a.c_str(), argv[i]);
        } else {
            continue;
        }
        usage(stderr, specs);
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    const int parsed = parse(argc, argv, o);
    if (parsed == 1) return 0;
    if (parsed == 2) return 2;
    const std::string settings = o.settings;
    const int hallPort = static_cast<int>(o.hallPort), roomPort = static_cast<int>(o.roomPort);
    const int gamePort = static_cast<int>(o.gamePort), gameId = static_cast<int>(o.gameId);
    const long seconds = o.seconds;
    engine::Settings& s = engine::Settings::instance();
    if (!s.loadFile(settings)) {
        fprintf(stderr, "cannot read %s\n", settings.c_str());
        return 1;
    }
    std::vector<uint8_t> keyBytes = s.getBytes("transport_key");
    if (keyBytes.size() < 16) {
        fprintf(stderr, "no transport_key in %s\n", settings.c_str());
        return 1;
    }
    std::string key(keyBytes.begin(), keyBytes.end());

    testing_support::RoomStandin room(key);
    testing_support::HallStandin hall(key);
    hall.gameId = room.gameId = gameId;
    testing_support::StandinAccount guest;
    guest.gbName = "guest";
    guest.password = "guest123";
    guest.userId = 1001;
    guest.uniqueId = "guest-unique";
    hall.accounts.push_back(guest);
    if (!room.start(static_cast<uint16_t>(roomPort)) || !hall.start(static_cast<uint16_t>(hallPort))) {
        fprintf(stderr, "cannot listen on 127.0.0.1:%d or :%d\n", hallPort, roomPort);
        return 1;
    }
    testing_support::StandinRoom r;
    r.roomId = 1;
    r.port = room.port() - 1000;
    r.name = "room1";
    testing_support::StandinArea area;
    area.areaId = 1;
    area.name = "area1";
    area.rooms.push_back(r);
    std::string why;
    std::unique_ptr<testing_support::GameStandin> game = testing_support::startDealerGame(
        key, room, area.rooms, static_cast<uint16_t>(gamePort), testing_support::pacedTable(), &why);
    if (!game) {
        fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    hall.configure([&] { hall.areas.push_back(area); });
    printf("hall 127.0.0.1:%u (list port %d), room 127.0.0.1:%u, game 127.0.0.1:%u\n", hall.port(),
           hall.port() - 1000, room.port(), game->port());
    fflush(stdout);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    for (long waited = 0; !g_stop && (seconds < 0 || waited < seconds * 10); ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (const std::string& p : hall.problems()) printf("hall: %s\n", p.c_str());
    for (const std::string& p : room.problems()) printf("room: %s\n", p.c_str());
    for (const std::string& p : game->problems()) printf("game: %s\n", p.c_str());
    return 0;
}

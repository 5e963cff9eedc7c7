// Runs the hall, room and game stand-ins on 127.0.0.1 for trying the client locally:
//
//   hall_standins [--settings res/client_settings.json] [--hall-port 31626] [--room-port 31629]
//                 [--game-port 0] [--game-id ID] [--seconds N]
//
// The transport key comes from the settings file ("transport_key"). The hall knows the account
// guest / guest123 (and signs up new ones), one area (1) with one room (1) on the room stand-in, which
// seats the client at a dealer table of the game stand-in (on --game-port, 0: any free port from
// 20000 up, as the room record advertises it: game port + 20000). A
// hall list for the client lists the hall port minus 1000 (tools/make_server_list.py). With
// --seconds 0 the servers start and stop at once (a check that they can bind).

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

}  // namespace

int main(int argc, char** argv) {
    std::string settings = "res/client_settings.json";
    int hallPort = 31626, roomPort = 31629, gamePort = 0, gameId = 0;
    long seconds = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--settings")
            settings = argv[i + 1];
        else if (a == "--hall-port")
            hallPort = atoi(argv[i + 1]);
        else if (a == "--room-port")
            roomPort = atoi(argv[i + 1]);
        else if (a == "--game-port")
            gamePort = atoi(argv[i + 1]);
        else if (a == "--seconds")
            seconds = atol(argv[i + 1]);
        else if (a == "--game-id")
            gameId = atoi(argv[i + 1]);
        else {
            fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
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

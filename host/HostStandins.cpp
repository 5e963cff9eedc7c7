#include "host/HostStandins.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "hall/core/GameConfig.h"
#include "hall/core/HallRecords.h"
#include "hall/core/ServerLists.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "testing/game/DealerSeating.h"
#include "testing/standins/HallStandin.h"

namespace {

constexpr int kPortOffset = 1000;  // the client connects to a listed port plus this
constexpr int kAgentGroup = 6;

bool fromHex(const std::string& hex, std::string& out) {
    if (hex.empty() || hex.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = hex.substr(i, 2);
        long v = std::strtol(pair.c_str(), &end, 16);
        if (*end) return false;
        out.push_back(static_cast<char>(v));
    }
    return true;
}

}  // namespace

HostStandins::HostStandins() = default;

HostStandins::~HostStandins() {
    stop();
}

bool HostStandins::start() {
    std::string key;
    if (!fromHex(engine::Settings::instance().getString("transport_key"), key)) {
        std::fprintf(stderr, "mjhall-host: stand-ins need the transport_key setting\n");
        return false;
    }
    // The client reads the same configuration in this process and logs what it finds; the stand-ins
    // read it quietly, so each of those lines appears once.
    GameConfig config;
    const engine::LogLevel level = engine::logLevel();
    engine::setLogLevel(engine::LogLevel::Warn);
    config.loadConfigure();
    engine::setLogLevel(level);
    hall_.reset(new testing_support::HallStandin(key));
    room_.reset(new testing_support::RoomStandin(key));
    hall_->gameId = room_->gameId = config.getGameId();
    hall_->agentGroup = kAgentGroup;
    if (!room_->start()) {
        std::fprintf(stderr, "mjhall-host: the room stand-in cannot start\n");
        return false;
    }
    testing_support::StandinArea area;
    area.areaId = 1;
    area.name = "Local";
    for (int i = 1; i <= 2; ++i) {
        testing_support::StandinRoom room;
        room.roomId = 100 + i;
        room.layOrder = i;
        room.port = static_cast<int>(room_->port()) - kPortOffset;
        room.name = "Room " + std::to_string(i);
        area.rooms.push_back(room);
    }
    std::string why;
    game_ = testing_support::startDealerGame(key, *room_, area.rooms, 0, testing_support::pacedTable(), &why);
    if (!game_) {
        std::fprintf(stderr, "mjhall-host: %s\n", why.c_str());
        return false;
    }
    hall_->areas = {area};
    if (!hall_->start()) {
        std::fprintf(stderr, "mjhall-host: the hall stand-in cannot start\n");
        return false;
    }
    const int listed = static_cast<int>(hall_->port()) - kPortOffset;
    _tagSERVER server;
    std::memset(&server, 0, sizeof server);
    std::strcpy(server.host, "127.0.0.1");
    server.port = listed;
    server.agentGroup = kAgentGroup;
    if (!ServerLists::saveHallSvr(1, &server)) {
        std::fprintf(stderr, "mjhall-host: cannot write the hall server list (serverlist_key set?)\n");
        return false;
    }
    std::printf("mjhall-host: stand-ins on 127.0.0.1: hall %u, room %u, game %u\n", hall_->port(),
                room_->port(), game_->port());
    return true;
}

void HostStandins::stop() {
    if (hall_) hall_->stop();
    if (room_) room_->stop();
    if (game_) game_->stop();
}

#include "testing/game/DealerSeating.h"

#include "testing/game/LqdzDealerRules.h"

namespace testing_support {

void seatAtDealerTable(RoomStandin& room, std::shared_ptr<DealerTable> table) {
    // The callback holds its own shared pointer, so the table lives as long as the room can seat
    // users. On a full table tableNo and chair stay untouched.
    room.seat = [table](int userId, int& tableNo, int& chair) {
        int c = table->seat(userId, "player" + std::to_string(userId));
        if (c < 0) return false;
        tableNo = table->tableNo();
        chair = c;
        return true;
    };
}

bool advertiseGameServer(std::vector<StandinRoom>& rooms, uint16_t gamePort) {
    // Checked before any room is changed: port 20011 is written as 11, and 19999 would come out
    // negative.
    if (gamePort < kGamePortOffset) return false;
    for (StandinRoom& r : rooms) {
        r.host = "127.0.0.1";
        r.gamePort = gamePort - kGamePortOffset;
    }
    return true;
}

DealerTableOptions pacedTable() {
    DealerTableOptions o;
    o.openingMs = 4000;
    o.botMoveMs = 800;
    o.rules = std::make_shared<LqdzDealerRules>();
    // The bots declare now and then, so that a session shows the declarations: tianjiao whenever
    // the dealt hand waits, a sing or dance with two of three throws that leave the hand waiting.
    o.bot = std::make_shared<DeclaringBot>(o.seed, 100, 67);
    return o;
}

std::unique_ptr<GameStandin> startDealerGame(const std::string& key, RoomStandin& room,
                                             std::vector<StandinRoom>& rooms, uint16_t port,
                                             DealerTableOptions options, std::string* error) {
    // An empty room list keeps the room id already in the options.
    if (!rooms.empty()) options.roomId = rooms[0].roomId;
    auto table = std::make_shared<DealerTable>(options);
    std::unique_ptr<GameStandin> game(new GameStandin(key));
    game->gameId = room.gameId;
    game->setDealer(table);
    if (!game->start(port)) {
        if (error) *error = "the game stand-in cannot listen on 127.0.0.1:" + std::to_string(port);
        return nullptr;
    }
    // Asks the game for its port, because a requested port of 0 is replaced by a free one.
    if (!advertiseGameServer(rooms, game->port())) {
        if (error) *error = "the game stand-in's port " + std::to_string(game->port()) + " is below 20000";
        return nullptr;
    }
    room.configure([&] { seatAtDealerTable(room, table); });
    return game;
}

}  // namespace testing_support

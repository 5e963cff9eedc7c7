#pragma once
// A dealer table behind the room stand-in, as the main command's stand-ins run it: the room seats
// every user that asks for a table at the dealer table (DealerTable::seat), and the rooms that the
// hall stand-in lists advertise the game stand-in, whose port is the record's game port plus 20000.

#include <cstdint>
#include <memory>
#include <vector>

#include "testing/game/DealerTable.h"
#include "testing/game/GameStandin.h"
#include "testing/standins/HallStandin.h"

namespace testing_support {

// The client connects to a room record's game port plus this.
constexpr int kGamePortOffset = 20000;

// The room's new-table and enter-game answers seat users at the table (a full table keeps the room's
// own newTable and newChair).
void seatAtDealerTable(RoomStandin& room, std::shared_ptr<DealerTable> table);
// The rooms advertise the game stand-in listening on gamePort at 127.0.0.1; false when the port
// cannot be written as a record's port (below the offset).
bool advertiseGameServer(std::vector<StandinRoom>& rooms, uint16_t gamePort);

// The table that a person plays: the regional game's rules, the bots waiting for the dice and the
// deal (4 s after the start data) and taking 0.8 s per move, declaring now and then (DeclaringBot).
DealerTableOptions pacedTable();

// Starts a game stand-in with a dealer table on 127.0.0.1 (port 0: any free one), seats the room's
// users at it and makes the rooms advertise it. Null, with the reason in error, when it cannot.
std::unique_ptr<GameStandin> startDealerGame(const std::string& key, RoomStandin& room,
                                             std::vector<StandinRoom>& rooms, uint16_t port,
                                             DealerTableOptions options, std::string* error);

}  // namespace testing_support

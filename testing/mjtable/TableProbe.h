#pragma once
// What a test reads of a mahjong table scene (the framework's CMJGame or a variant's) and how it
// plays the table as a player does: taps on the own tiles through the host's input, presses of the
// claim buttons, the clock stepped until something shows. A TableView is what the player sees:
// every placed tile by area, seat, slot and group, the clock, the claim buttons and the scores;
// two views compare equal when the table shows the same.

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "table/mahjong/CMJGame.h"

class CMJCardManager;
class CMJClock;

namespace engine {
class MenuItem;
}

namespace testing_support {

struct TableView {
    std::multiset<std::string> tiles;
    std::string clock, claims, scores;
    bool operator==(const TableView& o) const {
        return tiles == o.tiles && clock == o.clock && claims == o.claims && scores == o.scores;
    }
    bool operator!=(const TableView& o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& out, const TableView& v);

class TableProbe {
public:
    // How a tap on a tile reaches the table: through the host's input and the touch dispatcher (a
    // scene that registers for touches, as a variant's does), or straight to the scene's touch end
    // (the framework's scene, which leaves registering to its variant).
    enum class Taps { HostInput, SceneTouchEnd };

    // The table's own claim buttons (hu to the last chi) are read; a variant names its other items.
    explicit TableProbe(CMJGame* table, Taps taps = Taps::HostInput, std::vector<int> moreItems = {})
        : table_(table), taps_(taps), moreItems_(std::move(moreItems)) {}

    CMJGame* table() const { return table_; }
    CMJCardManager* tiles() const;
    CMJClock* clock() const;

    TableView view() const;
    // The view once the clock's arrow has travelled (half a second, no second of the clock passes).
    TableView settle() const;

    // Steps the clock by dt until pred holds (at most n steps); what has arrived is delivered with
    // the frames.
    static bool stepUntil(const std::function<bool()>& pred, float dt = 0.1f, int n = 100);

    // The own hand slot of a tile id, -1 when the hand does not hold it.
    int ownSlotOf(int id) const;
    // The tile lies on the table before the seat: thrown, or among its discards.
    bool thrownBy(int seat, int id) const;
    // Standing tiles of a seat's hand.
    int standing(int seat) const;

    engine::MenuItem* claimItem(int tag) const;
    // The claim menu shows and the item is visible and enabled.
    bool shown(int tag) const;
    // A press of a claim button, as its menu makes it: a tap at its centre through the host's input.
    // False (and a test failure) when the button is not offered.
    bool press(int tag) const;

    // The world centre of a node.
    static engine::Point centreOf(engine::Node* node);
    // One tap on an own standing tile, then dt of the clock. False (and a
    // test failure) when the own hand does not hold it.
    bool touchOwnTile(int id, float dt = 0.2f) const;
    // Two taps: the first raises the tile, the second throws it.
    bool tapOwnTile(int id) const;

private:
    CMJGame* table_;
    Taps taps_;
    std::vector<int> moreItems_;
};

}  // namespace testing_support

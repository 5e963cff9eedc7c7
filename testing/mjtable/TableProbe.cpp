/*
 * Reads a mahjong table into comparable text and drives it with frames and taps. view() turns the
 * card pool, clock, claim menu and score panels into the strings of a TableView; settle() and
 * stepUntil() move the shared engine Director on before the table is read again. press() and
 * touchOwnTile() first check that the button or tile is there, then tap it and run a frame, so
 * their effect can be read straight after.
 */
#include "testing/mjtable/TableProbe.h"

#include <gtest/gtest.h>

#include <sstream>

#include "hall/ui/NumberLabel.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/MenuItem.h"
#include "platform/engine/input/Touch.h"
#include "table/mahjong/CMJCard.h"
#include "table/mahjong/CMJCardManager.h"
#include "table/mahjong/CMJClock.h"
#include "table/mahjong/CMJOperateItem.h"
#include "table/mahjong/CMJPlayerPlane.h"
#include "testing/TouchDriver.h"

namespace testing_support {

namespace {

// Frames of dt seconds, as the tests' engine fixture runs them.
void stepFrames(float dt) {
    engine::Director::getInstance()->mainLoop(dt);
}

// A missing node and a node that is no NumberLabel both read "-", so a view can be taken of a
// table without that label.
std::string digitsOf(engine::Node* n) {
    auto* label = dynamic_cast<NumberLabel*>(n);
    return label ? std::string(label->getDigits().begin(), label->getDigits().end()) : "-";
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const TableView& v) {
    out << "clock " << v.clock << "\nclaims " << v.claims << "\nscores " << v.scores << "\ntiles";
    for (const std::string& t : v.tiles) out << " " << t;
    return out;
}

CMJCardManager* TableProbe::tiles() const {
    return table_->getCardManager();
}

CMJClock* TableProbe::clock() const {
    return table_->getClock();
}

// Each tile becomes text in a multiset, so the order of the pool does not count but duplicates do.
// In a meld, ids 40 and 49 both read "s1v5": 40 / 36 and 49 / 36 are 1, 40 % 9 + 1 and 49 % 9 + 1
// are 5.
TableView TableProbe::view() const {
    TableView v;
    for (int i = 0; i < CMJCardManager::kPoolSize; ++i) {
        const CMJCard* c = tiles()->poolCard(i);
        if (!c || c->m_nArea == CMJCard::kAreaFree) continue;
        std::ostringstream t;
        t << c->m_nArea << "/" << c->m_nSeat << "/" << c->m_nIndex << "/" << c->m_nGroupKind << ":";
        // In a meld the player sees faces: copies of one face may lie in either order (a suited
        // tile's face is its suit and value; other ids stand for themselves).
        if (c->m_nGroupKind != CMJCard::kStanding && c->m_nMJID >= 0 && c->m_nMJID < 108)
            t << "s" << c->m_nMJID / 36 << "v" << c->m_nMJID % 9 + 1;
        else
            t << c->m_nMJID;
        t << (c->m_nShown ? "" : "h") << (c->m_nFaceUp ? "u" : "");
        v.tiles.insert(t.str());
    }
    std::ostringstream clk;
    clk << (clock()->isVisible() ? "shown " : "hidden ") << clock()->getDigit() << " to "
        << table_->TC_GetPointTo() << " at " << table_->getMovingArrow() << " pgch " << table_->TC_GetPGCH();
    v.clock = clk.str();
    std::ostringstream cl;
    engine::Node* menu = table_->getChildByTag(CMJGame::kClaimMenuTag);
    cl << (menu && menu->isVisible() ? "menu" : "-");
    std::vector<int> tags;
    // Relies on the tags running without a gap from hu to the third chi item.
    for (int tag = CMJGame::kHuItemTag; tag <= CMJGame::kChiItemTag + 2; ++tag) tags.push_back(tag);
    tags.insert(tags.end(), moreItems_.begin(), moreItems_.end());
    for (int tag : tags) {
        engine::MenuItem* item = claimItem(tag);
        auto* op = dynamic_cast<CMJOperateItem*>(item);
        // A tag with no item is still printed, bare; a visible, enabled operate item with data 40
        // adds "ve:40".
        cl << " " << tag << (item && item->isVisible() ? "v" : "") << (item && item->isEnabled() ? "e" : "")
           << (op && item->isVisible() ? ":" + std::to_string(op->getData()) : "");
    }
    v.claims = cl.str();
    std::ostringstream sc;
    sc << "own " << digitsOf(table_->getChildByTag(CMJGame::kOwnDepositTag)) << " flowers "
       << digitsOf(table_->getChildByTag(CMJGame::kOwnFlowerCountTag));
    for (int tag = CMJGame::kOwnPanelTag; tag <= CMJGame::kRightPanelTag; ++tag) {
        auto* p = dynamic_cast<CMJPlayerPlane*>(table_->getChildByTag(tag));
        // A missing panel reads "- f-1", which differs from a panel with no flowers.
        sc << " | " << tag << " " << (p ? digitsOf(p->getDeposit()) : "-") << " f"
           << (p ? p->m_nFlowerCount : -1) << (p && p->m_bBanker ? " banker" : "");
    }
    v.scores = sc.str();
    return v;
}

TableView TableProbe::settle() const {
    for (int i = 0; i < 5; ++i) stepFrames(0.1f);
    return view();
}

// pred is asked before each frame and once more at the end, so it must bear repeated calls; if it
// holds at once, no frame runs. The defaults allow 100 frames of 0.1 s, ten seconds of engine
// time.
bool TableProbe::stepUntil(const std::function<bool()>& pred, float dt, int n) {
    for (int i = 0; i < n && !pred(); ++i) stepFrames(dt);
    return pred();
}

// Seat 3 is the player's own, here and in touchOwnTile().
int TableProbe::ownSlotOf(int id) const {
    return tiles()->IN_GetCardIndexByID(3, id);
}

bool TableProbe::thrownBy(int seat, int id) const {
    if (tiles()->thrownCard(seat) && tiles()->thrownCard(seat)->m_nMJID == id) return true;
    for (int k = 0; k < CMJCardManager::kDiscards; ++k)
        if (tiles()->discardCard(seat, k) && tiles()->discardCard(seat, k)->m_nMJID == id) return true;
    return false;
}

int TableProbe::standing(int seat) const {
    int n = 0;
    for (int k = 0; k < CMJCardManager::kHandSlots; ++k) {
        const CMJCard* c = tiles()->handCard(seat, k);
        n += c && c->m_nShown && c->m_nActive ? 1 : 0;
    }
    return n;
}

engine::MenuItem* TableProbe::claimItem(int tag) const {
    return dynamic_cast<engine::MenuItem*>(table_->claimItem(tag));
}

bool TableProbe::shown(int tag) const {
    engine::Node* menu = table_->getChildByTag(CMJGame::kClaimMenuTag);
    engine::MenuItem* item = claimItem(tag);
    // The menu is asked too, since an item's own visible flag says nothing of a hidden parent.
    return menu && menu->isVisible() && item && item->isVisible() && item->isEnabled();
}

engine::Point TableProbe::centreOf(engine::Node* node) {
    const engine::Size s = node->getContentSize();
    return node->convertToWorldSpace(engine::Point(s.width / 2, s.height / 2));
}

bool TableProbe::press(int tag) const {
    if (!shown(tag)) {
        ADD_FAILURE() << "claim button " << tag << " is not offered";
        return false;
    }
    TouchDriver::tap(centreOf(claimItem(tag)));
    // A frame of zero seconds runs the engine's loop without moving its time on.
    stepFrames(0);
    return true;
}

bool TableProbe::touchOwnTile(int id, float dt) const {
    const int slot = ownSlotOf(id);
    CMJCard* c = slot >= 0 ? tiles()->handCard(3, slot) : nullptr;
    if (!c) {
        // ADD_FAILURE does not end the test, so the caller still has to look at the result.
        ADD_FAILURE() << "tile " << id << " is not in the own hand";
        return false;
    }
    if (taps_ == Taps::HostInput) {
        TouchDriver::tap(centreOf(c));
    } else {
        engine::Touch* touch = engine::Touch::create(0, TouchDriver::toFrame(centreOf(c)));
        table_->ccTouchEnded(touch, nullptr);
    }
    stepFrames(dt);
    return true;
}

bool TableProbe::tapOwnTile(int id) const {
    // The second call finds slot and centre afresh, as the first may have moved the tile; if the
    // first fails, no second tap is made.
    return touchOwnTile(id) && touchOwnTile(id);
}

}  // namespace testing_support

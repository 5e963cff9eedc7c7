#pragma once
// A seat of the regional game played through the game's own request layer and dispatcher:
// LqdzInboxScene keeps, in order, what the recording scene is handed (the card records of
// InboxScene and the game's own: "start", "tianjiao", "won" and "turn" system messages with the
// chair, "thrown", "win"); LqdzGuest is a second client at the table (its own hall session, session
// object, dispatcher, request layer and TCP connection) that plays its seat as SeatPlayer does,
// passing tianjiao, except for a hu offered on a discard, which the test answers.

#include <cstring>
#include <memory>
#include <string>

#include "game/CGameApp.h"
#include "game/CGameNotifyEx.h"
#include "game/CGameRequest.h"
#include "network/client/MCClient.h"
#include "testing/lqdz/LqdzTestbed.h"
#include "testing/table/SeatPlayer.h"
#include "testing/table/TableTestbed.h"

namespace testing_support {

class LqdzInboxScene : public InboxScene<LqdzRecordingScene> {
public:
    using InboxScene::InboxScene;
    void RSP_CardsThrow2(_tagTHROW_OK* r) override {
        InboxScene::RSP_CardsThrow2(r);
        keep("thrown");
    }
    void NTF_GameStart(_tagMJ_START_DATA* s) override {
        InboxScene::NTF_GameStart(s);
        keep("start", s, kLqdzStartDataBytes);
    }
    void NTF_TianJiao(_tagCOMB_CARD* r) override {
        InboxScene::NTF_TianJiao(r);
        keep("tianjiao", r, sizeof *r);
    }
    using InboxScene::NTF_MSG;
    void NTF_MSG(_tagSYSTEMMSG* m) override {
        InboxScene::NTF_MSG(m);
        // A win (3) and, while play goes on after it, the turn (4).
        if (m->nMsgID == 3 || m->nMsgID == 4)
            inbox.push_back(
                {m->nMsgID == 3 ? "won" : "turn", std::string(1, static_cast<char>(m->nChairNO))});
    }
    void NTF_GameWin(_tagGAME_WIN_MJ_2* w) override {
        InboxScene::NTF_GameWin(w);
        keep("win");
    }

protected:
    // A dance is told with its laid-open tiles.
    size_t throwBytes(_tagCARDS_THROW* r) const override {
        const std::string head(reinterpret_cast<const char*>(r), sizeof *r);
        return le32(head, 64) == LQDZ_THROW_PRE ? sizeof(_tagCARDS_THROW_KAI) : sizeof *r;
    }
};

// The records of a seat's moves, as the game's request layer takes them.
inline _tagTHROW_CARDS_KAI lqdzThrowRecord(const _tagTABLE_HEAD& h, int tile, int kind) {
    _tagTHROW_CARDS_KAI t;
    std::memset(&t, 0, sizeof t);
    t.throwCards.head = h;
    t.throwCards.nTableNO = h.nTableNO;
    t.throwCards.nChairNO = h.nChairNO;
    t.throwCards.nUserID = h.nUserID;
    t.throwCards.nFlag = 1;
    t.throwCards.nThrowKind = kind;
    t.throwCards.nCardsCount = 1;
    for (int& id : t.throwCards.nCardIDs) id = -1;
    t.throwCards.nCardIDs[0] = tile;
    return t;
}
inline _tagCATCH_CARD lqdzCatchRecord(const _tagTABLE_HEAD& h) {
    _tagCATCH_CARD r;
    std::memset(&r, 0, sizeof r);
    r.head = h;
    r.nTableNO = h.nTableNO;
    r.nChairNO = h.nChairNO;
    r.nUserID = h.nUserID;
    return r;
}
inline _tagHU_CARD lqdzHuRecord(const _tagTABLE_HEAD& h, int owner, int tile, int kind) {
    _tagHU_CARD r;
    std::memset(&r, 0, sizeof r);
    r.head = h;
    r.nCardChair = owner;
    r.nCardID = tile;
    r.dwHuKind = kind;
    return r;
}
inline _tagGUO_CARD lqdzGuoRecord(const _tagTABLE_HEAD& h, int thrower, int tile) {
    _tagGUO_CARD r;
    std::memset(&r, 0, sizeof r);
    r.head = h;
    r.nPending[0] = thrower;
    r.nPending[1] = tile;
    return r;
}

class LqdzGuest : public SeatPlayer {
public:
    // Seated at the hall session's room and table with its own user and chair; gamePort as the room
    // record holds it (the stand-in's port - 20000).
    LqdzGuest(int userId, int chair, int gamePort);
    ~LqdzGuest() override;

    // Opens the connection; enter and start follow as the answers come (play()).
    void open();
    // Plays what its scene was told since the last call (and starts once entered); true when there
    // was anything to play.
    bool play();
    bool handEnded() const { return ended_; }
    // Whether it was told of a win of the chair.
    bool toldWin(int c) const { return won[static_cast<size_t>(c)]; }
    // The hu offered on the last discard (tile -1: none open), and the test's answer to it.
    int offeredTile() const { return offered_; }
    void claimHu();
    void passOffer();
    // A heartbeat through its connection.
    void pulse();

    const int userId, chair;
    std::unique_ptr<TableHall> bed;
    std::unique_ptr<CGameApp> app;
    std::unique_ptr<LqdzInboxScene> scene;
    std::unique_ptr<CGameNotifyEx> notify;
    std::unique_ptr<CGameRequest> connect;

protected:
    void throwTile() override;
    void catchTile() override;
    void hu(int owner, int tile, int kind) override;
    void pass(int thrower, int tile) override;

private:
    _tagTABLE_HEAD head() const;
    size_t seen_ = 0;
    bool entered_ = false, ended_ = false;
    int offered_ = -1, offeredBy_ = -1;
    std::string none_;
};

inline LqdzGuest::LqdzGuest(int user, int seat, int gamePort)
    : SeatPlayer(seat), userId(user), chair(seat), bed(new TableHall()) {
    bed->impl->logonRecord().userId = userId;
    bed->seat(TableHall::kTableNo, chair);
    bed->addPlayer(userId, chair, "guest");
    bed->setRoom(0, 0, gamePort);
    app.reset(new CGameApp(bed->data.get()));
    scene.reset(new LqdzInboxScene(app.get()));
    notify.reset(new CGameNotifyEx(scene.get(), app.get()));
}

// The request layer (and with it the client) goes before its receiver.
inline LqdzGuest::~LqdzGuest() {
    if (scene) scene->setGameConnect(nullptr);
    connect.reset();
}

inline void LqdzGuest::open() {
    mc::MCClient* client =
        mc::MCClientFactory::createClient(app->GetGameIP().c_str(), app->GetGamePort().c_str(), notify.get());
    connect.reset(new CGameRequest(client, app.get()));
    scene->setGameConnect(connect.get());
}

inline _tagTABLE_HEAD LqdzGuest::head() const {
    return {userId, TableHall::kRoomId, TableHall::kTableNo, chair};
}

inline bool LqdzGuest::play() {
    bool any = false;
    if (!entered_ && scene->saw("onEnterGameOk()")) {
        entered_ = true;
        any = true;
        connect->GC_StartGameEx(none_);
    }
    auto& inbox = scene->inbox;
    for (; seen_ < inbox.size(); ++seen_) {
        any = true;
        const std::string what = inbox[seen_].first;
        const std::string d = inbox[seen_].second;
        if (what == "start") {
            startTiles(d);
            _tagCOMB_CARD r;
            std::memset(&r, 0, sizeof r);
            r.head = head();
            r.dwFlags = LQDZ_TIANJIAO_PASS;
            int unused = 0;
            connect->TianJiao(none_, GS_LQDZ_TIANJIAO, &r, nullptr, unused);
        } else if (what == "won") {
            won[static_cast<size_t>(d[0])] = true;
            offered_ = -1;  // a win takes the tile in play
        } else if (what == "turn") {
            next = d[0] == chair;
            if (next && !won[static_cast<size_t>(chair)]) catchTile();
        } else if (what == "win") {
            ended_ = true;
        } else {
            if (what == "throw" || what == "meld") offered_ = -1;
            playCard(what, d);
        }
    }
    return any;
}

inline void LqdzGuest::claimHu() {
    _tagHU_CARD r = lqdzHuRecord(head(), offeredBy_, offered_, 1);
    connect->HuCard(none_, &r);
}

inline void LqdzGuest::passOffer() {
    _tagGUO_CARD r = lqdzGuoRecord(head(), offeredBy_, offered_);
    offered_ = -1;
    connect->GuoCard(none_, &r);
}

inline void LqdzGuest::pulse() {
    connect->GC_SendGamePulse();
}

// The caught tile, plainly.
inline void LqdzGuest::throwTile() {
    const int tile = tiles.back();
    tiles.pop_back();
    _tagTHROW_CARDS_KAI t = lqdzThrowRecord(head(), tile, LQDZ_THROW_PLAIN);
    connect->ThrowCardKai(none_, &t);
}

inline void LqdzGuest::catchTile() {
    _tagCATCH_CARD r = lqdzCatchRecord(head());
    connect->CatchCard(none_, &r);
}

// A self-drawn win is taken at once; a hu on a discard waits for the test's answer.
inline void LqdzGuest::hu(int owner, int tile, int kind) {
    if (kind == 1) {
        offered_ = tile;
        offeredBy_ = owner;
        return;
    }
    _tagHU_CARD r = lqdzHuRecord(head(), owner, tile, kind);
    connect->HuCard(none_, &r);
}

inline void LqdzGuest::pass(int thrower, int tile) {
    _tagGUO_CARD r = lqdzGuoRecord(head(), thrower, tile);
    connect->GuoCard(none_, &r);
}

}  // namespace testing_support

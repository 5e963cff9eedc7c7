/*
 * Reports a session's milestones and, when asked to drive, also plays it. The note methods run on
 * other threads and leave what they learn in atomics and in strings under a mutex. frame() runs on
 * the main thread: report() compares those counters and flags with what has been said and prints
 * the difference, then drive() advances a step machine that presses buttons as a user would.
 * report() also publishes the user's chair, which the dealer's events need before they can be told
 * as the user's own. Milestones and moves clear a counter of quiet frames, by which a driven
 * session is found to have stalled.
 */
#include "host/HostSession.h"

#include <cstdio>

#include "game/CGameApp.h"
#include "game/CGameInfoEx.h"
#include "game/Game.h"
#include "game/ResultPlane.h"
#include "hall/core/Charset.h"
#include "hall/core/GameData.h"
#include "hall/core/GameDelegate.h"
#include "hall/core/HallCore.h"
#include "hall/core/ICore.h"
#include "hall/core/IRoom.h"
#include "hall/scenes/LoginInfoDialog.h"
#include "hall/scenes/RoomScene.h"
#include "host/HostDialogPress.h"
#include "platform/engine/art/Image.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/render/Framebuffer.h"
#include "platform/engine/render/Renderer.h"
#include "testing/game/Dealer.h"
#include "testing/game/LqdzDealerRules.h"

namespace {

constexpr int kSecond = 60;           // frames
constexpr int kReadFrames = kSecond;  // a dialog is read for a second before it is answered
constexpr int kRetryFrames = 3 * kSecond;
constexpr int kResultWaitFrames = 10 * kSecond;  // the result dialog shows 1.5 s after the result
// Headless, a session that makes no progress for this long has stalled: no step of it waits longer
// (a paced bot moves every 0.8 s, the client's auto-play every third second, a lost game server
// comes back within its fault's seconds).
constexpr int kStallFrames = 120 * kSecond;

// The lobby is a child of the running scene, not the scene itself, so the direct children are
// tried by type. Null while the table or another scene is on stage, which drive() uses to tell
// where it is.
RoomScene* lobbyOnStage() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    for (engine::Node* child : running->getChildren())
        if (auto* lobby = dynamic_cast<RoomScene*>(child)) return lobby;
    return nullptr;
}

// The table scene while it is the one on stage.
Game* tableOnStage() {
    // The shared table may exist without being on stage. Unless its parent is the running scene it
    // counts as absent.
    Game* table = Game::sharedGameScene();
    if (!table) return nullptr;
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    return running && table->getParent() == running ? table : nullptr;
}

// Depth first, in child order: a child is tested before its own descendants, and those before its
// next sibling. The starting node itself is not tested. Null when nothing matches or the node is
// null.
engine::Node* findTag(engine::Node* node, int tag) {
    if (!node) return nullptr;
    for (engine::Node* child : node->getChildren()) {
        if (child->getTag() == tag) return child;
        if (engine::Node* inner = findTag(child, tag)) return inner;
    }
    return nullptr;
}

// Visible along its whole parent chain.
bool shown(engine::Node* node) {
    for (engine::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return node != nullptr;
}

std::string utf8(const std::string& gbk) {
    return Charset::convertText(1, gbk.c_str(), static_cast<long>(gbk.size()));
}

// Null for a kind that is no move to tell, such as a catch; noteDealerEvent() then prints nothing.
const char* moveName(int kind) {
    switch (kind) {
        case testing_support::DealerEvent::Throw:
            return "throw";
        case testing_support::DealerEvent::Pass:
            return "pass on";
        case testing_support::DealerEvent::Peng:
            return "peng";
        case testing_support::DealerEvent::Chi:
            return "chi";
        case testing_support::DealerEvent::MnGang:
            return "kong the discard";
        case testing_support::DealerEvent::AnGang:
            return "kong concealed";
        case testing_support::DealerEvent::PnGang:
            return "kong added to the pung of";
        default:
            return nullptr;
    }
}

}  // namespace

HostSession::HostSession(bool drive) : drive_(drive) {}

// Several threads report here, so one lock covers the print and its flush. The flush lets a reader
// of a pipe see the line at once.
void HostSession::say(const std::string& text) {
    static std::mutex printing;
    std::lock_guard<std::mutex> lock(printing);
    std::printf("mjhall-host: session: %s\n", text.c_str());
    std::fflush(stdout);
}

std::string HostSession::tileName(int id) {
    // The 108 ids are three suits of 36, and each suit runs four times through the values 1 to 9.
    // For id 40, 40 % 9 + 1 is 5 and 40 / 36 is 1, giving "5T"; the last id, 107, gives "9B".
    if (id < 0 || id >= 108) return "?";
    return std::to_string(id % 9 + 1) + "WTB"[id / 36];
}

std::string HostSession::scores(const std::array<int, 4>& silver, const std::array<int, 4>& fees,
                                const std::array<int, 4>& score, int ownChair) {
    std::string out;
    for (int c = 0; c < 4; ++c) {
        // With 32-bit numbers a part takes at most 68 characters, so 96 bytes hold it uncut. The
        // plus flag writes a sign even on gains and zero.
        char part[96];
        std::snprintf(part, sizeof part, "%schair %d%s silver %+d fee %d score %+d", c ? ", " : "", c,
                      c == ownChair ? " (you)" : "", silver[c], fees[c], score[c]);
        out += part;
    }
    return out;
}

// Markers are searched for anywhere in the line, so a prefix does no harm, but their wording must
// stay equal to what the client logs or the milestone is never seen. The strings are taken under
// the mutex, the rest goes into atomics, since any thread may log.
void HostSession::noteClientLine(const std::string& line) {
    static const std::string kHall = "hall server ";
    const size_t at = line.find(kHall);
    if (at != std::string::npos) {
        std::lock_guard<std::mutex> lock(mutex_);
        hallAddress_ = line.substr(at + kHall.size());
    }
    if (line.find("RoomScene: hall version checked") != std::string::npos) versionChecked_.store(true);
    static const std::string kLogging = "RoomScene: logging in (";
    const size_t from = line.find(kLogging);
    if (from != std::string::npos) {
        std::lock_guard<std::mutex> lock(mutex_);
        accountSource_ = line.substr(from + kLogging.size());
        // The marker ends with the opening bracket, so the text runs to the end of the line and
        // the closing one is cut off here.
        if (!accountSource_.empty() && accountSource_.back() == ')') accountSource_.pop_back();
    }
    if (line.find("RoomScene: logged on as user") != std::string::npos) loggedOn_.store(true);
    if (line.find("RoomScene: lobby entry reached") != std::string::npos) lobbyReached_.store(true);
    // The dispatcher's line for each record it receives from the game server.
    static const std::string kRecord = "GameNotify ,coming nRequestID : ";
    const size_t record = line.find(kRecord);
    if (record == std::string::npos) return;
    // Seven characters are the six digits and the comma after them, so a longer number that begins
    // with the same digits does not match. At the end of a line substr() just returns less.
    const std::string id = line.substr(record + kRecord.size(), 7);
    if (id == "211040,") ++starts_;
    if (id == "211080,") ++results_;
    if (id == "210210,") ++reentries_;
}

// Wins and declarations are told for every chair; what follows the own-chair test is told for the
// user alone. Until report() has stored a chair, own is -1 and that second part stays silent.
void HostSession::noteDealerEvent(const testing_support::DealerEvent& e) {
    const int own = ownChair_.load();
    // Cleared before the chair test, because the deal starts a new hand whatever chair it names.
    if (e.kind == testing_support::DealerEvent::Deal) ownCatches_.store(0);
    if (e.kind == testing_support::DealerEvent::Win) {
        // Every win, the user's or a bot's: play goes on among the others.
        const char* how = e.kind2 == 2   ? "self-drawn"
                          : e.kind2 == 4 ? "by robbing the kong of chair "
                                         : "on the discard of chair ";
        std::string text =
            "chair " + std::to_string(e.chair) + (e.chair == own ? " (you)" : "") + " won " + how;
        if (e.kind2 != 2) text += std::to_string(e.fromChair);
        say(text + " with " + tileName(e.tile));
        quietFrames_ = 0;
        return;
    }
    // A song or a dance is a throw with a mark in kind2. There is no return after the declaration,
    // so the user's own one is also told as a plain throw further down.
    const bool sings = e.kind == testing_support::DealerEvent::Throw && e.kind2 == 7;
    const bool dances = e.kind == testing_support::DealerEvent::Throw && e.kind2 == 6;
    if (e.kind == testing_support::DealerEvent::TianJiao || sings || dances) {
        // Every chair's declaration, the user's or a bot's.
        std::string text = "chair " + std::to_string(e.chair) + (e.chair == own ? " (you)" : "");
        if (e.kind == testing_support::DealerEvent::TianJiao) {
            text += " declares tianjiao";
        } else {
            text += std::string(sings ? " sings" : " dances") + " with " + tileName(e.tile);
            if (dances) {
                text += ", laying open";
                for (int t : e.laidOpen) text += " " + tileName(t);
            }
        }
        say(text);
        quietFrames_ = 0;
    }
    if (own < 0 || e.chair != own) return;
    // The count is what lets frame() take its mid-hand picture. A catch is counted but not
    // printed, as moveName() has no name for it.
    if (e.kind == testing_support::DealerEvent::Catch) ++ownCatches_;
    if (e.kind == testing_support::DealerEvent::End) return;
    const char* name = moveName(e.kind);
    if (!name) return;
    say(std::string("you ") + name + " " + tileName(e.tile));
    quietFrames_ = 0;
}

void HostSession::noteDealerResult(const testing_support::game::GameWin& w) {
    // The reference's own reading of the hand, not the record the client is sent.
    testing_support::LqdzDealerRules rules;
    const testing_support::LqdzDealerRules::Settled s = rules.settlement(w);
    std::array<int, 4> silver{}, fees{}, score{};
    for (int c = 0; c < 4; ++c) {
        silver[c] = s.hand.change[c];
        fees[c] = s.hand.fee[c];
        // The settlement gives the score in units; the base score turns them into the points the
        // client shows, so that this line can be compared with the "hand ended" one.
        score[c] = s.hand.units[c] * rules.baseScore;
    }
    const int own = ownChair_.load();
    // The range test comes first, since own is -1 before the user is seated and would index
    // outside the array.
    if (own >= 0 && own < 4 && w.winOrder[own] > 0) say("you win");
    say("settlement reference: " + scores(silver, fees, score, ownChair_.load()));
}

// Only the first failure is printed. The flag is never cleared, so stalled() stays true from then
// on.
void HostSession::fail(const std::string& why) {
    if (stalled_) return;
    stalled_ = true;
    say("failed: " + why);
}

// With no folder set this does nothing. A picture that cannot be taken or written fails the whole
// session instead of being passed over.
void HostSession::shot(const char* name) {
    if (shots_.empty()) return;
    engine::Image picture;
    const std::string path = shots_ + "/" + name;
    if (engine::Renderer::instance().screen().toImage(picture) && picture.saveToFile(path))
        say(std::string("snapshot ") + path);
    else
        fail("snapshot " + path + " not written");
}

// report() goes first, so that drive() decides on the state of this very frame, such as running_
// and handsEnded_.
void HostSession::frame() {
    report();
    // Half a second of the table's own time, so that the picture shows the same moment of the hand
    // whatever the host's --time-scale.
    if (drive_ && midhandSeconds_ < 0.0f && ownCatches_.load() >= 3 && tableOnStage()) midhandSeconds_ = 0.0f;
    // Below zero the timer is not armed, from 0 to 0.5 it runs, and from 0.5 on it is spent. It is
    // not set back, so a session has one such picture, from the first hand that reaches three
    // catches.
    if (midhandSeconds_ >= 0.0f && midhandSeconds_ < 0.5f) {
        midhandSeconds_ += engine::Director::getInstance()->getDeltaTime();
        if (midhandSeconds_ >= 0.5f) shot("table_midhand.png");
    }
    if (drive_) drive();
    // The count rises by one a frame until Done, also when the user plays, but only a driven
    // session fails by it. At 7200 allowed frames the failure comes on the 7201st quiet one.
    if (step_ != Step::Done && ++quietFrames_ > kStallFrames && drive_) fail("no progress for 120 s");
}

// Each counter is compared with the value last spoken for. If a counter rises by two between two
// frames, a single line is printed for both.
void HostSession::report() {
    if (!saidConnected_ && versionChecked_.load()) {
        saidConnected_ = true;
        std::string address;
        {
            // The string is copied under the lock and printed after it is released, so that a
            // thread which is logging does not wait for the output.
            std::lock_guard<std::mutex> lock(mutex_);
            address = hallAddress_;
        }
        say("connected to the hall at " + address);
        progress();
    }
    if (!saidSignedIn_ && loggedOn_.load()) {
        saidSignedIn_ = true;
        std::string source;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            source = accountSource_;
        }
        ICore* core = ICore::sharedCore();
        say("signed in as " + core->getLastUtf8Name() + " (user " + std::to_string(core->getUserId()) +
            (source.empty() ? std::string() : ", " + source) + ")");
        progress();
    }

    Game* table = tableOnStage();
    // Runs once per visit to the table. Where the room or the game object is missing, the room id
    // and the chair come from the shared game data instead.
    if (table && !atTable_) {
        atTable_ = wasAtTable_ = true;
        GameData* data = GameData::sharedGameData();
        IRoom* room = HallCore::sharedHallCore()->getCurrentRoom();
        const int roomId = room ? room->getRoomId() : data->getRoomId();
        const std::string name = room ? utf8(room->getRoomName()) : std::string();
        say("entered room " + std::to_string(roomId) + (name.empty() ? std::string() : " (" + name + ")"));
        CGameApp* app = table->GetGameApp();
        const int chair = app ? app->GetChairNO() : data->getChairNo();
        // From here on noteDealerEvent() can recognise the user's own moves; it runs on another
        // thread, hence the atomic.
        ownChair_.store(chair);
        say("seated at table " + std::to_string(data->getTableNo()) + " chair " + std::to_string(chair));
        progress();
    }
    if (!table && atTable_) atTable_ = false;
    if (!table) {
        // While no table is on stage, the counters are marked as spoken for, so records counted
        // meanwhile are not announced at the next table.
        running_ = false;
        startsSaid_ = starts_.load();
        resultsSaid_ = results_.load();
        reentriesSaid_ = reentries_.load();
        resultShown_ = false;
        // There can be frames with neither table nor lobby on stage. wasAtTable_ outlives atTable_
        // so that the return is still told once the lobby is there.
        if (wasAtTable_ && lobbyOnStage()) {
            wasAtTable_ = false;
            say("back in the lobby");
            progress();
        }
        return;
    }
    CGameApp* app = table->GetGameApp();
    const int starts = starts_.load();
    if (starts != startsSaid_) {
        startsSaid_ = starts;
        running_ = true;
        say("hand started");
        progress();
    }
    const int reentries = reentries_.load();
    if (reentries != reentriesSaid_) {
        reentriesSaid_ = reentries;
        say("re-entered the hand");
        progress();
    }
    const int results = results_.load();
    // Without the game object the result cannot be read. resultsSaid_ then stays as it was, and
    // the next frame tries again.
    if (results != resultsSaid_ && app) {
        resultsSaid_ = results;
        running_ = false;
        const _tagGAME_WIN_MJ_2* w = app->GetGameInfoEx()->GetGameWinMJ2();
        std::array<int, 4> silver{}, fees{}, score{};
        for (int c = 0; c < 4; ++c) {
            silver[c] = w->nDepositDiffs[c];
            fees[c] = w->nFees[c];
            score[c] = w->nScoreDiffs[c];
        }
        say("hand ended: " + scores(silver, fees, score, app->GetChairNO()));
        handsEnded_ = true;
        progress();
    }
    engine::Node* result = table->getChildByTag(Game::kResultDialogTag);
    const bool resultNow = result && result->isVisible();
    // Told on the change from hidden to visible, not on every frame the dialog stays open.
    if (resultNow && !resultShown_) {
        say("result dialog shown");
        progress();
    }
    resultShown_ = resultNow;
}

// Takes the first listed room that is not the offline one. If there is none yet, nothing changes,
// and drive() calls again on the next frame.
void HostSession::enterFirstRoom() {
    RoomScene* lobby = lobbyOnStage();
    engine::Array* rooms = HallCore::sharedHallCore()->getRooms();
    if (!lobby || !rooms) return;
    for (size_t i = 0; i < rooms->count(); ++i) {
        auto* room = dynamic_cast<IRoom*>(rooms->objectAtIndex(i));
        if (!room || room->getRoomId() == GameDelegate::kOfflineRoomId) continue;
        // The picture must come before enterRoom(), which may begin to replace the lobby.
        shot("lobby.png");
        lobby->enterRoom(room->getRoomId());
        step_ = Step::Room;
        stepFrames_ = 0;
        return;
    }
}

// stepFrames_ counts from the start of a step and actionFrames_ from the last press, so a press
// that had no effect is repeated after a further pause. Limits are tested with "greater than": a
// wait of 60 frames acts on the 61st.
void HostSession::drive() {
    ++stepFrames_;
    ++actionFrames_;
    Game* table = tableOnStage();
    RoomScene* lobby = lobbyOnStage();
    auto next = [this](Step s) {
        step_ = s;
        stepFrames_ = 0;
        actionFrames_ = 0;
    };
    switch (step_) {
        case Step::Lobby:
            if (!lobbyReached_.load() || !lobby || stepFrames_ <= kReadFrames) break;
            // The quick sign-up's result (the new name and password) is read, then closed by the back key.
            if (lobby->getChildByTag(RoomScene::kQuickSignUpResultTag)) {
                // Two seconds of reading, then the back key. Clearing the count leaves a further
                // second before the room is entered, or two before the key is pressed again if the
                // dialog is still open.
                if (actionFrames_ > 2 * kReadFrames) {
                    engine::Director::getInstance()->handleKeyBackClicked();
                    actionFrames_ = 0;
                }
                break;
            }
            if (actionFrames_ > kReadFrames) enterFirstRoom();
            break;
        case Step::Room:
            if (table) next(Step::Start);
            break;
        case Step::Start: {
            if (!table) break;
            // Tested before the button, so a hand that has already started is not answered with
            // another press of start.
            if (running_) {
                next(Step::Hand);
                break;
            }
            engine::Node* menu = table->getChildByTag(CMJGame::kStartMenuTag);
            engine::Node* start = menu ? menu->getChildByTag(CMJGame::kStartItemTag) : nullptr;
            if (shown(start) && actionFrames_ > kReadFrames) {
                table->menuStartCallback(start);
                actionFrames_ = 0;
            }
            break;
        }
        case Step::Hand:
            if (!table) {
                // Back in the lobby with no result: the hand was lost, not played to its end.
                if (lobby) fail("the table closed before the hand's end");
                break;
            }
            // handsEnded_ stays set after the first result, so the second test is needed to keep a
            // hand in play from being taken for a finished one.
            if (handsEnded_ && !running_) {
                resultTapped_ = false;
                next(Step::Result);
                break;
            }
            // The hand's start turns the auto-play off; so may a re-entry. The user asks for it again.
            if (running_ && table->GetGameApp() && table->GetGameApp()->IsGameRunning() &&
                !table->isTrusteeship() && actionFrames_ > kReadFrames) {
                table->menuTrusteeshipCallback(nullptr);
                say("auto-play on");
                actionFrames_ = 0;
            }
            break;
        case Step::Result: {
            if (!table) {
                next(Step::Leave);
                break;
            }
            engine::Node* dialog = table->getChildByTag(Game::kResultDialogTag);
            // A missing dialog means one of two things: it was confirmed and has closed, or it has
            // not appeared yet. resultTapped_ tells them apart; in the second case the wait is ten
            // seconds.
            if (!dialog) {
                if (resultTapped_) {
                    next(Step::Leave);
                } else if (stepFrames_ > kResultWaitFrames) {
                    say("no result dialog; leaving the table");
                    next(Step::Leave);
                }
                break;
            }
            engine::Node* sure = findTag(dialog, ResultPlane::kSureItemTag);
            if (shown(sure) && actionFrames_ > kReadFrames) {
                shot("result_dialog.png");
                HostDialogPress::tap(sure);
                resultTapped_ = true;
                actionFrames_ = 0;
            }
            break;
        }
        case Step::Leave:
            if (!table && lobby) {
                next(Step::Exit);
                break;
            }
            // The table's back key leaves it (a running hand refuses with a toast: retried).
            if (table && !table->getChildByTag(Game::kResultDialogTag) && actionFrames_ > kRetryFrames) {
                engine::Director::getInstance()->handleKeyBackClicked();
                actionFrames_ = 0;
            }
            break;
        case Step::Exit: {
            if (!lobby) break;
            auto* dialog = dynamic_cast<LoginInfoDialog*>(lobby->getChildByTag(RoomScene::kExitDialogTag));
            // The back key is what brings the exit dialog up in the lobby, and it is pressed again
            // after a second as long as none is there.
            if (!dialog) {
                if (actionFrames_ > kReadFrames) {
                    engine::Director::getInstance()->handleKeyBackClicked();
                    actionFrames_ = 0;
                }
                break;
            }
            if (actionFrames_ > kReadFrames && shown(dialog->getPositiveButton())) {
                // The tap may run the host's frame again before it returns (the exit ends the main
                // loop from inside it): the step is over before the tap.
                say("leaving through the exit dialog");
                next(Step::Done);
                HostDialogPress::tap(dialog->getPositiveButton());
            }
            break;
        }
        case Step::Done:
            break;
    }
}

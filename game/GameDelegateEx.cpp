/*
 * Answers the hall's life-cycle calls and its questions about texts, titles and rooms. The table
 * events go to the open table in m_pGame and do nothing while that pointer is null. Titles are
 * found in two steps: a static function turns the number into a key, and the instance method looks
 * the key up in the string table that onCreate fills. The quick-start choice is split the same
 * way, so the choosing parts run without a loaded string table or a hall session.
 */
#include "game/GameDelegateEx.h"

#include <cstddef>

#include "game/CGameSetPlane.h"
#include "game/Game.h"
#include "game/GameAudio.h"
#include "hall/core/ICore.h"
#include "hall/core/IRoom.h"
#include "hall/core/IUserGameInfo.h"
#include "hall/core/StringUtils.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Scene.h"
#include "table/framework/GameListeners.h"

namespace {

// A score's title is numbered by how many of these it reaches.
constexpr int kPointThresholds[] = {100,    300,    600,    1000,   2000,  4000,   6400,
                                    9200,   12400,  21400,  46400,  73900, 103900, 136400,
                                    206400, 356400, 516400, 686400, 866400};
constexpr const char* kPointLevelKeys[] = {
    "G_POINT_LEVEL_0",  "G_POINT_LEVEL_1",  "G_POINT_LEVEL_2",  "G_POINT_LEVEL_3",  "G_POINT_LEVEL_4",
    "G_POINT_LEVEL_5",  "G_POINT_LEVEL_6",  "G_POINT_LEVEL_7",  "G_POINT_LEVEL_8",  "G_POINT_LEVEL_9",
    "G_POINT_LEVEL_10", "G_POINT_LEVEL_11", "G_POINT_LEVEL_12", "G_POINT_LEVEL_13", "G_POINT_LEVEL_14",
    "G_POINT_LEVEL_15", "G_POINT_LEVEL_16", "G_POINT_LEVEL_17", "G_POINT_LEVEL_18", "G_POINT_LEVEL_19"};
static_assert(sizeof kPointLevelKeys / sizeof kPointLevelKeys[0] ==
                  sizeof kPointThresholds / sizeof kPointThresholds[0] + 1,
              "one title below the first threshold and one per threshold");

// Level 1 below 0, level 2 from 0 to 99, level 3 from 100, one more per doubling, 21 the last.
constexpr const char* kDepositLevelKeys[] = {
    "G_DEPOSIT_LEVEL_1",  "G_DEPOSIT_LEVEL_2",  "G_DEPOSIT_LEVEL_3",  "G_DEPOSIT_LEVEL_4",
    "G_DEPOSIT_LEVEL_5",  "G_DEPOSIT_LEVEL_6",  "G_DEPOSIT_LEVEL_7",  "G_DEPOSIT_LEVEL_8",
    "G_DEPOSIT_LEVEL_9",  "G_DEPOSIT_LEVEL_10", "G_DEPOSIT_LEVEL_11", "G_DEPOSIT_LEVEL_12",
    "G_DEPOSIT_LEVEL_13", "G_DEPOSIT_LEVEL_14", "G_DEPOSIT_LEVEL_15", "G_DEPOSIT_LEVEL_16",
    "G_DEPOSIT_LEVEL_17", "G_DEPOSIT_LEVEL_18", "G_DEPOSIT_LEVEL_19", "G_DEPOSIT_LEVEL_20",
    "G_DEPOSIT_LEVEL_21"};
constexpr int kDepositLevelBase = 100;
constexpr size_t kDepositLevels = sizeof kDepositLevelKeys / sizeof kDepositLevelKeys[0];

constexpr const char* kTipKeys[] = {"Z_TIPS_0", "Z_TIPS_1", "Z_TIPS_2", "Z_TIPS_3", "Z_TIPS_4",
                                    "Z_TIPS_5", "Z_TIPS_6", "Z_TIPS_7", "Z_TIPS_8", "Z_TIPS_9"};

// Null when the entry is not an IRoom, so callers must test the result before using it.
IRoom* roomAt(engine::Array* rooms, size_t i) {
    return dynamic_cast<IRoom*>(rooms->objectAtIndex(i));
}

}  // namespace

GameDelegateEx* GameDelegateEx::sharedLqdzGameDelegate() {
    static GameDelegateEx instance;
    return &instance;
}

void GameDelegateEx::onNotifyKickedOffAgainLogin() {
    if (!m_pGame) return;
    m_pGame->disconnect();
    m_pGame->showDialog(StringUtils::getStringById("G_LOGON_AGAIN"), GameKickedOff::create(m_pGame), nullptr);
}

void GameDelegateEx::onNotifyKickedOffByAdmin() {
    if (!m_pGame) return;
    m_pGame->disconnect();
    m_pGame->showDialog(StringUtils::getStringById("G_KICKEDOFF_BYADMIN"), GameKickedOff::create(m_pGame),
                        nullptr);
}

void GameDelegateEx::onNotifyAdminMsgToRoom(const char*) {}

void GameDelegateEx::onPause() {
    if (m_pGame) m_pGame->pause();
}

void GameDelegateEx::onResume() {
    if (m_pGame) m_pGame->resume();
}

void GameDelegateEx::onCreate() {
    if (!StringUtils::loadString("lqdz_strings.xml"))
        HC_LOGE("GameDelegateEx::onCreate , lqdz_strings.xml not loaded");
}

void GameDelegateEx::onStart() {
    // When no table scene could be made, the running scene stays.
    if (engine::Scene* table = Game::scene()) engine::Director::getInstance()->replaceScene(table);
}

engine::Layer* GameDelegateEx::getSettingLayer() {
    return CGameSetPlane::createGameSet(GameAudio::shareGameAudio(), 0);
}

const char* GameDelegateEx::getHelpRuleContent() {
    return StringUtils::getStringById("G_HELP_RULE");
}

const char* GameDelegateEx::getHelpQuestionContent() {
    return StringUtils::getStringById("G_HELP_QUESTION");
}

const char* GameDelegateEx::getHelpIntroductionContent() {
    return StringUtils::getStringById("G_HELP_INTRODUCTION");
}

// Counts the thresholds reached and uses the count as the index: 650 reaches 100, 300 and 600 and
// gives "G_POINT_LEVEL_3". A score below 100, negative ones included, leaves the count at 0, and
// one that reaches the whole table gives 19, the last key.
const char* GameDelegateEx::pointLevelKey(int score) {
    size_t level = 0;
    for (int threshold : kPointThresholds)
        if (score >= threshold) ++level;
    return kPointLevelKeys[level];
}

const char* GameDelegateEx::depositLevelKey(int deposit) {
    if (deposit < 0) return kDepositLevelKeys[0];
    if (deposit < kDepositLevelBase) return kDepositLevelKeys[1];
    // Index 2 covers 100 to 199. A deposit of 450 passes the bounds 200 and 400 but not 800, so it
    // ends at index 4, "G_DEPOSIT_LEVEL_5". The test on level stops the climb at index 20,
    // whatever the deposit.
    size_t level = 2;
    // 64 bits: the doubling passes INT_MAX before the last level would stop it.
    for (long long bound = 2LL * kDepositLevelBase; level + 1 < kDepositLevels && deposit >= bound;
         bound *= 2)
        ++level;
    return kDepositLevelKeys[level];
}

const char* GameDelegateEx::getPointLevel(int score) {
    return StringUtils::getStringById(pointLevelKey(score));
}

const char* GameDelegateEx::getDepositLevel(int deposit) {
    return StringUtils::getStringById(depositLevelKey(deposit));
}

int GameDelegateEx::quickStartRoomFor(engine::Array* rooms, int deposit) {
    if (!rooms || rooms->empty()) return kOfflineRoomId;
    const size_t n = rooms->count();
    // Largest minimum first; the lobby's array is ordered in place, as the lobby expects.
    for (size_t i = 0; i < n; ++i) {
        // Both entries are read again on each pass, because an exchange changes what stands at i.
        // Entries that are not rooms stay where they are, and the rooms are ordered around them.
        for (size_t j = i + 1; j < n; ++j) {
            IRoom* a = roomAt(rooms, i);
            IRoom* b = roomAt(rooms, j);
            if (a && b && b->getMinDeposit() > a->getMinDeposit()) rooms->exchangeObjectAtIndex(i, j);
        }
    }
    // With minimums 5000, 1000 and 0 and a deposit of 3000, the first room asks too much and the
    // second is taken if its maximum is at least 3000. A room without a minimum is passed over
    // even when nothing else fits.
    for (size_t i = 0; i < n; ++i) {
        IRoom* room = roomAt(rooms, i);
        if (!room) continue;
        if (room->getMinDeposit() > 0 && room->getMinDeposit() <= deposit && room->getMaxDeposit() >= deposit)
            return room->getRoomId();
    }
    return kOfflineRoomId;
}

int GameDelegateEx::GetQuickStartRoomID(engine::Array* rooms) {
    IUserGameInfo* info = ICore::sharedCore()->getUserGameInfo();
    // Without user info the deposit counts as 0. No minimum above 0 fits that, so the answer is
    // kOfflineRoomId.
    return quickStartRoomFor(rooms, info ? info->getDeposit() : 0);
}

void GameDelegateEx::getTips(std::vector<const char*>& tips) {
    for (const char* key : kTipKeys) tips.push_back(StringUtils::getStringById(key));
}

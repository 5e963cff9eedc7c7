#include "game/GameDelegateEx.h"

#include "game/Game.h"
#include "hall/core/IRoom.h"
#include "hall/core/StringUtils.h"
#include "platform/engine/base/Array.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Scene.h"

GameDelegateEx* GameDelegateEx::sharedLqdzGameDelegate() {
    static GameDelegateEx instance;
    return &instance;
}

void GameDelegateEx::onCreate() {
    StringUtils::loadString("lqdz_strings.xml");
}

void GameDelegateEx::onNotifyAdminMsgToRoom(const char* text) {
    HC_LOGI("GameDelegateEx::onNotifyAdminMsgToRoom %s", text ? text : "");
}

int GameDelegateEx::GetQuickStartRoomID(engine::Array* rooms) {
    if (!rooms || rooms->empty()) return -1;
    IRoom* room = dynamic_cast<IRoom*>(rooms->objectAtIndex(0));
    return room ? room->getRoomId() : -1;
}

void GameDelegateEx::onStart() {
    if (engine::Scene* table = Game::scene()) engine::Director::getInstance()->replaceScene(table);
}

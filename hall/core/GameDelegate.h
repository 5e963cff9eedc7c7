#pragma once
// The one interface through which the hall drives the game it hosts. The hall receives one pointer at
// start-up and keeps it; the game implements the pure operations and overrides what it needs. Texts
// are owned by the game (the hall copies what it keeps); screens and layers go to the engine.
// Main thread only.

#include <vector>

#include "hall/core/HallProtocol.h"

namespace engine {
class Array;
class Layer;
class Scene;
}  // namespace engine

class GameDelegate {
public:
    virtual void onNotifyKickedOffAgainLogin() {}
    virtual void onNotifyKickedOffByAdmin() {}
    virtual void onNotifyAdminMsgToRoom(const char* text) = 0;
    virtual void onPause() {}
    virtual void onResume() {}
    // Once, after the configuration and the hall singletons exist.
    virtual void onCreate() {}
    // The room server has seated the user: the game replaces the running scene by its table.
    virtual void onStart() {}
    virtual void onNotifyQuerySalary(int amount) { (void)amount; }
    virtual void onNotifyTakeSalary(int amount) { (void)amount; }
    virtual void onNotifyTakeGiftFailed(const char* text) { (void)text; }
    virtual void onNotifyTakeGiftSucceed(int amount) { (void)amount; }
    virtual void onNotifyTakeSalaryFailed(const char* text) { (void)text; }
    virtual engine::Layer* getSettingLayer() = 0;
    virtual bool isNewerTrainSupported() { return false; }
    virtual engine::Layer* getNewerTrainDialog() { return nullptr; }
    virtual void startNewerTrain() {}
    // Null keeps the lobby; from the loading scene's offline dialog null ends the process.
    virtual engine::Scene* getOfflineScene() { return nullptr; }
    virtual const char* getHelpRuleContent() { return nullptr; }
    virtual const char* getHelpQuestionContent() { return nullptr; }
    virtual const char* getHelpIntroductionContent() { return nullptr; }
    virtual const char* getSnsTitle() { return ""; }
    virtual const char* getSnsContent() { return ""; }
    virtual const char* getSnsUrl() { return ""; }
    virtual const char* getPointLevel(int score) = 0;
    virtual const char* getDepositLevel(int deposit) = 0;
    // A room id of the list (an array of IRoom); kOfflineRoomId is the offline room.
    virtual int GetQuickStartRoomID(engine::Array* rooms) = 0;
    virtual engine::Scene* getTaskScene() { return nullptr; }
    virtual engine::Scene* getRankListScene() { return nullptr; }
    virtual const char* getActivityBGColor() { return "aa8177"; }
    // Default: the string table's text for "HALL_RECORD_EVENT_<n>", logged and sent as an analytics
    // event without parameters.
    virtual void recordHallEvent(int event);
    // The hall frees the records after the call.
    virtual void onGetAssistSvrOK(int count, _tagASSIST_SERVER* records) {
        (void)count;
        (void)records;
    }

    static const int kOfflineRoomId = -2000;

protected:
    ~GameDelegate() = default;
};

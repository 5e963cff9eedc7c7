#pragma once
// The hall's entry: start-up, the moves between the hall's scenes, usage events and a few hall
// services, for the application, the hosted game and the hall's own screens. Static only; it keeps no
// state besides the analytics plug-in. Main thread only.

#include <map>
#include <string>

#include "hall/core/HallProtocol.h"

class GameDelegate;
class MobilePayListener;
class IUserGameInfo;

namespace engine {
class Scene;
class Layer;
}  // namespace engine

class HallInterface {
public:
    HallInterface() = delete;

    // The hall's start-up sequence; the bool is not read.
    static void applicationDidFinishLaunching(GameDelegate* delegate, bool unused);
    // Removes the temporaries that writes killed midway left beside the user defaults, the server
    // lists and the saved accounts; part of the start-up sequence.
    static void removeInterruptedWrites();
    // Starts the version check, applies the saved sound settings, opens the hall connection and
    // returns the first scene.
    static engine::Scene* start();
    static void onPause();
    static void onResume();
    static void startLoginScene();
    static void startRoomScene();
    static void startLoginSceneWithVersion(_tagINTERNAL_VERSION* version);
    static void onGameCheckVersionOld();
    static void onGameCheckVersionNew();
    static void startChargeScene() {}
    // Opens the shop over a hall scene: both pages the configuration sells, at the origin, z 10, the
    // given tag, touch priority -138; the host's back key stays off until the shop leaves. The
    // listener hears the shop's results (a quiet one when null). Null when the shop cannot open.
    static engine::Layer* openShop(engine::Layer* host, int tag, MobilePayListener* listener = nullptr);
    // The shop for a game table, not yet added anywhere (the table places it): pay's payLayer with the
    // configured client id. Null when the shop cannot open.
    static engine::Layer* createShop(int userId, int gameBouts, MobilePayListener* listener, int tabMask,
                                     int initialTab);
    static void loadAnalyticsPlugin();
    // The pay module after a logon (configuration, first-pay record, plug-ins); the lobby calls it.
    static void payInit(int userId);
    static void pugePurchase();
    static void logEvent(const char* name, const std::map<std::string, std::string>* params);
    static void recordHallEvent(int event);
    static std::string getActivityBGColor();
    static void onGetAssistSvrOK(int count, _tagASSIST_SERVER* records);
    static void getFinished();
    static void cleanupDownloadPath();
    static bool needCheckBuildNO();
    static void getAssistSvr();
    static IUserGameInfo* getUserGameInfo();
    static void updateUserGameInfo(IUserGameInfo* info, unsigned bits);

    // The search folder of a hall module ("checkin", "pay") for the screen class.
    static std::string screenFolder(const char* module, bool resOptimize, float frameHeight);
    // Forgets the analytics plug-in (tests).
    static void resetAnalytics();
    static bool hasAnalytics();
};

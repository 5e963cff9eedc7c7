#pragma once
// Log-ins with outside accounts through user-account plug-ins, modes 2, 3 and 4 (any other mode is
// ignored), and MyUserActionResult, which turns the plug-ins' answers into notifications:
// "MyUserActionResult::onLoginSucceed" (a String holding the session id), "...::onLoginFailed",
// "...::onLoginCanceled", "...::onWeixinVersionNotSupport", "...::onWeixinNotInstalled" and
// "...::onAuthorizeCancel".
//
// loginByMode and switchByMode set the hall's login-in-progress flag; it is cleared again by every
// answer of the plug-in and at once when the mode has no plug-in to answer, so a log-in that can
// never finish does not hold the lobby's own sign-in back. No plug-in is loaded unless a caller
// names one with setUserPlugin. Main thread only.

#include <string>

#include "platform/plugin/UserPlugin.h"

class MyUserActionResult : public engine::plugin::UserActionListener {
public:
    void onActionResult(engine::plugin::UserPlugin* plugin, int code, const char* message) override;
};

class MyUserManager {
public:
    enum MyUserMode { kModeNone = 0, kModeTwo = 2, kModeThree = 3, kModeFour = 4 };

    static MyUserManager* getInstance();
    // Deletes the singleton, then ends the plug-in framework.
    static void purgeManager();
    virtual ~MyUserManager();

    void loadPlugin();
    void unloadPlugin();
    // Loads the named user-account plug-in of the plug-in framework for a mode (2, 3 or 4) and sets
    // its listener; false for another mode or a name that is no user-account plug-in.
    bool setUserPlugin(MyUserMode mode, const std::string& name);

    void loginByMode(MyUserMode mode);
    void logoutByMode(MyUserMode mode);
    bool isLoginedByMode(MyUserMode mode);
    void switchByMode(MyUserMode mode);

    MyUserActionResult* actionListener() const { return listener_; }

    static MyUserManager* s_pManager;

private:
    MyUserManager() = default;
    engine::plugin::UserPlugin* pluginOf(MyUserMode mode) const;

    engine::plugin::UserPlugin* plugin2_ = nullptr;
    engine::plugin::UserPlugin* plugin3_ = nullptr;
    engine::plugin::UserPlugin* plugin4_ = nullptr;
    MyUserActionResult* listener_ = nullptr;
};

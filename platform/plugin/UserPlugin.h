#pragma once
// User-account plug-in: log-in with an outside account, answering through an action listener.

#include <string>

#include "platform/plugin/Plugin.h"

namespace engine {
namespace plugin {

class UserPlugin;

// Action result codes of user plug-ins.
enum UserActionCode {
    kLoginSucceed = 0,
    kLoginFailed = 1,
    kLogoutSucceed = 2,
    kLoginCanceled = 3,
    kVersionNotSupported = 6,
    kAppNotInstalled = 7,
    kAuthorizeCanceled = 8,
};

class UserActionListener {
public:
    virtual ~UserActionListener() = default;
    virtual void onActionResult(UserPlugin* plugin, int code, const char* message) = 0;
};

class UserPlugin : public Plugin {
public:
    PluginKind kind() const override { return PluginKind::User; }

    virtual void configDeveloperInfo(const StringMap& devInfo) = 0;
    virtual void login() = 0;
    virtual void logout() = 0;
    virtual bool isLogined() const = 0;
    virtual std::string getSessionID() const = 0;
    virtual void switchUser() = 0;

    // Not owned; the listener set at delivery time is the one called.
    void setActionListener(UserActionListener* listener) { listener_ = listener; }
    UserActionListener* getActionListener() const { return listener_; }

    // The SDK's answer: queued for the main thread, delivered in a later frame.
    void onActionResult(int code, const std::string& message);

private:
    UserActionListener* listener_ = nullptr;
};

}  // namespace plugin
}  // namespace engine

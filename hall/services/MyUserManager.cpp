/*
 * Routes log-in, log-out and account switching to one of three user plug-ins, chosen by mode, and
 * turns their answers into notifications. setUserPlugin must have filled a mode's slot before the
 * calls for that mode do anything. One listener, created on demand and owned by the manager,
 * serves all the slots. The logging-in flag in HallCore ties the two classes together: the manager
 * raises it before asking a plug-in, and the listener lowers it when an answer comes.
 */
#include "hall/services/MyUserManager.h"

#include "hall/core/HallCore.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/String.h"
#include "platform/engine/services/NotificationCenter.h"
#include "platform/plugin/PluginManager.h"

MyUserManager* MyUserManager::s_pManager = nullptr;

// Maps a plug-in's result code to a notification name. Only a successful log-in carries data, the
// session ID, which is an empty string when no plug-in is passed. Log-out is just logged, and an
// unlisted code posts nothing, though the flag is cleared for both.
void MyUserActionResult::onActionResult(engine::plugin::UserPlugin* plugin, int code, const char* message) {
    HC_LOGI("MyUserActionResult::onActionResult:%d, msg:%s", code, message ? message : "");
    // Every answer ends the log-in under way, whatever it says.
    HallCore::sharedHallCore()->setIsLogining(false);
    engine::NotificationCenter* center = engine::NotificationCenter::getInstance();
    switch (code) {
        case engine::plugin::kLoginSucceed:
            center->postNotification("MyUserActionResult::onLoginSucceed",
                                     engine::String::create(plugin ? plugin->getSessionID() : std::string()));
            break;
        case engine::plugin::kLoginFailed:
            center->postNotification("MyUserActionResult::onLoginFailed");
            break;
        case engine::plugin::kLogoutSucceed:
            HC_LOGI("LogoutSucceed!");
            HC_LOGI("LogoutSucceed!");
            break;
        case engine::plugin::kLoginCanceled:
            center->postNotification("MyUserActionResult::onLoginCanceled");
            break;
        case engine::plugin::kVersionNotSupported:
            center->postNotification("MyUserActionResult::onWeixinVersionNotSupport");
            break;
        case engine::plugin::kAppNotInstalled:
            center->postNotification("MyUserActionResult::onWeixinNotInstalled");
            break;
        case engine::plugin::kAuthorizeCanceled:
            center->postNotification("MyUserActionResult::onAuthorizeCancel");
            break;
        default:
            break;
    }
}

MyUserManager* MyUserManager::getInstance() {
    if (!s_pManager) s_pManager = new MyUserManager();
    return s_pManager;
}

// The manager goes first because its destructor still calls into the plug-ins to detach the
// listener, so the framework must not be ended before that. A later getInstance builds a new
// manager.
void MyUserManager::purgeManager() {
    delete s_pManager;
    s_pManager = nullptr;
    engine::plugin::PluginManager::end();
}

MyUserManager::~MyUserManager() {
    // Must run before the delete: it compares the plug-ins' listeners with listener_ and detaches
    // them, and otherwise they would keep a pointer to freed memory.
    unloadPlugin();
    delete listener_;
}

void MyUserManager::loadPlugin() {
    HC_LOGI("to load plugin");
    // Creates the listener once; later calls keep it, so plug-ins already set go on pointing at a
    // valid object.
    if (!listener_) listener_ = new MyUserActionResult();
}

void MyUserManager::unloadPlugin() {
    HC_LOGI("unload plugin");
    // The plug-ins belong to the framework; only stop them answering to a listener about to go.
    for (engine::plugin::UserPlugin* p : {plugin2_, plugin3_, plugin4_}) {
        // A plug-in that has since been given another listener keeps that one.
        if (p && p->getActionListener() == listener_) p->setActionListener(nullptr);
    }
    plugin2_ = plugin3_ = plugin4_ = nullptr;
}

// Loads the named plug-in into the mode's slot. Returns false for a mode without a slot or a
// plug-in that fails to load, and in both cases the slots stay as they were.
bool MyUserManager::setUserPlugin(MyUserMode mode, const std::string& name) {
    engine::plugin::UserPlugin** slot = mode == kModeTwo     ? &plugin2_
                                        : mode == kModeThree ? &plugin3_
                                        : mode == kModeFour  ? &plugin4_
                                                             : nullptr;
    if (!slot) return false;
    engine::plugin::UserPlugin* p = engine::plugin::PluginManager::getInstance()->loadUserPlugin(name);
    if (!p) return false;
    // Has to precede the next line, since the first call is what creates listener_.
    loadPlugin();
    p->setActionListener(listener_);
    *slot = p;
    return true;
}

engine::plugin::UserPlugin* MyUserManager::pluginOf(MyUserMode mode) const {
    switch (mode) {
        case kModeTwo:
            return plugin2_;
        case kModeThree:
            return plugin3_;
        case kModeFour:
            return plugin4_;
        default:
            return nullptr;
    }
}

void MyUserManager::loginByMode(MyUserMode mode) {
    // Raised before login() so that an answer given during that call can lower it; raised
    // afterwards, it would stay true with no answer left to come.
    HallCore::sharedHallCore()->setIsLogining(true);
    HC_LOGI("MyUserManager::loginByMode");
    engine::plugin::UserPlugin* p = pluginOf(mode);
    if (!p) {
        // Nothing will answer: the log-in is over before it began.
        HallCore::sharedHallCore()->setIsLogining(false);
        return;
    }
    HC_LOGI("pUser->login()");
    p->login();
}

// Leaves the logging-in flag alone; without a plug-in for the mode it does nothing.
void MyUserManager::logoutByMode(MyUserMode mode) {
    HC_LOGI("MyUserManager::logoutByMode %d", static_cast<int>(mode));
    engine::plugin::UserPlugin* p = pluginOf(mode);
    if (!p) return;
    HC_LOGI("MyUserManager::logoutByMode %d 2", static_cast<int>(mode));
    p->logout();
}

bool MyUserManager::isLoginedByMode(MyUserMode mode) {
    HC_LOGI("MyUserManager::isLoginedByMode");
    engine::plugin::UserPlugin* p = pluginOf(mode);
    // False therefore means either no plug-in for this mode or one that reports nobody logged in.
    if (!p) return false;
    HC_LOGI("pUser->isLogined()");
    return p->isLogined();
}

// Counts as a log-in: the flag follows the same course as in loginByMode, lowered at once when the
// mode has no plug-in and otherwise by the listener.
void MyUserManager::switchByMode(MyUserMode mode) {
    HallCore::sharedHallCore()->setIsLogining(true);
    HC_LOGI("MyUserManager::switchByMode");
    engine::plugin::UserPlugin* p = pluginOf(mode);
    if (!p) {
        HallCore::sharedHallCore()->setIsLogining(false);
        return;
    }
    HC_LOGI("pUser->switchUser()");
    p->switchUser();
}

#pragma once
// The payment plug-ins: loaded and configured at login, started with the parameter map of a created
// trade, and each result posted as a NotificationResult under the notification name the map carries.
// Main thread only.

#include <map>
#include <memory>
#include <string>

#include <json/json.h>

#include "pay/MyPayMode.h"
#include "platform/plugin/PaymentPlugin.h"

namespace engine {
namespace plugin {
class PluginManager;
}
}  // namespace engine

class GameConfig;

class MyPurchaseResult : public engine::plugin::PayResultListener {
public:
    void onPayResult(engine::plugin::PayResultCode code, const char* message,
                     const engine::plugin::StringMap& info) override;
};

class MyPurchase {
public:
    static MyPurchase* sharedPurchase();
    // Unloads the loaded plug-ins and drops the singleton (created again on next use). Without a purge
    // the singleton stays until the process ends and is not destroyed at exit, when the plug-in
    // manager may already be gone.
    static void purgePurchase();
    virtual ~MyPurchase();

    // The plug-ins the configuration switches on, with their developer settings and the listener.
    void loadIAPPlugin();
    void loadIAPPlugin(const GameConfig& config);
    // Starts the plug-in of a mode with a copy of the map. A mode without a plug-in starts nothing,
    // except the store SDKs, which answer at once that the payment is not available, so the shop
    // does not wait for a result that never comes.
    void payByMode(std::map<std::string, std::string> params, int mode);

    // The plug-in name of a mode, or null.
    static const char* pluginName(int mode);
    // The loaded plug-in of a mode; null when none was loaded, or when the plug-in manager that loaded
    // it has ended since (its plug-ins went with it).
    engine::plugin::PaymentPlugin* pluginOf(int mode) const;

private:
    MyPurchase() = default;
    engine::plugin::PaymentPlugin* load(int mode, bool debug, const engine::plugin::StringMap& devInfo);
    // The manager the plug-ins were loaded from, while it lasts.
    engine::plugin::PluginManager* manager() const;

    // The modes whose plug-in this object loaded, by the serial of the manager that holds them.
    std::map<int, std::string> loaded_;
    unsigned long managerSerial_ = 0;
    std::unique_ptr<MyPurchaseResult> listener_;
};

// Loaders of the SDK channel's configuration files; only the opened flag is used.
class IConfig {
public:
    virtual ~IConfig() = default;
    virtual void initConfig(const Json::Value& value) = 0;
    virtual void releaseConfig() {}
};

class ConfigLoader {
public:
    static ConfigLoader* getInstance();
    static void releaseConfig();
    // Set by the pay entry point once the pay module has started.
    static bool s_Opened;

    // When opened, reads the file as JSON and hands an object with members to the config.
    virtual bool loadConfig_s(IConfig& config, std::string fileName);
    void releaseAllConfig() {}
    virtual ~ConfigLoader() = default;
};

// "anysdkchannelconfig.json": every member of the object as text, by plug-in id.
class ChannelConfig : public IConfig {
public:
    // Loaded on first use (when the loader is opened).
    static ChannelConfig* getInstance();
    void initConfig(const Json::Value& value) override;
    void releaseConfig() override { channels_.clear(); }
    std::string getChannelIdByPluginId(const std::string& id) const;

private:
    std::map<std::string, std::string> channels_;
};

// "pluginconfig.json": the SDK channel's ids, proxy names and parameter pairs.
class PayPluginConfig : public IConfig {
public:
    static PayPluginConfig* getInstance();
    void initConfig(const Json::Value& value) override;
    const std::string& getUsingSDKPayProxyName() const { return payProxyName_; }
    const std::map<std::string, std::string>& getSDKPayParaPairs() const { return paraPairs_; }
    bool isSDKDebug() const { return false; }
    const std::string& getAppId() const { return appId_; }
    const std::string& getAppKey() const { return appKey_; }
    int getSdkId() const { return sdkId_; }
    const std::string& getLoginProxyName() const { return loginProxyName_; }

private:
    std::string appId_;
    std::string appKey_;
    int sdkId_ = 0;
    std::string commonProxyName_;
    std::string payProxyName_;
    std::string loginProxyName_;
    bool debugMode_ = false;
    std::map<std::string, std::string> paraPairs_;
};

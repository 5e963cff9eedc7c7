#include "pay/MyPurchase.h"

#include "hall/core/GameData.h"
#include "hall/ui/SimpleFileOperator.h"
#include "pay/NotificationResult.h"
#include "pay/PayJson.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/services/NotificationCenter.h"
#include "platform/plugin/PluginManager.h"

using engine::plugin::PaymentPlugin;
using engine::plugin::PluginManager;
using engine::plugin::StringMap;

namespace {

std::unique_ptr<MyPurchase>& instance() {
    static std::unique_ptr<MyPurchase> purchase;
    return purchase;
}

struct ModeName {
    int mode;
    const char* name;
};

// The six channels' plug-ins, then the store SDKs that the trade client starts once their trade
// exists.
const ModeName kModes[] = {
    {kPayModeAlipay, "IAPAlipay"},        {kPayModeUppay, "IAPUppay"},
    {kPayModeSkypay, "IAPSkypay"},        {kPayModeSShellpay, "IAPSShellpay"},
    {kPayModeWeChatpay, "IAPWeChatpay"},  {kPayModeMobileCarrierspay, "IAPMobileCarrierspay"},
    {kPayModeQihoo360, "IAPQihoo360pay"}, {kPayModeBaidu, "IAPBaidupay"},
    {kPayModeNd91, "IAPNd91pay"},         {kPayModeSDK, "IAPSDKpay"},
};

bool isStoreMode(int mode) {
    return mode >= kPayModeQihoo360 && mode <= kPayModeSDK;
}

std::string valueOf(const StringMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? std::string() : it->second;
}

}  // namespace

bool ConfigLoader::s_Opened = false;

void MyPurchaseResult::onPayResult(engine::plugin::PayResultCode code, const char* message,
                                   const StringMap& info) {
    HC_LOGI("onPayResult, ret:%d, msg:%s", static_cast<int>(code), message ? message : "");
    NotificationResult* result = NotificationResult::create(static_cast<int>(code), message ? message : "",
                                                            valueOf(info, "PayModeInfo"));
    engine::NotificationCenter::getInstance()->postNotification(valueOf(info, "NotificationResult"), result);
}

MyPurchase* MyPurchase::sharedPurchase() {
    if (!instance()) instance().reset(new MyPurchase());
    return instance().get();
}

void MyPurchase::purgePurchase() {
    instance().reset();
}

MyPurchase::~MyPurchase() {
    PluginManager* manager = PluginManager::getInstance();
    for (const ModeName& m : kModes) {
        if (pluginOf(m.mode)) manager->unloadPlugin(m.name);
    }
}

const char* MyPurchase::pluginName(int mode) {
    for (const ModeName& m : kModes) {
        if (m.mode == mode) return m.name;
    }
    return nullptr;
}

PaymentPlugin* MyPurchase::pluginOf(int mode) const {
    switch (mode) {
        case kPayModeAlipay:
            return alipay_;
        case kPayModeUppay:
            return uppay_;
        case kPayModeSkypay:
            return skypay_;
        case kPayModeSShellpay:
            return sshellpay_;
        case kPayModeWeChatpay:
            return wechatpay_;
        case kPayModeMobileCarrierspay:
            return carrierspay_;
        default:
            break;
    }
    auto it = storePlugins_.find(mode);
    return it == storePlugins_.end() ? nullptr : it->second;
}

PaymentPlugin* MyPurchase::load(const char* name, bool debug, const StringMap& devInfo) {
    PaymentPlugin* plugin = PluginManager::getInstance()->loadPaymentPlugin(name);
    if (!plugin) return nullptr;
    if (debug) plugin->setDebugMode(true);
    plugin->configDeveloperInfo(devInfo);
    plugin->setResultListener(listener_.get());
    return plugin;
}

void MyPurchase::loadIAPPlugin() {
    loadIAPPlugin(GameData::sharedGameData()->getConfig());
}

void MyPurchase::loadIAPPlugin(const GameConfig& config) {
    if (!listener_) listener_.reset(new MyPurchaseResult());
    bool debug = config.isPayDebug();
    alipay_ = load("IAPAlipay", debug, {{"AlipayPluginName", "alipay_plugin.apk"}});
    uppay_ = load("IAPUppay", debug, {});
    if (config.isSkyPaySupport()) skypay_ = load("IAPSkypay", debug, {});
    if (config.isSshellPaySupport()) sshellpay_ = load("IAPSShellpay", debug, {});
    if (config.isMobileCarriersPaySupport()) {
        carrierspay_ = load("IAPMobileCarrierspay", debug,
                            {{"AppId", config.getMobileMMAppid()}, {"AppKey", config.getMobileMMAppkey()}});
    }
    wechatpay_ = load("IAPWeChatpay", debug, {});
}

void MyPurchase::payByMode(std::map<std::string, std::string> params, int mode) {
    HC_LOGI("MyPurchase::payByMode, mode:%d", mode);
    PaymentPlugin* plugin = pluginOf(mode);
    if (!plugin && isStoreMode(mode)) {
        const char* name = pluginName(mode);
        if (PluginManager::getInstance()->loadPlugin(name)) {
            if (!listener_) listener_.reset(new MyPurchaseResult());
            plugin = load(name, false, {});
            if (plugin) storePlugins_[mode] = plugin;
        }
        if (!plugin) {
            // Answered next frame, as a plug-in's result would be.
            NotificationResult* result =
                new NotificationResult(static_cast<int>(engine::plugin::PayResultCode::Fail),
                                       "payment is not available", valueOf(params, "PayModeInfo"));
            engine::NotificationCenter::getInstance()->postNotificationThreadSafe(
                valueOf(params, "NotificationResult"), result);
            return;
        }
    }
    if (!plugin) return;
    plugin->payForProduct(params);
}

ConfigLoader* ConfigLoader::getInstance() {
    static ConfigLoader loader;
    return &loader;
}

void ConfigLoader::releaseConfig() {}

bool ConfigLoader::loadConfig_s(IConfig& config, std::string fileName) {
    if (!s_Opened) return false;
    Json::Value value = SimpleFileOperator::loadJsonFromFile(fileName.c_str());
    if (!value.isObject() || value.empty()) return false;
    config.initConfig(value);
    return true;
}

ChannelConfig* ChannelConfig::getInstance() {
    static ChannelConfig* config = [] {
        static ChannelConfig c;
        ConfigLoader::getInstance()->loadConfig_s(c, "anysdkchannelconfig.json");
        return &c;
    }();
    return config;
}

void ChannelConfig::initConfig(const Json::Value& value) {
    channels_.clear();
    for (const std::string& name : value.getMemberNames())
        channels_[name] = pay_json::textAt(value, name.c_str());
}

std::string ChannelConfig::getChannelIdByPluginId(const std::string& id) const {
    auto it = channels_.find(id);
    return it == channels_.end() ? std::string() : it->second;
}

PayPluginConfig* PayPluginConfig::getInstance() {
    static PayPluginConfig* config = [] {
        static PayPluginConfig c;
        ConfigLoader::getInstance()->loadConfig_s(c, "pluginconfig.json");
        return &c;
    }();
    return config;
}

void PayPluginConfig::initConfig(const Json::Value& value) {
    using pay_json::textAt;
    const Json::Value& config = pay_json::object(value, "pluginconfig");
    appId_ = textAt(config, "appid");
    appKey_ = textAt(config, "appkey");
    sdkId_ = pay_json::intAt(config, "sdkid");
    commonProxyName_ = textAt(config, "commonproxyname");
    payProxyName_ = textAt(config, "payproxyname");
    loginProxyName_ = textAt(config, "loginproxyname");
    debugMode_ = pay_json::boolAt(config, "debugmode");
    if (payProxyName_.empty()) payProxyName_ = commonProxyName_;
    loginProxyName_ = loginProxyName_.empty() ? commonProxyName_ : loginProxyName_ + "login";
    paraPairs_.clear();
    const Json::Value& pairs = pay_json::object(config, "paranamepairs");
    if (pairs.isObject()) {
        for (const std::string& name : pairs.getMemberNames()) paraPairs_[name] = textAt(pairs, name.c_str());
    }
}

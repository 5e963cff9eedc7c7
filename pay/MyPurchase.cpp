/*
 * Keeps the payment plug-ins by pay mode and turns their results into notifications for the shop.
 * loadIAPPlugin loads the channels' plug-ins with their settings and a shared listener; payByMode
 * then finds the plug-in of a mode and starts it with the trade's parameters. The store SDKs are
 * loaded when first asked for. The serial of the plug-in manager ties the loaded names to the
 * manager that holds them, so names from an ended manager are not used. The two configuration
 * singletons read their JSON files once, and only if s_Opened is set by then.
 */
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

// A plain pointer: nothing destroys it at exit, after the plug-in manager's own static may be gone.
MyPurchase*& instance() {
    static MyPurchase* purchase = nullptr;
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
    // Relies on the store modes being the unbroken run 11 to 14 in MyPayMode; a mode inserted
    // there counts as a store SDK.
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
    // The notification name comes from the info map of the result, so the shop hears the result
    // only under the name it put into the parameters.
    engine::NotificationCenter::getInstance()->postNotification(valueOf(info, "NotificationResult"), result);
}

MyPurchase* MyPurchase::sharedPurchase() {
    // A new object has loaded nothing; modes 1 to 10 stay without a plug-in until loadIAPPlugin
    // runs.
    if (!instance()) instance() = new MyPurchase();
    return instance();
}

void MyPurchase::purgePurchase() {
    MyPurchase* purchase = instance();
    // Cleared before the delete, so that a call to sharedPurchase while plug-ins unload cannot
    // return the object being destroyed.
    instance() = nullptr;
    delete purchase;
}

// Only the manager that loaded the plug-ins is asked to unload them: an ended manager took them
// with it, and a new one may hold plug-ins of the same names that others loaded.
MyPurchase::~MyPurchase() {
    if (PluginManager* m = manager()) {
        // The listener is a member and is destroyed after this body, so it still exists while the
        // plug-ins unload.
        for (const auto& entry : loaded_) m->unloadPlugin(entry.second);
    }
}

PluginManager* MyPurchase::manager() const {
    // Asks for an existing manager, so that a lookup or the destructor does not create one. The
    // serial tells a later manager from the one used for loading.
    PluginManager* m = PluginManager::existingInstance();
    return m && m->serial() == managerSerial_ ? m : nullptr;
}

const char* MyPurchase::pluginName(int mode) {
    // A mode without a row gives null: 4 has none, while 11 gives "IAPQihoo360pay".
    for (const ModeName& m : kModes) {
        if (m.mode == mode) return m.name;
    }
    return nullptr;
}

PaymentPlugin* MyPurchase::pluginOf(int mode) const {
    auto it = loaded_.find(mode);
    if (it == loaded_.end()) return nullptr;
    PluginManager* m = manager();
    // The name in loaded_ can outlast the plug-in, which other code may have unloaded; checking
    // first keeps this lookup from loading it again.
    if (!m || !m->isLoaded(it->second)) return nullptr;
    return PluginManager::asPayment(m->loadPlugin(it->second));
}

// Loads and configures the plug-in of a mode, or returns null when the mode has no name or the
// plug-in does not load. The caller creates listener_ beforehand, since its pointer is handed over
// here.
PaymentPlugin* MyPurchase::load(int mode, bool debug, const StringMap& devInfo) {
    const char* name = pluginName(mode);
    if (!name) return nullptr;
    PluginManager* m = PluginManager::getInstance();
    if (m->serial() != managerSerial_) {
        // The plug-ins of an ended manager went with it.
        loaded_.clear();
        managerSerial_ = m->serial();
    }
    PaymentPlugin* plugin = m->loadPaymentPlugin(name);
    if (!plugin) return nullptr;
    if (debug) plugin->setDebugMode(true);
    plugin->configDeveloperInfo(devInfo);
    plugin->setResultListener(listener_.get());
    // Entered after a successful load only, so pluginOf and the destructor deal with plug-ins this
    // object really got.
    loaded_[mode] = name;
    return plugin;
}

void MyPurchase::loadIAPPlugin() {
    loadIAPPlugin(GameData::sharedGameData()->getConfig());
}

void MyPurchase::loadIAPPlugin(const GameConfig& config) {
    // Made once and kept on a repeated call, so plug-ins configured earlier do not hold a pointer
    // to a deleted listener.
    if (!listener_) listener_.reset(new MyPurchaseResult());
    bool debug = config.isPayDebug();
    // Alipay, Uppay and WeChat are tried whatever the configuration says; the other three depend
    // on its switches. A plug-in that does not load is left out and the rest still follow.
    load(kPayModeAlipay, debug, {{"AlipayPluginName", "alipay_plugin.apk"}});
    load(kPayModeUppay, debug, {});
    if (config.isSkyPaySupport()) load(kPayModeSkypay, debug, {});
    if (config.isSshellPaySupport()) load(kPayModeSShellpay, debug, {});
    if (config.isMobileCarriersPaySupport()) {
        load(kPayModeMobileCarrierspay, debug,
             {{"AppId", config.getMobileMMAppid()}, {"AppKey", config.getMobileMMAppkey()}});
    }
    load(kPayModeWeChatpay, debug, {});
}

void MyPurchase::payByMode(std::map<std::string, std::string> params, int mode) {
    HC_LOGI("MyPurchase::payByMode, mode:%d", mode);
    PaymentPlugin* plugin = pluginOf(mode);
    if (!plugin && isStoreMode(mode)) {
        // Not null, because each mode in the store range has a row in kModes; a mode added to the
        // range needs a row as well.
        const char* name = pluginName(mode);
        if (PluginManager::getInstance()->loadPlugin(name)) {
            // A store payment may come before loadIAPPlugin has run, and load needs the listener.
            if (!listener_) listener_.reset(new MyPurchaseResult());
            plugin = load(mode, false, {});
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
    // A channel that was not loaded, such as mode 3 with Skypay switched off, ends here without a
    // notification.
    if (!plugin) return;
    plugin->payForProduct(params);
}

ConfigLoader* ConfigLoader::getInstance() {
    static ConfigLoader loader;
    return &loader;
}

void ConfigLoader::releaseConfig() {}

bool ConfigLoader::loadConfig_s(IConfig& config, std::string fileName) {
    // A refused load leaves the config as it was: before opening, for a value that is not an
    // object, and for an object without members.
    if (!s_Opened) return false;
    Json::Value value = SimpleFileOperator::loadJsonFromFile(fileName.c_str());
    if (!value.isObject() || value.empty()) return false;
    config.initConfig(value);
    return true;
}

ChannelConfig* ChannelConfig::getInstance() {
    // The file is read at the first call and not again, so s_Opened has to be set before that
    // call; otherwise the map stays empty.
    static ChannelConfig* config = [] {
        static ChannelConfig c;
        ConfigLoader::getInstance()->loadConfig_s(c, "anysdkchannelconfig.json");
        return &c;
    }();
    return config;
}

void ChannelConfig::initConfig(const Json::Value& value) {
    // A second call replaces the entries instead of merging them with the earlier ones.
    channels_.clear();
    for (const std::string& name : value.getMemberNames())
        channels_[name] = pay_json::textAt(value, name.c_str());
}

std::string ChannelConfig::getChannelIdByPluginId(const std::string& id) const {
    auto it = channels_.find(id);
    // An unknown plug-in id gives an empty text, the same as an entry whose text is empty.
    return it == channels_.end() ? std::string() : it->second;
}

PayPluginConfig* PayPluginConfig::getInstance() {
    // Read once, like ChannelConfig, and bound to the same condition on s_Opened.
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
    // Both proxy names fall back on the common one, but the ending is added to an own login name
    // only: "abc" becomes "abclogin", while an empty name takes commonProxyName_ unchanged.
    if (payProxyName_.empty()) payProxyName_ = commonProxyName_;
    loginProxyName_ = loginProxyName_.empty() ? commonProxyName_ : loginProxyName_ + "login";
    paraPairs_.clear();
    const Json::Value& pairs = pay_json::object(config, "paranamepairs");
    if (pairs.isObject()) {
        for (const std::string& name : pairs.getMemberNames()) paraPairs_[name] = textAt(pairs, name.c_str());
    }
}

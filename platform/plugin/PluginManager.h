#pragma once
// Loads plug-ins by name from a registry of factories. The names the client uses have a fixed kind
// ("AnalyticsUmeng" analytics; "IAPAlipay", "IAPUppay", "IAPSkypay", "IAPSShellpay", "IAPWeChatpay",
// "IAPMobileCarrierspay" payment); a factory registered under such a name with another kind, or one
// that makes a plug-in of another kind than registered, is refused. A fresh registry holds the
// stand-in plug-ins (StandInPlugins.h) for every fixed name. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/plugin/Plugin.h"

namespace engine {
namespace plugin {

class AnalyticsPlugin;
class PaymentPlugin;
class UserPlugin;

class PluginManager {
public:
    using Factory = std::function<std::unique_ptr<Plugin>()>;

    static PluginManager* getInstance();
    // The manager if one exists, without making one (a holder of plug-ins asking at its end).
    static PluginManager* existingInstance();
    // Unloads every plug-in and drops the manager (the next getInstance starts afresh).
    static void end();
    // Different for every manager the process makes, so a holder of plug-ins can tell that the manager
    // it loaded them from has ended (and its plug-ins with it), even when a new one sits at the same
    // address.
    unsigned long serial() const { return serial_; }

    // The fixed kind of a name the client uses; false for other names.
    static bool knownKind(const std::string& name, PluginKind& kind);

    // Replaces any factory of that name; false (with a log line) for an empty name, a null factory or a
    // kind that contradicts the name's fixed kind.
    bool registerPlugin(const std::string& name, PluginKind kind, Factory factory);
    void unregisterPlugin(const std::string& name);
    void clearRegistry();
    // Registers the stand-ins for every fixed name.
    void registerStandIns();

    // The loaded plug-in (loading it on first use); null, with a log line, when nothing is registered
    // under the name or the factory fails. Loading again returns the same plug-in.
    Plugin* loadPlugin(const std::string& name);
    // As loadPlugin, null when the plug-in is not of that kind.
    AnalyticsPlugin* loadAnalyticsPlugin(const std::string& name);
    PaymentPlugin* loadPaymentPlugin(const std::string& name);
    UserPlugin* loadUserPlugin(const std::string& name);
    // Destroys the plug-in; answers it has queued are dropped.
    void unloadPlugin(const std::string& name);
    bool isLoaded(const std::string& name) const { return loaded_.count(name) != 0; }

    static AnalyticsPlugin* asAnalytics(Plugin* p);
    static PaymentPlugin* asPayment(Plugin* p);
    static UserPlugin* asUser(Plugin* p);

private:
    PluginManager();
    struct Entry {
        PluginKind kind;
        Factory factory;
    };
    std::map<std::string, Entry> registry_;
    std::map<std::string, std::unique_ptr<Plugin>> loaded_;
    unsigned long serial_;
};

}  // namespace plugin
}  // namespace engine

#include "platform/plugin/PluginManager.h"

#include "platform/engine/base/Log.h"
#include "platform/plugin/AnalyticsPlugin.h"
#include "platform/plugin/PaymentPlugin.h"
#include "platform/plugin/StandInPlugins.h"
#include "platform/plugin/UserPlugin.h"

namespace engine {
namespace plugin {

namespace {

struct KnownName {
    const char* name;
    PluginKind kind;
};

const KnownName kKnown[] = {
    {"AnalyticsUmeng", PluginKind::Analytics},
    {"IAPAlipay", PluginKind::Payment},
    {"IAPUppay", PluginKind::Payment},
    {"IAPSkypay", PluginKind::Payment},
    {"IAPSShellpay", PluginKind::Payment},
    {"IAPWeChatpay", PluginKind::Payment},
    {"IAPMobileCarrierspay", PluginKind::Payment},
};

// Holds the only owning pointer to the manager, so getInstance, existingInstance and end all act
// on the same one.
std::unique_ptr<PluginManager>& slot() {
    static std::unique_ptr<PluginManager> manager;
    return manager;
}

}  // namespace

PluginManager::PluginManager() {
    static unsigned long made = 0;
    // The first manager gets 1, and the one made after end() gets 2.
    serial_ = ++made;
    registerStandIns();
}

PluginManager* PluginManager::getInstance() {
    std::unique_ptr<PluginManager>& s = slot();
    // The constructor is private, which std::make_unique could not call.
    if (!s) s.reset(new PluginManager());
    return s.get();
}

PluginManager* PluginManager::existingInstance() {
    return slot().get();
}

void PluginManager::end() {
    // reset() empties the slot before it deletes the manager, so a plug-in destructor that asks
    // existingInstance() gets null.
    slot().reset();
}

bool PluginManager::knownKind(const std::string& name, PluginKind& kind) {
    for (const KnownName& k : kKnown) {
        if (name == k.name) {
            kind = k.kind;
            return true;
        }
    }
    return false;
}

bool PluginManager::registerPlugin(const std::string& name, PluginKind kind, Factory factory) {
    PluginKind fixed;
    if (name.empty() || !factory) {
        HC_LOGW("PluginManager::registerPlugin: empty name or factory");
        return false;
    }
    // fixed is written only when knownKind returns true, so the order of this test keeps it from
    // being read unset.
    if (knownKind(name, fixed) && fixed != kind) {
        HC_LOGW("PluginManager::registerPlugin: %s is a %s plug-in, not %s", name.c_str(),
                pluginKindName(fixed), pluginKindName(kind));
        return false;
    }
    // A plug-in already loaded under this name stays in use. The new factory runs only on a load
    // after unloadPlugin.
    registry_[name] = Entry{kind, std::move(factory)};
    return true;
}

void PluginManager::unregisterPlugin(const std::string& name) {
    registry_.erase(name);
}

void PluginManager::clearRegistry() {
    registry_.clear();
}

// Also replaces custom factories registered under the fixed names, so register your own after this
// call.
void PluginManager::registerStandIns() {
    for (const KnownName& k : kKnown) {
        switch (k.kind) {
            case PluginKind::Analytics:
                registerPlugin(k.name, k.kind, [] { return std::make_unique<RecordingAnalyticsPlugin>(); });
                break;
            case PluginKind::Payment:
                registerPlugin(k.name, k.kind, [] { return std::make_unique<ScriptedPaymentPlugin>(); });
                break;
            case PluginKind::User:
                registerPlugin(k.name, k.kind, [] { return std::make_unique<ScriptedUserPlugin>(); });
                break;
        }
    }
}

Plugin* PluginManager::loadPlugin(const std::string& name) {
    auto loaded = loaded_.find(name);
    if (loaded != loaded_.end()) return loaded->second.get();
    auto entry = registry_.find(name);
    if (entry == registry_.end()) {
        HC_LOGW("PluginManager::loadPlugin: no plug-in named \"%s\"", name.c_str());
        return nullptr;
    }
    std::unique_ptr<Plugin> made = entry->second.factory();
    // A null or mismatched result is dropped before it is stored, so the next load runs the
    // factory again.
    if (!made || made->kind() != entry->second.kind) {
        HC_LOGW("PluginManager::loadPlugin: factory of \"%s\" made no %s plug-in", name.c_str(),
                pluginKindName(entry->second.kind));
        return nullptr;
    }
    // The name arrives after construction, so a plug-in's constructor cannot read it yet.
    made->setPluginName(name);
    // Taken before the move, which leaves made null.
    Plugin* p = made.get();
    loaded_[name] = std::move(made);
    HC_LOGI("PluginManager::loadPlugin: %s (%s)", name.c_str(), pluginKindName(p->kind()));
    return p;
}

// A plug-in of another kind stays loaded although null is returned: asking here for "IAPAlipay"
// loads the payment plug-in and gives null.
AnalyticsPlugin* PluginManager::loadAnalyticsPlugin(const std::string& name) {
    return asAnalytics(loadPlugin(name));
}
PaymentPlugin* PluginManager::loadPaymentPlugin(const std::string& name) {
    return asPayment(loadPlugin(name));
}
UserPlugin* PluginManager::loadUserPlugin(const std::string& name) {
    return asUser(loadPlugin(name));
}

// Pointers handed out earlier dangle after this call. A name that is not loaded is ignored.
void PluginManager::unloadPlugin(const std::string& name) {
    loaded_.erase(name);
}

// A null argument gives null, so a failed load passes straight through these casts.
AnalyticsPlugin* PluginManager::asAnalytics(Plugin* p) {
    return dynamic_cast<AnalyticsPlugin*>(p);
}
PaymentPlugin* PluginManager::asPayment(Plugin* p) {
    return dynamic_cast<PaymentPlugin*>(p);
}
UserPlugin* PluginManager::asUser(Plugin* p) {
    return dynamic_cast<UserPlugin*>(p);
}

}  // namespace plugin
}  // namespace engine

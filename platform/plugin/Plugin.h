#pragma once
// Base of every plug-in of the plug-in framework: a named service of one kind (analytics, payment,
// user account) that a device build backs with an SDK. Plug-ins are owned by the PluginManager and
// used on the main thread; their answers reach listeners on the main thread in a later frame.

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {
namespace plugin {

enum class PluginKind { Analytics, Payment, User };

const char* pluginKindName(PluginKind kind);

// Text-to-text maps handed to plug-ins: developer settings, product and result information.
using StringMap = std::map<std::string, std::string>;

class Plugin {
public:
    virtual ~Plugin() = default;
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    virtual PluginKind kind() const = 0;
    const std::string& getPluginName() const { return name_; }
    virtual std::string getPluginVersion() const { return "1.0"; }
    virtual std::string getSDKVersion() const { return "stand-in"; }
    virtual void setDebugMode(bool debug) { debug_ = debug; }
    bool isDebugMode() const { return debug_; }

    // Set by the manager when it loads the plug-in.
    void setPluginName(const std::string& name) { name_ = name; }

protected:
    Plugin() : alive_(std::make_shared<char>(0)) {}
    // Expires when the plug-in is destroyed; queued answers test it before touching the plug-in.
    std::weak_ptr<char> aliveToken() const { return alive_; }
    // Runs fn on the main thread in a later frame, unless the plug-in is gone by then.
    void postToMainThread(std::function<void()> fn) const;

private:
    std::string name_;
    bool debug_ = false;
    std::shared_ptr<char> alive_;
};

}  // namespace plugin
}  // namespace engine

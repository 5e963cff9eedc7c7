#pragma once
// The social-share kit: opened with an application key, it shares a content map ("title", "text",
// "url", "imagePath", "type", ...) to a platform and reports the outcome to the share's handler on the
// main thread, in a later frame. A handler whose owner goes away is dropped with cancelHandlers(owner).
// Main thread, except answer(), which a kit's SDK may call from any thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {
namespace share {

enum class ShareState { Begin = 0, Success = 1, Fail = 2, Cancel = 3 };

// Platform numbers the client shares to.
constexpr int kPlatformWeChatSession = 22;
constexpr int kPlatformWeChatTimeline = 23;

using ShareContent = std::map<std::string, std::string>;
// state, platform, the content shared, an error text (empty unless the kit gave one).
using ShareHandler = std::function<void(ShareState, int, const ShareContent&, const std::string&)>;

class ShareKit;

// What carries a share to the platform; a device build puts its SDK here.
class ShareBackend {
public:
    virtual ~ShareBackend() = default;
    virtual bool open(const std::string& appKey, bool useAppTrusteeship) = 0;
    // Must lead to kit.answer(ticket, ...) with a final state, at once or later.
    virtual void share(int platform, const ShareContent& content, uint64_t ticket, ShareKit& kit) = 0;
};

class ShareKit {
public:
    static ShareKit* getInstance();
    // Drops the kit and every pending handler; answers still queued are ignored.
    static void end();

    // Null restores the stand-in backend (ScriptedShareBackend, answering Fail).
    void setBackend(std::unique_ptr<ShareBackend> backend);
    ShareBackend& backend() { return *backend_; }

    // False (with a log line) for an empty key or when the backend refuses; opening again replaces the key.
    bool open(const std::string& appKey, bool useAppTrusteeship);
    bool isOpen() const { return open_; }
    const std::string& appKey() const { return appKey_; }

    // The share's ticket. The handler (may be empty) hears every state the kit reports; after a final
    // state (Success, Fail, Cancel) it is dropped. Before open the share fails (Fail, in a later frame).
    uint64_t share(int platform, const ShareContent& content, ShareHandler handler,
                   const void* owner = nullptr);
    // Drops the pending handlers registered with that owner (null drops nothing).
    void cancelHandlers(const void* owner);
    size_t pendingShares() const { return pending_.size(); }

    // A backend's answer; thread-safe, delivered on the main thread in a later frame. Unknown or
    // finished tickets are ignored.
    void answer(uint64_t ticket, ShareState state, const std::string& error = std::string());

private:
    ShareKit();
    struct Pending {
        int platform;
        ShareContent content;
        ShareHandler handler;
        const void* owner;
    };
    void deliver(uint64_t ticket, ShareState state, const std::string& error);

    std::unique_ptr<ShareBackend> backend_;
    bool open_ = false;
    std::string appKey_;
    uint64_t nextTicket_ = 1;
    std::map<uint64_t, Pending> pending_;
    std::shared_ptr<char> alive_;
};

}  // namespace share
}  // namespace engine

/*
 * Carries web view events to the handlers registered per view index and runs them on the main
 * thread. Finished, failed and script reports are queued there and forgotten, while
 * shouldStartLoading must return a decision, so a foreign thread waits for it with a time limit.
 * One mutex guards the view table and the main thread's identity; handlers are copied out under it
 * and called after its release. Registration has to happen on the main thread, since that call
 * records which thread is the main one.
 */
#include "hall/ui/WebViewBridge.h"

#include <chrono>
#include <memory>

#include "hall/ui/JavaClasses.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/Scheduler.h"
#include "platform/jni/JniHelper.h"

namespace {

constexpr int64_t kDefaultAnswerWaitMs = 3000;

// Shared by the asking thread and the queued task, and held by shared_ptr because the task may run
// after the asker has timed out and returned. The mutex guards all three flags.
struct PendingAnswer {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    bool abandoned = false;  // the asking thread gave up: the question is not put to the view
    bool allowed = false;
};

}  // namespace

WebViewBridge& WebViewBridge::instance() {
    static WebViewBridge bridge;
    return bridge;
}

void WebViewBridge::registerView(int index, Handlers handlers) {
    std::lock_guard<std::mutex> lock(mutex_);
    mainKnown_ = true;
    mainThread_ = std::this_thread::get_id();
    // Registering an index again replaces its earlier handlers.
    views_[index] = std::move(handlers);
}

void WebViewBridge::unregisterView(int index) {
    std::lock_guard<std::mutex> lock(mutex_);
    views_.erase(index);
}

bool WebViewBridge::hasView(int index) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return views_.count(index) != 0;
}

bool WebViewBridge::onMainThread() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Until a first view is registered, any thread counts as the main one, so calls run directly
    // instead of being queued.
    return !mainKnown_ || mainThread_ == std::this_thread::get_id();
}

bool WebViewBridge::answerShouldStart(int index, const std::string& url) {
    std::function<bool(int, const std::string&)> handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = views_.find(index);
        // Looked up afresh because the view may have been unregistered while the question was
        // queued; with nobody left to object, loading is allowed.
        if (it == views_.end() || !it->second.shouldStartLoading) return true;
        handler = it->second.shouldStartLoading;
    }
    // Called without the lock, so the handler may itself register or unregister views; the mutex
    // is not recursive and would otherwise block.
    return handler(index, url);
}

bool WebViewBridge::shouldStartLoading(int index, const std::string& url) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = views_.find(index);
        // Answers at once when nobody wants to decide, which spares the calling thread a wait.
        if (it == views_.end() || !it->second.shouldStartLoading) return true;
    }
    // The main thread must not queue and wait: the task could not run while that same thread is
    // blocked here.
    if (onMainThread()) return answerShouldStart(index, url);

    // Urgent: a paused Director (the app in the background, a dialog pausing the game) still
    // answers, so the view is not left with a refusal it never asked for.
    auto pending = std::make_shared<PendingAnswer>();
    engine::Director::getInstance()->getScheduler()->performUrgentFunctionInMainThread(
        [this, pending, index, url] {
            {
                std::lock_guard<std::mutex> lock(pending->mutex);
                if (pending->abandoned) return;
            }
            // The handler runs without pending->mutex, so a slow one cannot keep the asker from
            // timing out. If the time-out falls during this call, the answer is stored but no
            // longer used.
            bool allowed = answerShouldStart(index, url);
            std::lock_guard<std::mutex> lock(pending->mutex);
            pending->allowed = allowed;
            pending->done = true;
            pending->ready.notify_all();
        });
    int64_t waitMs = engine::Settings::instance().getInt("webview_answer_wait_ms", kDefaultAnswerWaitMs);
    std::unique_lock<std::mutex> lock(pending->mutex);
    // The predicate covers an answer that arrived before the wait began and ignores spurious
    // wake-ups. By default the wait ends after 3000 ms.
    if (!pending->ready.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return pending->done; })) {
        // The view has a should-start handler, so it wants to decide: without its answer the page
        // is not loaded (a refused link can be followed again; a load the screen meant to stop
        // cannot be taken back).
        pending->abandoned = true;
        HC_LOGW("WebViewBridge::shouldStartLoading: no answer from the main thread for view %d, refused",
                index);
        return false;
    }
    return pending->allowed;
}

void WebViewBridge::deliver(Report report, int index, const std::string& text) {
    std::function<void(int, const std::string&)> handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = views_.find(index);
        // A report queued before its view was unregistered is dropped here.
        if (it == views_.end()) return;
        switch (report) {
            case Report::Finished:
                handler = it->second.didFinishLoading;
                break;
            case Report::Failed:
                handler = it->second.didFailLoading;
                break;
            case Report::Script:
                handler = it->second.onJsCallback;
                break;
        }
    }
    if (handler) handler(index, text);
}

void WebViewBridge::report(Report report, int index, const std::string& text) {
    if (onMainThread()) {
        deliver(report, index, text);
        return;
    }
    // The text is captured by copy because the caller returns before the task runs.
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [this, report, index, text] { deliver(report, index, text); });
}

void WebViewBridge::didFinishLoading(int index, const std::string& url) {
    report(Report::Finished, index, url);
}
void WebViewBridge::didFailLoading(int index, const std::string& url) {
    report(Report::Failed, index, url);
}
void WebViewBridge::onJsCallback(int index, const std::string& message) {
    report(Report::Script, index, message);
}

bool WebViewBridge::setWebViewRect(int index, int x, int y, int width, int height) {
    // The five I's stand for the index and the rectangle, and the arguments must keep this order
    // and count.
    return engine::JniHelper::callStaticVoidMethod(hallui::kWebViewHelperClass, "setWebViewRect", "(IIIII)V",
                                                   index, x, y, width, height);
}

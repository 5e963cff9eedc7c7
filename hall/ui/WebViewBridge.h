#pragma once
// The platform side of the embedded web views: the screen that owns a view registers its handlers
// under the view's index, the Java web-view support class reports page loads and script messages
// for an index, and views are placed on screen through Java.
//
// Handlers always run on the main thread. Reports that arrive on another thread are queued to the
// main thread's next frame; a should-start question from another thread is answered at the start of
// the main thread's next frame, even while the Director is paused, and waits for that answer for at
// most "webview_answer_wait_ms": a view with a should-start handler is refused the load when none
// comes in time (and its handler is then not asked).

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class WebViewBridge {
public:
    struct Handlers {
        // Whether the view may load the URL; a view without it allows every URL.
        std::function<bool(int index, const std::string& url)> shouldStartLoading;
        std::function<void(int index, const std::string& url)> didFinishLoading;
        std::function<void(int index, const std::string& url)> didFailLoading;
        std::function<void(int index, const std::string& message)> onJsCallback;
    };

    static WebViewBridge& instance();

    // Main thread. A second registration under an index replaces the first.
    void registerView(int index, Handlers handlers);
    void unregisterView(int index);
    bool hasView(int index) const;

    // Any thread. True when no view has the index or the view has no should-start handler.
    bool shouldStartLoading(int index, const std::string& url);
    void didFinishLoading(int index, const std::string& url);
    void didFailLoading(int index, const std::string& url);
    void onJsCallback(int index, const std::string& message);

    // Calls the Java support class's "setWebViewRect" (index, x, y, width, height): device pixels,
    // origin at the top-left. False when the Java method cannot be looked up.
    static bool setWebViewRect(int index, int x, int y, int width, int height);

private:
    enum class Report { Finished, Failed, Script };

    WebViewBridge() = default;
    bool onMainThread() const;
    bool answerShouldStart(int index, const std::string& url);
    void deliver(Report report, int index, const std::string& text);
    void report(Report report, int index, const std::string& text);

    mutable std::mutex mutex_;
    std::map<int, Handlers> views_;
    bool mainKnown_ = false;
    std::thread::id mainThread_;
};

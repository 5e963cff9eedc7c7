#pragma once
// The embedded web view: a native view over the engine's picture that loads pages, keeps a history
// and asks its owner before it moves to a new page. Its place is its rectangle in screen pixels
// (frame pixels, origin at the top-left corner), not the node's transform; it is a node so that a
// scene can hold it, and it shows while it is visible and on the running scene.
//
// The work is done by a platform implementation (WebViewImpl): on the device the Java side's web
// view; by default, and on the desktop, HeadlessWebView, which fetches pages with the engine's HTTP
// client and which the renderer draws as its rectangle with the page's title.
//
// Hooks run on the main thread and never after the view is destroyed:
// - should-start-loading (view, url) -> bool: before the view follows a page's own navigation (a
//   link, a script's move); a page its owner loads (loadURL), going back and reloading are not
//   asked, so an owner that answers a refused link by loading a changed address is not asked
//   again. False leaves the view where it was. Without the hook every link is followed.
// - did-finish-loading (view, url): once for every page that arrived.
// - did-fail-loading (view, url): once for every page that did not (no connection, a status other
//   than 2xx, the time limit).
// A load started while another is under way replaces it: the earlier one reports nothing.

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/nodes/Node.h"

namespace engine {

class WebView;

// What a platform gives a web view. Every call comes from the main thread; the implementation
// reports back through its view's shouldStartLoading / didFinishLoading / didFailLoading, on the
// main thread, and must not touch its members after such a call returns (a hook may drop the view).
class WebViewImpl {
public:
    explicit WebViewImpl(WebView* view) : view_(view) {}
    virtual ~WebViewImpl() = default;
    WebViewImpl(const WebViewImpl&) = delete;
    WebViewImpl& operator=(const WebViewImpl&) = delete;

    virtual void setRect(int x, int y, int width, int height) = 0;
    virtual void setVisible(bool visible) = 0;
    // The view's node entered (true) or left (false) the running scene.
    virtual void setOnStage(bool onStage) { (void)onStage; }
    virtual void loadURL(const std::string& url) = 0;
    virtual void reload() = 0;
    virtual bool canGoBack() const = 0;
    virtual void goBack() = 0;

protected:
    WebView* view() const { return view_; }

private:
    WebView* view_;
};

struct WebViewRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class WebView : public Node {
public:
    using ShouldStartLoadingHook = std::function<bool(WebView* view, const std::string& url)>;
    using LoadingHook = std::function<void(WebView* view, const std::string& url)>;
    using ImplFactory = std::function<std::unique_ptr<WebViewImpl>(WebView* view)>;

    CREATE_FUNC(WebView)
    ~WebView() override;
    bool init() override;

    // Screen pixels, origin at the top-left corner; a negative width or height counts as 0.
    void setWebViewRect(int x, int y, int width, int height);
    const WebViewRect& getWebViewRect() const { return rect_; }
    void loadURL(const std::string& url);
    void reload();
    bool canGoBack() const;
    void goBack();
    void setVisible(bool visible) override;

    void setShouldStartLoadingHook(ShouldStartLoadingHook hook) { shouldStart_ = std::move(hook); }
    void setDidFinishLoadingHook(LoadingHook hook) { didFinish_ = std::move(hook); }
    void setDidFailLoadingHook(LoadingHook hook) { didFail_ = std::move(hook); }

    // A number of its own, never reused in the process (the device side's view index).
    int getIndex() const { return index_; }
    WebViewImpl* getImpl() const { return impl_.get(); }

    // Which implementation new views get; null restores the headless one.
    static void setImplFactory(ImplFactory factory);

    // --- the implementation's reports (main thread)
    bool shouldStartLoading(const std::string& url);
    void didFinishLoading(const std::string& url);
    void didFailLoading(const std::string& url);

    void onEnter() override;
    void onExit() override;

protected:
    WebView() = default;

private:
    void runHook(const LoadingHook& hook, const std::string& url);

    std::unique_ptr<WebViewImpl> impl_;
    WebViewRect rect_;
    int index_ = 0;
    ShouldStartLoadingHook shouldStart_;
    LoadingHook didFinish_;
    LoadingHook didFail_;
};

}  // namespace engine

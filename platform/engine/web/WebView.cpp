/*
 * Connects a web view node to the implementation picked for it at init: calls go down to the
 * implementation, and its reports come back up to the owner's hooks. The implementation exists
 * only after init succeeds, so loading, going back and entering the stage must wait until then.
 */
#include "platform/engine/web/WebView.h"

#include <algorithm>

#include "platform/engine/base/Log.h"
#include "platform/engine/web/HeadlessWebView.h"

namespace engine {

namespace {

// A static inside a function is built on first use, so a factory can be set even during static
// initialisation.
WebView::ImplFactory& factory() {
    static WebView::ImplFactory f;
    return f;
}

// Counts from 1, so index 0 marks a view whose init has not run.
int nextIndex() {
    static int last = 0;
    return ++last;
}

}  // namespace

void WebView::setImplFactory(ImplFactory f) {
    factory() = std::move(f);
}

WebView::~WebView() {
    // The implementation goes first, so that nothing it still has under way reaches the hooks.
    impl_.reset();
}

bool WebView::init() {
    if (!Node::init()) return false;
    index_ = nextIndex();
    // A factory may decline by returning null; the headless view then takes over.
    if (factory()) impl_ = factory()(this);
    if (!impl_) impl_ = std::make_unique<HeadlessWebView>(this);
    return true;
}

void WebView::setWebViewRect(int x, int y, int width, int height) {
    rect_ = WebViewRect{x, y, std::max(0, width), std::max(0, height)};
    impl_->setRect(rect_.x, rect_.y, rect_.width, rect_.height);
}

void WebView::loadURL(const std::string& url) {
    if (url.empty()) {
        HC_LOGW("WebView::loadURL , empty address ignored");
        return;
    }
    impl_->loadURL(url);
}

void WebView::reload() {
    impl_->reload();
}

bool WebView::canGoBack() const {
    return impl_->canGoBack();
}

void WebView::goBack() {
    impl_->goBack();
}

void WebView::setVisible(bool visible) {
    Node::setVisible(visible);
    if (impl_) impl_->setVisible(visible);
}

void WebView::onEnter() {
    Node::onEnter();
    impl_->setOnStage(true);
}

void WebView::onExit() {
    // The reverse order of onEnter: the implementation hears of the exit before the node itself
    // leaves.
    impl_->setOnStage(false);
    Node::onExit();
}

bool WebView::shouldStartLoading(const std::string& url) {
    if (!shouldStart_) return true;
    // A hook may drop the last reference: the view then goes with the frame's pool, not under the
    // implementation's feet.
    retain();
    autorelease();
    // Runs a copy, because the hook may set another hook on this view, which would destroy the
    // function while it runs.
    const ShouldStartLoadingHook hook = shouldStart_;
    return hook(this, url);
}

void WebView::runHook(const LoadingHook& hook, const std::string& url) {
    if (!hook) return;
    retain();
    autorelease();
    const LoadingHook copy = hook;
    copy(this, url);
}

void WebView::didFinishLoading(const std::string& url) {
    runHook(didFinish_, url);
}

void WebView::didFailLoading(const std::string& url) {
    runHook(didFail_, url);
}

}  // namespace engine

/*
 * Drives one Java web view through static calls that carry the engine view's index. The
 * constructor registers the page-load handlers and then has Java create the view; the destructor
 * takes both away in the same order. Two flags decide visibility: setVisible and setOnStage each
 * store one, and showIfWanted compares the combination with the state last sent. useJavaWebViews
 * installs the factory that picks this implementation.
 */
#include "hall/ui/JavaWebView.h"

#include <memory>

#include "hall/ui/JavaClasses.h"
#include "hall/ui/WebViewBridge.h"
#include "platform/engine/base/Log.h"
#include "platform/jni/JniHelper.h"

namespace hallui {

using engine::JniHelper;

JavaWebViewImpl::JavaWebViewImpl(engine::WebView* view)
    : engine::WebViewImpl(view), index_(view->getIndex()) {
    WebViewBridge::Handlers handlers;
    // The bridge runs these on the main thread and forgets them when this implementation goes,
    // which is before its view.
    handlers.shouldStartLoading = [view](int, const std::string& url) {
        return view->shouldStartLoading(url);
    };
    handlers.didFinishLoading = [view](int, const std::string& url) { view->didFinishLoading(url); };
    handlers.didFailLoading = [view](int, const std::string& url) { view->didFailLoading(url); };
    // Registered before createWebView, so a report sent as soon as the Java view exists already
    // finds its handlers.
    WebViewBridge::instance().registerView(index_, handlers);
    JniHelper::callStaticVoidMethod(kWebViewHelperClass, "createWebView", "(I)V", index_);
}

JavaWebViewImpl::~JavaWebViewImpl() {
    // The handlers hold the raw view pointer, so they go before Java is asked to remove the view.
    WebViewBridge::instance().unregisterView(index_);
    JniHelper::callStaticVoidMethod(kWebViewHelperClass, "removeWebView", "(I)V", index_);
}

bool JavaWebViewImpl::javaSideHasWebViews() {
    engine::JniMethodInfo info;
    if (!JniHelper::getStaticMethodInfo(info, kWebViewHelperClass, "createWebView", "(I)V")) return false;
    JniHelper::deleteLocalClassRef(info);
    return true;
}

void JavaWebViewImpl::setRect(int x, int y, int width, int height) {
    WebViewBridge::setWebViewRect(index_, x, y, width, height);
}

void JavaWebViewImpl::showIfWanted() {
    const bool show = visible_ && onStage_;
    // Java hears only of changes: in a new object setOnStage(true) sends true, and a second
    // setOnStage(true) sends nothing.
    if (show == shown_) return;
    shown_ = show;
    JniHelper::callStaticVoidMethod(kWebViewHelperClass, "setVisible", "(IZ)V", index_, show);
}

void JavaWebViewImpl::setVisible(bool visible) {
    visible_ = visible;
    showIfWanted();
}

void JavaWebViewImpl::setOnStage(bool onStage) {
    onStage_ = onStage;
    showIfWanted();
}

void JavaWebViewImpl::loadURL(const std::string& url) {
    JniHelper::callStaticVoidMethod(kWebViewHelperClass, "loadUrl", "(ILjava/lang/String;)V", index_,
                                    url.c_str());
}

void JavaWebViewImpl::reload() {
    JniHelper::callStaticVoidMethod(kWebViewHelperClass, "reload", "(I)V", index_);
}

bool JavaWebViewImpl::canGoBack() const {
    return JniHelper::callStaticBooleanMethod(false, kWebViewHelperClass, "canGoBack", "(I)Z", index_);
}

void JavaWebViewImpl::goBack() {
    JniHelper::callStaticVoidMethod(kWebViewHelperClass, "goBack", "(I)V", index_);
}

void useJavaWebViews() {
    engine::WebView::setImplFactory([](engine::WebView* view) -> std::unique_ptr<engine::WebViewImpl> {
        // Probed each time the factory runs, not once at installation.
        if (!JavaWebViewImpl::javaSideHasWebViews()) return nullptr;
        return std::make_unique<JavaWebViewImpl>(view);
    });
}

}  // namespace hallui

#pragma once
// The device's web views: the engine's WebView with the Java web-view support class doing the
// work. The view's index names it on both sides: the support class creates, places, shows, loads
// and moves through the history of the view with that index, and reports page loads for it
// through WebViewBridge, whose handlers this implementation registers.
//
// Java methods of the support class (static): "createWebView" (I)V, "removeWebView" (I)V,
// "setWebViewRect" (IIIII)V, "setVisible" (IZ)V, "loadUrl" (ILjava/lang/String;)V, "reload" (I)V,
// "goBack" (I)V, "canGoBack" (I)Z. The native view is shown while the engine view is visible and on
// the running scene, so that a scene that goes does not leave its page over the next one.

#include <string>

#include "platform/engine/web/WebView.h"

namespace hallui {

class JavaWebViewImpl : public engine::WebViewImpl {
public:
    explicit JavaWebViewImpl(engine::WebView* view);
    ~JavaWebViewImpl() override;

    void setRect(int x, int y, int width, int height) override;
    void setVisible(bool visible) override;
    void setOnStage(bool onStage) override;
    void loadURL(const std::string& url) override;
    void reload() override;
    bool canGoBack() const override;
    void goBack() override;

    // Whether the Java side offers the web-view methods.
    static bool javaSideHasWebViews();

private:
    void showIfWanted();

    int index_;
    bool visible_ = true;
    bool onStage_ = false;
    bool shown_ = false;
};

// New engine web views become Java ones while the Java side offers its web-view methods; without
// them (no VM, or a Java side without web views, as on the desktop) they stay headless.
void useJavaWebViews();

}  // namespace hallui

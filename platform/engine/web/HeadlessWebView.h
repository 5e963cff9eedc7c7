#pragma once
// The web view of the desktop and of tests: pages come from the engine's HTTP client (GET, the
// setting "webview_page_timeout_ms" as connect and read time limit), the history is a list of
// pages with the shown one, and the renderer draws the view's rectangle with the shown page's
// title (its address while it has none) as a screen overlay while the view is visible and on stage.
//
// What a user does inside a page, the desktop host and tests do through followLink: it asks
// should-start-loading, as the page's own navigation.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/web/WebView.h"

namespace engine {

class HttpResponse;
class LabelTTF;

class HeadlessWebView : public WebViewImpl {
public:
    static constexpr int kDefaultPageTimeoutMs = 15000;

    explicit HeadlessWebView(WebView* view);
    ~HeadlessWebView() override;

    void setRect(int x, int y, int width, int height) override;
    void setVisible(bool visible) override { visible_ = visible; }
    void setOnStage(bool onStage) override;
    void loadURL(const std::string& url) override;
    void reload() override;
    bool canGoBack() const override { return current_ > 0; }
    void goBack() override;

    // The shown page: its address, its title and its links (absolute addresses, in page order);
    // empty before the first page arrives.
    std::string currentURL() const;
    std::string currentTitle() const;
    std::vector<std::string> links() const;
    // Follows a link of the shown page (as written in the page, or its absolute address) as a tap
    // on it would; false when the shown page has no such link.
    bool followLink(const std::string& href);
    bool isLoading() const { return loading_; }
    size_t historySize() const { return history_.size(); }

    // The page's title (the text of its <title> element, blanks folded, the five predefined
    // entities decoded) and its links resolved against its address; exposed for tests.
    struct Link {
        std::string href;  // as written (entities decoded)
        std::string url;   // absolute
    };
    static std::string parseTitle(const std::string& html);
    static std::vector<Link> parseLinks(const std::string& html, const std::string& baseUrl);

private:
    struct Page {
        std::string url;
        std::string title;
        std::vector<Link> links;
    };
    enum class Kind { New, Back, Reload };
    struct Token;  // lets late replies find out that the view is gone

    void startLoad(const std::string& url, Kind kind);
    void onReply(uint64_t load, Kind kind, HttpResponse* response);
    void drawOverlay(int screenWidth, int screenHeight);

    std::shared_ptr<Token> token_;
    std::vector<Page> history_;
    size_t current_ = 0;  // the shown page, when history_ is not empty
    uint64_t load_ = 0;   // the load under way (replies of earlier ones are dropped)
    bool loading_ = false;
    bool visible_ = true;
    bool onStage_ = false;
    int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
    LabelTTF* titleLabel_ = nullptr;  // retained
};

}  // namespace engine

/*
 * Stands in for a browser view: it fetches pages over HTTP, picks the title and links out of the
 * HTML by text search, and draws a framed rectangle with the title over the screen. Loading,
 * reloading and going back all pass through startLoad, whose reply comes to onReply; there the
 * history changes and the WebView is told of success or failure. Until a page has arrived, the
 * previous one stays current. current_ is an index into history_ and has meaning only while
 * history_ is not empty.
 */
#include "platform/engine/web/HeadlessWebView.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/HttpRequest.h"
#include "platform/engine/services/HttpResponse.h"

namespace engine {

// The way back from a pending request to its view. The view holds the token strongly and the
// callback only weakly, so a reply that comes after the view is gone finds no token, or one with a
// null owner, and is dropped.
struct HeadlessWebView::Token {
    HeadlessWebView* owner;
};

namespace {

// Changes bytes one for one and keeps the length, so parseTitle and parseLinks can search the
// lowered copy and cut from the original at the same offsets. The cast is needed because tolower
// is undefined for negative values.
std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// One pass from left to right; what was decoded is not looked at again, so "&amp;lt;" gives "&lt;"
// and not "<". Entities outside the table stay as written.
std::string decodeEntities(const std::string& text) {
    static const std::pair<const char*, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&apos;", '\''}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& e : kEntities) {
                const size_t n = std::char_traits<char>::length(e.first);
                if (text.compare(i, n, e.first) == 0) {
                    out.push_back(e.second);
                    i += n;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out.push_back(text[i++]);
    }
    return out;
}

// Runs of blanks become one space; none at either end.
std::string foldBlanks(const std::string& text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            // Blanks are only noted here, and the space is written before the next visible
            // character. Leading blanks are dropped because out is still empty, trailing ones
            // because no character follows.
            blank = !out.empty();
            continue;
        }
        if (blank) out.push_back(' ');
        blank = false;
        out.push_back(c);
    }
    return out;
}

// Whether text starts with a URL scheme and its colon.
bool hasScheme(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' ||
                               text[i] == '-' || text[i] == '.'))
        ++i;
    return i > 0 && i < text.size() && text[i] == ':' && std::isalpha(static_cast<unsigned char>(text[0]));
}

// href resolved against base through libcurl's URL parser; empty when it cannot be resolved. An
// absolute href stays as written, so that owners see the address the page gave.
std::string resolve(const std::string& base, const std::string& href) {
    // Returning early also lets schemes unknown to libcurl through, which curl_url_set would
    // refuse with these flags.
    if (hasScheme(href)) return href;
    CURLU* url = curl_url();
    if (!url) return std::string();
    std::string out;
    if (curl_url_set(url, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_URL, href.c_str(), 0) == CURLUE_OK) {
        char* text = nullptr;
        if (curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK && text) out = text;
        curl_free(text);
    }
    curl_url_cleanup(url);
    return out;
}

}  // namespace

HeadlessWebView::HeadlessWebView(WebView* view)
    : WebViewImpl(view), token_(std::make_shared<Token>(Token{this})) {}

// The overlay's callback captures this, so it must be taken off the renderer before the object is
// gone. The label is released here because drawOverlay retained it.
HeadlessWebView::~HeadlessWebView() {
    token_->owner = nullptr;
    Renderer::instance().removeScreenOverlay(this);
    HC_SAFE_RELEASE(titleLabel_);
}

void HeadlessWebView::setRect(int x, int y, int width, int height) {
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
}

void HeadlessWebView::setOnStage(bool onStage) {
    onStage_ = onStage;
    if (onStage)
        Renderer::instance().addScreenOverlay(this, [this](int w, int h) { drawOverlay(w, h); });
    else
        Renderer::instance().removeScreenOverlay(this);
}

std::string HeadlessWebView::currentURL() const {
    return history_.empty() ? std::string() : history_[current_].url;
}

std::string HeadlessWebView::currentTitle() const {
    return history_.empty() ? std::string() : history_[current_].title;
}

std::vector<std::string> HeadlessWebView::links() const {
    std::vector<std::string> out;
    if (!history_.empty())
        for (const Link& link : history_[current_].links) out.push_back(link.url);
    return out;
}

void HeadlessWebView::loadURL(const std::string& url) {
    startLoad(url, Kind::New);
}

// href may be the text of the page's link or its resolved address; the first match wins. The
// result says whether the page has such a link, not whether a load began: a link refused by
// shouldStartLoading also returns true.
bool HeadlessWebView::followLink(const std::string& href) {
    if (history_.empty()) return false;
    std::string target;
    for (const Link& link : history_[current_].links) {
        if (link.href == href || link.url == href) {
            target = link.url;
            break;
        }
    }
    if (target.empty()) return false;
    if (view()->shouldStartLoading(target)) startLoad(target, Kind::New);
    return true;
}

void HeadlessWebView::reload() {
    if (!history_.empty()) startLoad(history_[current_].url, Kind::Reload);
}

// current_ stays put here and moves in onReply once the page has arrived, so a failed step back
// leaves the position unchanged.
void HeadlessWebView::goBack() {
    if (canGoBack()) startLoad(history_[current_ - 1].url, Kind::Back);
}

// Taking a new number makes older loads stale without cancelling them: if load 2 starts while load
// 1 is under way, the reply to 1 no longer equals load_ and is ignored.
void HeadlessWebView::startLoad(const std::string& url, Kind kind) {
    const uint64_t load = ++load_;
    loading_ = true;
    HttpRequest* request = HttpRequest::create();
    request->setRequestType(HttpRequest::Type::Get);
    request->setUrl(url);
    request->setTag("web view");
    const int limit =
        static_cast<int>(Settings::instance().getInt("webview_page_timeout_ms", kDefaultPageTimeoutMs));
    request->setTimeouts(limit, limit);
    // The callback captures the weak token rather than this, which could dangle by the time the
    // reply comes.
    std::weak_ptr<Token> token = token_;
    request->setResponseCallback([token, load, kind](HttpClient*, HttpResponse* response) {
        std::shared_ptr<Token> alive = token.lock();
        if (alive && alive->owner) alive->owner->onReply(load, kind, response);
    });
    HttpClient::getInstance()->send(request);
}

void HeadlessWebView::onReply(uint64_t load, Kind kind, HttpResponse* response) {
    if (load != load_) return;  // replaced by a later load
    // Cleared before the hooks run, so that a hook which starts another load does not have its
    // loading_ reset afterwards.
    loading_ = false;
    const std::string url = response->getHttpRequest()->getUrl();
    if (!response->isSucceed()) {
        // Without the query: the hall's pages carry the player's name, device ids and signatures there.
        const std::string shown = url.substr(0, url.find_first_of("?#"));
        HC_LOGI("HeadlessWebView: %s did not load (status %ld, %s)", shown.c_str(),
                response->getResponseCode(), response->getErrorBuffer());
        view()->didFailLoading(url);
        return;
    }
    const std::string html = response->getResponseDataString();
    Page page;
    page.url = url;
    page.title = parseTitle(html);
    page.links = parseLinks(html, url);
    switch (kind) {
        case Kind::New:
            // A new page replaces whatever lay ahead. With three pages and current_ 0, pages 1 and
            // 2 are erased and the new one is appended, giving two pages and current_ 1.
            if (!history_.empty())
                history_.erase(history_.begin() + static_cast<long>(current_) + 1, history_.end());
            history_.push_back(page);
            current_ = history_.size() - 1;
            break;
        case Kind::Back:
            if (current_ > 0) --current_;
            history_[current_] = page;
            break;
        // Back and Reload start only from a non-empty history, and history_ does not become empty
        // again, so the index is valid here.
        case Kind::Reload:
            history_[current_] = page;
            break;
    }
    // Kept last because the hook may remove and destroy the view; no member may be touched after
    // it. url is a local copy for the same reason.
    view()->didFinishLoading(url);
}

std::string HeadlessWebView::parseTitle(const std::string& html) {
    const std::string low = lower(html);
    size_t open = low.find("<title");
    // Six is the length of "<title"; the match counts only if a ">" or a blank follows.
    while (open != std::string::npos && open + 6 < low.size() && low[open + 6] != '>' &&
           !std::isspace(static_cast<unsigned char>(low[open + 6])))
        open = low.find("<title", open + 6);  // "<titles>" is another element
    if (open == std::string::npos) return std::string();
    const size_t start = low.find('>', open);
    if (start == std::string::npos) return std::string();
    const size_t end = low.find("</title", start);
    if (end == std::string::npos) return std::string();
    // For "<title>Plain</title>", start is 6 and end is 12, so five characters are taken from
    // offset 7. Cutting from html rather than low keeps the letters' case.
    return foldBlanks(decodeEntities(html.substr(start + 1, end - start - 1)));
}

// Returns the links in page order, each with its decoded href and its resolved address. Anchors
// without a usable href are left out.
std::vector<HeadlessWebView::Link> HeadlessWebView::parseLinks(const std::string& html,
                                                               const std::string& baseUrl) {
    std::vector<Link> out;
    const std::string low = lower(html);
    for (size_t at = low.find("<a"); at != std::string::npos; at = low.find("<a", at + 2)) {
        // The blank after "<a" keeps out elements such as "<abbr".
        if (at + 2 >= low.size() || !std::isspace(static_cast<unsigned char>(low[at + 2]))) continue;
        const size_t close = low.find('>', at);
        if (close == std::string::npos) break;
        // The href attribute: a blank before it, "=" after it, the value quoted or bare.
        size_t attr = low.find("href", at + 2);
        // Passes over names that merely end in href, such as data-href. The search began at at +
        // 2, so attr - 1 stays inside the text.
        while (attr != std::string::npos && attr < close &&
               !std::isspace(static_cast<unsigned char>(low[attr - 1])))
            attr = low.find("href", attr + 4);
        if (attr == std::string::npos || attr >= close) continue;
        size_t v = attr + 4;
        while (v < close && std::isspace(static_cast<unsigned char>(low[v]))) ++v;
        if (v >= close || low[v] != '=') continue;
        ++v;
        while (v < close && std::isspace(static_cast<unsigned char>(low[v]))) ++v;
        std::string value;
        if (v < close && (html[v] == '"' || html[v] == '\'')) {
            // The value ends at the same kind of quote that opened it; if that is not found before
            // the tag's ">", the anchor is skipped.
            const size_t end = html.find(html[v], v + 1);
            if (end == std::string::npos || end > close) continue;
            value = html.substr(v + 1, end - v - 1);
        } else {
            size_t end = v;
            while (end < close && !std::isspace(static_cast<unsigned char>(html[end]))) ++end;
            value = html.substr(v, end - v);
        }
        value = decodeEntities(foldBlanks(value));
        if (value.empty()) continue;
        const std::string url = resolve(baseUrl, value);
        if (!url.empty()) out.push_back(Link{value, url});
    }
    return out;
}

// Draws the view for one frame, with y measured up from the bottom of the screen. On a screen 180
// high, a rectangle with y 30 and height 120 has its top at 150 and its bottom at 30.
void HeadlessWebView::drawOverlay(int screenWidth, int screenHeight) {
    (void)screenWidth;
    if (!visible_ || !onStage_ || width_ <= 0 || height_ <= 0) return;
    Renderer& renderer = Renderer::instance();
    // Frame pixels (y down from the top) to the screen's (y up).
    const float left = static_cast<float>(x_);
    const float right = static_cast<float>(x_ + width_);
    const float top = static_cast<float>(screenHeight - y_);
    const float bottom = static_cast<float>(screenHeight - y_ - height_);
    auto fill = [&renderer](float x0, float y0, float x1, float y1, const Color4F& colour) {
        renderer.fillPolygon(AffineTransform::IDENTITY,
                             {Point(x0, y0), Point(x1, y0), Point(x1, y1), Point(x0, y1)}, colour);
    };
    const Color4F frame(0.16f, 0.27f, 0.51f, 1.0f);
    const float border = 2.0f;
    // The title bar is a tenth of the height, held between 20 and 44 but no taller than the view:
    // height 120 gives 20, 300 gives 30, 600 gives 44 and 10 gives 10.
    const float bar = static_cast<float>(std::min(height_, std::max(20, std::min(44, height_ / 10))));
    // The whole rectangle is filled first and the white page area laid over it, which leaves the
    // bar and a border of 2. A view too small for both shows the frame colour alone.
    fill(left, bottom, right, top, frame);
    if (height_ > bar + border && width_ > 2 * border)
        fill(left + border, bottom + border, right - border, top - bar, Color4F(1, 1, 1, 1));

    // Both calls return by value; binding to a const reference keeps the temporaries alive to the
    // end of the function.
    const std::string& url = currentURL();
    const std::string& title = currentTitle();
    const std::string text = !title.empty() ? title : url;
    if (text.empty()) return;
    const float pad = 8.0f;
    const float fontSize = std::round(bar * 0.6f);
    // Made at the first draw that has text, then reused; retain() keeps it for later frames.
    if (!titleLabel_) {
        titleLabel_ = LabelTTF::create(text, "Arial", fontSize);
        if (!titleLabel_) return;
        titleLabel_->retain();
        titleLabel_->setAnchorPoint(Point(0, 0));
        titleLabel_->setHorizontalAlignment(TextHAlignment::Left);
        titleLabel_->setVerticalAlignment(TextVAlignment::Center);
        titleLabel_->setColor(Color3B(255, 255, 255));
    }
    if (titleLabel_->getString() != text) titleLabel_->setString(text);
    titleLabel_->setFontSize(fontSize);
    // The clamp keeps the width from going negative in views narrower than 16 pixels.
    titleLabel_->setDimensions(Size(std::max(0.0f, width_ - 2 * pad), bar));
    titleLabel_->setPosition(Point(left + pad, top - bar));
    // The label is not added to any parent here, so it is drawn by hand, after the fills so that
    // it lies on the bar.
    titleLabel_->visit();
}

}  // namespace engine

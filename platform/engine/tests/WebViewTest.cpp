// The headless web view against a loopback HTTP server with a few pages and links: loads, the
// should-start question before every new page, history, reloads, failures, the time limit, views
// that go while a page is on its way, and the rectangle the renderer draws.

#include "platform/engine/web/WebView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/art/Image.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LayerColor.h"
#include "platform/engine/render/FontRasterizer.h"
#include "platform/engine/render/Framebuffer.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/web/HeadlessWebView.h"
#include "testing/StageTest.h"
#include "testing/http/HttpTestServer.h"
#include "testing/render/RenderFixtures.h"

namespace {

using engine::HeadlessWebView;
using engine::WebView;
using testing_support::HttpTestReply;
using testing_support::HttpTestRequest;
using testing_support::HttpTestServer;

HttpTestReply page(const std::string& html) {
    HttpTestReply reply;
    reply.headers = {{"Content-Type", "text/html; charset=utf-8"}};
    reply.body = html;
    return reply;
}

// The site: a home page with links of every kind, two pages behind them, a missing page and one
// that never answers.
HttpTestReply site(const HttpTestRequest& request) {
    const std::string& path = request.target;
    if (path == "/" || path == "/index.html")
        return page(
            "<html><head><title>\n  Home   page </title></head><body>"
            "<a href=\"/rules.html\">Rules</a> <a class='q' href='faq.html?x=1&amp;y=2'>FAQ</a>"
            "<A HREF=mhall://pay>Pay</A> <a href=\"/missing\">Gone</a> <a href=\"/stall\">Slow</a>"
            "<a name=\"nohref\">anchor</a></body></html>");
    if (path.rfind("/rules.html", 0) == 0)
        return page(
            "<title>Game rules</title><a href=\"index.html\">home</a><a href=\"/faq.html?x=1&y=2\">q</a>");
    if (path == "/faq.html?x=1&y=2") return page("<title>Q &amp; A</title><p>questions</p>");
    if (path == "/stall") {
        HttpTestReply reply;
        reply.stall = true;
        return reply;
    }
    HttpTestReply missing = page("<title>Not here</title>");
    missing.status = 404;
    return missing;
}

// A web view that says when it is destroyed.
class GoneView : public WebView {
public:
    static GoneView* make(bool* gone) {
        GoneView* view = new GoneView();
        view->gone_ = gone;
        view->init();
        view->autorelease();
        return view;
    }
    ~GoneView() override { *gone_ = true; }

private:
    GoneView() = default;
    bool* gone_ = nullptr;
};

class WebViewTest : public testing_support::StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        ASSERT_NE(server_.port(), 0);
    }
    void TearDown() override {
        engine::HttpClient::destroyInstance();
        engine::Settings::instance().remove("webview_page_timeout_ms");
        engine::Renderer::instance().setScreenEnabled(false);
        StageTest::TearDown();
    }

    // Steps frames until done() holds; bounded on the real clock, since the server and the HTTP
    // worker run on it.
    bool stepUntil(const std::function<bool()>& done, double maxSeconds = 10.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            step(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool settle() {
        return stepUntil([] { return engine::HttpClient::getInstance()->pendingCount() == 0; });
    }

    std::string url(const std::string& path) const { return server_.url(path); }
    std::string path(const std::string& address) const {
        const std::string base = server_.url("");
        return address.compare(0, base.size(), base) == 0 ? address.substr(base.size()) : address;
    }
    size_t requestsFor(const std::string& target) const {
        size_t n = 0;
        for (const HttpTestRequest& r : server_.requests()) n += r.target == target;
        return n;
    }

    // A view on stage whose hooks write "ask /path", "finish /path" and "fail /path" into events_;
    // refuse_ decides the should-start answers.
    WebView* makeView(WebView* made = nullptr) {
        WebView* view = made ? made : WebView::create();
        view->setShouldStartLoadingHook([this](WebView* v, const std::string& u) {
            EXPECT_EQ(v, view_);
            events_.push_back("ask " + path(u));
            return !(refuse_ && refuse_(u));
        });
        view->setDidFinishLoadingHook(
            [this](WebView*, const std::string& u) { events_.push_back("finish " + path(u)); });
        view->setDidFailLoadingHook(
            [this](WebView*, const std::string& u) { events_.push_back("fail " + path(u)); });
        stage_->addChild(view);
        view_ = view;
        return view;
    }
    HeadlessWebView* headless() const { return dynamic_cast<HeadlessWebView*>(view_->getImpl()); }
    // Events from now on.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(events_);
        return out;
    }
    bool loadAndSettle(const std::string& target) {
        view_->loadURL(url(target));
        return settle();
    }

    HttpTestServer server_{site};
    WebView* view_ = nullptr;
    std::vector<std::string> events_;
    std::function<bool(const std::string&)> refuse_;
};

using Events = std::vector<std::string>;

TEST_F(WebViewTest, LoadReportsTheFinishedPageOnce) {
    makeView();
    ASSERT_NE(headless(), nullptr);
    EXPECT_FALSE(view_->canGoBack());
    EXPECT_EQ(headless()->currentURL(), "");
    ASSERT_TRUE(loadAndSettle("/"));
    for (int i = 0; i < 10; ++i) step(1.0f / 60);
    EXPECT_EQ(take(), (Events{"finish /"}));  // the owner's own load is not asked about
    EXPECT_EQ(headless()->currentURL(), url("/"));
    EXPECT_EQ(headless()->currentTitle(), "Home page");
    EXPECT_EQ(headless()->links(), (std::vector<std::string>{url("/rules.html"), url("/faq.html?x=1&y=2"),
                                                             "mhall://pay", url("/missing"), url("/stall")}));
    EXPECT_FALSE(view_->canGoBack());
    EXPECT_EQ(requestsFor("/"), 1u);
}

TEST_F(WebViewTest, RefusedNavigationsSendNothingAndLeaveThePageShown) {
    makeView();
    ASSERT_TRUE(loadAndSettle("/"));
    // A link refused, then the same link allowed.
    refuse_ = [](const std::string& u) { return u.find("rules") != std::string::npos; };
    EXPECT_TRUE(headless()->followLink("/rules.html"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsFor("/rules.html"), 0u);
    EXPECT_EQ(headless()->currentURL(), url("/"));
    refuse_ = nullptr;
    EXPECT_TRUE(headless()->followLink("/rules.html"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(take(), (Events{"finish /", "ask /rules.html", "ask /rules.html", "finish /rules.html"}));
    EXPECT_EQ(headless()->currentTitle(), "Game rules");
    EXPECT_TRUE(view_->canGoBack());

    // An owner that refuses a link and loads a changed address instead (a signed one) is not
    // asked about its own load.
    refuse_ = [](const std::string& u) { return u.find("sign=") == std::string::npos; };
    EXPECT_TRUE(headless()->followLink("index.html"));
    ASSERT_TRUE(settle());
    view_->loadURL(url("/rules.html?sign=abc"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(take(), (Events{"ask /index.html", "finish /rules.html?sign=abc"}));
    EXPECT_EQ(requestsFor("/index.html"), 0u);
    EXPECT_TRUE(headless()->followLink("index.html"));  // the signed page's own link is asked again
    EXPECT_EQ(take(), (Events{"ask /index.html"}));
    refuse_ = nullptr;
    ASSERT_TRUE(settle());

    // The page's own scheme is asked like any link, and a link the page does not have is not followed.
    refuse_ = [](const std::string& u) { return u.rfind("mhall://", 0) == 0; };
    EXPECT_TRUE(headless()->followLink("index.html"));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(headless()->followLink("mhall://pay"));
    EXPECT_FALSE(headless()->followLink("/not-a-link-here"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(take(), (Events{"ask /index.html", "finish /index.html", "ask mhall://pay"}));
}

TEST_F(WebViewTest, BackAndReloadMoveThroughTheHistoryWithoutAsking) {
    makeView();
    ASSERT_TRUE(loadAndSettle("/"));
    EXPECT_TRUE(headless()->followLink("/rules.html"));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(headless()->followLink("/faq.html?x=1&y=2"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(headless()->currentTitle(), "Q & A");
    EXPECT_EQ(headless()->historySize(), 3u);
    take();

    view_->goBack();
    ASSERT_TRUE(settle());
    EXPECT_EQ(headless()->currentTitle(), "Game rules");
    EXPECT_TRUE(view_->canGoBack());
    view_->goBack();
    ASSERT_TRUE(settle());
    EXPECT_EQ(headless()->currentURL(), url("/"));
    EXPECT_FALSE(view_->canGoBack());
    view_->goBack();  // nothing further back: nothing happens
    ASSERT_TRUE(settle());
    EXPECT_EQ(take(), (Events{"finish /rules.html", "finish /"}));

    // A reload fetches the shown page again and reports it once.
    const size_t homeBefore = requestsFor("/");
    view_->reload();
    ASSERT_TRUE(settle());
    EXPECT_EQ(requestsFor("/"), homeBefore + 1);
    EXPECT_EQ(take(), (Events{"finish /"}));
    EXPECT_EQ(headless()->historySize(), 3u);  // the forward pages are still there...

    // ...until a new page is followed from here.
    EXPECT_TRUE(headless()->followLink("/missing"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(headless()->historySize(), 3u);  // a failed page is not added
    EXPECT_TRUE(headless()->followLink("faq.html?x=1&y=2"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(headless()->historySize(), 2u);
}

// Pages that do not arrive: the view reports the failure once and keeps what it showed.
TEST_F(WebViewTest, FailuresAndTheTimeLimitReportDidFail) {
    engine::Settings::instance().set("webview_page_timeout_ms", "300");
    testing_support::RefusingPort refusing;
    const std::string refused = "http://127.0.0.1:" + std::to_string(refusing.port()) + "/";
    makeView();
    ASSERT_TRUE(loadAndSettle("/"));
    take();
    const auto start = std::chrono::steady_clock::now();
    recordLogs();
    for (const std::string& target : {url("/missing?UserName=wqn009&Key=5ec7e7"), url("/stall"), refused}) {
        SCOPED_TRACE(target);
        view_->loadURL(target);
        ASSERT_TRUE(settle());
        EXPECT_EQ(take(), (Events{"fail " + path(target)}));
        EXPECT_EQ(headless()->currentURL(), url("/"));
        EXPECT_FALSE(headless()->isLoading());
    }
    EXPECT_TRUE(logged("/missing"));
    EXPECT_FALSE(logged("wqn009") || logged("5ec7e7")) << "a page's query reached the log";
    // The stalled page gave up at its limit, not at the default of 15 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(WebViewTest, ALaterLoadReplacesOneUnderWay) {
    makeView();
    view_->loadURL(url("/rules.html"));
    view_->loadURL(url("/"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(take(), (Events{"finish /"}));
    EXPECT_EQ(headless()->historySize(), 1u);
    EXPECT_EQ(headless()->currentURL(), url("/"));
}

// A view that goes while its page is on the way (arriving or failing) hears nothing, and nothing
// touches it afterwards (checked under AddressSanitizer).
TEST_F(WebViewTest, HooksAreNeverCalledOnAReleasedView) {
    engine::Settings::instance().set("webview_page_timeout_ms", "300");
    for (const char* target : {"/", "/stall", "/missing"}) {
        SCOPED_TRACE(target);
        bool gone = false;
        makeView(GoneView::make(&gone));
        view_->loadURL(url(target));
        view_->removeFromParentAndCleanup(true);
        view_ = nullptr;
        // Gone before any frame could hand it its page (a frame runs the replies before it drains
        // the pool).
        engine::AutoreleasePool::instance().clear();
        ASSERT_TRUE(gone);
        ASSERT_TRUE(settle());
        EXPECT_EQ(requestsFor(target), 1u);
        EXPECT_TRUE(take().empty());
    }
}

// A hook may drop the view from inside (the scene goes away when the page is done).
TEST_F(WebViewTest, AHookMayRemoveItsView) {
    makeView();
    view_->setDidFinishLoadingHook([this](WebView* v, const std::string&) {
        v->removeFromParentAndCleanup(true);
        events_.push_back("removed");
    });
    ASSERT_TRUE(loadAndSettle("/"));
    step(1.0f / 60);
    EXPECT_EQ(take(), (Events{"removed"}));
}

TEST_F(WebViewTest, TitlesAndLinksAreReadFromThePage) {
    struct TitleCase {
        const char* html;
        const char* title;
    };
    const TitleCase titles[] = {
        {"<title>Plain</title>", "Plain"},
        {"<TITLE lang=\"zh\"> \xe5\xb8\xae\xe5\x8a\xa9\n\t&lt;1&gt; </TITLE>",
         "\xe5\xb8\xae\xe5\x8a\xa9 <1>"},
        {"<titles>no</titles><title>Yes</title>", "Yes"},
        {"<title>never closed", ""},
        {"<p>no title</p>", ""},
    };
    for (const TitleCase& c : titles) EXPECT_EQ(HeadlessWebView::parseTitle(c.html), c.title) << c.html;

    const auto links = HeadlessWebView::parseLinks(
        "<a href=\"a.html\">1</a><abbr href=\"no\"></abbr><a data-href=\"no\" "
        "href = '../b?q=1&amp;r=2'>2</a><a href=/c#top>3</a><a href=\"\">4</a>"
        "<a\nhref=\"https://other.example/x\">5</a>",
        "http://127.0.0.1:1/dir/page.html");
    std::vector<std::string> urls, hrefs;
    for (const auto& link : links) urls.push_back(link.url), hrefs.push_back(link.href);
    EXPECT_EQ(hrefs,
              (std::vector<std::string>{"a.html", "../b?q=1&r=2", "/c#top", "https://other.example/x"}));
    EXPECT_EQ(urls, (std::vector<std::string>{"http://127.0.0.1:1/dir/a.html", "http://127.0.0.1:1/b?q=1&r=2",
                                              "http://127.0.0.1:1/c#top", "https://other.example/x"}));
}

// What the desktop shows: the scene, and over it the view's rectangle (screen pixels from the
// top-left) with the page's title, while it is visible and on stage.
TEST_F(WebViewTest, TheScreenShowsTheViewsRectangleWithThePageTitle) {
    if (!engine::FontRasterizer::instance().ensureLoaded()) GTEST_SKIP() << "no font installed";
    engine::Director* director = engine::Director::getInstance();
    director->getOpenGLView()->setFrameSize(320, 180);
    director->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::NoBorder);
    stage_->addChild(engine::LayerColor::create(engine::Color4B(30, 90, 40, 255)));
    makeView();
    view_->setWebViewRect(20, 30, 240, 120);
    ASSERT_TRUE(loadAndSettle("/rules.html"));
    engine::Renderer::instance().setScreenEnabled(true);
    step(1.0f / 60);
    engine::Image shot;
    ASSERT_TRUE(engine::Renderer::instance().screen().toImage(shot));
    EXPECT_EQ(testing_support::compareWithGolden(shot, HC_SOURCE_DIR, "web_view_over_scene", 2), "");

    // Independent of the golden: the page area inside the rectangle is white, outside is the scene.
    // Pixels are addressed with y up: frame row r is screen row 179 - r.
    EXPECT_EQ(testing_support::pixelUp(shot, 140, 179 - 120), engine::Color4B(255, 255, 255, 255));
    EXPECT_EQ(testing_support::pixelUp(shot, 10, 179 - 120), engine::Color4B(30, 90, 40, 255));
    EXPECT_EQ(testing_support::pixelUp(shot, 140, 179 - 160), engine::Color4B(30, 90, 40, 255));

    // Hidden, or off stage: the scene alone.
    for (int round = 0; round < 2; ++round) {
        if (round == 0) view_->setVisible(false);
        if (round == 1) {
            view_->setVisible(true);
            view_->retain();
            view_->removeFromParentAndCleanup(false);
        }
        step(1.0f / 60);
        ASSERT_TRUE(engine::Renderer::instance().screen().toImage(shot));
        EXPECT_EQ(testing_support::pixelUp(shot, 140, 179 - 120), engine::Color4B(30, 90, 40, 255)) << round;
    }
    view_->release();
}

}  // namespace

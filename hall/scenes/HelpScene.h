#pragma once
// The help scene: a row of tabs over a content panel switches between the feedback page (the
// embedded feedback panel with its own client) and two web pages, the game rules and the frequently
// asked questions, shown in the embedded web view; a fourth page (about) has no tab. The pages'
// addresses are the texts of HLS_HELP_GAMERULES_LINK, HLS_HELP_FAQ_LINK and HLS_HELP_ABOUT_LINK. The
// lobby opens it on the feedback page (help button), the password-reset scene from its support
// button; the back button and the back key replace it with the lobby.
//
// The web view is made on the first frame after the scene is built, and tabs answer only once it
// exists. While on stage the scene observes "HelpScene::resume" (the current page again: the Java
// side posts it when its feedback activity returns) and "HelpScene::goBack".

#include <string>
#include <vector>

#include "hall/ui/BaseScene.h"
#include "platform/engine/controls/TableView.h"

class FeedbackClientDesign;
class FeedbackUI;
class RoundRectBG;
class UnmovableTableView;
namespace engine {
class Scene;
class WebView;
}  // namespace engine

class HelpScene : public BaseScene, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    enum Page { kFeedback = 0, kGameRules = 1, kQuestions = 2, kAbout = 3 };
    static constexpr int kPanelTag = 16;
    static constexpr int kBackMenuTag = 6;
    static constexpr int kTopLineTag = 1234;
    static constexpr int kCellSpriteTag = 123;
    static constexpr int kCellTextTag = 124;
    static constexpr int kTabCount = 3;

    struct Cell {
        std::string selected;
        std::string unselected;
    };

    // A negative page counts as the feedback page.
    static engine::Scene* scene(int page);
    static HelpScene* create(int page);
    ~HelpScene() override;

    using BaseScene::init;
    virtual bool init(int page);
    void onEnter() override;
    void onExit() override;

    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned int idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellHighlight(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellUnhighlight(engine::TableView* table, engine::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;

    // The page's action: the feedback panel, or the web view on the page's address.
    void actionCallback(int page);
    // The current page's action again and the tabs reloaded.
    void itemBack(engine::Ref* sender);
    void goBack(engine::Ref* sender);
    void onBackClicked(engine::Ref* sender);
    void onKeyBackClicked() override;
    void processConnectError() override;

    int getPage() const { return page_; }
    bool isWebViewCreated() const { return webViewCreated_; }
    engine::WebView* getWebView() const { return webView_; }
    FeedbackUI* getFeedbackUI() const { return feedbackUI_; }
    FeedbackClientDesign* getFeedbackClient() const { return client_; }
    UnmovableTableView* getTabs() const { return tabs_; }
    RoundRectBG* getPanel() const;

    static const char* pageLinkKey(int page);

protected:
    HelpScene() = default;

private:
    void initFeedbackParas();
    void delayedCreateWebView(float dt);
    void createWebView();
    void showFeedback();
    void createFeedbackUI(float dt);
    void removeFeedback();
    void showWebPage(const char* linkKey);
    void paintCell(engine::TableViewCell* cell, unsigned int idx, bool current);

    std::vector<Cell> cells_;
    int page_ = 0;
    bool webViewCreated_ = false;
    UnmovableTableView* tabs_ = nullptr;
    engine::Size tabBar_;
    engine::Size visibleBelowTop_;
    FeedbackClientDesign* client_ = nullptr;  // owned
    FeedbackUI* feedbackUI_ = nullptr;        // a child while shown, retained
    engine::WebView* webView_ = nullptr;      // retained
    engine::Size panelSize_;
    engine::Point panelPosition_;
};

/*
 * Builds the help screen and switches its content between an embedded web view and a feedback
 * panel. Initialisation lays out the background, panel, top bar and tab table, then schedules a
 * one-shot step that makes the web view and runs the first page's action. Tab touches, that first
 * step and the resume notification all go through actionCallback, which clears away the page being
 * left and shows the one asked for. The shared state is page_: the tab painting and the delayed
 * feedback step both read it, so it has to be set before an action runs. The feedback client lives
 * as long as the scene, while the feedback panel is made and dropped with each visit.
 */
#include "hall/scenes/HelpScene.h"

#include <algorithm>
#include <new>

#include "hall/core/GameData.h"
#include "hall/core/HallInterface.h"
#include "hall/core/StringUtils.h"
#include "hall/scenes/RoomScene.h"
#include "hall/services/FeedbackClient.h"
#include "hall/services/FeedbackUI.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/BackgroundFrames.h"
#include "hall/ui/StandardButton.h"
#include "hall/ui/UnmovableTableView.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/controls/TableViewCell.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/GLView.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/nodes/ClippingNode.h"
#include "platform/engine/nodes/DrawNode.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/services/NotificationCenter.h"
#include "platform/engine/web/WebView.h"

using engine::Point;
using engine::Size;

namespace {

constexpr float kDesignWidth = 1280.0f;
// Seconds between choosing the feedback page and building its panel. The page can change in that
// gap, which is why createFeedbackUI tests page_ again.
constexpr float kFeedbackDelay = 0.01f;
const engine::Color3B kTabColour(235, 210, 135);
const engine::Color3B kCurrentTabColour(255, 187, 0);

// The order must match the Page values, because a tab's index is used directly as the page number.
// kAbout is 3, equal to kTabCount, so it has no entry here and must never be used as an index.
const char* const kTabKeys[HelpScene::kTabCount] = {"HLS_HELP_FEEDBACK", "HLS_HELP_GAMERULES",
                                                    "HLS_HELP_FAQ"};

const char* text(const char* key) {
    return StringUtils::getStringById(key);
}

void pressSound() {
    AudioEngine::shareAudioEngine()->playPressEffect();
}

// The frame must already be in the cache, so init loads the plists before it measures anything. A
// missing frame counts as 0 by 0, which lets the layout go on without a null test at each use.
engine::Size frameSize(const char* name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->spriteFrameByName(name);
    return frame ? frame->getOriginalSize() : Size(0, 0);
}

}  // namespace

// Gives the key of a text, not the address itself; showWebPage looks the text up. Null stands for
// a page without a web address: the feedback page or a number outside the enum.
const char* HelpScene::pageLinkKey(int page) {
    switch (page) {
        case kGameRules:
            return "HLS_HELP_GAMERULES_LINK";
        case kQuestions:
            return "HLS_HELP_FAQ_LINK";
        case kAbout:
            return "HLS_HELP_ABOUT_LINK";
        default:
            return nullptr;
    }
}

// The layer is made first, so when it fails no engine scene is created and the caller gets null.
engine::Scene* HelpScene::scene(int page) {
    HelpScene* layer = HelpScene::create(page);
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(layer);
    return scene;
}

HelpScene* HelpScene::create(int page) {
    HelpScene* scene = new (std::nothrow) HelpScene();
    return engine::finishCreate(scene, scene != nullptr && scene->init(page));
}

// Each pointer is tested because init can stop early and the web view comes only on a later frame.
// The panel and the web view carry a reference of the scene's own, taken with retain, which is
// given back here.
HelpScene::~HelpScene() {
    if (client_) FeedbackProxy::releaseFeedbackClient(client_);
    if (feedbackUI_) {
        FeedbackProxy::releaseFeedbackUI(feedbackUI_);
        feedbackUI_->removeFromParentAndCleanup(true);
        feedbackUI_->release();
    }
    if (webView_) webView_->release();
}

RoundRectBG* HelpScene::getPanel() const {
    return dynamic_cast<RoundRectBG*>(getChildByTag(kPanelTag));
}

bool HelpScene::init(int page) {
    if (!BaseScene::init()) return false;
    page_ = page < 0 ? 0 : page;
    // All three tabs share the same art. The second name is the frame set on a tab that is not
    // current, but paintCell hides the sprite in that case, so it only serves to have a valid
    // frame to create the sprite with.
    cells_.assign(kTabCount, Cell{"help_topbar.png", "all_topline.png"});
    setKeypadEnabled(true);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("base_all.plist");
    frames->addSpriteFramesWithFile("helpScene.plist");

    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const Size visible = director->getVisibleSize();
    const Point centre(origin.x + visible.width / 2, origin.y + visible.height / 2);
    const float top = origin.y + visible.height;
    if (engine::Sprite* bg = engine::Sprite::create("all_background.jpg")) {
        bg->setPosition(centre);
        addChild(bg, 0);
    }
    initFeedbackParas();

    // As shares of the visible height, a panel 0.8 high centred 0.071 below the middle runs from
    // 0.029 to 0.829, which leaves room for the bar above it. Both values are kept in members
    // because the feedback page resizes the panel and removeFeedback has to restore it.
    panelSize_ = Size(visible.width * 0.96f, visible.height * 0.8f);
    panelPosition_ = Point(centre.x, centre.y - visible.height * 0.071f);
    if (RoundRectBG* panel = RoundRectBG::Create(panelSize_)) {
        panel->setPosition(panelPosition_);
        addChild(panel, 1, kPanelTag);
    }

    // The top bar: two halves of its base, the corners (the right one mirrored) and the line between.
    tabBar_ = frameSize("all_topbar2.png");
    const Size base = frameSize("all_topbase.png");
    // Each half is cut to its own side by a stencil half the screen wide. With a visible width of
    // 1280 the clips are 640 wide; the left sprite hangs from the left edge and the right one from
    // the right edge, so art wider than 640 loses its inner part and the halves meet in the middle
    // without overlapping.
    for (int side = 0; side < 2; ++side) {
        engine::Sprite* half = engine::Sprite::createWithSpriteFrameName("all_topbase.png");
        engine::DrawNode* stencil = engine::DrawNode::create();
        if (!half || !stencil) continue;
        const float w = visible.width / 2;
        const Point box[] = {Point(0, 0), Point(w, 0), Point(w, base.height), Point(0, base.height)};
        stencil->drawPolygon(box, 4, engine::Color4F(1, 1, 1, 1), 0, engine::Color4F(0, 0, 0, 0));
        if (engine::ClippingNode* clip = engine::ClippingNode::create(stencil)) {
            clip->setPosition(Point(origin.x + side * w, top - base.height));
            half->setAnchorPoint(Point(side == 0 ? 0.0f : 1.0f, 0));
            half->setPosition(Point(side == 0 ? 0 : w, 0));
            clip->addChild(half);
            addChild(clip, 2);
        }
    }
    const Size corner = frameSize("all_topcorner.png");
    for (int side = 0; side < 2; ++side) {
        if (engine::Sprite* c = engine::Sprite::createWithSpriteFrameName("all_topcorner.png")) {
            c->setAnchorPoint(Point(side == 0 ? 0.0f : 1.0f, 1));
            c->setPosition(Point(side == 0 ? origin.x : origin.x + visible.width, top - base.height));
            if (side == 1) c->setFlipX(true);
            addChild(c, 3);
        }
    }
    if (engine::Scale9Sprite* line = engine::Scale9Sprite::createWithSpriteFrameName("all_topline.png")) {
        // The line fills what the two corners leave free: with corners 50 wide on a 1280 screen it
        // is 1180. The lower limit of 0 prevents a negative width on a very narrow screen.
        line->setContentSize(
            Size(std::max(0.0f, visible.width - 2 * corner.width), line->getContentSize().height));
        line->setAnchorPoint(Point(0.5f, 1));
        line->setPosition(Point(centre.x, top - base.height));
        addChild(line, 3, kTopLineTag);
    }
    if (engine::MenuItemSprite* back = spriteItem("all_back_normal.png", "all_back_select.png", this,
                                                  menu_selector(HelpScene::onBackClicked))) {
        back->setAnchorPoint(Point(0, 1));
        back->setPosition(Point(origin.x + 30, top - 5));
        if (engine::Menu* menu = engine::Menu::createWithItem(back)) {
            menu->setPosition(Point(0, 0));
            addChild(menu, 4, kBackMenuTag);
        }
    }

    // The tabs.
    engine::GLView* view = director->getOpenGLView();
    // Without a view, or with a scale of 0, a scale of 1 is used so that the division below stays
    // valid.
    const float scaleX = view && view->getScaleX() > 0 ? view->getScaleX() : 1.0f;
    const float frameWidth = view ? view->getFrameSize().width : kDesignWidth;
    // The design width cancels out, leaving the frame width in scene units divided by 0.667. A
    // frame 1920 wide at scale 1.5 gives 1280 / 0.667, about 1919.
    const Size tableSize(frameWidth / (kDesignWidth * scaleX) * kDesignWidth / 0.667f, tabBar_.height);
    tabs_ = UnmovableTableView::create(this, tableSize);
    if (!tabs_) return false;
    tabs_->setDirection(engine::ScrollViewDirection::Horizontal);
    tabs_->setDelegate(this);
    // The row lies in the top bar: its lower edge a tab bar's height under the top.
    tabs_->setPosition(
        Point(origin.x + visible.width - 3 * tabBar_.width + 0.16f * kDesignWidth, top - tabBar_.height));
    addChild(tabs_, 4);
    // Loading asks this scene for cell sizes, the cell count and the cells, so tabBar_, cells_ and
    // page_ must be set before this point.
    tabs_->reloadData();
    visibleBelowTop_ = Size(visible.width, visible.height - tabBar_.height);

    scheduleOnce(schedule_selector(HelpScene::delayedCreateWebView), 0);
    return true;
}

// The client is made without a panel; createFeedbackUI hands it to the panel later. When no client
// can be made the scene still opens, so other code tests client_ before using it.
void HelpScene::initFeedbackParas() {
    client_ = FeedbackProxy::createFeedbackClient(nullptr);
    if (!client_) return;
    FeedbackClientParaGettor gettor;
    client_->setClientParas(gettor.initFeedbackParas(GameData::sharedGameData()));
    client_->getParas()["curLayer"] = "helpScene";
}

// The order matters: the web view has to exist before the action of a web page can load into it.
// For the feedback page actionCallback makes no web view, so this call is what lets the tabs start
// answering.
void HelpScene::delayedCreateWebView(float) {
    createWebView();
    actionCallback(page_);
    HallInterface::logEvent("event_help", nullptr);
}

// Runs its work once. When creation fails the flag stays false, so the next web page action tries
// again; until one succeeds, tableCellTouched ignores touches.
void HelpScene::createWebView() {
    if (webViewCreated_) return;
    webView_ = engine::WebView::create();
    if (!webView_) return;
    webView_->retain();
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* view = director->getOpenGLView();
    // The rectangle is in frame pixels measured from the top, so the bar height is multiplied by
    // the vertical scale. With a bar 80 high, scale 1.5 and a 1920 by 1080 frame, the bar takes
    // 120 and 960 remain: the view starts at x 38, y 168 and is about 1843 by 864.
    const Size frame = view ? view->getFrameSize() : director->getVisibleSize();
    const float scaleY = view && view->getScaleY() > 0 ? view->getScaleY() : 1.0f;
    const float barHeight = tabBar_.height * scaleY;
    const float below = frame.height - barHeight;
    webView_->setWebViewRect(static_cast<int>(frame.width * 0.02f),
                             static_cast<int>(barHeight + below * 0.05f),
                             static_cast<int>(frame.width * 0.96f), static_cast<int>(below * 0.9f));
    // Stays hidden until showWebPage has given it an address.
    webView_->setVisible(false);
    addChild(webView_, 5);
    webViewCreated_ = true;
}

void HelpScene::onEnter() {
    BaseScene::onEnter();
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this, callfuncO_selector(HelpScene::itemBack), "HelpScene::resume", nullptr);
    centre->addObserver(this, callfuncO_selector(HelpScene::goBack), "HelpScene::goBack", nullptr);
}

// Observers last only while the scene is on stage, so a notification posted after it has left
// cannot reach it. onEnter adds them again.
void HelpScene::onExit() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    BaseScene::onExit();
}

// ---- the tabs

engine::Size HelpScene::tableCellSizeForIndex(engine::TableView*, unsigned int) {
    // The cells are narrower than the tab art, so a frame 300 wide gives a step of 210.045. The
    // width is the same for each index, and tableCellTouched relies on that when it multiplies
    // index by width.
    return Size(tabBar_.width - 89.955f, tabBar_.height);
}

unsigned int HelpScene::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned int>(cells_.size());
}

// Paints from the arguments rather than from page_, so a touch can repaint the old and the new tab
// separately. Either child may be absent if its art or label could not be made. The bounds test
// covers kTabKeys as well, since both lists hold kTabCount entries.
void HelpScene::paintCell(engine::TableViewCell* cell, unsigned int idx, bool current) {
    auto* sprite = dynamic_cast<engine::Sprite*>(cell->getChildByTag(kCellSpriteTag));
    auto* label = dynamic_cast<engine::LabelTTF*>(cell->getChildByTag(kCellTextTag));
    if (idx >= cells_.size()) return;
    if (sprite) {
        sprite->setDisplayFrameWithName(current ? cells_[idx].selected : cells_[idx].unselected);
        sprite->setVisible(current);
    }
    if (label) {
        label->setString(text(kTabKeys[idx]));
        label->setColor(current ? kCurrentTabColour : kTabColour);
    }
}

engine::TableViewCell* HelpScene::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) {
        cell = engine::TableViewCell::create();
        if (!cell) return nullptr;
        const Size s = tableCellSizeForIndex(table, idx);
        const Point middle(s.width / 2 + 7, s.height / 2);
        if (engine::Sprite* sprite =
                engine::Sprite::createWithSpriteFrameName(cells_[0].unselected.c_str())) {
            sprite->setPosition(middle);
            cell->addChild(sprite, 0, kCellSpriteTag);
        }
        if (engine::LabelTTF* label = engine::LabelTTF::create("", "Arial", 27)) {
            label->setPosition(middle);
            cell->addChild(label, 1, kCellTextTag);
        }
    }
    // A reused cell shows the text of the index it now holds.
    paintCell(cell, idx, static_cast<int>(idx) == page_);
    return cell;
}

// Touching the current tab runs its action again but repaints nothing. When the previous page was
// kAbout, its index 3 lies past the last cell, and the null test together with the bounds test in
// paintCell covers that.
void HelpScene::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) {
    if (!webViewCreated_ || !cell) return;
    const int touched = static_cast<int>(cell->getIdx());
    const int previous = page_;
    page_ = touched;
    if (touched != previous) {
        if (engine::TableViewCell* old = table->cellAtIndex(static_cast<unsigned int>(previous)))
            paintCell(old, static_cast<unsigned int>(previous), false);
        paintCell(cell, static_cast<unsigned int>(touched), true);
    }
    // The touched tab inside the table's window.
    const float cellWidth = tableCellSizeForIndex(table, 0).width;
    // Scrolls just far enough to show the whole tab. With cells 200 wide, a window of 500 and
    // offset 0, tab 2 spans 400 to 600, so the offset becomes 500 - 400 - 200 = -100.
    const float left = touched * cellWidth;
    Point offset = table->getContentOffset();
    if (left + offset.x < 0) offset.x = -left;
    if (left + cellWidth + offset.x > table->getViewSize().width)
        offset.x = table->getViewSize().width - left - cellWidth;
    // Keeps the result inside the range the table allows, so showing an end tab cannot pull the
    // row past its limits.
    offset.x = std::min(table->maxContainerOffset().x, std::max(table->minContainerOffset().x, offset.x));
    table->setContentOffset(offset, true);
    actionCallback(page_);
}

void HelpScene::tableCellHighlight(engine::TableView*, engine::TableViewCell*) {}
void HelpScene::tableCellUnhighlight(engine::TableView*, engine::TableViewCell*) {}
void HelpScene::scrollViewDidScroll(engine::ScrollView*) {}
void HelpScene::scrollViewDidZoom(engine::ScrollView*) {}

// ---- the pages

void HelpScene::actionCallback(int page) {
    if (page != kFeedback) {
        // A web page needs the view and must not lie under the feedback panel, so the panel goes
        // first. Both calls do nothing when there is nothing to do.
        createWebView();
        removeFeedback();
    }
    switch (page) {
        case kFeedback:
            showFeedback();
            break;
        case kGameRules:
            HallInterface::recordHallEvent(38);
            showWebPage(pageLinkKey(page));
            break;
        case kQuestions:
            HallInterface::recordHallEvent(39);
            showWebPage(pageLinkKey(page));
            break;
        case kAbout:
            showWebPage(pageLinkKey(page));
            break;
        default:
            page_ = kFeedback;
            break;
    }
}

// The key must not be null; actionCallback passes only pages that pageLinkKey knows. Without a web
// view only the press sound is heard.
void HelpScene::showWebPage(const char* linkKey) {
    pressSound();
    if (!webView_) return;
    webView_->loadURL(text(linkKey));
    webView_->setVisible(true);
}

void HelpScene::showFeedback() {
    HallInterface::recordHallEvent(37);
    pressSound();
    // The web view is hidden and kept, so coming back to a web page does not build it anew.
    if (webView_) webView_->setVisible(false);
    scheduleOnce(schedule_selector(HelpScene::createFeedbackUI), kFeedbackDelay);
}

void HelpScene::createFeedbackUI(float) {
    // A second request while the panel is up changes nothing, and a tab chosen during the delay
    // cancels the panel, because removeFeedback found none to remove at that moment.
    if (feedbackUI_ || page_ != kFeedback) return;
    feedbackUI_ = FeedbackProxy::createFeedbackUI(client_, getTouchPriority());
    if (!feedbackUI_) return;
    // The scene's own reference keeps the pointer valid whatever happens to the parent link;
    // removeFeedback and the destructor release it.
    feedbackUI_->retain();
    feedbackUI_->setPosition(Point(0, 0));
    addChild(feedbackUI_, 6);
    if (RoundRectBG* panel = getPanel()) {
        // For a panel placed by its centre the top edge stays put: half the new height, 0.425,
        // plus the lift of 0.075 is again 0.5. Only the lower edge moves, up by 0.15 of the full
        // height.
        panel->setContentSize(Size(panelSize_.width, panelSize_.height * 0.85f));
        panel->setPosition(Point(panelPosition_.x, panelPosition_.y + panelSize_.height * 0.075f));
    }
    setKeypadEnabled(true);
}

// The proxy lets go of the panel while it is still a child, then the scene drops its reference.
// The client outlives the panel, so its delegate is cleared to keep it from calling a panel that
// is gone.
void HelpScene::removeFeedback() {
    if (!feedbackUI_) return;
    FeedbackProxy::releaseFeedbackUI(feedbackUI_);
    feedbackUI_->removeFromParentAndCleanup(true);
    feedbackUI_->release();
    feedbackUI_ = nullptr;
    if (client_) client_->setUIDelegate(nullptr);
    if (RoundRectBG* panel = getPanel()) {
        panel->setContentSize(panelSize_);
        panel->setPosition(panelPosition_);
    }
}

// Repeats the whole action, including its hall event and press sound. An open feedback panel is
// left as it is, since createFeedbackUI returns early.
void HelpScene::itemBack(engine::Ref*) {
    actionCallback(page_);
    if (tabs_) tabs_->reloadData();
}

// The back button, the back key and the notification all end here. The argument is not read, so
// null is fine. If the lobby cannot be built, the help scene stays on stage.
void HelpScene::goBack(engine::Ref*) {
    HC_LOGI("HelpScene::goBack");
    if (engine::Scene* lobby = RoomScene::scene(false)) engine::Director::getInstance()->replaceScene(lobby);
}

void HelpScene::onBackClicked(engine::Ref* sender) {
    pressSound();
    goBack(sender);
}

void HelpScene::onKeyBackClicked() {
    HC_LOGI("webview helpscene on keybackclicked");
    goBack(nullptr);
}

void HelpScene::processConnectError() {
    // Only the visibility changes; page_ and the web view are kept, so the next web page action
    // shows it again.
    if (webView_) webView_->setVisible(false);
    BaseScene::processConnectError();
}

/*
 * Builds the frame in a fixed order: artwork and back button, then the tabs, then the table row
 * that shows them. The row uses this layer as data source and delegate, so it reads tabs_ and the
 * stored tab size back through the table callbacks. curIndex_ links the two directions: a touch
 * updates it, and cells are drawn selected or not by comparing with it. A change of tab ends in
 * actionCallback, while the back button and the back key both end in goBack.
 */
#include "pay/BaseMultiTabLayer.h"

#include <new>

#include "hall/ui/UnmovableTableView.h"
#include "pay/BaseTab.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/ClippingNode.h"
#include "platform/engine/nodes/DrawNode.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/nodes/SpriteBatchNode.h"

using engine::Point;
using engine::Size;
using engine::Sprite;

namespace {

// Neighbouring tabs overlap by this many points.
const float kTabOverlap = 45 / 0.667f;

// Returns a window of the given size onto the top bar artwork, with a filled rectangle as stencil
// so that nothing outside it is drawn. innerAnchor and innerPosition place the artwork in the
// window's own coordinates. A missing sprite frame still gives a window, just an empty one; null
// means that the stencil or the clipping node could not be made.
engine::ClippingNode* topHalf(const Size& size, const Point& anchor, const Point& position,
                              const Point& innerAnchor, const Point& innerPosition) {
    engine::DrawNode* stencil = engine::DrawNode::create();
    if (stencil == nullptr) return nullptr;
    Point corners[4] = {Point(0, 0), Point(size.width, 0), Point(size.width, size.height),
                        Point(0, size.height)};
    stencil->drawPolygon(corners, 4, engine::Color4F(1, 1, 1, 1), 0, engine::Color4F(1, 1, 1, 1));
    engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
    if (clip == nullptr) return nullptr;
    clip->setContentSize(size);
    clip->setAnchorPoint(anchor);
    clip->setPosition(position);
    if (Sprite* base = Sprite::createWithSpriteFrameName("all_topbase.png")) {
        base->setAnchorPoint(innerAnchor);
        base->setPosition(innerPosition);
        clip->addChild(base);
    }
    return clip;
}

}  // namespace

BaseMultiTabLayer* BaseMultiTabLayer::create(int priority) {
    BaseMultiTabLayer* frame = new (std::nothrow) BaseMultiTabLayer();
    return engine::finishCreate(frame, frame != nullptr && frame->init(priority));
}

// Balances the retain made in addCell.
BaseMultiTabLayer::~BaseMultiTabLayer() {
    for (Cell& cell : tabs_)
        if (cell.tab) cell.tab->release();
}

// The tabs must exist before onCreateTabsView, which measures the first one to size the row. The
// steps are virtual and run after construction, so a subclass's overrides take part.
bool BaseMultiTabLayer::init(int) {
    if (!Layer::init()) return false;
    setKeypadEnabled(true);
    setTouchEnabled(true);
    onInitMainBody();
    onAddTabs();
    onCreateTabsView();
    return true;
}

void BaseMultiTabLayer::onInitMainBody() {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The sheets are loaded first because the sprites below are looked up by frame name.
    frames->addSpriteFramesWithFile("pay_vip_scene.plist");
    frames->addSpriteFramesWithFile("base_all.plist");

    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const Size visible = director->getVisibleSize();
    const float left = origin.x, right = origin.x + visible.width, top = origin.y + visible.height;

    if (Sprite* background = Sprite::create("all_background.jpg")) {
        background->setPosition(Point(origin.x + visible.width / 2, origin.y + visible.height / 2));
        addChild(background);
    }
    // Two windows, each half as wide as the visible area, meet in the middle. The left one hangs
    // its artwork from the top left corner, the right one from the top right.
    const Size halfSize(visible.width / 2, visible.height);
    if (engine::ClippingNode* l =
            topHalf(halfSize, Point(0, 1), Point(left, top), Point(0, 1), Point(0, halfSize.height)))
        addChild(l);
    if (engine::ClippingNode* r = topHalf(halfSize, Point(1, 1), Point(right, top), Point(1, 1),
                                          Point(halfSize.width, halfSize.height)))
        addChild(r);

    // The batch draws on the texture the sheet's frames were loaded with (the package may carry the
    // sheet's picture in another form than the compressed texture).
    Sprite* leftCorner = Sprite::createWithSpriteFrameName("all_topcorner.png");
    Sprite* rightCorner = Sprite::createWithSpriteFrameName("all_topcorner.png");
    engine::SpriteBatchNode* batch =
        leftCorner && leftCorner->getTexture()
            ? engine::SpriteBatchNode::createWithTexture(leftCorner->getTexture(), 29)
            : engine::SpriteBatchNode::create("base_all.pvr.ccz", 29);
    if (batch == nullptr) return;
    addChild(batch);
    if (leftCorner) {
        leftCorner->setAnchorPoint(Point(0, 1));
        leftCorner->setPosition(Point(left, top));
        batch->addChild(leftCorner);
    }
    if (rightCorner) {
        // The same corner picture serves both sides, mirrored here.
        rightCorner->setFlipX(true);
        rightCorner->setAnchorPoint(Point(1, 1));
        rightCorner->setPosition(Point(right, top));
        batch->addChild(rightCorner);
    }
    Sprite* line = Sprite::createWithSpriteFrameName("all_topline.png");
    // The width check also guards the division that works out the scale.
    if (leftCorner && rightCorner && line && line->getContentSize().width > 0) {
        const float cornerWidth = leftCorner->getContentSize().width;
        line->setAnchorPoint(Point(0, 1));
        // The line runs one point under each corner to leave no gap. With left = 0, a visible
        // width of 960 and corners of 100, it starts at 99 and is 762 wide, ending at 861, one
        // point past the right corner's inner edge at 860.
        line->setPosition(Point(left + cornerWidth - 1, top));
        line->setScaleX((visible.width - 2 * cornerWidth + 2) / line->getContentSize().width);
        batch->addChild(line, 0, kTopLineTag);
    }

    Sprite* up = Sprite::createWithSpriteFrameName("all_back_normal.png");
    Sprite* down = Sprite::createWithSpriteFrameName("all_back_select.png");
    if (up) {
        engine::MenuItemSprite* back = engine::MenuItemSprite::create(
            up, down, nullptr, this, menu_selector(BaseMultiTabLayer::onBackClicked));
        if (back) {
            back->setAnchorPoint(Point(0, 1));
            back->setPosition(Point(left + 30, top - 5));
            backMenu_ = engine::Menu::createWithItem(back);
            if (backMenu_) {
                // With the menu at the origin, the button's position can be given in this layer's
                // coordinates.
                backMenu_->setPosition(Point(0, 0));
                addChild(backMenu_, 4, kBackMenuTag);
            }
        }
    }

    const Size frame = getContentSize();
    // This sprite is made just to measure the bar and is not added to the layer. With a frame
    // height of 640, a bar of 100 and a vertical scale of 0.8, the inside height is 560; without
    // the picture the bar counts as 0.
    const Sprite* topBase = Sprite::createWithSpriteFrameName("all_topbase.png");
    const float barHeight = topBase ? topBase->getContentSize().height : 0;
    insideSize_ = Size(frame.width, frame.height - barHeight * director->getOpenGLView()->getScaleY());
}

// The default is two tabs without text; a subclass overrides this to supply its own. A failed
// create is dropped in addCell.
void BaseMultiTabLayer::onAddTabs() {
    addTab(BaseTab::create());
    addTab(BaseTab::create());
}

void BaseMultiTabLayer::onCreateTabsView() {
    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const Size visible = director->getVisibleSize();
    const float scaleX = director->getOpenGLView()->getScaleX();
    const float designWidth = director->getWinSize().width;
    // 1196 / 0.667 is about 1793 points, scaled by the ratio of the layer's width to the scaled
    // design width: a ratio of 0.8 gives about 1434. A zero design width or scale gives 0 instead
    // of a division by zero.
    const float rowWidth =
        designWidth * scaleX > 0 ? getContentSize().width / (designWidth * scaleX) * 1196 / 0.667f : 0;
    if (tabs_.empty()) {
        tabWidth_ = 0;
        tabHeight_ = 0;
    } else {
        // The first tab's size stands for the whole row, so tabs are expected to be equally large.
        const Size first = tabs_.front().tab->getContentSize();
        tabWidth_ = first.width;
        tabHeight_ = first.height;
    }
    tabRow_ = UnmovableTableView::create(this, Size(tabs_.empty() ? 0 : rowWidth, tabHeight_));
    if (tabRow_ == nullptr) return;
    tabRow_->setDirection(engine::ScrollViewDirection::Horizontal);
    tabRow_->setAnchorPoint(Point(0, 0));
    // The row starts at 0.5 - 0.18 = 0.32 of the visible width, which is 320 on a width of 1000,
    // with its top on the upper edge.
    tabRow_->setPosition(
        Point(origin.x + visible.width / 2 - 0.18f * visible.width, origin.y + visible.height - tabHeight_));
    tabRow_->setDelegate(this);
    addChild(tabRow_, 1);
    tabRow_->reloadData();
}

// Null tabs are dropped here, which lets the code that reads tabs_ use its entries unchecked. The
// retain keeps a tab alive while no table cell holds it.
void BaseMultiTabLayer::addCell(Cell& cell) {
    if (cell.tab == nullptr) return;
    cell.tab->retain();
    tabs_.push_back(cell);
}

void BaseMultiTabLayer::addTab(BaseTab* tab) {
    Cell cell;
    cell.tab = tab;
    addCell(cell);
}

// Cells are narrower than the tabs they hold, which produces the overlap. kTabOverlap is about
// 67.5, so tabs 300 wide start roughly 232.5 apart.
Size BaseMultiTabLayer::getTableCellSize() const {
    return Size(tabWidth_ - kTabOverlap, tabHeight_);
}

Size BaseMultiTabLayer::cellSizeForTable(engine::TableView*) {
    return getTableCellSize();
}

unsigned int BaseMultiTabLayer::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned int>(tabs_.size());
}

// Cell i always shows tab i: a cell the row hands back for another index gives up its old tab, and
// a tab still held by a recycled cell moves over.
engine::TableViewCell* BaseMultiTabLayer::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) cell = engine::TableViewCell::create();
    if (cell == nullptr || idx >= tabs_.size()) return cell;
    BaseTab* tab = tabs_[idx].tab;
    engine::Node* held = cell->getChildByTag(kCellTabTag);
    if (held != tab) {
        // Taking the old tab out does not destroy it, since tabs_ still retains it.
        if (held) cell->removeChild(held, true);
        // A node can have just one parent, so the tab leaves its former cell first. Passing false
        // keeps its actions and scheduled callbacks, as it is only moving.
        if (tab->getParent()) tab->removeFromParentAndCleanup(false);
        tab->setAnchorPoint(Point(0, 0));
        tab->setPosition(Point(0, 0));
        cell->addChild(tab, 0, kCellTabTag);
    }
    // Set on each request, so a reused cell also matches the current index.
    tab->setSelected(static_cast<int>(idx) == curIndex_);
    return cell;
}

void BaseMultiTabLayer::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) {
    if (table == nullptr || cell == nullptr) return;
    // The old cell is looked up before curIndex_ is overwritten. It may be null when that tab has
    // no cell at the moment; tableCellAtIndex then sets the right look once the tab is requested
    // again.
    engine::TableViewCell* old =
        curIndex_ >= 0 ? table->cellAtIndex(static_cast<unsigned int>(curIndex_)) : nullptr;
    const int touched = static_cast<int>(cell->getIdx());
    const bool changed = touched != curIndex_;
    curIndex_ = touched;
    cell->setVisible(true);
    if (!changed) return;
    if (old)
        if (auto* tab = dynamic_cast<BaseTab*>(old->getChildByTag(kCellTabTag))) tab->setSelected(false);
    if (auto* tab = dynamic_cast<BaseTab*>(cell->getChildByTag(kCellTabTag))) tab->setSelected(true);

    // Bring the touched tab fully into view.
    const Point offset = table->getContentOffset();
    const float c = cell->getPositionX();
    const float width = getTableCellSize().width;
    const float view = table->getViewSize().width;
    // Offset plus cell position is the tab's left edge in the view. An offset of -100 and a cell
    // at 50 give -50, so the offset moves to -50 and the tab starts at 0.
    if (offset.x + c < 0) table->setContentOffset(Point(offset.x - (offset.x + c), offset.y), true);
    // Likewise on the right: offset 0, a cell at 465 and width 232 end at 697, so a view of 600
    // needs an offset of -97.
    if (offset.x + c + width > view)
        table->setContentOffset(Point(offset.x - (offset.x + c + width - view), offset.y), true);
    // Called last, so an override already sees the new index and the updated tabs.
    actionCallback();
}

void BaseMultiTabLayer::scrollViewDidScroll(engine::ScrollView*) {}
void BaseMultiTabLayer::scrollViewDidZoom(engine::ScrollView*) {}
void BaseMultiTabLayer::tableCellHighlight(engine::TableView*, engine::TableViewCell*) {}
void BaseMultiTabLayer::tableCellUnhighlight(engine::TableView*, engine::TableViewCell*) {}
void BaseMultiTabLayer::actionCallback() {}

// Lower numbers receive touches first. The menu and the row must stay ahead of the layer, which
// would otherwise swallow their touches: an argument of 0 gives the layer -1 and both of them -2.
void BaseMultiTabLayer::setItemsTouchPriority(int priority) {
    setTouchPriority(priority - 1);
    if (backMenu_) backMenu_->setHandlerPriority(priority - 2);
    if (tabRow_) tabRow_->setTouchPriority(priority - 2);
}

void BaseMultiTabLayer::onEnter() {
    Layer::onEnter();
    setItemsTouchPriority(getTouchPriority());
}

// Drops the frames of the first sheet only; those of base_all.plist stay cached.
void BaseMultiTabLayer::onExit() {
    Layer::onExit();
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("pay_vip_scene.plist");
}

void BaseMultiTabLayer::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(),
                                                                               true);
}

// Claiming the touch is what makes the swallowing registration take effect, so nodes behind the
// frame do not get it.
bool BaseMultiTabLayer::ccTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void BaseMultiTabLayer::onBackClicked(engine::Ref* sender) {
    goBack(sender);
}

// There is no menu item behind a key press, so an override of goBack must accept a null sender.
void BaseMultiTabLayer::keyBackClicked() {
    goBack(nullptr);
}

// Removal may release the last reference to this layer, so nothing may use its members afterwards.
// Without a parent it does nothing.
void BaseMultiTabLayer::goBack(engine::Ref*) {
    if (getParent()) removeFromParentAndCleanup(true);
}

/*
 * Builds and runs the dialog shown at the end of a hand, with four player tabs over one list of
 * scored rows and a total line below. init copies the record, builds the ResultModel from it and
 * then lays out the panel, tabs, list and bottom line, which read that model and are found again
 * by their tags. Selecting a tab turns the tab index into a chair, asks the model for that chair's
 * rows and refills the list and the total. The confirm button removes the dialog and then tells
 * the listener.
 */
#include "game/ResultPlane.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/CGameApp.h"
#include "game/Game.h"
#include "hall/core/Charset.h"
#include "hall/core/GameData.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/NumberLabel.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/director/GLView.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Layer.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/nodes/SpriteBatchNode.h"

using engine::Color3B;
using engine::Point;
using engine::Rect;
using engine::Size;

namespace {

// Loaded together in init. Only the first one is unloaded again in onExit, through kPlaneSheet, so
// the two names have to stay the same; the seven number and sign sheets remain in the frame cache.
const char* const kSheets[] = {"game_resultplane.plist", "bigNumMinus.plist",   "bigNumPlus.plist",
                               "smallNumPlus.plist",     "smallNumMinus.plist", "normalNumMinus.plist",
                               "normalNumPlus.plist",    "numSign.plist"};
const char* const kPlaneSheet = "game_resultplane.plist";
const char* const kPlaneTexture = "game_resultplane.pvr.ccz";

// Null when the cache has no such frame, with a warning logged. Callers test the result and then
// either skip that piece or give up the layout step they are in.
engine::Sprite* frameSprite(const char* name) {
    engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(name);
    if (!s) HC_LOGW("ResultPlane, no frame %s", name);
    return s;
}

// The frame's size before trimming. A missing frame gives a zero size, so positions and heights
// computed from it collapse to zero instead of failing.
Size frameSize(const char* name) {
    engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->spriteFrameByName(name);
    return f ? f->getOriginalSize() : Size();
}

// Left piece, right piece and a middle stretched between them, over width w from the origin.
void threeSlice(engine::Node* parent, const char* left, const char* cell, const char* right, float x, float y,
                float w) {
    engine::Sprite* l = frameSprite(left);
    engine::Sprite* r = frameSprite(right);
    engine::Sprite* c = frameSprite(cell);
    // All three pieces or none: with one frame missing nothing is added to the parent.
    if (!l || !r || !c) return;
    l->setAnchorPoint(Point::ZERO);
    l->setPosition(Point(x, y));
    r->setAnchorPoint(Point(1.0f, 0.0f));
    r->setPosition(Point(x + w, y));
    // The end pieces keep their own width and only the middle is stretched. For w = 500 with ends
    // of 20 and 30, the middle covers 450 and is scaled by 450 over its own width. When the ends
    // alone fill w, the scale becomes 0 rather than negative, which would mirror the piece.
    const float middle = w - l->getContentSize().width - r->getContentSize().width;
    c->setAnchorPoint(Point::ZERO);
    c->setPosition(Point(x + l->getContentSize().width, y));
    if (c->getContentSize().width > 0) c->setScaleX(middle > 0 ? middle / c->getContentSize().width : 0.0f);
    parent->addChild(c);
    parent->addChild(l);
    parent->addChild(r);
}

engine::LabelTTF* label(const std::string& text, float size, const Color3B& colour) {
    engine::LabelTTF* l = engine::LabelTTF::create(text, "Arial", size);
    if (l) l->setColor(colour);
    return l;
}

}  // namespace

// Returns an autoreleased dialog, or null when init fails: no record, a failed base init or no
// panel. The record is copied in init, so the caller need not keep it. The listener is handed over
// as a plain pointer and is called when the confirm button is pressed, so it has to outlive the
// dialog.
ResultPlane* ResultPlane::create(_tagGAME_WIN_RESULT* record, OnDialogDismissListener* listener) {
    ResultPlane* p = new ResultPlane(listener);
    if (!p->init(record)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

// The slots hold their labels through setRetained, apart from the node tree, so each one is
// emptied here to give its reference back.
ResultPlane::~ResultPlane() {
    for (NumberLabel*& l : tabLabels_) setSlot(l, nullptr);
    setSlot(bottomLabel_, nullptr);
    for (NumberLabel*& l : rowLabels_) setSlot(l, nullptr);
}

// The one way the label slots change. Taking the slot by reference lets the same call replace a
// label or, with null, clear it.
void ResultPlane::setSlot(NumberLabel*& slot, NumberLabel* label) {
    engine::setRetained(slot, label);
}

// Null both for an index outside the slots and for a slot that holds no label, so callers have to
// test the result.
NumberLabel* ResultPlane::getNumberYinZiList(int k) const {
    return k >= 0 && k < kRowAmountSlots ? rowLabels_[k] : nullptr;
}

void ResultPlane::setNumberYinZiList(int k, NumberLabel* label) {
    if (k >= 0 && k < kRowAmountSlots) setSlot(rowLabels_[k], label);
}

// The order of steps matters. The sheets are loaded before a sprite is made from them, the model
// exists before the tabs and the bottom line read it, and the screen scale is known before the
// tabs are placed. SettabSelected comes last because it moves nodes and fills the list that the
// earlier steps create.
bool ResultPlane::init(_tagGAME_WIN_RESULT* record) {
    if (!record) return false;
    if (!DialogBase::initWithColor(engine::Color4B(0, 0, 0, 0))) return false;
    engine::Director* director = engine::Director::getInstance();
    setContentSize(director->getWinSize());
    setPosition(Point::ZERO);  // the dialog's centre on the window's
    std::memcpy(&record_, record, sizeof record_);

    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const char* sheet : kSheets) frames->addSpriteFramesWithFile(sheet);
    holder_ = engine::Node::create();
    holder_->setPosition(director->getVisibleOrigin());
    addChild(holder_);
    if (engine::SpriteBatchNode* batch = engine::SpriteBatchNode::create(kPlaneTexture, 29))
        holder_->addChild(batch);

    // The entries the game data took with the record, the hand's declarations and the robbed chairs
    // the scene knows.
    CGameApp* app = CGameApp::sharedVqGameWinApp();
    // The app or its game info may be absent. The model then gets no entries and no declarations
    // and works from the copied record alone.
    CGameInfoEx* info = app ? app->GetGameInfoEx() : nullptr;
    int robbed[kLqdzChairs] = {-1, -1, -1, -1};
    if (Game* scene = Game::sharedGameScene())
        for (int c = 0; c < kLqdzChairs; ++c) robbed[c] = scene->getRobbedChair(c);
    model_ = ResultModel(record_, info ? info->GetWinEntries() : nullptr, info ? info->GetWinEntryCount() : 0,
                         ResultModel::declarationsOf(info ? info->GetGameTableInfo() : nullptr, robbed));

    initresultbg();
    if (!panel_) return false;
    initScaleNum();
    inittab();
    initcenterbg();
    initScrollView();
    initbottom();
    SettabSelected(0);
    return true;
}

// The panel is the parent of the tabs, the list and the bottom line, so init stops when it cannot
// be made. It leaves 154 free on both sides: a visible width of 1280 gives a panel 972 wide. Its
// height is that of the background frame.
void ResultPlane::initresultbg() {
    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const Size visible = director->getVisibleSize();
    const Size cell = frameSize("result_bg_cell.png");
    panel_ = engine::Layer::create();
    if (!panel_) return;
    panel_->setContentSize(Size(visible.width - 2 * 154.0f, cell.height));
    panel_->setPosition(origin + Point(154.0f, 113.0f));
    addChild(panel_, 0, kPanelTag);
    threeSlice(panel_, "result_bg_left.png", "result_bg_cell.png", "result_bg_right.png", 0, 0,
               panel_->getContentSize().width);
}

void ResultPlane::initScaleNum() {
    const Size frame = engine::Director::getInstance()->getOpenGLView()->getFrameSize();
    const float r = frame.height > 0 ? frame.width / frame.height : 0.0f;
    screenScale_ = r < 1.51f ? 0.8655f : r < 1.61f ? 0.95f : 1.0f;
}

// Each tab has two looks: a menu item, shown while it is not selected, and a blue back, shown
// while it is. Drawing order on the panel is menu 1, backs 2, overlay 3 and player info 4, so
// names and amounts stay above the tab art. If a tab frame is missing the method returns before
// the menu exists, and SettabSelected does nothing without one.
void ResultPlane::inittab() {
    const float k = screenScale_;
    const float top = panel_->getContentSize().height;
    std::vector<engine::MenuItem*> items;
    for (int j = 0; j < kLqdzChairs; ++j) {
        engine::Sprite* normal = frameSprite("resulttab_yel.png");
        engine::Sprite* lit = frameSprite("resulttab_yellight.png");
        engine::Sprite* off = frameSprite("resulttab_yeldis.png");
        if (!normal || !lit || !off) return;
        engine::MenuItemSprite* item = engine::MenuItemSprite::create(
            normal, lit, off, this, menu_selector(ResultPlane::menuPlayerTabCallback));
        item->setAnchorPoint(Point(0.0f, 1.0f));
        // With a factor of 1 the items start at 12, 206, 400 and 594. SettabSelected moves the
        // unselected ones afterwards.
        item->setPosition(Point(12.0f + 194.0f * j * k, top));
        item->setTag(kFirstTabTag + j);
        items.push_back(item);

        engine::Sprite* back = frameSprite("resulttab_blue.png");
        if (!back) return;
        back->setAnchorPoint(Point(0.0f, 1.0f));
        back->setPosition(Point(12.0f + 194.0f * j * k + (narrow() && j >= 2 ? 1.0f : 0.0f), top));
        back->setVisible(false);
        panel_->addChild(back, 2, kFirstTabBackTag + j);
    }
    tabMenu_ = engine::Menu::createWithArray(items);
    tabMenu_->setPosition(Point::ZERO);
    panel_->addChild(tabMenu_, 1, kTabMenuTag);
    if (engine::Sprite* overlay = frameSprite("resulttab_0.png")) {
        overlay->setAnchorPoint(Point(0.0f, 1.0f));
        overlay->setPosition(Point(12.0f, top));
        panel_->addChild(overlay, 3, kTabOverlayTag);
    }
    for (int j = 0; j < kLqdzChairs; ++j) inittabplayer(j);
}

// Adds the avatar to the tab's blue back, so it is seen only while that tab is selected. The name
// and amount go into a separate node on the panel, which stays visible for both looks of the tab.
// That node's x is left at 0 here, because SettabSelected sets it.
void ResultPlane::inittabplayer(int tab) {
    const int chair = GetChairNOByTabDrawIndex(tab);
    if (engine::Node* back = panel_->getChildByTag(kFirstTabBackTag + tab)) {
        if (engine::Sprite* avatar = frameSprite(womanOf(chair) ? "game_woman.png" : "game_man.png")) {
            avatar->setAnchorPoint(Point(0.0f, 0.5f));
            avatar->setPosition(Point(8.0f, back->getContentSize().height / 2));
            const float h = avatar->getContentSize().height;
            // Shrinks a tall avatar to leave 8 of the back's height free and never enlarges one.
            // With a back of 60 and an avatar of 104 the scale is 52 / 104 = 0.5.
            if (h > back->getContentSize().height - 8 && h > 0)
                avatar->setScale((back->getContentSize().height - 8) / h);
            back->addChild(avatar, 1, kAvatarTag);
        }
    }
    engine::Node* player = engine::Node::create();
    const float itemHeight = frameSize("resulttab_yel.png").height;
    // The node sits at half the tab's height. The name stands on that line with its bottom edge 2
    // above it, and the sign and digits hang with their top edge 2 below it.
    player->setPosition(Point(0.0f, panel_->getContentSize().height - itemHeight / 2));
    panel_->addChild(player, 4, kFirstPlayerTag + tab);
    const Color3B colour = tab == 0 ? Color3B(254, 246, 199) : Color3B(92, 58, 0);
    if (engine::LabelTTF* name = label(nameOf(chair), 22, colour)) {
        name->setAnchorPoint(Point(0.0f, 0.0f));
        name->setPosition(Point(0.0f, 2.0f));
        player->addChild(name, 0, 1);
    }
    const int change = model_.depositChange(chair);
    // A change of zero is shown with the plus sign and the plus digits.
    const bool plus = change >= 0;
    engine::Sprite* sign = frameSprite(plus ? "smallNumPlusSign.png" : "smallNumMinusSign.png");
    NumberLabel* digits =
        plus ? NumberLabel::create("smallNumPlus.plist", "smallNumPlus.png", "smallNumPlus_")
             : NumberLabel::create("smallNumMinus.plist", "smallNumMinus.png", "smallNumMinus_");
    float x = 0;
    if (sign) {
        sign->setAnchorPoint(Point(0.0f, 1.0f));
        sign->setPosition(Point(0.0f, -2.0f));
        player->addChild(sign, 0, 2);
        x = sign->getContentSize().width;
    }
    if (digits) {
        digits->setNumber(std::abs(change));
        digits->setAnchorPoint(Point(0.0f, 1.0f));
        digits->setPosition(Point(x, -2.0f));
        player->addChild(digits, 0, 3);
    }
    switch (tab) {
        case 0:
            setNumberLabelTab0(digits);
            break;
        case 1:
            setNumberLabelTab1(digits);
            break;
        case 2:
            setNumberLabelTab2(digits);
            break;
        default:
            setNumberLabelTab3(digits);
            break;
    }
}

void ResultPlane::initcenterbg() {
    const float w = panel_->getContentSize().width;
    threeSlice(panel_, "tabbg_left.png", "tabbg_cell.png", "tabbg_right.png", 12.0f, 16.0f, w - 24.0f);
}

// The list's lower edge always lands at y = 124, because the panel height cancels out: a panel 500
// high gives a view 264 high at 500 - 112 - 264 = 124. The space above belongs to the tabs and the
// space below to the total and the confirm button.
void ResultPlane::initScrollView() {
    const Size panel = panel_->getContentSize();
    const Size view(panel.width - 44.0f, panel.height - 236.0f);
    list_ = QKScrollView::create(view);
    if (!list_) return;
    list_->setDirection(engine::ScrollViewDirection::Vertical);
    list_->setDelegate(this);
    list_->setPosition(Point(24.0f, panel.height - 112.0f - view.height));
    panel_->addChild(list_, 5, kListTag);
    const Size bar = frameSize("scroll.png");
    QKScroller* scroller = QKScroller::create(QKScroller::kVertical, Size(bar.width, view.height));
    // Keeps a border of 6 on each side of the bar unstretched. A bar 20 wide leaves 8 to stretch,
    // and one of 12 or less gets an inset of zero instead of a negative one.
    const float insetW = bar.width > 12 ? bar.width - 12 : 0, insetH = bar.height > 12 ? bar.height - 12 : 0;
    if (scroller && scroller->setSpriteScroller("scroll.png", Rect::ZERO, Rect(6, 6, insetW, insetH)))
        list_->setScroller(scroller);
    // Hidden until UpDateScrollView finds the rows taller than the view.
    list_->setScrollerVisible(false);
}

// The total is first drawn for the player's own chair. When init then selects tab 0, the line is
// updated again for that tab's chair. A missing button frame leaves out the button but keeps the
// total.
void ResultPlane::initbottom() {
    UpDateBottom(ownChair());
    engine::Sprite* normal = frameSprite("queding.png");
    engine::Sprite* lit = frameSprite("quedinglight.png");
    if (!normal || !lit) return;
    engine::MenuItemSprite* sure = engine::MenuItemSprite::create(
        normal, lit, nullptr, this, menu_selector(ResultPlane::menuSureCallback));
    sure->setAnchorPoint(Point(1.0f, 0.0f));
    sure->setPosition(Point(panel_->getContentSize().width - 32.0f, 15.0f));
    sure->setTag(kSureItemTag);
    engine::Menu* menu = engine::Menu::createWithItem(sure);
    menu->setPosition(Point::ZERO);
    panel_->addChild(menu, 6, kSureMenuTag);
}

// Falls back to chair 0 when there is no app or it reports a chair outside the table, so the
// result can be used as an index and in the modulo of GetChairNOByTabDrawIndex.
int ResultPlane::ownChair() const {
    CGameApp* app = CGameApp::sharedVqGameWinApp();
    const int own = app ? app->GetChairNO() : 0;
    return own >= 0 && own < kLqdzChairs ? own : 0;
}

// Tabs follow the scene's draw positions, with tab 0 asking for draw index 3 and tabs 1 to 3 for 0
// to 2. Without a scene, or when it gives no valid chair, the tabs count up from the own chair:
// with own chair 2, tab 3 is (2 + 3) % 4 = 1. Only a tab outside the range gives -1.
int ResultPlane::GetChairNOByTabDrawIndex(int tab) {
    static const int kDrawIndexOfTab[kLqdzChairs] = {3, 0, 1, 2};
    if (tab < 0 || tab >= kLqdzChairs) return -1;
    if (Game* scene = Game::sharedGameScene()) {
        const int chair = scene->RUL_GetChairNOByDrawIndex(kDrawIndexOfTab[tab]);
        if (chair >= 0 && chair < kLqdzChairs) return chair;
    }
    return (ownChair() + tab) % kLqdzChairs;
}

// Puts all tabs back to the unselected look before changing the chosen one, so the earlier
// selection needs no special handling. An index out of range or a missing menu leaves everything
// as it was.
void ResultPlane::SettabSelected(int tab) {
    if (tab < 0 || tab >= kLqdzChairs || !tabMenu_) return;
    const float k = screenScale_;
    for (int j = 0; j < kLqdzChairs; ++j) {
        if (engine::Node* item = tabMenu_->getChildByTag(kFirstTabTag + j)) item->setVisible(true);
        if (engine::Node* back = panel_->getChildByTag(kFirstTabBackTag + j)) back->setVisible(false);
    }
    engine::Node* back = panel_->getChildByTag(kFirstTabBackTag + tab);
    if (engine::Node* item = tabMenu_->getChildByTag(kFirstTabTag + tab)) item->setVisible(false);
    if (back) back->setVisible(true);
    // The overlay has one frame per selected tab and moves to the place of that tab's blue back.
    // If the frame is not in the cache, the picture shown before stays.
    if (auto* overlay = dynamic_cast<engine::Sprite*>(panel_->getChildByTag(kTabOverlayTag))) {
        char name[32];
        std::snprintf(name, sizeof name, "resulttab_%d.png", tab);
        if (engine::SpriteFrame* f = engine::SpriteFrameCache::getInstance()->spriteFrameByName(name))
            overlay->setDisplayFrame(f);
        if (back) overlay->setPosition(back->getPosition());
    }
    for (int j = 0; j < kLqdzChairs; ++j) {
        engine::Node* item = tabMenu_->getChildByTag(kFirstTabTag + j);
        if (!item) continue;
        // Items after the selected tab stand 90 further right, times the factor, to make room for
        // the wider selected one. With tab 1 selected and a factor of 1, item 0 is at 12 and items
        // 2 and 3 are at 490 and 684. The selected item is hidden and keeps its old x.
        if (j != tab) item->setPositionX((j < tab ? 12.0f + 194.0f * j : 102.0f + 194.0f * j) * k);
        engine::Node* player = panel_->getChildByTag(kFirstPlayerTag + j);
        if (!player) continue;
        // The selected tab's text starts 96 into its back, clear of the avatar, while the others
        // start 4 into their item. The cast below drops the fraction so that the text lies on
        // whole units.
        const float x = j == tab && back ? back->getPositionX() + 96.0f * k : item->getPositionX() + 4.0f * k;
        player->setPositionX(static_cast<float>(static_cast<int>(x)));
    }
    selectedTab_ = tab;
    showPlayerInfo(tab);
}

// The item's tag carries the tab index above kFirstTabTag. A tag outside that range is turned away
// by SettabSelected.
void ResultPlane::menuPlayerTabCallback(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (item) SettabSelected(item->getTag() - kFirstTabTag);
}

// Refills the list for the tab's chair. AddOneListInCenter places a row by the count it is given
// and raises rowCount_ itself, so the rows stack in the order the model returns them. The scroll
// size is computed after the last row, when the final count is known.
void ResultPlane::showPlayerInfo(int tab) {
    InitListItemTagInCenter();
    const int chair = GetChairNOByTabDrawIndex(tab);
    for (const ResultModel::Row& row : model_.rowsOf(chair))
        AddOneListInCenter(rowCount_, row.chair, row.text.c_str(), row.fan, row.amount);
    UpDateScrollView();
    // The total and fee below the list are the selected chair's.
    UpDateBottom(chair);
}

// Adds or refreshes one row. A row already stored under the next tag is reused, and therefore each
// part's text, position and visibility is set anew on every call instead of only at creation. A
// chair of -1 hides the name, the leading word and the fan, leaving the text and the amount.
void ResultPlane::AddOneListInCenter(int count, int chair, const char* text, int fan, int amount) {
    if (!list_) return;
    engine::Node* container = list_->getContainer();
    const float width = panel_->getContentSize().width - 58.0f;
    const int tag = nextRowTag_++;
    engine::Node* row = container->getChildByTag(tag);
    if (!row) {
        engine::Scale9Sprite* bg = engine::Scale9Sprite::createWithSpriteFrameName("resultlistbg.png");
        if (!bg) return;
        const Size o = bg->getOriginalSize();
        // Corners of 20 stay unstretched: a 60 by 50 image stretches only its inner 20 by 10. An
        // image of 40 or less in either direction has no such inner part, so no insets are set.
        if (o.width > 40 && o.height > 40) bg->setCapInsets(Rect(20, 20, o.width - 40, o.height - 40));
        bg->setPreferredSize(Size(width, kRowHeight));
        bg->setAnchorPoint(Point::ZERO);
        list_->addChild(bg, 8, tag);
        row = bg;
    }
    const bool named = chair >= 0;
    const bool small = narrow();
    const float midY = kRowHeight / 2;
    const Color3B white(255, 255, 255);

    // "被 " and the name.
    auto* by = dynamic_cast<engine::LabelTTF*>(row->getChildByTag(kRowByTag));
    if (!by) {
        by = label("被 ", 22, white);
        by->setAnchorPoint(Point(0.0f, 0.5f));
        row->addChild(by, 1, kRowByTag);
    }
    by->setPosition(Point(small ? 6.0f : 12.0f, midY));
    by->setVisible(named && amount < 0);
    auto* name = dynamic_cast<engine::LabelTTF*>(row->getChildByTag(kRowNameTag));
    if (!name) {
        name = label("", 16, white);
        name->setAnchorPoint(Point(0.0f, 0.5f));
        row->addChild(name, 1, kRowNameTag);
    }
    name->setString(named ? nameOf(chair) : std::string());
    // The name follows the leading word when that is shown, which is only for a named chair with a
    // negative amount. Otherwise it takes the word's own starting place.
    const float nameX = by->isVisible()
                            ? by->getPositionX() + by->getContentSize().width + (small ? 8.0f : 16.0f)
                            : (small ? 6.0f : 12.0f);
    name->setPosition(Point(nameX, midY));
    name->setVisible(named);

    // The dot and the row's text, made again each time.
    if (engine::Node* old = row->getChildByTag(kRowDotTag)) old->removeFromParent();
    if (engine::Node* old = row->getChildByTag(kRowTextTag)) old->removeFromParent();
    float textX = small ? 240.0f : 300.0f;
    if (engine::Sprite* dot = frameSprite("dot.png")) {
        dot->setAnchorPoint(Point(0.0f, 0.5f));
        dot->setPosition(Point(textX, midY));
        row->addChild(dot, 1, kRowDotTag);
        textX += dot->getContentSize().width + 4.0f;
    }
    if (engine::LabelTTF* t = label(text ? text : "", 22, Color3B(63, 156, 22))) {
        t->setAnchorPoint(Point(0.0f, 0.5f));
        t->setPosition(Point(textX, midY));
        row->addChild(t, 1, kRowTextTag);
    }

    // The fan.
    auto* fanLabel = dynamic_cast<engine::LabelTTF*>(row->getChildByTag(kRowFanTag));
    if (!fanLabel) {
        fanLabel = label("", 22, white);
        fanLabel->setAnchorPoint(Point(1.0f, 0.5f));
        row->addChild(fanLabel, 1, kRowFanTag);
    }
    char fanText[32];
    std::snprintf(fanText, sizeof fanText, "%d番", fan);
    fanLabel->setString(fanText);
    fanLabel->setPosition(Point(small ? 414.0f : 474.0f, midY));
    fanLabel->setVisible(fan >= 0 && named);

    // The amount: the first eight rows only.
    if (count >= kRowAmountSlots) {
        // A row past the last slot is still placed and counted, only without an amount. Its signs
        // and digits are hidden because a reused row could otherwise keep showing an old one.
        HC_LOGE("!!!!!!!!ERROR!!!!!!!!!!!!ERROR!!!!!!!!ERROR!!!!!!!!!!!!ERROR!!!!!!!!!!!!!!!");
        for (int t : {kRowPlusTag, kRowPlusSignTag, kRowMinusTag, kRowMinusSignTag})
            if (engine::Node* n = row->getChildByTag(t)) n->setVisible(false);
    } else {
        NumberLabel* slot = nullptr;
        showSigned(row, kRowPlusTag, kRowPlusSignTag, kRowMinusTag, kRowMinusSignTag, "normalNum", amount,
                   width - 260.0f, midY, &slot);
        setNumberYinZiList(count, slot);
    }
    // Rows stack upwards from the container's bottom edge, count 0 at y = 0. Raising the count
    // only here means that a row whose background could not be made leaves no gap.
    row->setPosition(Point(0.0f, kRowPitch * count));
    ++rowCount_;
}

// Keeps a plus and a minus pair of sign and digits under the parent, creating each on first use,
// and shows only the pair that fits the value. For kind "normalNum" and -250, the normalNumPlus
// pair is hidden and the normalNumMinus digits show 250 behind their sign. Zero counts as plus.
// The slot receives the visible digits and is left untouched if they could not be created.
void ResultPlane::showSigned(engine::Node* parent, int plusTag, int plusSignTag, int minusTag,
                             int minusSignTag, const char* kind, int value, float x, float y,
                             NumberLabel** slot) {
    const bool plus = value >= 0;
    const std::string base(kind);
    for (int pass = 0; pass < 2; ++pass) {
        const bool isPlus = pass == 0;
        const std::string family = base + (isPlus ? "Plus" : "Minus");
        const int labelTag = isPlus ? plusTag : minusTag, signTag = isPlus ? plusSignTag : minusSignTag;
        auto* digits = dynamic_cast<NumberLabel*>(parent->getChildByTag(labelTag));
        if (!digits) {
            digits = NumberLabel::create((family + ".plist").c_str(), (family + ".png").c_str(),
                                         (family + "_").c_str());
            if (!digits) continue;
            digits->setAnchorPoint(Point(0.0f, 0.5f));
            parent->addChild(digits, 1, labelTag);
        }
        engine::Node* sign = parent->getChildByTag(signTag);
        if (!sign) {
            sign = frameSprite((family + "Sign.png").c_str());
            if (sign) {
                sign->setAnchorPoint(Point(0.0f, 0.5f));
                parent->addChild(sign, 1, signTag);
            }
        }
        const bool shown = isPlus == plus;
        digits->setVisible(shown);
        if (sign) sign->setVisible(shown);
        if (!shown) continue;
        // The magnitude; INT_MIN has none in int, so it shows as the largest.
        digits->setNumber(value == INT32_MIN ? INT32_MAX : std::abs(value));
        // Without a sign sprite the digits move left to start at x itself.
        const float signWidth = sign ? sign->getContentSize().width : 0.0f;
        if (sign) sign->setPosition(Point(x, y));
        digits->setPosition(Point(x + signWidth, y));
        if (slot) *slot = digits;
    }
}

void ResultPlane::UpDateScrollView() {
    if (!list_) return;
    const float width = panel_->getContentSize().width - 44.0f;
    // Three rows give kRowPitch * 3 - 2, and an empty list gives 0 rather than -2. The size is set
    // before the offset is asked for, so that the offset fits the new height and not that of the
    // tab shown before.
    const float height = rowCount_ > 0 ? kRowPitch * rowCount_ - 2.0f : 0.0f;
    list_->setContentSize(Size(width, height));
    list_->setContentOffset(list_->minContainerOffset());
    list_->setScrollerVisible(height > list_->getViewSize().height);
}

// Runs on each tab change, so the digits and the fee line are found by tag and updated rather than
// added again. The slot stays null when no digits could be made, and the stored label is then
// cleared.
void ResultPlane::UpDateBottom(int chair) {
    NumberLabel* slot = nullptr;
    showSigned(panel_, kBottomPlusTag, kBottomPlusSignTag, kBottomMinusTag, kBottomMinusSignTag, "bigNum",
               model_.depositChange(chair), 40.0f, 48.0f, &slot);
    setMyShuYing(slot);
    char fee[160];
    // The text is cut off at the buffer's size if the two looked-up strings are too long for it.
    std::snprintf(fee, sizeof fee, "%s%d%s", StringUtils::getStringById("G_INFO_DEPOSIT_FEE"),
                  model_.fee(chair), StringUtils::getStringById("G_INFO_DEPOSIT_FEEUNIT"));
    auto* line = dynamic_cast<engine::LabelTTF*>(panel_->getChildByTag(kFeeTag));
    if (!line) {
        line = label("", 22, Color3B(14, 46, 7));
        if (!line) return;
        line->setAnchorPoint(Point(0.0f, 0.5f));
        line->setPosition(Point(320.0f, 48.0f));
        panel_->addChild(line, 6, kFeeTag);
    }
    line->setString(fee);
}

// The scene is asked first and the app only when there is no scene, so an empty name from the
// scene is not looked up elsewhere. An empty name skips the conversion, and a chair outside the
// table gives an empty string.
std::string ResultPlane::nameOf(int chair) const {
    if (chair < 0 || chair >= kLqdzChairs) return std::string();
    std::string gbk;
    if (Game* scene = Game::sharedGameScene()) {
        gbk = scene->getUserNameByChairNO(chair);
    } else if (CGameApp* app = CGameApp::sharedVqGameWinApp()) {
        gbk = app->GetUserNameByChairNO(chair);
    }
    return gbk.empty() ? gbk : Charset::convertText(1, gbk.c_str(), static_cast<long>(gbk.size()));
}

// The lookup goes from chair to player id to player record. Without an app, or for a chair outside
// the table, the answer is the same default as for an unknown player.
bool ResultPlane::womanOf(int chair) const {
    CGameApp* app = CGameApp::sharedVqGameWinApp();
    if (!app || chair < 0 || chair >= kLqdzChairs) return true;
    _tagGAMEPLAYER* player = app->GetGamePlayerByUserID(app->GetPlayerIDByChairNO(chair));
    // Sex 1 is a woman, as on the seats and in the lobby; an unknown player shows the woman too.
    return !player || player->nickSex == 1;
}

void ResultPlane::scrollViewDidClick(engine::Node* node) {
    if (node) HC_LOGI("click node id = %d", node->getTag());
}

void ResultPlane::menuSureCallback(engine::Ref*) {
    HC_LOGI(" click sure menuitem");
    if (Game* scene = Game::sharedGameScene()) scene->MJ_PlayGameSound("SndDe");
    // Read before the removal and called after it, so the listener hears of the dismissal once the
    // dialog has left its parent.
    OnDialogDismissListener* listener = listener_;
    // Kept alive until the frame ends: the menu that called us is our child.
    retain();
    removeFromParentAndCleanup(true);
    if (listener) listener->onDialogDissmiss(0);
    // Balances the retain above. A plain release could destroy the dialog here, while the button's
    // callback is still running.
    autorelease();
}

void ResultPlane::onEnter() {
    DialogBase::onEnter();
    // One swallowing registration at the layer's own priority in place of the dialog base's.
    engine::TouchDispatcher* touches = engine::Director::getInstance()->getTouchDispatcher();
    // The removal has to come before the new registration, since it goes by delegate and would
    // take the new one away as well.
    touches->removeDelegate(this);
    touches->addTargetedDelegate(this, getTouchPriority(), true);
}

// Drops the large plane texture and its frames once the base class has left the scene. The frames
// go along with the texture, so the cache does not keep entries that hold on to it.
void ResultPlane::onExit() {
    DialogBase::onExit();
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kPlaneSheet);
    engine::TextureCache::getInstance()->removeTextureForKey(kPlaneTexture);
}

// Claims each touch, and with the swallowing registration from onEnter this keeps it from reaching
// layers of lower priority. The scene's info plane is closed on the way.
bool ResultPlane::ccTouchBegan(engine::Touch*, engine::Event*) {
    if (Game* scene = Game::sharedGameScene()) scene->OPE_HideInfoPlane();
    return true;
}

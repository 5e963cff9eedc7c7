/*
 * Shows the feedback conversation as a scrolling list of bubbles with an input line, and listens
 * to the feedback client. The factory sets the client before init, because init loads the cached
 * conversation under the client's uid. A sent message gets its bubble at once through
 * onRequestSent; a refused or unusable answer takes it out again, a good one fetches the list
 * anew. List answers are cached and rebuild the bubbles. The timed state check runs between
 * onEnter and onExit, and reset cuts the tie to the client.
 */
#include "hall/services/FeedbackUI.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <new>

#include "hall/core/GameConfig.h"
#include "hall/core/GameData.h"
#include "hall/core/HallCore.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/BackgroundFrames.h"
#include "hall/ui/MyCharset.h"
#include "hall/ui/StandardButton.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/controls/ControlButton.h"
#include "platform/engine/controls/TableViewCell.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/nodes/ClippingNode.h"
#include "platform/engine/nodes/DrawNode.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/services/NotificationCenter.h"

using engine::Point;
using engine::Size;

namespace {

// The panel's pieces are drawn for the small screen: design sizes divided by this.
constexpr float kDesign = 0.667f;
const engine::Color3B kInputColour(200, 190, 180);

const char* text(const char* key) {
    return StringUtils::getStringById(key);
}

long nowSeconds() {
    return static_cast<long>(std::time(nullptr));
}

}  // namespace

// ---- the message box

Feedback_Toast* Feedback_Toast::showToast(engine::Node* parent, const char* s, float seconds) {
    Feedback_Toast* box = new (std::nothrow) Feedback_Toast();
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance()->spriteFrameByName("feedback_dialog_bk.png");
    const engine::Rect insets(10 / kDesign, 10 / kDesign, 40 / kDesign, 40 / kDesign);
    // Without the picture the box is still built, just with no background.
    const bool ok = box && (frame ? box->initWithSpriteFrame(frame, insets) : box->init());
    if (!engine::finishCreate(box, ok)) return nullptr;
    box->setContentSize(Size(335 / kDesign, 83 / kDesign));
    box->label_ = engine::LabelTTF::create(s ? s : "", "Arial", 20 / kDesign);
    if (box->label_) {
        box->label_->setPosition(Point(box->getContentSize().width / 2, box->getContentSize().height / 2));
        box->addChild(box->label_, 1);
    }
    // Centred on the parent, at an order of 100 that puts it above the list and the input; without
    // a parent the box is returned unattached.
    if (parent) {
        const Size ps = parent->getContentSize();
        box->setPosition(Point(ps.width / 2, ps.height / 2));
        parent->addChild(box, 100);
    }
    // -1 means no timer: the box stays until something removes it.
    if (seconds != -1) box->scheduleOnce(schedule_selector(Feedback_Toast::closeSelf), seconds);
    return box;
}

void Feedback_Toast::closeSelf(float) {
    removeFromParentAndCleanup(true);
}

void Feedback_Toast::onMenuClicked(engine::Ref*) {
    removeFromParentAndCleanup(true);
}

void Feedback_Toast::setTextColor(const engine::Color3B& colour) {
    if (label_) label_->setColor(colour);
}

// Adding a second time or removing a button that is not there does nothing. item_ and menu_ are
// set and cleared together, so testing item_ is enough.
void Feedback_Toast::addButtonOk(bool add) {
    if (add && !item_) {
        engine::Sprite* up = engine::Sprite::createWithSpriteFrameName("feedback_bt_normal.png");
        engine::Sprite* down = engine::Sprite::createWithSpriteFrameName("feedback_bt_press.png");
        if (!up) return;
        item_ = engine::MenuItemSprite::create(up, down, this, menu_selector(Feedback_Toast::onMenuClicked));
        menu_ = item_ ? engine::Menu::createWithItem(item_) : nullptr;
        if (!menu_) {
            // Undone so that a later call can try again.
            item_ = nullptr;
            return;
        }
        // The box grows to take the button, so the label and the button are placed from the new
        // size, the label 30 above the middle.
        setContentSize(Size(488 / kDesign, 163 / kDesign));
        const Size s = getContentSize();
        if (label_) label_->setPosition(Point(s.width / 2, s.height / 2 + 30));
        menu_->setPosition(Point(0, 0));
        item_->setPosition(Point(s.width / 2, 50 / kDesign));
        addChild(menu_, 2);
    } else if (!add && item_) {
        // Read before the removal, which may destroy the item along with its menu.
        const float h = item_->getContentSize().height;
        removeChild(menu_, true);
        menu_ = nullptr;
        item_ = nullptr;
        const Size s = getContentSize();
        // The height shrinks by the button's height and 40, not back to the first size: 244 with a
        // button of 60 leaves 144. The lower bound keeps a tall button from making it negative.
        setContentSize(Size(s.width, std::max(0.0f, s.height - h - 40)));
        if (label_) label_->setPosition(Point(s.width / 2, getContentSize().height / 2));
    }
}

// ---- the bubbles

std::string FeedbackMsgComDelegate::timeText(long seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. The date is not padded but
    // the time is, so nine hours and seven minutes read 09:07.
    std::snprintf(buffer, sizeof buffer, "%d-%d-%d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buffer;
}

// The node itself shows the speaker's picture; the bubble is a child beside it, and the text and
// arrow are children of the bubble. A false return makes the create methods fail, so a finished
// component has both its label and its bubble.
bool FeedbackMsgComDelegate::initBubble(const char* s, bool reply) {
    // Loaded here as well, since the panel's onExit removes these frames.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("feedback.plist");
    if (!initWithSpriteFrameName(reply ? "feedback_reply.png" : "feedback_men.png") && !init()) return false;
    setAnchorPoint(reply ? Point(1, 0.5f) : Point(0, 0.5f));
    // Kept for getRealContentSize, which adds the picture's share to the bubble's extent.
    picture_ = getContentSize();
    const std::string body = s ? s : "";
    const float fontSize = 18 / kDesign;
    // Made only to measure the text on a single line; the label shown is created below, wrapped if
    // this one is wider than 570.
    engine::LabelTTF* probe = engine::LabelTTF::create(body, "Arial", fontSize);
    const float natural = probe ? probe->getContentSize().width : 0;
    const float wrap = 570;
    label_ = natural > wrap ? engine::LabelTTF::create(body, "Arial", fontSize, Size(wrap, 0),
                                                       engine::TextHAlignment::Left)
                            : engine::LabelTTF::create(body, "Arial", fontSize);
    if (!label_) return false;
    label_->setColor(reply ? engine::Color3B(220, 165, 110) : engine::Color3B(18, 224, 232));
    const Size ls = label_->getContentSize();
    // 30 leaves a margin of 15 on both sides of the text. A natural width of 100 gives 130, raised
    // to 265; 400 gives 430; 900 is wrapped at 570 and gives 600.
    const float width = std::min(600.0f, std::max(265.0f, std::min(natural, wrap) + 30));
    const float height = ls.height + 40;
    bubble_ = FeedbackMsgGB::Create(Size(width, height));
    if (!bubble_) return false;
    // The bubble is anchored at half its height, so its lower edge lies at 58 % of the picture's
    // height however tall the text is.
    const float y = height / 2 + picture_.height * 0.58f;
    if (reply) {
        bubble_->setAnchorPoint(Point(1, 0.5f));
        // Anchored at its right edge, so the left edge falls at 100 for each width and the bubble
        // grows away from the picture.
        bubble_->setPosition(Point(width + 100, y));
    } else {
        bubble_->setAnchorPoint(Point(0, 0.5f));
        // The mirror case: the left edge at -width - 12 puts the right edge at -12, and the bubble
        // grows to the left.
        bubble_->setPosition(Point(-width - 12, y));
    }
    addChild(bubble_, 1);
    label_->setAnchorPoint(Point(0, 0.5f));
    label_->setPosition(Point(15, height / 2));
    bubble_->addChild(label_, 1);
    if (engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("feedback_msg_arrow.png")) {
        arrow->setAnchorPoint(Point(0.5f, 1));
        // Anchored at its top and placed at 2, the arrow hangs below the bubble with a small
        // overlap, 30 from the end nearer the picture.
        arrow->setPosition(Point(reply ? 30 : width - 30, 2));
        if (!reply) arrow->setFlipX(true);
        bubble_->addChild(arrow, 1);
    }
    return true;
}

FeedbackQuestCom* FeedbackQuestCom::create(const char* s) {
    FeedbackQuestCom* c = new (std::nothrow) FeedbackQuestCom();
    return engine::finishCreate(c, c != nullptr && c->initBubble(s, false));
}

// The extent of picture and bubble together, which the node's own content size, the picture alone,
// does not tell. For a picture of 80 x 100 and a bubble of 265 x 60 the bubble sits at (-277, 88),
// giving a width of 40 + 277 = 317 and a height of 88 + 30 + 50 = 168.
engine::Size FeedbackQuestCom::getRealContentSize() {
    const Point b = bubble_->getPosition();
    return Size(picture_.width / 2 - b.x, b.y + bubble_->getContentSize().height / 2 + picture_.height / 2);
}

void FeedbackQuestCom::addTimeLabel(long seconds) {
    time_ = engine::LabelTTF::create(timeText(seconds), "Arial", 15 / kDesign);
    if (!time_) return;
    time_->setColor(engine::Color3B(220, 165, 110));
    // Anchored at the right, so a longer time text grows away from the picture.
    time_->setAnchorPoint(Point(1, 0.5f));
    time_->setPosition(Point(-57, 37));
    addChild(time_, 1);
}

FeedbackaReplyCom* FeedbackaReplyCom::create(const char* s) {
    FeedbackaReplyCom* c = new (std::nothrow) FeedbackaReplyCom();
    return engine::finishCreate(c, c != nullptr && c->initBubble(s, true));
}

engine::Size FeedbackaReplyCom::getRealContentSize() {
    const Point b = bubble_->getPosition();
    // Here the bubble's position is its right edge: with the same picture and bubble sizes as for
    // a question, 365 + 40 gives a width of 405, and the height is again 168.
    return Size(b.x + picture_.width / 2, b.y + bubble_->getContentSize().height / 2 + picture_.height / 2);
}

void FeedbackaReplyCom::addTimeLabel(long seconds) {
    time_ = engine::LabelTTF::create(timeText(seconds), "Arial", 15 / kDesign);
    if (!time_) return;
    time_->setColor(engine::Color3B(220, 165, 110));
    // Anchored at the left, the other way round from the question, as the reply's bubble lies to
    // the right.
    time_->setAnchorPoint(Point(0, 0.5f));
    time_->setPosition(Point(147, 37));
    addChild(time_, 1);
}

// Wraps a component in a holder whose content size is the real extent, which the list then uses as
// the cell size. A null component fails the creation, and so does a holder that cannot be
// initialised.
FeedbackMsgCom* FeedbackMsgCom::create(FeedbackMsgComDelegate* component) {
    FeedbackMsgCom* c = new (std::nothrow) FeedbackMsgCom();
    if (!engine::finishCreate(c, c != nullptr && component != nullptr && c->init())) return nullptr;
    c->component_ = component;
    // The holder's own origin is where the component's anchor point goes.
    c->engine::Sprite::setAnchorPoint(Point(0, 0));
    c->addChild(component);
    c->setContentSize(component->getRealContentSize());
    return c;
}

void FeedbackMsgCom::setPosition(const engine::Point& p) {
    engine::Sprite::setPosition(p);
    // Only the holder moves; the component is kept on its origin, so the two positions never add
    // up.
    if (component_) component_->setPosition(Point(0, 0));
}

void FeedbackMsgCom::setAnchorPoint(const engine::Point& p) {
    // Passed on to the component, while the holder's own anchor stays at (0, 0). The null test
    // covers a call made before create has set component_.
    if (component_) component_->setAnchorPoint(p);
}

bool FeedbackMsgCom::isReply() const {
    return dynamic_cast<FeedbackaReplyCom*>(component_) != nullptr;
}

// ---- the list

ScrollListDelegate::~ScrollListDelegate() {
    releaseItems();
}

void ScrollListDelegate::releaseItems() {
    for (engine::Node* item : items_) {
        // Detached without cleanup, then the reference taken in addItem is given back. Unlike
        // popItem this leaves the offset in the item's position.
        item->removeFromParentAndCleanup(false);
        item->autorelease();
    }
    items_.clear();
}

engine::Size ScrollListDelegate::tableCellSizeForIndex(engine::TableView*, unsigned int idx) {
    // The item's content size is the cell's, so an item must have its final size before the table
    // is reloaded. An index past the end gives an empty size.
    return idx < items_.size() ? items_[idx]->getContentSize() : Size(0, 0);
}

engine::TableViewCell* ScrollListDelegate::tableCellAtIndex(engine::TableView*, unsigned int idx) {
    // A new cell is made each time; what is kept and reused is the item, which moves from cell to
    // cell.
    engine::TableViewCell* cell = engine::TableViewCell::create();
    if (!cell || idx >= items_.size()) return cell;
    engine::Node* item = items_[idx];
    // An item still shown in an earlier cell leaves it first.
    if (item->getParent()) item->removeFromParentAndCleanup(false);
    cell->addChild(item);
    return cell;
}

unsigned int ScrollListDelegate::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned int>(items_.size());
}

void ScrollListDelegate::addItem(engine::Node* node) {
    if (!node) return;
    // The offset is added once, here, so the caller has to position the item before adding it; a
    // position set afterwards would lose it.
    node->setPosition(node->getPosition() + offset_);
    // The list's own reference keeps the item alive while no cell shows it.
    node->retain();
    items_.push_back(node);
}

// Takes out the newest item and undoes addItem: the offset is subtracted and the reference given
// back. Since that is an autorelease, the returned pointer stays usable until the pool is drained.
engine::Node* ScrollListDelegate::popItem() {
    if (items_.empty()) return nullptr;
    engine::Node* item = items_.back();
    items_.pop_back();
    if (item->getParent()) item->removeFromParentAndCleanup(false);
    item->setPosition(item->getPosition() - offset_);
    item->autorelease();
    return item;
}

void ScrollListDelegate::removeAllItems() {
    // The body is empty because popItem does the work; it returns null once the list is empty.
    while (popItem()) {
    }
}

void ScrollListDelegate::setOffset(const engine::Point& offset) {
    // Items move by the difference only: from (0, 0) to (0, 50) they rise by 50, and setting (0,
    // 50) again moves nothing.
    for (engine::Node* item : items_) item->setPosition(item->getPosition() + (offset - offset_));
    offset_ = offset;
}

// Touching or scrolling the list has no effect of its own; the empty bodies meet the delegate
// interfaces.
void ScrollListDelegate::tableCellTouched(engine::TableView*, engine::TableViewCell*) {}
void ScrollListDelegate::tableCellHighlight(engine::TableView*, engine::TableViewCell*) {}
void ScrollListDelegate::tableCellUnhighlight(engine::TableView*, engine::TableViewCell*) {}
void ScrollListDelegate::tableCellWillRecycle(engine::TableView*, engine::TableViewCell*) {}
void ScrollListDelegate::scrollViewDidScroll(engine::ScrollView*) {}
void ScrollListDelegate::scrollViewDidZoom(engine::ScrollView*) {}

// ---- the input

void FeedbackInput::editBoxEditingDidBegin(engine::EditBox*) {
    // The panel observes this name between onEnter and onExit and closes its message box, so that
    // the box is not in the way of typing.
    engine::NotificationCenter::getInstance()->postNotification("dismissMessageBox");
}

void FeedbackInput::editBoxEditingDidEnd(engine::EditBox* box) {
    // An input left empty gets its normal colour and state back.
    if (box && box->getText().empty() && panel_) panel_->resetInput();
}

// The return key does not send; a message goes out through the send button.
void FeedbackInput::editBoxReturn(engine::EditBox*) {}

// ---- the panel

FeedbackUI* FeedbackUI::create() {
    FeedbackUI* ui = new (std::nothrow) FeedbackUI();
    // Only the base layer is initialised here. The views are built by init(int), which needs the
    // client to be set first.
    return engine::finishCreate(ui, ui != nullptr && ui->engine::Layer::init());
}

FeedbackUI::~FeedbackUI() {
    // Keeps the client from calling a destroyed panel if nobody released the panel before.
    reset();
}

bool FeedbackUI::isDebug() {
    GameData* data = GameData::sharedGameData();
    return data && data->getConfig().isFeedbackDebug();
}

std::string FeedbackUI::uid() {
    // Taken from the client's parameters, so the cache file belongs to the user the requests are
    // signed for.
    return client_ ? client_->getParas()["uid"] : std::string();
}

std::string FeedbackUI::hardId() {
    // Zeroed so that without game data the result is an empty string.
    char id[64] = {0};
    if (GameData* data = GameData::sharedGameData()) data->getHardId(id);
    return id;
}

std::string FeedbackUI::getMsgFileName() {
    return FeedbackMsgCache::fileName(uid());
}

// Returns false only when the table or the input box cannot be made; the clear button, its backing
// and the send button are left out if their pieces are missing.
bool FeedbackUI::init(int touchPriority) {
    setTouchEnabled(true);
    setKeypadEnabled(true);
    setTouchPriority(touchPriority);
    // Must come before the sprites below, which are looked up by frame name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("feedback.plist");
    input_.setPanel(this);

    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const Size visible = director->getVisibleSize();
    const Point centre(origin.x + visible.width / 2, origin.y + visible.height / 2);

    // Leaves 270 of the height for what lies above and below the list: a visible area of 1280 x
    // 720 gives a table of about 1219 x 450.
    const Size tableSize(visible.width * 0.96f - 10, visible.height - 270);
    table_ = engine::TableView::create(&list_, tableSize);
    if (!table_) return false;
    table_->setDirection(engine::ScrollViewDirection::Vertical);
    table_->setVerticalFillOrder(engine::TableViewVerticalFillOrder::TopDown);
    table_->setDelegate(&list_);
    table_->setPosition(Point(centre.x - tableSize.width / 2 - 5, centre.y - tableSize.height / 2 - 10));
    addChild(table_, 1);
    // A component is anchored at half its picture's height, so part of the picture would hang
    // below its cell; the offset lifts the items by 50.
    list_.setOffset(Point(0, 50));

    // The cached conversation (stored plainly, FeedbackMsgCache.h); none shows the default reply.
    Json::Value cached = client_ ? FeedbackMsgCache::load(uid(), hardId()) : Json::Value();
    if (cached.isNull()) cached = Json::Value(Json::arrayValue);
    // Placed without animation, as the panel is only being opened. Without a client the list stays
    // empty.
    updateMsgListView(cached, false);

    engine::Scale9Sprite* frame = engine::Scale9Sprite::createWithSpriteFrameName("feedback_input_text.png");
    if (!frame) frame = engine::Scale9Sprite::create();
    // A missing or very low picture still gives an input at least 40 high.
    const float inputHeight = frame ? std::max(frame->getContentSize().height, 40.0f) : 60.0f;
    // Scales with the visible width: at 1280 it is 710 / 0.667 - 15, about 1049.
    const float inputWidth = visible.width * (710 / kDesign) / 1280 - 15;
    editBox_ = frame ? engine::EditBox::create(Size(inputWidth, inputHeight), frame) : nullptr;
    if (!editBox_) return false;
    editBox_->setMargins(40, 0);
    editBox_->setFont("Arial", 28);
    editBox_->setFontColor(kInputColour);
    editBox_->setPlaceholderFontColor(engine::Color3B(187, 182, 163));
    editBox_->setPlaceHolder(text("HLS_FEEDBACK_TEXT_INPUT_HINT"));
    editBox_->setInputMode(engine::EditBoxInputMode::Any);
    // The box limits the raw text, while onSendButtonClicked checks the trimmed text against the
    // same number.
    editBox_->setMaxLength(kMaxCharacters);
    editBox_->setReturnType(engine::KeyboardReturnType::Done);
    editBox_->setDelegate(&input_);
    editBox_->setAnchorPoint(Point(0, 0.5f));
    editBox_->setPosition(Point(origin.x + 30, origin.y + inputHeight / 2 + 20));
    addChild(editBox_, 2);
    if (engine::ControlButton* clear = standardButtonWithTitle(
            "all_delete.png", "all_deletelight.png", "", this,
            control_selector(FeedbackUI::onClearMsgInputed), engine::kControlEventTouchUpInside, -129)) {
        const float bw = clear->getContentSize().width;
        clear->setPosition(Point(inputWidth - bw / 2 - 18, inputHeight / 2));
        // Under the button, a clipped piece of the input picture hides the text running under it.
        if (engine::DrawNode* stencil = engine::DrawNode::create()) {
            // 10 less than the input's height, which with the clip placed at 5 leaves 5 free above
            // and below.
            const float sw = inputHeight - 3, sh = inputHeight - 10;
            const Point square[] = {Point(0, 0), Point(sw, 0), Point(sw, sh), Point(0, sh)};
            stencil->drawPolygon(square, 4, engine::Color4F(1, 1, 1, 1), 0, engine::Color4F(0, 0, 0, 0));
            if (engine::ClippingNode* clip = engine::ClippingNode::create(stencil)) {
                // Half the square's width left of the button's centre, so the clipped piece lies
                // centred under the button.
                clip->setPosition(Point(inputWidth - bw / 2 - 18 - sw / 2, 5));
                if (engine::Sprite* piece =
                        engine::Sprite::createWithSpriteFrameName("feedback_input_text.png")) {
                    // Anchored at its right end on the square's right edge, so the piece shown is
                    // the right end of the input picture.
                    piece->setAnchorPoint(Point(1, 0));
                    piece->setPosition(Point(sw, 0));
                    clip->addChild(piece);
                }
                editBox_->addChild(clip, 3);
            }
        }
        editBox_->addChild(clear, 4);
    }
    engine::Sprite* up = engine::Sprite::createWithSpriteFrameName("feedback_btn_send_up.png");
    engine::Sprite* down = engine::Sprite::createWithSpriteFrameName("feedback_btn_send_down.png");
    if (up) {
        if (engine::MenuItemSprite* send = engine::MenuItemSprite::create(
                up, down, this, menu_selector(FeedbackUI::onSendButtonClicked))) {
            send->setScale(0.7f);
            // The content size does not include the scale, hence the factor 0.7. The button's
            // right edge ends up 5 beyond the visible area.
            send->setPosition(Point(origin.x + visible.width - send->getContentSize().width * 0.7f / 2 + 5,
                                    editBox_->getPositionY()));
            if (engine::Menu* menu = engine::Menu::createWithItem(send)) {
                menu->setPosition(Point(0, 0));
                menu->setTouchPriority(touchPriority - 1);
                addChild(menu, 2);
            }
        }
    }
    return true;
}

void FeedbackUI::reset() {
    // The client may have been given another listener meanwhile, and that one must stay. Clearing
    // client_ makes a second call harmless, which matters as both releaseFeedbackUI and the
    // destructor come here.
    if (client_ && client_->getUIDelegate() == this) client_->setUIDelegate(nullptr);
    client_ = nullptr;
}

void FeedbackUI::onEnter() {
    engine::Layer::onEnter();
    // The parent layer stops hearing the back key while the panel is shown; onExit gives it back.
    if (auto* parent = dynamic_cast<engine::Layer*>(getParent())) parent->setKeypadEnabled(false);
    engine::NotificationCenter::getInstance()->addObserver(
        this, callfuncO_selector(FeedbackUI::dismissMessageBoxNotified), "dismissMessageBox", nullptr);
    schedule(schedule_selector(FeedbackUI::obtainFeedbackStateOnTime), kStateInterval,
             engine::Scheduler::kRepeatForever, kFirstStateCheck);
    HallCore* hall = HallCore::sharedHallCore();
    // The list is fetched on the first showing or when a reply is waiting (state 2); otherwise the
    // cached conversation is enough. The flag lives in the shared HallCore, so it outlasts this
    // panel.
    if (!hall->getObtainedFeedbackMsgListOnce() || hall->getFeedbackState() == 2) {
        obtainFeedbackMsgList();
        hall->setObtainedFeedbackMsgListOnce(true);
    }
}

// Undoes onEnter: observers, timers and the parent's keypad. The timers must stop here, or the
// state check would go on for a panel no longer shown.
void FeedbackUI::onExit() {
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    unscheduleAllSelectors();
    dismissMessageBox();
    // After this the frames must be loaded again before they are used, which init and initBubble
    // do.
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("feedback.plist");
    setKeypadEnabled(false);
    if (auto* parent = dynamic_cast<engine::Layer*>(getParent())) parent->setKeypadEnabled(true);
    engine::Layer::onExit();
}

void FeedbackUI::keyBackClicked() {
    // The back key closes the message box, not the panel.
    dismissMessageBox();
}

void FeedbackUI::dismissMessageBox() {
    if (messageBox_) messageBox_->removeFromParentAndCleanup(true);
    messageBox_ = nullptr;
}

void FeedbackUI::dismissMessageBoxNotified(engine::Ref*) {
    dismissMessageBox();
}

// The delay runs on the panel and not on the box, so it closes whichever box is up when the time
// is over. The null at the end closes the argument list of the sequence.
void FeedbackUI::dismissMessageBoxOnTime(float seconds) {
    runAction(engine::Sequence::create(
        engine::DelayTime::create(seconds),
        engine::CallFunc::create(this, callfunc_selector(FeedbackUI::dismissMessageBox)), nullptr));
}

void FeedbackUI::showMessageTip(const char* s) {
    // Only one box is shown at a time, so the former goes first.
    dismissMessageBox();
    messageBox_ = Feedback_Toast::showToast(this, s, kToastSeconds);
}

void FeedbackUI::showMessageBox(const char* s) {
    dismissMessageBox();
    // No timer: this box waits for its button, the back key or the start of typing.
    messageBox_ = Feedback_Toast::showToast(this, s, -1);
    if (messageBox_) {
        messageBox_->setTextColor(engine::Color3B(120, 253, 136));
        messageBox_->addButtonOk(true);
    }
}

void FeedbackUI::obtainFeedbackStateOnTime(float) {
    if (client_) client_->obtainFeedbackState();
}

void FeedbackUI::onObtainFeedbackStateOk(bool ok, int state, const char*) {
    // The timed check costs a small request; the whole list is fetched only when the answer says
    // that a reply is waiting.
    if (ok && state == 2) obtainFeedbackMsgList();
}

void FeedbackUI::obtainFeedbackMsgList() {
    // Opening the panel, a state answer and a successful submission all ask through here, so they
    // share one throttle.
    if (throttle_.shouldSend() && client_) client_->obtainFeedbackMsgList();
}

void FeedbackUI::onObtainFeedbackMsgListOk(bool, Json::Value& data, const char*) {
    FeedbackMsgCache::save(uid(), hardId(), data);
    updateMsgListView(data, true);
    // Brings the counter from 2 back to 0, so the next ask sends at once and is not dropped.
    throttle_.answered();
}

// Rebuilds the list from nothing: each entry gives a question bubble and, if its reply is not
// empty, a reply bubble after it. Entries that are not objects are skipped, and texts or times of
// the wrong type become empty or 0.
void FeedbackUI::updateMsgListView(Json::Value& data, bool animated) {
    if (!client_ || !table_) return;
    list_.removeAllItems();
    const float w = table_->getViewSize().width;
    auto add = [&](FeedbackMsgComDelegate* component, long seconds, float x) {
        if (!component) return;
        component->addTimeLabel(seconds);
        if (FeedbackMsgCom* item = FeedbackMsgCom::create(component)) {
            // Set before addItem, which adds the list's offset to it.
            item->setPosition(Point(x, 0));
            list_.addItem(item);
        }
    };
    const Json::Value empty(Json::arrayValue);
    // Data that is not an array is treated as an empty conversation.
    const Json::Value& items = data.isArray() ? data : empty;
    for (const Json::Value& e : items) {
        if (!e.isObject()) continue;
        const Json::Value& message = e["message"];
        const Json::Value& reply = e["reply"];
        const std::string m = message.isString() ? message.asString() : std::string();
        const std::string r = reply.isString() ? reply.asString() : std::string();
        const long mt = e["message_time"].isIntegral() ? static_cast<long>(e["message_time"].asInt64()) : 0;
        const long rt = e["reply_time"].isIntegral() ? static_cast<long>(e["reply_time"].asInt64()) : 0;
        // Questions stand near the right edge and replies near the left: at a table width of 1000
        // their holders are placed at 940 and 60.
        add(FeedbackQuestCom::create(m.c_str()), mt, w * 0.94f);
        if (!r.empty()) add(FeedbackaReplyCom::create(r.c_str()), rt, w * 0.06f);
    }
    // An empty conversation greets the player with a default reply, stamped with the current time.
    if (items.empty())
        add(FeedbackaReplyCom::create(text("HLS_FEEDBACK_TEXT_DEFAULT_REPLY")), nowSeconds(), w * 0.06f);
    reload(true, animated);
}

void FeedbackUI::reload(bool showNewest, bool animated) {
    table_->reloadData();
    // Offset 0 shows the lower end, where the newest entries are; a negative one means that the
    // list still extends below the view. A list that is not below 0 is left where the reload put
    // it.
    if (showNewest && table_->getContentOffset().y < 0) table_->setContentOffset(Point(0, 0), animated);
}

void FeedbackUI::appendMsgToList(const char* s) {
    if (!table_) return;
    // Taken before the new bubble changes the content and the table is reloaded.
    const Point before = table_->getContentOffset();
    FeedbackQuestCom* component = FeedbackQuestCom::create(s);
    if (!component) return;
    component->addTimeLabel(nowSeconds());
    FeedbackMsgCom* item = FeedbackMsgCom::create(component);
    if (!item) return;
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    item->setPosition(Point(visible.width * 0.93f - 30, 0));
    list_.addItem(item);
    table_->reloadData();
    const float h = item->getContentSize().height;
    // With an item 168 high, a former offset of 200 is kept as the reload leaves it, while 100, 0
    // or -300 make the list slide.
    const bool keep = (before.x != 0 || before.y != 0) && before.y >= h;
    if (!keep) {
        // The new bubble slides in at the bottom.
        table_->setContentOffset(Point(0, -h), false);
        table_->setContentOffset(Point(0, 0), true);
    }
}

void FeedbackUI::abortMsgFromList() {
    if (!table_) return;
    const Point before = table_->getContentOffset();
    // Takes the last item, so the message to be withdrawn must still be the newest in the list.
    list_.popItem();
    table_->reloadData();
    // The former offset is put back only if the list is still taller than the table; a shorter one
    // keeps the place given by the reload.
    if (table_->getContentSize().height > table_->getViewSize().height)
        table_->setContentOffset(before, false);
}

int FeedbackUI::countedCharacters(const std::string& s, std::string* trimmed) {
    size_t first = s.find_first_not_of(' ');
    std::string t;
    // Only spaces are trimmed, not tabs or line breaks. In "  hi you " the first other character
    // is at 2 and the last at 7, so 6 characters remain. A text of spaces alone stays empty and
    // counts 0.
    if (first != std::string::npos) t = s.substr(first, s.find_last_not_of(' ') - first + 1);
    if (trimmed) *trimmed = t;
    return t.empty() ? 0 : MyCharset::getUtf8StrLen(t.c_str());
}

void FeedbackUI::onSendButtonClicked(engine::Ref*) {
    const std::string typed = editBox_ ? editBox_->getText() : std::string();
    std::string trimmed;
    const int n = countedCharacters(typed, &trimmed);
    // The first number is the length of the trimmed text, the other two are taken from the text as
    // typed.
    HC_LOGI("charlen : %d ,utf8len : %d,len : %d", n, MyCharset::getUtf8StrLen(typed.c_str()),
            MyCharset::getANSIPartLenFromUtf8Str(typed.c_str()));
    if (n == 0) {
        showMessageBoxAutoDismiss(text("HLS_FEEDBACK_TEXT_INPUT_NOTHING"));
    } else if (n < kMinCharacters) {
        showMessageBoxAutoDismiss(text("HLS_FEEDBACK_TEXT_INPUT_TOO_FEW"));
    } else if (n > kMaxCharacters) {
        showMessageBoxAutoDismiss(text("HLS_FEEDBACK_TEXT_INPUT_TOO_MUCH"));
    } else if (client_) {
        // The trimmed text is sent, the same one that was counted. The input is then emptied
        // without waiting for the answer; without a client the text stays.
        client_->submitFeedbackMessage(trimmed.c_str());
        resetInput();
    }
}

void FeedbackUI::onClearMsgInputed(engine::Ref*, unsigned int) {
    resetInput();
}

void FeedbackUI::resetInput() {
    if (!editBox_) return;
    // The colour is set along with the text, so the next message starts in the normal one.
    editBox_->setFontColor(kInputColour);
    editBox_->setText("");
}

void FeedbackUI::onRequestSent(FeedbackParas& paras) {
    // "0" is what the client's sendRequest writes for a submission. The bubble appears before the
    // service has answered, and onSubmitFeedbackOk or onRespondFault takes it out if the message
    // was not accepted.
    if (paras["feedbackType"] == "0") appendMsgToList(paras["message"].c_str());
}

void FeedbackUI::onSubmitFeedbackOk(bool ok, const char* message) {
    if (ok) {
        showMessageBox(text("HLS_FEEDBACK_TEXT_SUBMIT_SUCCEED"));
        // The service's own list then replaces the bubble added at the send, unless the throttle
        // drops this ask.
        obtainFeedbackMsgList();
    } else {
        // Withdraws the bubble added by onRequestSent and shows the service's reason.
        abortMsgFromList();
        showMessageBox(message ? message : "");
    }
}

void FeedbackUI::onRespondFault() {
    showMessageBox(text("HLS_FEEDBACK_TIP_NETWORK_RESPOND_FAILED"));
    // The client reports a fault only for submissions, so there is a bubble to withdraw.
    abortMsgFromList();
}

void FeedbackUI::onSendRequestFailed(FeedbackParas&, const char*) {
    // Reached when the uid is not a positive number. No bubble is taken out, as onRequestSent was
    // not called on that path.
    showMessageBox(text("HLS_FEEDBACK_TIP_NOT_LOGINED"));
    HC_LOGI("feedback send request failed : submit messsage failed ( user id not correct ).");
}

// ---- the factory's panel half

FeedbackUI* FeedbackProxy::createFeedbackUI(FeedbackClientDesign* client, int touchPriority) {
    FeedbackUI* ui = FeedbackUI::create();
    if (!ui) return nullptr;
    // Listener and client are set before init, which reads the uid and the cached conversation
    // through the client.
    if (client) client->setUIDelegate(ui);
    ui->setClientDelegate(client);
    if (!ui->init(touchPriority)) {
        // Otherwise the client would keep pointing to a panel that nobody holds.
        ui->reset();
        return nullptr;
    }
    return ui;
}

void FeedbackProxy::releaseFeedbackUI(FeedbackUI* ui) {
    // Only the tie is cut: the panel stays where it is in the scene, and its owner removes it.
    if (ui) ui->reset();
}

/*
 * Draws the shop's product grid and its list of payment modes, and turns a touch on either into
 * the next page. A grid row holds three tiles that are refilled when the table reuses the row;
 * they point to products kept in the shared PayConfig. A touched tile hands its product to the
 * shop, which drops the grid and opens the detail page. The mode list reads its entries from the
 * shop and keeps the chosen index in `selected`, which has to agree with the mode page on show. A
 * plain line node and a helper for stretched frames complete the set.
 */
#include "pay/PayPages.h"

#include "hall/core/Charset.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "hall/ui/AudioEngine.h"
#include "hall/ui/MyTableView.h"
#include "pay/PayConfig.h"
#include "pay/PayMain.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/render/Renderer.h"

using engine::Point;
using engine::Size;

namespace {

// A null from the string table becomes an empty text, so the callers needn't test for it.
const char* text(const char* key) {
    const char* t = StringUtils::getStringById(key);
    return t ? t : "";
}

// The configuration carries its product texts in GBK.
std::string utf8Of(const std::string& gbk) {
    return gbk.empty() ? std::string() : Charset::convertText(1, gbk.c_str(), static_cast<long>(gbk.size()));
}

// Makes an empty label that gets its text later. A box with a width fixes the area, so long texts
// wrap inside it and start at the left; the default box has no width and leaves the label to size
// itself.
engine::LabelTTF* label(engine::Node* parent, float size, const Size& box = Size()) {
    engine::LabelTTF* l = engine::LabelTTF::create("", "Arial", size);
    if (l == nullptr) return nullptr;
    if (box.width > 0) {
        l->setDimensions(box);
        l->setHorizontalAlignment(engine::TextHAlignment::Left);
    }
    parent->addChild(l);
    return l;
}

// Name colours in the mode list, for rows at rest and for the chosen row.
const engine::Color3B kNormalName(190, 120, 70);
const engine::Color3B kSelectedName(255, 190, 120);

}  // namespace

// ---- product tile

CustomCell* CustomCell::create() {
    CustomCell* cell = new CustomCell();
    return engine::finishCreate(cell, cell->initTile());
}

// Creates the widgets once; setPayValue then fills them again and again. A label or sprite that
// can't be made stays null and doesn't fail the tile, which is why the update methods test each
// pointer.
bool CustomCell::initTile() {
    // Without the background picture the tile goes on as a plain sprite; it fails only if that
    // can't be set up either.
    if (!engine::Sprite::initWithSpriteFrameName("pay_BG.png") && !engine::Sprite::init()) return false;
    // Set by hand because a plain sprite has no picture to take a size from, and the touch test in
    // Layer1Delegate works on this box.
    setContentSize(Size(kWidth, kHeight));
    if ((title_ = label(this, 28))) title_->setPosition(Point(160, 150));
    if ((price_ = label(this, 30))) {
        price_->setAnchorPoint(Point(0.5f, 0));
        price_->setPosition(Point(75, 35));
    }
    // Shares its place with description_ below: it covers x 200 to 365 and the other covers 160 to
    // 340, so only one of them may be visible. The reward icon at 160 takes the 40 left free
    // beside it.
    if ((firstPayDescription_ = label(this, 25, Size(165, 80)))) {
        firstPayDescription_->setAnchorPoint(Point(0, 1));
        firstPayDescription_->setPosition(Point(200, 130));
    }
    if ((rewardIcon_ = engine::Sprite::createWithSpriteFrameName("pay_rewardicon.png"))) {
        rewardIcon_->setAnchorPoint(Point(0, 1));
        rewardIcon_->setPosition(Point(160, 140));
        rewardIcon_->setVisible(false);
        addChild(rewardIcon_);
    }
    if ((description_ = label(this, 25, Size(180, 80)))) {
        description_->setAnchorPoint(Point(0, 1));
        description_->setPosition(Point(160, 130));
    }
    if ((conversion_ = label(this, 23))) conversion_->setPosition(Point(160, 32));
    if ((icon_ = engine::Sprite::create())) {
        icon_->setAnchorPoint(Point(0.5f, 0));
        icon_->setPosition(Point(80, 80));
        addChild(icon_);
    }
    // Hidden until updateLabel has found a frame to show.
    if ((corner_ = engine::Sprite::create())) {
        corner_->setPosition(Point(-5, 150));
        corner_->setVisible(false);
        addChild(corner_);
    }
    return true;
}

// Fills the tile for one product, or hides it for null. The update methods read product_ without
// testing it, so the early return has to stay ahead of them. The tile keeps the pointer and not a
// copy, so the product must outlive its use here.
void CustomCell::setPayValue(PayValue* product) {
    product_ = product;
    setVisible(product != nullptr);
    if (product == nullptr) return;
    updateTitle();
    updatePrice();
    if (product->isFirstPay)
        updateFirstPayDescription();
    else
        updateDescription();
    updateIcon();
    updateLabel();
}

void CustomCell::updateTitle() {
    if (title_) title_->setString(utf8Of(product_->title));
}

void CustomCell::updatePrice() {
    if (price_) price_->setString(SafeFormat::format(text("HLS_PAY_PRICE_YUAN"), product_->price));
}

// Also hides the first-pay text and icon, since the tile may have shown a first-pay product before
// it was reused.
void CustomCell::updateDescription() {
    if (firstPayDescription_) firstPayDescription_->setVisible(false);
    if (rewardIcon_) rewardIcon_->setVisible(false);
    if (description_) {
        description_->setVisible(true);
        description_->setString(utf8Of(product_->description));
    }
}

// A first-pay product without its own text falls through to the ordinary description, which makes
// the label hidden on the next line visible again.
void CustomCell::updateFirstPayDescription() {
    if (description_) description_->setVisible(false);
    if (product_->isFirstPay && !product_->firstpaydescription.empty()) {
        if (rewardIcon_) rewardIcon_->setVisible(true);
        if (firstPayDescription_) {
            firstPayDescription_->setVisible(true);
            firstPayDescription_->setString(utf8Of(product_->firstpaydescription));
        }
        return;
    }
    updateDescription();
}

void CustomCell::updateIcon() {
    const int type = product_->icontype;
    if (type < 0 || type > 5 || icon_ == nullptr) return;
    // Type 3 gives pay_icon_3.png. iconFrame_ takes the name only when the frame was really set.
    const std::string name = "pay_icon_" + std::to_string(type) + ".png";
    if (icon_->setDisplayFrameWithName(name)) iconFrame_ = name;
}

// Chooses the corner badge. The first-pay badge wins over labeltype; otherwise 0 means no badge
// and 2 gives pay_label_2.png.
void CustomCell::updateLabel() {
    if (corner_ == nullptr) return;
    // Hidden and cleared first, so a reused tile doesn't keep the last product's badge when the
    // new one has none or its frame is missing.
    corner_->setVisible(false);
    cornerFrame_.clear();
    std::string name;
    if (product_->isFirstPay)
        name = "pay_label_firstpay.png";
    else if (product_->labeltype != 0)
        name = "pay_label_" + std::to_string(product_->labeltype) + ".png";
    if (!name.empty() && corner_->setDisplayFrameWithName(name)) {
        corner_->setVisible(true);
        cornerFrame_ = name;
    }
}

void CustomCell::updateConversion() {
    if (product_ == nullptr || conversion_ == nullptr || product_->price <= 0) return;
    const int total = product_->productnum + (product_->isFirstPay ? product_->firstpayrewardnum : 0);
    const int rate = total / product_->price;
    if (product_->producttype == 1)
        conversion_->setString(SafeFormat::format(text("HLS_PAY_CONVERSION_DEPOSIT"), rate));
    else if (product_->producttype == 6)
        conversion_->setString(SafeFormat::format(text("HLS_PAY_CONVERSION_SCORE"), rate));
}

// ---- grid row

CustomTableViewCell* CustomTableViewCell::create() {
    CustomTableViewCell* row = new CustomTableViewCell();
    return engine::finishCreate(row, row->initRow());
}

// Builds the row's three tiles and the line under them. One tile that can't be made fails the
// whole row.
bool CustomTableViewCell::initRow() {
    if (!engine::TableViewCell::init()) return false;
    engine::Director* director = engine::Director::getInstance();
    const Size frame = director->getOpenGLView()->getFrameSize();
    const float design = director->getWinSize().width;
    const float scaleX = director->getOpenGLView()->getScaleX();
    // The frame width divided by the design width as scaled by the view. A frame of 1920 with a
    // design width of 1280 and a scale of 1.2 gives 1920 / 1536 = 1.25, which puts the tiles at x
    // 20, 520 and 1020. A zero width or scale falls back to 1 and so avoids the division.
    const float s = design > 0 && scaleX > 0 ? frame.width / (design * scaleX) : 1.0f;
    for (int i = 0; i < 3; ++i) {
        CustomCell* tile = CustomCell::create();
        if (tile == nullptr) return false;
        tile->setScale(s);
        tile->setAnchorPoint(Point(0, 0));
        tile->setPosition(Point(20 + 400 * s * i, 60));
        // Consecutive tags, from which getTile finds tile i again.
        addChild(tile, 0, kFirstTileTag + i);
    }
    if (engine::Sprite* line = engine::Sprite::createWithSpriteFrameName("pay_line.png")) {
        line->setAnchorPoint(Point(0, 0));
        line->setPosition(Point(50, 20));
        const float width = line->getContentSize().width;
        // Stretches the line to the visible width less 160: a picture 560 wide on a screen of 1280
        // gets a scale of 2.
        if (width > 0) line->setScaleX((director->getVisibleSize().width - 160) / width);
        addChild(line);
    }
    return true;
}

// Null for an index without a tile, as a dynamic_cast of null is null again.
CustomCell* CustomTableViewCell::getTile(int i) const {
    return dynamic_cast<CustomCell*>(getChildByTag(kFirstTileTag + i));
}

// Row r shows products 3r to 3r + 2. With 8 products, row 2 fills its tiles with 6 and 7, and the
// third gets null and hides. The tiles keep addresses inside the PayConfig vector, so a change in
// its size leaves them invalid until the rows are filled again.
void CustomTableViewCell::setPayValue(int row) {
    std::vector<PayValue>* products = PayConfig::sharedPayConfig()->getPayValues();
    for (int i = 0; i < 3; ++i) {
        CustomCell* tile = getTile(i);
        if (tile == nullptr) continue;
        const size_t index = static_cast<size_t>(3 * row + i);
        tile->setPayValue(products && row >= 0 && index < products->size() ? &products->at(index) : nullptr);
    }
}

// ---- grid data source

Size Layer1Delegate::cellSizeForTable(engine::TableView*) {
    return Size(engine::Director::getInstance()->getVisibleSize().width, 300);
}

unsigned int Layer1Delegate::numberOfCellsInTableView(engine::TableView*) {
    const int n = PayConfig::sharedPayConfig()->getPayValuesSize();
    // Rounds up, so a last row that is only partly filled counts too: 6 products give 2 rows, 7
    // give 3 and none gives 0.
    return static_cast<unsigned int>((n + 2) / 3);
}

// Takes a row the table no longer shows, if there is one, and fills it either way, so nothing of
// its former products remains.
engine::TableViewCell* Layer1Delegate::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    auto* row = dynamic_cast<CustomTableViewCell*>(table->dequeueCell());
    if (row == nullptr) row = CustomTableViewCell::create();
    if (row) row->setPayValue(static_cast<int>(idx));
    return row;
}

// The table reports the row alone. The tile is found by moving the last touch point into the row's
// coordinates, where the tiles' bounding boxes lie, their scale included. Hidden tiles are passed
// over, so a touch on the empty end of the last row does nothing.
void Layer1Delegate::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) {
    auto* view = dynamic_cast<MyTableView*>(table);
    auto* row = dynamic_cast<CustomTableViewCell*>(cell);
    if (view == nullptr || row == nullptr) return;
    const Point at = row->convertToNodeSpace(view->getLastTouchLocation());
    for (int i = 0; i < 3; ++i) {
        CustomCell* tile = row->getTile(i);
        if (tile == nullptr || !tile->isVisible() || tile->getPayValue() == nullptr) continue;
        if (!tile->boundingBox().containsPoint(at)) continue;
        AudioEngine::shareAudioEngine()->playPressEffect();
        // Fetched before the grid goes. It points into PayConfig's list and not into the tile, so
        // it is still good for createLayer2 afterwards.
        PayValue* product = tile->getPayValue();
        PayMain* shop = shop_;
        shop->retain();  // the grid and this row go with removeLayer1
        shop->removeLayer1();
        shop->createLayer2(product);
        shop->release();
        // Leaving here is necessary: the row and its tiles may be gone by now, and another turn of
        // the loop would touch them.
        return;
    }
}

// ---- mode list

Size Layer2Delegate::cellSizeForTable(engine::TableView*) {
    return Size(250, 100);
}

unsigned int Layer2Delegate::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned int>(shop_->getPayModes().size());
}

// Gives one row its pressed or normal look and leaves `selected` unchanged. It finds the mode
// through the cell's own index; a row beyond the list or without a sprite is left as it is.
void Layer2Delegate::paint(engine::TableViewCell* cell, bool isSelected) {
    const std::vector<PayMain::PayMode>& modes = shop_->getPayModes();
    const unsigned int i = cell->getIdx();
    if (i >= modes.size()) return;
    auto* sprite = dynamic_cast<engine::Sprite*>(cell->getChildByTag(kSpriteTag));
    if (sprite == nullptr) return;
    sprite->setDisplayFrameWithName(isSelected ? modes[i].pressedImage : modes[i].normalImage);
    if (auto* name = dynamic_cast<engine::LabelTTF*>(sprite->getChildByTag(kNameTag)))
        name->setColor(isSelected ? kSelectedName : kNormalName);
}

// Fills a new or reused cell: a sprite with the mode's picture, and on it the name.
engine::TableViewCell* Layer2Delegate::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    const std::vector<PayMain::PayMode>& modes = shop_->getPayModes();
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) {
        cell = engine::TableViewCell::create();
        if (cell == nullptr) return nullptr;
    }
    // Set before paint, which looks up the mode by this index.
    cell->setIdx(idx);
    if (idx >= modes.size()) return cell;
    const PayMain::PayMode& mode = modes[idx];
    const bool isSelected = static_cast<int>(idx) == selected;
    auto* sprite = dynamic_cast<engine::Sprite*>(cell->getChildByTag(kSpriteTag));
    if (sprite == nullptr) {
        sprite = engine::Sprite::createWithSpriteFrameName(isSelected ? mode.pressedImage : mode.normalImage);
        // An empty sprite stands in for a missing picture, so the name still has a parent to hang
        // on.
        if (sprite == nullptr) sprite = engine::Sprite::create();
        sprite->setAnchorPoint(Point(0, 0));
        cell->addChild(sprite, 0, kSpriteTag);
    }
    auto* name = dynamic_cast<engine::LabelTTF*>(sprite->getChildByTag(kNameTag));
    if (name == nullptr) {
        // Mode 0 gets a smaller font and a narrower, taller box, in which its name can run over
        // two lines.
        const bool alipay = mode.mode == 0;
        name = engine::LabelTTF::create(mode.name, "Arial", alipay ? 28.0f : 32.0f,
                                        alipay ? Size(160, 80) : Size(250, 45),
                                        engine::TextHAlignment::Center, engine::TextVAlignment::Center);
        if (name) {
            const Size size = sprite->getContentSize();
            name->setPosition(Point(size.width / 2, size.height / 2));
            sprite->addChild(name, 0, kNameTag);
        }
    } else {
        name->setString(mode.name);
    }
    // Needed for reused cells above all: their sprite still shows the picture and colour of the
    // row they held before.
    paint(cell, isSelected);
    return cell;
}

// Moves the selection and swaps the page beside the list. A touch on the row already chosen plays
// the sound and changes nothing else, so what was typed on its page stays.
void Layer2Delegate::tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) {
    AudioEngine::shareAudioEngine()->playPressEffect();
    const int index = static_cast<int>(cell->getIdx());
    if (index == selected) return;
    // The old row may have been scrolled out of view and have no cell. It needs no repainting
    // then, since tableCellAtIndex draws it by `selected` when it comes back.
    if (engine::TableViewCell* old = table->cellAtIndex(static_cast<unsigned int>(selected)))
        paint(old, false);
    paint(cell, true);
    selected = index;
    shop_->removeLayer3();
    shop_->createLayer3(index);
}

// ---- line

LineSprite* LineSprite::create(const Size& size) {
    LineSprite* line = new LineSprite();
    if (!line->init()) {
        // Deleted directly because the line hasn't been handed to autorelease yet.
        delete line;
        return nullptr;
    }
    // From here on the caller doesn't own the line; it has to be added to a parent to stay alive.
    line->autorelease();
    line->setContentSize(size);
    // Anchored at the centre, so the position a caller sets is the middle of the line.
    line->setAnchorPoint(Point(0.5f, 0.5f));
    line->setColor(engine::Color3B(255, 255, 255));
    return line;
}

// Over its own content box, so that the line lies where the node is placed whatever its anchor.
void LineSprite::draw() {
    engine::Renderer& renderer = engine::Renderer::instance();
    if (!renderer.hasTarget()) return;
    const Size size = getContentSize();
    const engine::Color3B& color = getColor();
    // The alpha is fixed at 255, so the line is drawn solid whatever the node's opacity.
    renderer.fillRect(this, engine::Rect(0, 0, size.width, size.height),
                      engine::Color4B(color.r, color.g, color.b, 255));
}

// Makes a frame that stretches to the given size. The inner rectangle, about 190 by 10 and
// starting 30 in from the corner, is the part that stretches, while the corners keep their size. A
// null name is passed on as an empty one, and the result is null if no sprite could be made.
engine::Node* getScaledSprite(const char* frameName, const Size& size) {
    const float k = 0.667f;
    engine::Scale9Sprite* sprite = engine::Scale9Sprite::createWithSpriteFrameName(
        frameName ? frameName : "", engine::Rect(20 / k, 20 / k, 127 / k, 7 / k));
    if (sprite) sprite->setContentSize(size);
    return sprite;
}

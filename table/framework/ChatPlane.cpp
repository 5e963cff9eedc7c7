/*
 * Lays out the chat panel and turns its input into one GBK message. Typed text and tapped phrases
 * take the same path through sendChatMessage(), which converts, cuts and rate-checks the text
 * before handing it to the delegate and closing. The table view calls back into the panel for its
 * row count, sizes and cells. While the panel is up it claims touches at its own priority, with
 * its controls one step ahead of it, and a tap that ends outside the board closes it.
 */
#include "table/framework/ChatPlane.h"

#include <ctime>
#include <new>
#include <utility>

#include "hall/core/Charset.h"
#include "hall/core/SafeFormat.h"
#include "hall/core/StringUtils.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/input/Menu.h"
#include "platform/engine/input/MenuItemSprite.h"
#include "platform/engine/input/Touch.h"
#include "platform/engine/input/TouchDispatcher.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Sprite.h"
#include "table/framework/ChatDelegate.h"
#include "table/framework/TableArt.h"

using engine::Point;

namespace {

// Holds the replacement clock; while it is empty, nowSeconds() uses the system time.
std::function<long long()>& chatClock() {
    static std::function<long long()> c;
    return c;
}

long long nowSeconds() {
    return chatClock() ? chatClock()() : static_cast<long long>(std::time(nullptr));
}

}  // namespace

// A negative phrase count becomes 0, since the row count is later cast to unsigned, where -1 would
// turn into a huge number.
ChatPlane::ChatPlane(bool unlimited, bool longTexts, int phraseCount)
    : m_bUnlimited(unlimited), m_bLongTexts(longTexts), m_nPhraseCount(phraseCount < 0 ? 0 : phraseCount) {}

ChatPlane::~ChatPlane() {
    // The edit box was given this panel as its delegate, so the link is cut in case the box
    // outlives the panel.
    if (m_pEditBox) m_pEditBox->setDelegate(nullptr);
}

ChatPlane* ChatPlane::create(bool unlimited, bool longTexts, int phraseCount) {
    ChatPlane* panel = new (std::nothrow) ChatPlane(unlimited, longTexts, phraseCount);
    return engine::finishCreate(panel, panel && panel->build());
}

void ChatPlane::setClock(std::function<long long()> c) {
    chatClock() = std::move(c);
}

// Walks whole characters and stops before the one that would pass the limit: two two-byte
// characters with a limit of 3 give 2 bytes, not 3.
std::string ChatPlane::cutGbk(const std::string& gbk, size_t limit) {
    // A lead byte 0x81-0xFE takes the byte after it; anything else stands alone.
    size_t end = 0;
    while (end < gbk.size()) {
        const unsigned char c = static_cast<unsigned char>(gbk[end]);
        // A lead byte at the very end has no partner and counts as one byte, which keeps the walk
        // inside the text.
        const size_t width = (c >= 0x81 && c <= 0xFE && end + 1 < gbk.size()) ? 2 : 1;
        if (end + width > limit) break;
        end += width;
    }
    return gbk.substr(0, end);
}

// Row 3 reads the string with the key G_CHAT_3.
std::string ChatPlane::phrase(unsigned int row) {
    // string keys G_CHAT_%d: 0 1 2 3 4 5 6 7 8
    const std::string key = SafeFormat::format("G_CHAT_%d", static_cast<int>(row));
    return StringUtils::getStringById(key.c_str());
}

// Only a failing layer or table view makes this fail; without the edit box or the send button the
// panel still opens.
bool ChatPlane::build() {
    if (!initWithColor(engine::Color4B(0, 0, 0, 127))) return false;
    setTouchMode(engine::kTouchesOneByOne);
    setTouchPriority(kPanelPriority);
    setTouchEnabled(true);
    // Made before the sprites below, which look up their frames by name; onExit() releases it.
    m_sheet.reset(new TableSheet("chat_widgets.plist", "chat_board.png"));

    engine::Director* director = engine::Director::getInstance();
    const Point origin = director->getVisibleOrigin();
    const engine::Size visible = director->getVisibleSize();
    const Point centre(origin.x + visible.width / 2, origin.y + visible.height / 2);

    engine::Sprite* board = engine::Sprite::createWithSpriteFrameName("chat_board.png");
    // An empty sprite stands in for a missing image, so that the layout below still has a board to
    // measure.
    if (!board) board = engine::Sprite::create();
    board->setPosition(centre);
    addChild(board, 0, kBoardTag);
    const engine::Size bs = board->getContentSize();
    // The controls are children of the panel, not of the board, so their places are counted from
    // the board's upper left corner in panel coordinates.
    const float left = centre.x - bs.width / 2, top = centre.y + bs.height / 2;

    if (engine::Scale9Sprite* back = engine::Scale9Sprite::createWithSpriteFrameName("chat_editbk.png")) {
        m_pEditBox = engine::EditBox::create(engine::Size(393, 60), back);
        if (m_pEditBox) {
            m_pEditBox->setAnchorPoint(Point(0, 1));
            m_pEditBox->setPosition(Point(left + 58, top - 56));
            m_pEditBox->setReturnType(engine::KeyboardReturnType::Done);
            m_pEditBox->setFont("Arial", 28);
            m_pEditBox->setFontColor(engine::Color3B(0, 0, 0));
            m_pEditBox->setPlaceHolder(StringUtils::getStringById("G_CHAT_EDIT"));
            m_pEditBox->setDelegate(this);
            m_pEditBox->setTouchPriority(kControlPriority);
            addChild(m_pEditBox);
        }
    }

    if (engine::MenuItemSprite* send =
            engine::MenuItemSprite::create(engine::Sprite::createWithSpriteFrameName("chat_send.png"),
                                           engine::Sprite::createWithSpriteFrameName("chat_sendlight.png"),
                                           nullptr, this, menu_selector(ChatPlane::sendChatMessage))) {
        send->setAnchorPoint(Point(0, 1));
        send->setPosition(Point(left + 451, top - 49));
        if (engine::Menu* menu = engine::Menu::createWithItem(send)) {
            menu->setPosition(Point(0, 0));
            menu->setTouchPriority(kControlPriority);
            addChild(menu);
        }
    }

    m_pTableView = engine::TableView::create(this, engine::Size(563, 330));
    if (!m_pTableView) return false;
    m_pTableView->setDelegate(this);
    m_pTableView->setTouchPriority(kControlPriority);
    m_pTableView->setDirection(engine::ScrollViewDirection::Vertical);
    m_pTableView->setVerticalFillOrder(engine::TableViewVerticalFillOrder::TopDown);
    // The view is placed by its lower edge: 126 down to its top plus its height of 330 puts it 456
    // below the board's top.
    m_pTableView->setPosition(Point(left + 44, top - 126 - 330));
    addChild(m_pTableView);
    // Asks this panel for the rows, so it comes after the direction and fill order are set.
    m_pTableView->reloadData();
    return true;
}

void ChatPlane::registerWithTouchDispatcher() {
    // The last argument makes the panel swallow the touches it claims, and ccTouchBegan() claims
    // each one, so they don't reach the table beneath.
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kPanelPriority, true);
}

void ChatPlane::onExit() {
    engine::LayerColor::onExit();
    // This calls the sheet's own release(), not the smart pointer's; the TableSheet object itself
    // stays until the panel is destroyed.
    if (m_sheet) m_sheet->release();
}

bool ChatPlane::ccTouchBegan(engine::Touch*, engine::Event*) {
    return true;
}

void ChatPlane::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::Node* board = getChildByTag(kBoardTag);
    // The box is in panel coordinates and the touch in world ones, so the test relies on the panel
    // standing unscaled at the origin.
    if (board && !board->boundingBox().containsPoint(touch->getLocation())) close();
}

void ChatPlane::close() {
    // The parent test makes a second close() harmless, which tableCellTouched() depends on.
    if (getParent()) removeFromParent();
}

// Sending with nothing typed just closes the panel. A text that is refused further down leaves it
// open here, so the player can try again.
void ChatPlane::sendChatMessage(engine::Ref*) {
    if (!m_pEditBox || m_pEditBox->getText().empty()) {
        close();
        return;
    }
    const std::string& utf8 = m_pEditBox->getText();
    const std::string gbk =
        Charset::convertText(Charset::UTF8_TO_GBK, utf8.c_str(), static_cast<long>(utf8.size()));
    // A cut inside a two-byte character would send half of it, which the others see as garbage.
    const std::string cut = cutGbk(gbk, m_bLongTexts ? kLongText : kShortText);
    // Room for the longest cut, 250 bytes, and the terminating zero, which the zeroed array
    // supplies.
    char buffer[256] = {0};
    cut.copy(buffer, sizeof buffer - 1);
    if (buffer[0] == 0) return;
    if (!m_bUnlimited) {
        const long long now = nowSeconds();
        // After a text at second 100, one at 101 is refused and one at 102 goes out. Refused tries
        // don't move m_nLastSend, so they don't lengthen the wait.
        if (now - m_nLastSend < kRateSeconds) return;
        m_nLastSend = now;
    }
    // Without a delegate the text is dropped and the panel closes all the same.
    if (m_pDelegate) m_pDelegate->chatToTable(buffer);
    close();
}

engine::Size ChatPlane::cellSizeForTable(engine::TableView*) {
    // The row height of 70 belongs with the label's y of 35 in tableCellAtIndex(), its middle, and
    // with the height of the highlight bar.
    return engine::Size(563, 70);
}

unsigned int ChatPlane::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned int>(m_nPhraseCount);
}

engine::TableViewCell* ChatPlane::tableCellAtIndex(engine::TableView* table, unsigned int idx) {
    const std::string text = phrase(idx);
    // A recycled cell still has its label and line, so only the text is replaced.
    if (engine::TableViewCell* reused = table->dequeueCell()) {
        if (auto* label = dynamic_cast<engine::LabelTTF*>(reused->getChildByTag(kCellLabelTag)))
            label->setString(text);
        return reused;
    }
    engine::TableViewCell* cell = engine::TableViewCell::create();
    if (!cell) return nullptr;
    if (engine::LabelTTF* label = engine::LabelTTF::create(text, "Arial", 28)) {
        label->setColor(engine::Color3B(0, 0, 0));
        label->setAnchorPoint(Point(0, 0.5f));
        label->setPosition(Point(14, 35));
        cell->addChild(label, 1, kCellLabelTag);
    }
    if (engine::Sprite* line = engine::Sprite::createWithSpriteFrameName("chat_line.png")) {
        line->setAnchorPoint(Point(0, 0));
        line->setPosition(Point(4, 0));
        cell->addChild(line, 1);
    }
    return cell;
}

void ChatPlane::tableCellHighlight(engine::TableView*, engine::TableViewCell* cell) {
    // The tag test keeps a cell to one bar, as unhighlighting removes a single child by that tag.
    if (!cell || cell->getChildByTag(kCellHighlightTag)) return;
    if (engine::Scale9Sprite* bar = engine::Scale9Sprite::createWithSpriteFrameName("chat_line.png")) {
        bar->setPreferredSize(engine::Size(565, 70));
        bar->setAnchorPoint(Point(0, 0));
        bar->setPosition(Point(4, 0));
        // Order 0 puts the bar beneath the label and the line, which are added at 1.
        cell->addChild(bar, 0, kCellHighlightTag);
    }
}

void ChatPlane::tableCellUnhighlight(engine::TableView*, engine::TableViewCell* cell) {
    if (cell) cell->removeChildByTag(kCellHighlightTag, true);
}

void ChatPlane::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    if (!cell || !m_pEditBox) return;
    // Sending may close the panel; it stays alive until this returns.
    retain();
    // The phrase replaces whatever was typed and then passes the same cut and rate limit as typed
    // text.
    m_pEditBox->setText(phrase(cell->getIdx()));
    sendChatMessage(nullptr);
    // Covers the cases where sendChatMessage() returned without closing, such as a phrase tapped
    // too soon.
    close();
    release();
}

/*
 * Builds a popup of tagged child labels once and refills it for whichever player is asked for.
 * init() creates the background, the name label and six caption and value pairs; update() then
 * reads the player record and writes the values. No label pointers are kept: setText() and text()
 * find each child by its tag, so the tags are the only link between building and filling. Numbers
 * are formatted here, while names and titles pass through fromGbk() first.
 */
#include "game/InfoPlane.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "game/CGameApp.h"
#include "hall/core/Charset.h"
#include "hall/core/GameData.h"
#include "hall/core/StringUtils.h"
#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/nodes/LabelTTF.h"

namespace {

const engine::Color3B kCaptionColour(114, 253, 23);
const engine::Color3B kValueColour(224, 255, 210);
const engine::Color3B kDepositColour(255, 234, 0);
constexpr float kCaptionFont = 20;
constexpr float kNameFont = 22;
constexpr float kLeft = 18;
constexpr float kRowGap = 10;
constexpr float kValueGap = 10;

// Null and empty input both give an empty string before strlen or the converter is reached, so a
// title buffer left blank clears its label.
std::string fromGbk(const char* text) {
    if (!text || !*text) return std::string();
    return Charset::convertText(Charset::GBK_TO_UTF8, text, static_cast<long>(std::strlen(text)));
}

}  // namespace

InfoPlane* InfoPlane::create() {
    InfoPlane* plane = new (std::nothrow) InfoPlane();
    return engine::finishCreate(plane, plane && plane->init());
}

bool InfoPlane::init() {
    if (!engine::Sprite::init()) return false;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game_widgets.plist");
    engine::Sprite* back = engine::Sprite::createWithSpriteFrameName("game_playerinfo.png");
    // An empty sprite stands in when the frame is not found, so the size below and the later
    // lookup by kBackgroundTag still have a node to work on.
    if (!back) back = engine::Sprite::create();
    back->setAnchorPoint(engine::Point(0, 0));
    back->setPosition(engine::Point(0, 0));
    addChild(back, 0, kBackgroundTag);
    const engine::Size size = back->getContentSize();
    setContentSize(size);

    engine::LabelTTF* name = engine::LabelTTF::create("", "Arial", kNameFont);
    if (!name) return false;
    name->setColor(kValueColour);
    name->setAnchorPoint(engine::Point(0.5f, 1));
    name->setPosition(engine::Point(size.width / 2, size.height - 14));
    addChild(name, 1, kNameTag);

    // Array order is the order on screen from top to bottom and is independent of the tag values.
    // Each row ties a caption to the value label that update() fills.
    const struct {
        int caption, value;
        const char* key;
    } rows[] = {{kScoreCaptionTag, kScoreTag, "G_INFO_SCORE"},
                {kLevelCaptionTag, kLevelTag, "G_INFO_LEVEL"},
                {kDepositCaptionTag, kDepositTag, "G_INFO_DEPOSIT"},
                {kDepositTitleCaptionTag, kDepositTitleTag, "G_INFO_CFLEVEL"},
                {kRecordCaptionTag, kRecordTag, "G_INFO_ZJ"},
                {kBreakCaptionTag, kBreakTag, "G_INFO_DX"}};
    float y = name->getPositionY() - name->getContentSize().height - kRowGap;
    for (const auto& r : rows) {
        engine::LabelTTF* caption =
            engine::LabelTTF::create(StringUtils::getStringById(r.key), "Arial", kCaptionFont);
        engine::LabelTTF* value = engine::LabelTTF::create("", "Arial", kCaptionFont);
        if (!caption || !value) return false;
        caption->setColor(kCaptionColour);
        caption->setAnchorPoint(engine::Point(0, 1));
        caption->setPosition(engine::Point(kLeft, y));
        addChild(caption, 1, r.caption);
        value->setColor(r.value == kDepositTag ? kDepositColour : kValueColour);
        value->setAnchorPoint(engine::Point(0, 1));
        // Left-anchored just after its own caption, so a longer value grows to the right and never
        // moves the caption.
        value->setPosition(engine::Point(kLeft + caption->getContentSize().width + kValueGap, y));
        addChild(value, 1, r.value);
        y -= caption->getContentSize().height + kRowGap;
    }
    return true;
}

CGameApp* InfoPlane::getGameWinApp() {
    return CGameApp::sharedVqGameWinApp();
}

std::string InfoPlane::breakOffText(int breakOff, int win, int loss, int standOff) {
    const int total = win + loss + standOff;
    float rate = 0.0f;
    // With no finished hands the rate stays 0, which avoids dividing by zero.
    if (total >= 1) rate = static_cast<float>(breakOff) / static_cast<float>(total);
    // The bias is added to the fraction, so it amounts to 0.005 percentage points: 1 break-off in
    // 3 hands gives 0.33338, then 33.338, shown as 33.34%.
    const float shown = (rate + 0.00005f) * 100.0f;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", static_cast<double>(shown));
    return text;
}

float InfoPlane::backgroundScaleFor(size_t recordBytes) {
    // Counts bytes, not characters, so multi-byte text widens the background faster. Up to 17
    // bytes the result stays 1, since (17 + 6) / 23 = 1; 40 bytes give 46 / 23 = 2.
    const float scale = static_cast<float>(recordBytes + 6) / 23.0f;
    return scale - 1.0f > 0.000001f ? scale : 1.0f;
}

void InfoPlane::setText(int tag, const std::string& text) {
    // A tag with no child, or with a child that is not a label such as the background, is ignored.
    if (auto* label = dynamic_cast<engine::LabelTTF*>(getChildByTag(tag))) label->setString(text);
}

std::string InfoPlane::text(int tag) const {
    auto* label = dynamic_cast<engine::LabelTTF*>(getChildByTag(tag));
    return label ? label->getString() : std::string();
}

void InfoPlane::update(int userId, int seat) {
    m_nSeat = seat;
    CGameApp* app = getGameWinApp();
    _tagGAMEPLAYER* player = app ? app->GetGamePlayerByUserID(userId) : nullptr;
    if (!player) {
        HC_LOGI(" %d 's player is NULL", userId);
        // Relies on the value tags being contiguous, from kNameTag (7) to kDepositTitleTag (13).
        // The captions, tags 1 to 6, keep their text. A new value label must stay inside this
        // range to be blanked as well.
        for (int tag = kNameTag; tag <= kDepositTitleTag; ++tag) setText(tag, "");
        return;
    }
    setText(kBreakTag, breakOffText(player->breakOff, player->win, player->loss, player->standOff));

    char record[160];
    std::snprintf(record, sizeof record, "%d%s%d%s%d%s", player->win,
                  StringUtils::getStringById("G_INFO_ZJCONTENT_1"), player->loss,
                  StringUtils::getStringById("G_INFO_ZJCONTENT_2"), player->standOff,
                  StringUtils::getStringById("G_INFO_ZJCONTENT_3"));
    setText(kRecordTag, record);
    // Only the background node is scaled. The labels are its siblings, not its children, so they
    // are not stretched with it.
    if (engine::Node* back = getChildByTag(kBackgroundTag))
        back->setScaleX(backgroundScaleFor(std::strlen(record)));

    char title[64] = {0};
    app->getScoreLevel(player->score, title);
    setText(kLevelTag, fromGbk(title));
    setText(kScoreTag, std::to_string(player->score));
    setText(kDepositTag, std::to_string(player->deposit));
    char depositTitle[64] = {0};
    app->getDepositLevel(player->deposit, depositTitle);
    setText(kDepositTitleTag, fromGbk(depositTitle));
    setText(kNameTag, fromGbk(app->GetUserNameByID(userId).c_str()));
}

#pragma once
// The popup of a seat: the player's name, score and score title, deposit and deposit title, win-loss
// record and break-off rate, read from the table's player record by user id. The background widens
// for a long record line. Texts of the player record are GBK and shown as UTF-8.

#include <string>

#include "platform/engine/nodes/Sprite.h"

class CGameApp;

class InfoPlane : public engine::Sprite {
public:
    enum {
        kBackgroundTag = 0,
        kBreakCaptionTag = 1,
        kLevelCaptionTag = 2,
        kScoreCaptionTag = 3,
        kRecordCaptionTag = 4,
        kDepositCaptionTag = 5,
        kDepositTitleCaptionTag = 6,
        kNameTag = 7,
        kBreakTag = 8,
        kLevelTag = 9,
        kScoreTag = 10,
        kRecordTag = 11,
        kDepositTag = 12,
        kDepositTitleTag = 13,
    };

    static InfoPlane* create();
    bool init() override;

    // Fills the popup with the player of userId and remembers the seat.
    void update(int userId, int seat);
    using engine::Sprite::update;
    int getSeat() const { return m_nSeat; }
    CGameApp* getGameWinApp();
    // The text of a child label, empty when it has none.
    std::string text(int tag) const;

    // "%.2f%%" of the break-off rate: break-offs over finished hands, with the display bias added.
    static std::string breakOffText(int breakOff, int win, int loss, int standOff);
    // The background's horizontal scale for a record line of that many bytes.
    static float backgroundScaleFor(size_t recordBytes);

protected:
    InfoPlane() = default;
    void setText(int tag, const std::string& text);

    int m_nSeat = 0;
};

#pragma once
// The mahjong seat panel, laid out by the seat's draw index (its kind): the side seats (0 left,
// 2 right) stack flower count, deposit, head frame and name from the bottom up; the top seat (1)
// has its head on the left and the numbers on its right; the own seat (3) shows only its head.
// The flower and deposit numbers show while the show-info flag is on, the banker mark while the
// banker flag is on; both flags take effect on the next updateplayer_.

#include "table/framework/CPlayerPlane.h"

class NumberLabel;

class CMJPlayerPlane : public CPlayerPlane {
public:
    static CMJPlayerPlane* createMJPlayer(std::string name, int kind, int number, int sex);

    bool init() override;
    void updateplayer_(const char* name, int sex, int deposit) override;
    void clearplayer_() override;
    using CPlayerPlane::initPlayer;

    // Flower count 0, show info and banker off.
    virtual void reset();
    virtual void initPlayer(std::string name, int kind, int number, int sex);
    virtual void showPlayerInfo(bool show) { m_bShowInfo = show; }
    // The flower picture pops (only while the numbers show).
    virtual void showFlowerAni();
    // One more flower; shown by the next updateplayer_.
    virtual void setFlowerCount() { ++m_nFlowerCount; }
    virtual void setBanker(bool banker) { m_bBanker = banker; }

    NumberLabel* getDeposit() const;
    NumberLabel* getFlowerCount() const;
    engine::Sprite* getBankerMark() const;

    int m_nKind = 0;
    int m_nFlowerCount = 0;
    bool m_bShowInfo = false;
    bool m_bBanker = false;

protected:
    CMJPlayerPlane() = default;
    // Builds the panel's children by kind; false when a part it needs is missing.
    bool buildSeatPanel();
    void showNumbers(bool show);
};

#pragma once
// The regional game's seat panel: the mahjong panel with the variant's declaration marks (tianjiao,
// sing, dance) beside the head of the side and top seats. Sing and dance share one place (a player
// declares at most one of them); with one mark set all three stand in one place, with more they
// stand side by side. The own seat (draw index 3) shows neither names, numbers nor marks.

#include "table/mahjong/CMJPlayerPlane.h"

class CGamePlayerPlane : public CMJPlayerPlane {
public:
    enum { kTianJiaoFlagTag = 10, kSingFlagTag = 11, kDanceFlagTag = 12 };

    static CGamePlayerPlane* createMJPlayer(std::string name, int drawIndex, int number, int sex);

    bool init() override;
    void updateplayer_(const char* name, int sex, int deposit) override;
    void clearplayer_() override;
    // The mahjong panel's reset and the three marks off.
    void reset() override;

    virtual void setTianJiao(bool on) { m_bTianJiao = on; }
    virtual void setSing(bool on) { m_bSing = on; }
    virtual void setDance(bool on) { m_bDance = on; }
    // Where a mark will rest once laid out with it set, in the panel's parent's space (the scene's
    // declaration animation flies there); 0, 0 on the own seat.
    virtual void calcSingPositionForAni(float& x, float& y);
    virtual void calcDancePositionForAni(float& x, float& y);
    virtual void calcTianJiaoPositionForAni(float& x, float& y);
    // Places the three marks for the marks now set.
    virtual void calcSingDanceTianJiaoPosition();
    // The layer's init and the mahjong panel's children.
    virtual bool CMJPlayerPlaneinit();

    void ShowTianJiaoFlag();
    void HideTianJiaoFlag();
    void ShowSingFlag();
    void HideSingFlag();
    void ShowDanceFlag();
    void HideDanceFlag();

    bool isTianJiao() const { return m_bTianJiao; }
    bool isSing() const { return m_bSing; }
    bool isDance() const { return m_bDance; }
    engine::Sprite* flag(int tag) const;

protected:
    CGamePlayerPlane() = default;
    // The marks' places for the given marks set, in the panel's space (top-left corners).
    void flagPlaces(bool tianjiao, bool sing, bool dance, engine::Point& singDance, engine::Point& tj) const;
    void showFlags();

    bool m_bTianJiao = false;
    bool m_bSing = false;
    bool m_bDance = false;
};

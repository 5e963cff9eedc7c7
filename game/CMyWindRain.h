#pragma once
// The payment of a kong, shown at once: a wind cloud (exposed and added kongs) or a rain cloud
// (concealed kongs) at the seat that made the kong, and each seat's gain or loss as a big signed
// number beside that seat, drifting right until the layer hides 2 seconds later. Seats are draw
// indexes (0 left, 1 top, 2 right, 3 own). A new payment restarts the display and the 2 seconds.

#include "platform/engine/nodes/Layer.h"

class NumberLabel;

namespace engine {
class Animation;
class Sprite;
}  // namespace engine

class CMyWindRain : public engine::Layer {
public:
    enum { kWind = 0, kRain = 1 };
    static constexpr float kShowSeconds = 2.0f;
    static constexpr float kDrift = 30.0f;

    static CMyWindRain* create();
    ~CMyWindRain() override;
    bool init() override;

    // kind 0 wind, 1 rain; amounts of seats 0-3 (0: nothing shown for that seat).
    virtual void ShowGangPoint(int seat, int kind, int amount0, int amount1, int amount2, int amount3);
    // Hides every piece and stops its actions; the layer hides.
    virtual void OPE_Hide();
    // Hides every piece, leaving its actions.
    virtual void OPE_SetPosition();
    virtual void CreateAniForNum(NumberLabel* label, engine::Sprite* sign, float seconds, int unused);

    virtual NumberLabel* getWinNum0() const { return m_pWin[0]; }
    virtual void setWinNum0(NumberLabel* label) { setLabel(m_pWin[0], label); }
    virtual NumberLabel* getWinNum1() const { return m_pWin[1]; }
    virtual void setWinNum1(NumberLabel* label) { setLabel(m_pWin[1], label); }
    virtual NumberLabel* getWinNum2() const { return m_pWin[2]; }
    virtual void setWinNum2(NumberLabel* label) { setLabel(m_pWin[2], label); }
    virtual NumberLabel* getWinNum3() const { return m_pWin[3]; }
    virtual void setWinNum3(NumberLabel* label) { setLabel(m_pWin[3], label); }
    virtual NumberLabel* getLoseNum0() const { return m_pLose[0]; }
    virtual void setLoseNum0(NumberLabel* label) { setLabel(m_pLose[0], label); }
    virtual NumberLabel* getLoseNum1() const { return m_pLose[1]; }
    virtual void setLoseNum1(NumberLabel* label) { setLabel(m_pLose[1], label); }
    virtual NumberLabel* getLoseNum2() const { return m_pLose[2]; }
    virtual void setLoseNum2(NumberLabel* label) { setLabel(m_pLose[2], label); }
    virtual NumberLabel* getLoseNum3() const { return m_pLose[3]; }
    virtual void setLoseNum3(NumberLabel* label) { setLabel(m_pLose[3], label); }

    // A seat's anchor point on the visible screen for the kind; (0, 0) for another seat or kind.
    engine::Point GetRectWindAndRain(int seat, int kind) const;

    NumberLabel* winNum(int seat) const { return seat >= 0 && seat < 4 ? m_pWin[seat] : nullptr; }
    NumberLabel* loseNum(int seat) const { return seat >= 0 && seat < 4 ? m_pLose[seat] : nullptr; }
    engine::Sprite* plusSign(int seat) const { return seat >= 0 && seat < 4 ? m_pPlus[seat] : nullptr; }
    engine::Sprite* minusSign(int seat) const { return seat >= 0 && seat < 4 ? m_pMinus[seat] : nullptr; }
    engine::Sprite* cloud() const { return m_pCloud; }

protected:
    CMyWindRain() = default;
    static void setLabel(NumberLabel*& slot, NumberLabel* label);
    void hideLater(float dt);

    NumberLabel* m_pWin[4] = {};   // retained
    NumberLabel* m_pLose[4] = {};  // retained
    engine::Sprite* m_pCloud = nullptr;
    engine::Animation* m_pWindAni = nullptr;  // retained
    engine::Animation* m_pRainAni = nullptr;  // retained
    engine::Sprite* m_pPlus[4] = {};
    engine::Sprite* m_pMinus[4] = {};
    engine::Sprite* m_pWind = nullptr;
    engine::Sprite* m_pRain = nullptr;
};

#pragma once
// The chat panel: an edit box, a send button and a list of quick phrases. The finished text goes to
// the ChatDelegate in GBK, cut to the allowed length at a whole character; then the panel closes.
// Without the unlimited flag a panel sends at most one text every 2 seconds.

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/controls/EditBox.h"
#include "platform/engine/controls/TableView.h"
#include "platform/engine/nodes/LayerColor.h"

class ChatDelegate;
class TableSheet;

class ChatPlane : public engine::LayerColor,
                  public engine::TableViewDataSource,
                  public engine::TableViewDelegate,
                  public engine::EditBoxDelegate {
public:
    static constexpr int kBoardTag = 0;
    static constexpr int kCellLabelTag = 123;
    static constexpr int kCellHighlightTag = 124;
    static constexpr int kPanelPriority = -129;
    static constexpr int kControlPriority = -130;
    static constexpr size_t kShortText = 60;
    static constexpr size_t kLongText = 250;
    static constexpr int kRateSeconds = 2;

    static ChatPlane* create(bool unlimited, bool longTexts, int phraseCount);
    ~ChatPlane() override;

    void setDelegate(ChatDelegate* delegate) { m_pDelegate = delegate; }
    void sendChatMessage(engine::Ref* sender);
    void onSelect(engine::Ref*) {}

    // The longest prefix of a GBK text that holds whole characters and at most limit bytes.
    static std::string cutGbk(const std::string& gbk, size_t limit);
    // Seconds since the epoch (tests step it).
    static void setClock(std::function<long long()> clock);

    engine::EditBox* getEditBox() const { return m_pEditBox; }
    engine::TableView* getTableView() const { return m_pTableView; }

    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // TableViewDataSource
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    // TableViewDelegate
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellHighlight(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellUnhighlight(engine::TableView* table, engine::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}
    // EditBoxDelegate
    void editBoxReturn(engine::EditBox*) override {}

    // The phrase of a row.
    static std::string phrase(unsigned int row);

protected:
    ChatPlane(bool unlimited, bool longTexts, int phraseCount);
    bool build();
    void close();

    engine::EditBox* m_pEditBox = nullptr;      // a child
    engine::TableView* m_pTableView = nullptr;  // a child
    ChatDelegate* m_pDelegate = nullptr;
    long long m_nLastSend = 0;
    bool m_bUnlimited;
    bool m_bLongTexts;
    int m_nPhraseCount;
    std::unique_ptr<TableSheet> m_sheet;
};

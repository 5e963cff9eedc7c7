#pragma once
// The small classes of the shop's silver tab: the product grid's data source and rows and tiles,
// the pay-mode list's data source, and a line node for the pages' separators.

#include <string>

#include "platform/engine/controls/TableView.h"
#include "platform/engine/controls/TableViewCell.h"
#include "platform/engine/nodes/Node.h"
#include "platform/engine/nodes/Sprite.h"

class PayMain;
struct PayValue;

namespace engine {
class LabelTTF;
}

// One product tile of the grid, 370 x 218.
class CustomCell : public engine::Sprite {
public:
    static constexpr float kWidth = 370;
    static constexpr float kHeight = 218;

    static CustomCell* create();

    // Shows the product (not owned), or an empty tile without one.
    void setPayValue(PayValue* product);
    PayValue* getPayValue() const { return product_; }
    // The rate of silver (or score) per yuan on the conversion label; nothing for other products.
    void updateConversion();

    engine::LabelTTF* getTitleLabel() const { return title_; }
    engine::LabelTTF* getPriceLabel() const { return price_; }
    engine::LabelTTF* getDescriptionLabel() const { return description_; }
    engine::LabelTTF* getFirstPayDescriptionLabel() const { return firstPayDescription_; }
    engine::LabelTTF* getConversionLabel() const { return conversion_; }
    engine::Sprite* getRewardIcon() const { return rewardIcon_; }
    engine::Sprite* getIcon() const { return icon_; }
    engine::Sprite* getCornerLabel() const { return corner_; }
    // The frame names the icon and the corner label show ("" when hidden or none).
    const std::string& getIconFrame() const { return iconFrame_; }
    const std::string& getCornerFrame() const { return cornerFrame_; }

private:
    CustomCell() = default;
    bool initTile();
    void updateTitle();
    void updatePrice();
    void updateDescription();
    void updateFirstPayDescription();
    void updateIcon();
    void updateLabel();

    PayValue* product_ = nullptr;
    engine::LabelTTF* title_ = nullptr;
    engine::LabelTTF* price_ = nullptr;
    engine::LabelTTF* firstPayDescription_ = nullptr;
    engine::Sprite* rewardIcon_ = nullptr;
    engine::LabelTTF* description_ = nullptr;
    engine::LabelTTF* conversion_ = nullptr;
    engine::Sprite* icon_ = nullptr;
    engine::Sprite* corner_ = nullptr;
    std::string iconFrame_;
    std::string cornerFrame_;
};

// One row of the grid: three tiles, tagged 7, 8 and 9 from the left.
class CustomTableViewCell : public engine::TableViewCell {
public:
    static constexpr int kFirstTileTag = 7;

    static CustomTableViewCell* create();
    // Products 3 row, 3 row + 1 and 3 row + 2 of the configuration; a tile past the last product is
    // hidden.
    void setPayValue(int row);
    CustomCell* getTile(int i) const;

private:
    CustomTableViewCell() = default;
    bool initRow();
};

// The grid's data source and delegate: three products a row, the last row partial.
class Layer1Delegate : public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    explicit Layer1Delegate(PayMain* shop) : shop_(shop) {}

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    // Opens the detail page of the tile under the touch; a touch beside the tiles does nothing.
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}

private:
    PayMain* shop_;
};

// The pay-mode list's data source and delegate; selected is the index of the selected mode.
class Layer2Delegate : public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr int kSpriteTag = 123;
    static constexpr int kNameTag = 20;

    explicit Layer2Delegate(PayMain* shop) : shop_(shop) {}

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    // Selects the touched mode and opens its page; the selected one rebuilds nothing.
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::ScrollView*) override {}
    void scrollViewDidZoom(engine::ScrollView*) override {}

    int selected = 0;

private:
    void paint(engine::TableViewCell* cell, bool isSelected);
    PayMain* shop_;
};

// One horizontal line of its content width, as thick as its content height, over its content box.
class LineSprite : public engine::Node {
public:
    // White until setColor.
    static LineSprite* create(const engine::Size& size);
    void draw() override;

private:
    LineSprite() = default;
};

// A nine-slice sprite of the frame with the pages' insets, at that size; null without the frame.
engine::Node* getScaledSprite(const char* frameName, const engine::Size& size);

#pragma once
// The feedback panel that the help scene embeds: the conversation with the support service (the
// player's messages as bubbles on the right, the operator's replies on the left, each with its
// time) above an input line with a clear button and a send button. It shows the conversation kept
// from the last list answer at once, checks the length of what is typed, sends it through the
// feedback client, shows results in small message boxes and asks for new replies every 40 minutes
// while it is open (the first time after 10).
//
// FeedbackProxy::createFeedbackUI makes one over a client; FeedbackProxy::releaseFeedbackUI (reset)
// cuts it from the client so that later answers reach nobody. Main thread only.

#include <json/json.h>

#include <string>
#include <vector>

#include "hall/services/FeedbackClient.h"
#include "hall/services/FeedbackMsgCache.h"
#include "platform/engine/controls/EditBox.h"
#include "platform/engine/controls/TableView.h"
#include "platform/engine/nodes/Layer.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Sprite.h"

class FeedbackMsgGB;
namespace engine {
class LabelTTF;
class Menu;
class MenuItem;
}  // namespace engine

// A message box: a label and, optionally, an OK button; unless it was shown for -1 seconds it closes
// itself after that many.
class Feedback_Toast : public engine::Scale9Sprite {
public:
    static Feedback_Toast* showToast(engine::Node* parent, const char* text, float seconds);
    void addButtonOk(bool add);
    void setTextColor(const engine::Color3B& colour);
    void onMenuClicked(engine::Ref* sender);
    engine::LabelTTF* getLabel() const { return label_; }
    bool hasOkButton() const { return item_ != nullptr; }
    engine::MenuItem* getOkItem() const { return item_; }

protected:
    Feedback_Toast() = default;

private:
    void closeSelf(float dt);
    engine::LabelTTF* label_ = nullptr;
    engine::MenuItem* item_ = nullptr;
    engine::Menu* menu_ = nullptr;
};

// One bubble of the conversation: the speaker's picture, the bubble with the text and its arrow.
class FeedbackMsgComDelegate : public engine::Sprite {
public:
    virtual engine::Size getRealContentSize() = 0;
    virtual void addTimeLabel(long seconds) = 0;
    engine::LabelTTF* getTextLabel() const { return label_; }
    engine::LabelTTF* getTimeLabel() const { return time_; }
    // "%d-%d-%d %02d:%02d:%02d" of the local time.
    static std::string timeText(long seconds);

protected:
    FeedbackMsgComDelegate() = default;
    // The common part: picture, label, bubble and arrow; reply mirrors the player's layout.
    bool initBubble(const char* text, bool reply);

    FeedbackMsgGB* bubble_ = nullptr;
    engine::LabelTTF* label_ = nullptr;
    engine::LabelTTF* time_ = nullptr;
    engine::Size picture_;
};

// A message of the player.
class FeedbackQuestCom : public FeedbackMsgComDelegate {
public:
    static FeedbackQuestCom* create(const char* text);
    engine::Size getRealContentSize() override;
    void addTimeLabel(long seconds) override;

protected:
    FeedbackQuestCom() = default;
};

// A reply of the operator.
class FeedbackaReplyCom : public FeedbackMsgComDelegate {
public:
    static FeedbackaReplyCom* create(const char* text);
    engine::Size getRealContentSize() override;
    void addTimeLabel(long seconds) override;

protected:
    FeedbackaReplyCom() = default;
};

// What the list holds: one bubble, whose real content size is its size.
class FeedbackMsgCom : public engine::Sprite {
public:
    static FeedbackMsgCom* create(FeedbackMsgComDelegate* component);
    void setPosition(const engine::Point& p) override;
    void setAnchorPoint(const engine::Point& p) override;
    FeedbackMsgComDelegate* getComponent() const { return component_; }
    bool isReply() const;

protected:
    FeedbackMsgCom() = default;

private:
    FeedbackMsgComDelegate* component_ = nullptr;  // a child
};

// The conversation's table source: each item is one cell, as large as the item.
class ScrollListDelegate : public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    ~ScrollListDelegate() override;
    engine::Size tableCellSizeForIndex(engine::TableView* table, unsigned int idx) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(engine::TableView* table) override;
    virtual void releaseItems();
    virtual std::vector<engine::Node*>& getItems() { return items_; }
    // The node's position moves by the offset; the list keeps it.
    virtual void addItem(engine::Node* node);
    // The last item, out of its cell and back at its own position, autoreleased; null when none.
    virtual engine::Node* popItem();
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellHighlight(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellUnhighlight(engine::TableView* table, engine::TableViewCell* cell) override;
    void tableCellWillRecycle(engine::TableView* table, engine::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;
    virtual void setOffset(const engine::Point& offset);
    virtual void removeAllItems();

private:
    std::vector<engine::Node*> items_;  // retained
    engine::Point offset_;
};

class FeedbackUI;

// The input line's delegate.
class FeedbackInput : public engine::EditBoxDelegate {
public:
    void setPanel(FeedbackUI* panel) { panel_ = panel; }
    void editBoxEditingDidBegin(engine::EditBox* box) override;
    void editBoxEditingDidEnd(engine::EditBox* box) override;
    void editBoxReturn(engine::EditBox* box) override;

private:
    FeedbackUI* panel_ = nullptr;
};

class FeedbackUI : public engine::Layer, public FeedbackUIDesign {
public:
    static constexpr float kFirstStateCheck = 600.0f;
    static constexpr float kStateInterval = 2400.0f;
    static constexpr float kToastSeconds = 2.0f;
    static constexpr int kMaxCharacters = 120;
    static constexpr int kMinCharacters = 8;

    static FeedbackUI* create();
    ~FeedbackUI() override;

    bool isDebug() override;
    void onSubmitFeedbackOk(bool ok, const char* message) override;
    virtual std::string getMsgFileName();
    void onObtainFeedbackMsgListOk(bool ok, Json::Value& data, const char* message) override;
    void onObtainFeedbackStateOk(bool ok, int state, const char* message) override;
    void onRespondFault() override;
    void onSendRequestFailed(FeedbackParas& paras, const char* message) override;
    void onRequestSent(FeedbackParas& paras) override;
    virtual void appendMsgToList(const char* text);
    virtual void abortMsgFromList();
    virtual void updateMsgListView(Json::Value& data, bool animated);
    virtual void obtainFeedbackStateOnTime(float dt);
    virtual void obtainFeedbackMsgList();
    virtual void setClientDelegate(FeedbackClientDesign* client) { client_ = client; }
    virtual void showMessageTip(const char* text);
    virtual void showMessageBox(const char* text);
    using engine::Layer::init;
    virtual bool init(int touchPriority);
    // Cuts the panel from its client: the client's answers reach nobody afterwards.
    virtual void reset();

    void onEnter() override;
    void onExit() override;
    void keyBackClicked() override;

    void showMessageBoxAutoDismiss(const char* text) { showMessageTip(text); }
    void dismissMessageBox();
    void dismissMessageBoxNotified(engine::Ref* sender);
    void dismissMessageBoxOnTime(float seconds);
    void onSendButtonClicked(engine::Ref* sender);
    void onClearMsgInputed(engine::Ref* sender, unsigned int event);
    // The input box back to its empty look.
    void resetInput();

    // What a send counts: UTF-8 characters without leading and trailing spaces.
    static int countedCharacters(const std::string& text, std::string* trimmed = nullptr);

    FeedbackClientDesign* getClient() const { return client_; }
    engine::TableView* getTable() const { return table_; }
    ScrollListDelegate& getList() { return list_; }
    engine::EditBox* getEditBox() const { return editBox_; }
    Feedback_Toast* getMessageBox() const { return messageBox_; }
    const FeedbackListThrottle& getThrottle() const { return throttle_; }

protected:
    FeedbackUI() = default;

private:
    void reload(bool showNewest, bool animated);
    std::string uid();
    std::string hardId();

    FeedbackClientDesign* client_ = nullptr;  // not owned
    ScrollListDelegate list_;
    engine::TableView* table_ = nullptr;
    FeedbackInput input_;
    Feedback_Toast* messageBox_ = nullptr;  // a child while shown
    FeedbackListThrottle throttle_;
    engine::EditBox* editBox_ = nullptr;
};

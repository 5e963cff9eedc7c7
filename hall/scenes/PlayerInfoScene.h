#pragma once
// The player-information scene: the signed-in player's portrait and sex, name, user id, score and
// silver with their level names, safe-box silver, win/loss/draw record, win rate and membership. The
// player may change the sex, rename an account the hall generated once per visit, open the shop for
// silver or for VIP cards, and go back to the lobby. It replaces the lobby (head button, the quick
// sign-up's change-now choice) and replaces itself with the lobby when it leaves.
//
// Each stage entry asks for the safe-box silver; that answer asks for the membership when members are
// supported. The recommender binding (submitRecommender) talks to the promotion service over HTTP;
// the layout has no control for it.

#include <string>

#include "hall/ui/BaseScene.h"
#include "platform/engine/controls/EditBox.h"

namespace engine {
class ControlButton;
class HttpClient;
class HttpResponse;
class LabelTTF;
class MenuItem;
class Scene;
}  // namespace engine

class PlayerInfoScene : public BaseScene, public engine::EditBoxDelegate {
public:
    static constexpr int kSafeBoxLabelTag = 4;
    static constexpr int kPortraitTag = 5;
    static constexpr int kNameBoxTag = 6;
    static constexpr int kMaleItemTag = 7;
    static constexpr int kFemaleItemTag = 8;
    static constexpr int kVipLineTag = 9;
    static constexpr int kTouchPriority = 10;
    static constexpr int kButtonPriority = -129;
    static constexpr float kRowSpacing = 70.0f;
    // The value the recommender binding stores in "hls_recommender_ios_playerinfo_count" on success.
    static constexpr int kRecommenderDone = 100000;

    static engine::Scene* scene();
    static PlayerInfoScene* create();
    ~PlayerInfoScene() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void back(engine::Ref* sender);
    void onKeyBackClicked() override;
    void changeSex(engine::Ref* item);
    void editCallback(engine::Ref* sender, unsigned int event);
    void editDoneCallback(engine::Ref* sender, unsigned int event);
    void onPayClicked(engine::Ref* sender, unsigned int event);
    void onVipPayClicked(engine::Ref* sender, unsigned int event);
    void editBoxReturn(engine::EditBox* box) override;

    // The hall's answers.
    void onQuerySafeDepositSucceed(int safeDeposit, int second) override;
    void onQueryBackDepositSucceed(int amount) override;
    void onQueryMemberSucceed(int flags, int startDate, int endDate) override;
    void onModifyUserNameSucceed() override;
    void onModifyUserNameObjectExist() override;
    void onRegNickInfoSucceed() override;
    void onKickedOffPositiveClick() override;

    // The membership line for the given day (yyyymmdd): shown with the end date while the day lies in
    // [startDate, endDate], for flags with bit 0 and both dates above 0; otherwise nothing changes.
    void showMemberLine(int flags, int startDate, int endDate, int today);
    // The device's local date as yyyymmdd.
    static int localToday();

    // The rename with the name box's text: the hall's name check, then the request.
    void valueCheckAndRequest();
    // The new name is taken: the key text and the name, the core's last name restored, the box emptied.
    void onUserNameExit();

    // The promotion service's binding of this account to a recommender (settings
    // "promotion_service_base_url" and "promotion_sign_key").
    void submitRecommender(const char* recommender);
    void onSubmitRecommenderCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    // The binding's signature: lower-case hex MD5 of "recommender|user id|current recommender|key".
    static std::string recommenderSign(const std::string& recommender, int userId, int currentRecommender,
                                       const std::string& key);
    // The binding's address.
    static std::string recommenderUrl(const std::string& base, const std::string& recommender, int userId,
                                      int currentRecommender, const std::string& sign);

    // "%.2f%%" of wins / bouts x 100, of 0 when bouts is 0 or less.
    static std::string winRateText(int wins, int bouts);

    bool isRenameAllowed() const { return renameAllowed_; }
    bool isEditing() const;
    engine::EditBox* getNameBox() const { return nameBox_; }
    engine::ControlButton* getModifyButton() const { return modifyButton_; }
    engine::ControlButton* getDoneButton() const { return doneButton_; }
    engine::ControlButton* getPayButton() const { return payButton_; }
    engine::ControlButton* getVipButton() const { return vipButton_; }
    engine::LabelTTF* getNameLabel() const { return nameLabel_; }
    engine::LabelTTF* getWinRateLabel() const { return winRateLabel_; }
    engine::MenuItem* getSexItem(int sex) const { return sex == 0 ? maleItem_ : femaleItem_; }
    int getRowBackgrounds() const { return rowBackgrounds_; }
    const std::string& getOldName() const { return oldName_; }

protected:
    PlayerInfoScene() = default;

private:
    void setEditing(bool editing);
    // The name rules' text (the length limits), whatever the check refused.
    void showNameRefused();
    void showPortrait(int sex);

    engine::EditBox* nameBox_ = nullptr;
    engine::EditBox* recommenderBox_ = nullptr;  // never created by the layout
    engine::ControlButton* doneButton_ = nullptr;
    engine::ControlButton* modifyButton_ = nullptr;
    engine::Node* recommenderControl_ = nullptr;  // never created by the layout
    engine::LabelTTF* nameLabel_ = nullptr;
    bool renameAllowed_ = false;
    std::string oldName_;  // GBK, kept while renaming is allowed

    engine::ControlButton* payButton_ = nullptr;
    engine::ControlButton* vipButton_ = nullptr;
    engine::LabelTTF* winRateLabel_ = nullptr;
    engine::MenuItem* maleItem_ = nullptr;
    engine::MenuItem* femaleItem_ = nullptr;
    int rowBackgrounds_ = 0;
};

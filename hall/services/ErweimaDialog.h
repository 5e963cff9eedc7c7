#pragma once
// The lobby's share dialog: the application's QR code with its text, and buttons that recommend the
// game in a WeChat chat (share platform 22) or on the timeline (23) through the share kit. A press
// shares once, 0.1 s later, and the buttons take no new share for 1.5 s; leaving the stage cancels
// a share not yet sent and drops the handlers of shares under way, so a late answer finds no dialog.

#include "hall/ui/DialogBase.h"

namespace engine {
class Menu;
namespace share {
enum class ShareState;
}
}  // namespace engine

class ErweimaDialog : public DialogBase {
public:
    static ErweimaDialog* create();
    bool init() override;
    void onExit() override;
    void keyBackClicked() override;

    void onSharebyWeixinSession(engine::Ref* sender);
    void onSharebyWeixinTimeline(engine::Ref* sender);
    void menuCloseCallback(engine::Ref* sender);

    void roomShareWeixiSessionResultHandler(engine::share::ShareState state);
    void roomShareWeixiTimelineResultHandler(engine::share::ShareState state);

    bool shareReady() const { return shareReady_; }
    engine::Menu* menu() const { return menu_; }
    // The share picture: "<common file path><HLS_GAME_NICKNAME>_shareLogoCopy.png", made once from
    // the package's "sharelogo.png" when missing.
    static std::string sharePicturePath();

private:
    ErweimaDialog() = default;
    // true: the chat share; false: the timeline's.
    void press(bool session);
    void shareSession(float);
    void shareTimeline(float);
    void enableShare(float);

    engine::Menu* menu_ = nullptr;
    bool shareReady_ = true;
};

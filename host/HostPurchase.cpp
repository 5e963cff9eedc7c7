/*
 * Walks a state machine through one purchase in the lobby, one call of frame() at a time. The step
 * and the pause counter are function-local statics, so the process has a single run and Done ends
 * it. A step looks up the lobby, the shop and the pay configuration afresh and returns without
 * advancing while something it needs is absent, so the next frame tries again.
 */
#include "host/HostPurchase.h"

#include <cstdio>
#include <vector>

#include "hall/core/Charset.h"
#include "hall/core/HallCore.h"
#include "hall/scenes/RoomScene.h"
#include "pay/PayConfig.h"
#include "pay/PayMain.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Scene.h"

namespace {

// Frames between the steps: a second at 60 frames per second.
constexpr int kPause = 60;

enum class Step { SignIn, Shop, Product, Pay, Done };

RoomScene* lobbyOnStage() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (!running) return nullptr;
    for (engine::Node* child : running->getChildren())
        if (auto* lobby = dynamic_cast<RoomScene*>(child)) return lobby;
    return nullptr;
}

}  // namespace

void HostPurchase::frame() {
    static Step step = Step::SignIn;
    static int wait = 0;
    if (step == Step::Done) return;
    // The pause is counted before anything is looked up. A step that sets 60 lets 60 calls go by,
    // and the next step runs on the 61st.
    if (wait > 0) {
        --wait;
        return;
    }
    RoomScene* lobby = lobbyOnStage();
    if (!lobby) return;
    // Both bits must be set: the masked flags are compared with the whole mask, so one of the two
    // is not enough.
    const int signedIn = HallCore::kFlagLoggedOn | HallCore::kFlagUserGameInfo;
    PayConfig* config = PayConfig::sharedPayConfig();
    // Null both when no child has the tag and when the child is of another type. It is looked up
    // before the switch, so a shop opened in this call is first seen by a later one.
    auto* shop = dynamic_cast<PayMain*>(lobby->getChildByTag(RoomScene::kShopTag));
    switch (step) {
        case Step::SignIn: {
            if ((HallCore::sharedHallCore()->getFlags() & signedIn) != signedIn) return;
            // The pay module's configuration arrives after the logon.
            std::vector<PayValue>* loaded = config->getLoadedPayValues();
            if ((!loaded || loaded->empty()) && config->getPayValuesSize() == 0) return;
            step = Step::Shop;
            wait = kPause;
            return;
        }
        case Step::Shop:
            // A fresh device's sign-up result is closed first, as its change-later button does.
            if (engine::Node* dialog = lobby->getChildByTag(RoomScene::kQuickSignUpResultTag)) {
                std::printf("mjhall-host: closing the sign-up result (change later)\n");
                dialog->removeFromParentAndCleanup(true);
            }
            std::printf("mjhall-host: opening the shop\n");
            std::fflush(stdout);
            lobby->onPayClicked(nullptr, 0);
            step = Step::Product;
            wait = kPause;
            return;
        case Step::Product: {
            std::vector<PayValue>* products = config->getPayValues();
            if (!shop || !products || products->empty()) return;
            PayValue* product = &products->front();
            shop->removeLayer1();
            shop->createLayer2(product);
            const std::string title =
                Charset::convertText(1, product->title.c_str(), static_cast<long>(product->title.size()));
            std::printf("mjhall-host: buying %s for %d yuan\n", title.c_str(), product->price);
            std::fflush(stdout);
            step = Step::Pay;
            wait = kPause;
            return;
        }
        case Step::Pay:
            if (!shop || shop->getPayModes().empty()) return;
            std::printf("mjhall-host: paying by %s\n", shop->getPayModes().front().name.c_str());
            std::fflush(stdout);
            shop->onSubmitClicked(nullptr);
            step = Step::Done;
            return;
        case Step::Done:
            return;
    }
}

#pragma once
// The purchase tests' set-up: the package's own art, texts and configuration, a pay configuration
// of the stand-in's products, the pay stand-in on loopback, the payment plug-ins of the plug-in
// framework answering as each test scripts, and the desktop host's Java side in this process's VM
// making the canonical texts and the MD5 of every signed request (the pay module's own signing code
// is not asked).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "hall/core/GameData.h"
#include "hall/ui/InfoDialog.h"
#include "pay/MobilePayListener.h"
#include "pay/MyPurchase.h"
#include "pay/PayClock.h"
#include "pay/PayConfig.h"
#include "pay/PayMain.h"
#include "pay/QmrMobilePay.h"
#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/LabelTTF.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/NotificationCenter.h"
#include "platform/engine/services/UserDefault.h"
#include "platform/jni/JniHelper.h"
#include "platform/plugin/PluginManager.h"
#include "platform/plugin/StandInPlugins.h"
#include "testing/java/JavaVmHost.h"
#include "testing/lobby/LobbyPackage.h"
#include "testing/pay/PayProxyStandin.h"

namespace purchase_test {

// A key of the proxy's kind (64 lower-case letters and digits), for tests only.
inline const char* signKey() {
    return "t3stk3y0f64lowercaselettersanddigits0123456789abcdefghijklmnopqr";
}

// Six products (titles in GBK as the file carries them): the first two offer every mode, the
// third only exchange and card, the fourth nothing the device can pay with; the last two make a
// partial second grid row.
std::string payConfigText();

// The shop's host: what the shop tells it, in order.
class RecordingHost : public MobilePayListener {
public:
    void onSuccess(const char*) override {}
    void onError(int, const char*) override {}
    void onCancel() override {}
    void onLayerRemoved() override { calls.push_back("removed"); }
    void onRequestStart(int request) override { calls.push_back("start " + std::to_string(request)); }
    void onRequestFinish(int request) override { calls.push_back("finish " + std::to_string(request)); }
    virtual ~RecordingHost() = default;
    bool saw(const std::string& call) const {
        for (const std::string& c : calls)
            if (c == call) return true;
        return false;
    }
    std::vector<std::string> calls;
};

class PurchaseTest : public testing_support::LobbyPackageTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The shop over a host layer on the stage, as the lobby adds it.
    PayMain* open(int mask = 3, int tab = -1);
    // The scripted plug-in of a plug-in mode (loaded at the pay module's start).
    static engine::plugin::ScriptedPaymentPlugin* plugin(int mode);
    // Frames until done holds, bounded in real time (the stand-in and the HTTP worker run on it).
    static bool stepUntil(const std::function<bool()>& done, double seconds = 10.0);
    static bool settle();
    // The text of the shop's dialog, or "(none)".
    static std::string dialogText(PayMain* shop);
    // Taps the centre of a node.
    static void tapNode(engine::Node* node);
    static std::string hallEvents(const testing_support::RecordingGameDelegate& game);

    testing_support::PayProxyStandin proxy_{signKey()};
    RecordingHost host_;
    engine::Layer* hostLayer_ = nullptr;
    std::time_t now_ = 0;
    std::vector<engine::Ref*> kept_;
};

}  // namespace purchase_test

#include "pay/tests/purchase/PurchaseSupport.h"

#include <ctime>

#include "hall/core/HallCore.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/TouchDriver.h"

namespace purchase_test {

std::string payConfigText() {
    auto product = [](const char* sid, int price, int num, int icon, int label, const char* title,
                      const char* ids, int type = 1) {
        return std::string("{\"sid\":\"") + sid + "\",\"exchangeid\":1,\"price\":" + std::to_string(price) +
               ",\"productnum\":" + std::to_string(num) + ",\"icontype\":" + std::to_string(icon) +
               ",\"producttype\":" + std::to_string(type) + ",\"labeltype\":" + std::to_string(label) +
               ",\"title\":\"" + title +
               "\",\"description\":\""
               "\xb3\xac\xd6\xb5"
               "\",\"paymodeids\":[" +
               ids + "],\"ext_args\":\"sid=" + sid + "\"}";
    };
    std::string modes;
    for (int id : {1, 2, 3, 5, 6, 7}) {
        if (!modes.empty()) modes += ",";
        modes += "{\"support\":1,\"paymodeid\":" + std::to_string(id) + ",\"paymodename\":\"m\"}";
    }
    // Tests pick products by position, so the order matters: index 2 is s10 with modes 5 and 6.
    // Product s50 names mode 4, which has no entry in the mode list, to cover an unknown id. The
    // grid test finds the text before SMSconfig to insert a seventh product, so that must stay as
    // it is.
    return "{\"payconfig\":{\"paytype\":1,\"paymodes\":{\"paymode\":[" + modes +
           "]},\"products\":{\"product\":[" +
           product("s6", 6, 60000, 0, 1, "\x36\xcd\xf2\xd2\xf8\xd7\xd3", "1,2,3,5,6,7") + "," +
           product("s30", 30, 300000, 1, 0, "\x33\x30\xcd\xf2\xd2\xf8\xd7\xd3", "2,1") + "," +
           product("s10", 10, 100000, 2, 0, "t10", "5,6") + "," +
           product("s50", 50, 500000, 3, 2, "t50", "3,7,4") + "," +
           product("s98", 98, 980000, 4, 0, "t98", "1") + "," +
           product("s198", 198, 1980000, 5, 3, "t198", "1") +
           "]},\"SMSconfig\":{\"userstart\":0,\"maxparvalue\":30}}}";
}

void PurchaseTest::SetUpTestSuite() {
    JavaVM* vm = testing_support::JavaVmHost::start(HC_HOST_JAVA_CLASSES);
    ASSERT_NE(vm, nullptr) << "the desktop host's Java side";
    engine::JniHelper::setJavaVM(vm);
}

void PurchaseTest::SetUp() {
    LobbyPackageTest::SetUp();
    engine::FileUtils::getInstance()->setSearchPaths({"mhall", "mhall/854x480", "game"});
    engine::UserDefault::getInstance()->reset();
    engine::Settings& s = engine::Settings::instance();
    s.set("pay_sign_key", signKey());
    for (const char* key :
         {"pay_proxy_base_url", "pay_config_base_url", "pay_activity_base_url", "privilege_base_url"})
        s.set(key, proxy_.baseUrl());
    // 26 December 2026, 20:00 local time.
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so 11 is December; tm_isdst of -1 leaves
    // daylight saving to mktime.
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 26;
    t.tm_hour = 20;
    t.tm_isdst = -1;
    now_ = std::mktime(&t);
    // The lambda reads now_ on every call, so a test moves time by adding to it. It holds this, so
    // TearDown must unset it before the fixture goes.
    pay_clock::setClock([this] { return now_; });
    ASSERT_TRUE(writable.write("payconfig_new.json", payConfigText()));
    proxy_.setStatic("/activity/lqdzmj/payconfig_new.json", payConfigText());
    // The day's download is done: the shop reads the file above.
    engine::UserDefault::getInstance()->setIntegerForKey("pay_config_update_time", static_cast<int>(now_));
    PayConfig::purgePayConfig();
    engine::plugin::PluginManager::end();
    MyPurchase::purgePurchase();
    QmrMobilePay::sharedQmrMobilePay()->payInit(7);
    hostLayer_ = engine::Layer::create();
    stage_->addChild(hostLayer_);
    step(0);
}

void PurchaseTest::TearDown() {
    engine::Director::getInstance()->reset();
    // Balances the retain in open().
    for (engine::Ref* r : kept_) r->release();
    kept_.clear();
    engine::HttpClient::destroyInstance();
    engine::AutoreleasePool::instance().clear();
    QmrMobilePay::sharedQmrMobilePay()->payRelease();
    engine::plugin::PluginManager::end();
    PayConfig::purgePayConfig();
    pay_clock::setClock(nullptr);
    engine::Settings& s = engine::Settings::instance();
    for (const char* key : {"pay_sign_key", "pay_proxy_base_url", "pay_config_base_url",
                            "pay_activity_base_url", "privilege_base_url"})
        s.remove(key);
    engine::UserDefault::getInstance()->reset();
    LobbyPackageTest::TearDown();
}

// Returns null when no shop is made. The extra reference keeps the pointer valid once the shop has
// closed itself, so tests can still check that its parent is null.
PayMain* PurchaseTest::open(int mask, int tab) {
    PayMain* shop = QmrMobilePay::sharedQmrMobilePay()->payLayer(7, 40, "1001", &host_, mask, tab);
    if (shop == nullptr) return nullptr;
    shop->retain();  // looked at after it has left
    kept_.push_back(shop);
    shop->setTouchPriority(-138);
    hostLayer_->addChild(shop, 10, 107);
    step(0);
    return shop;
}

engine::plugin::ScriptedPaymentPlugin* PurchaseTest::plugin(int mode) {
    return dynamic_cast<engine::plugin::ScriptedPaymentPlugin*>(MyPurchase::sharedPurchase()->pluginOf(mode));
}

// The condition is tested first, so one already true runs no frame. The limit is real time, not
// now_, while each frame advances the engine by 1/60 s.
bool PurchaseTest::stepUntil(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// An answer may start the next request (a plug-in's result sends the record a frame later): settled
// when a few frames after the last answer have sent nothing more.
bool PurchaseTest::settle() {
    // Twenty rounds bound a chain of requests that never ends. Three frames guarantee only about
    // 0.05 s of engine time, so a longer timer needs its own step().
    for (int round = 0; round < 20; ++round) {
        if (!stepUntil([] { return engine::HttpClient::getInstance()->pendingCount() == 0; })) return false;
        for (int i = 0; i < 3; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
        if (engine::HttpClient::getInstance()->pendingCount() == 0) return true;
    }
    return false;
}

std::string PurchaseTest::dialogText(PayMain* shop) {
    auto* dialog = dynamic_cast<InfoDialog*>(shop->getChildByTag(PayMain::kDialogTag));
    return dialog && dialog->getTextLabel() ? dialog->getTextLabel()->getString() : std::string("(none)");
}

// A failed assertion here leaves only this helper; the calling test goes on.
void PurchaseTest::tapNode(engine::Node* node) {
    ASSERT_NE(node, nullptr);
    const engine::Size size = node->getContentSize();
    testing_support::TouchDriver::tap(
        node->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2)));
}

std::string PurchaseTest::hallEvents(const testing_support::RecordingGameDelegate& game) {
    std::string out;
    for (const std::string& call : game.calls) {
        if (call.rfind("recordHallEvent(", 0) != 0) continue;
        if (!out.empty()) out += " ";
        // The prefix has 16 characters and the closing bracket one: "recordHallEvent(66)" has 19,
        // so substr(16, 2) gives "66".
        out += call.substr(16, call.size() - 17);
    }
    return out;
}

}  // namespace purchase_test

#include "host/HostPayStandins.h"

#include <cstdio>
#include <memory>
#include <string>

#include "hall/core/GameConfig.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/plugin/PluginManager.h"
#include "platform/plugin/StandInPlugins.h"
#include "testing/pay/PayProxyStandin.h"
#include "testing/standins/HallStandin.h"

namespace {

// Silver of a product by its price: 10000 a yuan.
constexpr int kSilverPerYuan = 10000;

// One row of the product list. The price sets the silver amount as well, and modes is pasted
// unchanged between the brackets of a JSON array, so it has to stay a comma-separated list of
// numbers.
struct Product {
    const char* sid;
    int price;
    int icon;
    int label;
    const char* gbTitle;  // GBK, as the configuration carries it
    const char* modes;
};

// "6万银子" ... "328万银子" and "新手特惠", "热销", "超值推荐" in GBK.
const Product kProducts[] = {
    {"d6", 6, 0, 1, "\x36\xcd\xf2\xd2\xf8\xd7\xd3", "1,2,3,5,6,7"},
    {"d18", 18, 1, 2, "\x31\x38\xcd\xf2\xd2\xf8\xd7\xd3", "1,2,6"},
    {"d30", 30, 2, 0, "\x33\x30\xcd\xf2\xd2\xf8\xd7\xd3", "1,2,6"},
    {"d68", 68, 3, 3, "\x36\x38\xcd\xf2\xd2\xf8\xd7\xd3", "1,2"},
    {"d128", 128, 4, 0, "\x31\x32\x38\xcd\xf2\xd2\xf8\xd7\xd3", "1,2"},
    {"d328", 328, 5, 0, "\x33\x32\x38\xcd\xf2\xd2\xf8\xd7\xd3", "1,2"},
};
// Handed out in turn by row number modulo 3: the six products use each text twice.
const char* const kDescriptions[] = {"\xd0\xc2\xca\xd6\xcc\xd8\xbb\xdd", "\xc8\xc8\xcf\xfa",
                                     "\xb3\xac\xd6\xb5\xcd\xc6\xbc\xf6"};

// The JSON is joined from raw strings without escaping, so the tables must not contain quotes or
// backslashes. For d6 the price 6 gives a productnum of 60000, and for d328 it is 3280000, well
// inside an int.
std::string payConfig() {
    std::string products;
    int i = 0;
    for (const Product& p : kProducts) {
        if (!products.empty()) products += ",";
        products += std::string("{\"sid\":\"") + p.sid +
                    "\",\"exchangeid\":1,\"price\":" + std::to_string(p.price) +
                    ",\"productnum\":" + std::to_string(p.price * kSilverPerYuan) +
                    ",\"icontype\":" + std::to_string(p.icon) +
                    ",\"producttype\":1,\"labeltype\":" + std::to_string(p.label) + ",\"title\":\"" +
                    p.gbTitle + "\",\"description\":\"" + kDescriptions[i++ % 3] + "\",\"paymodeids\":[" +
                    p.modes + "],\"ext_args\":\"sid=" + p.sid + "\"}";
    }
    std::string modes;
    // These ids cover every one named in the products' modes; a new id in the table needs an entry
    // here too.
    for (int id : {1, 2, 3, 5, 6, 7}) {
        if (!modes.empty()) modes += ",";
        modes += "{\"support\":1,\"paymodeid\":" + std::to_string(id) + ",\"paymodename\":\"m" +
                 std::to_string(id) + "\"}";
    }
    return "{\"payconfig\":{\"paytype\":1,\"paymodes\":{\"paymode\":[" + modes +
           "]},\"products\":{\"product\":[" + products +
           "]},\"SMSconfig\":{\"userstart\":0,\"maxparvalue\":30}}}";
}

// Written as plain source text, unlike the product titles, which are spelled out as GBK bytes.
const char kPrivileges[] =
    "{\"items\":[{\"title\":\"每日双倍救济\",\"description\":\"会员每日可领取两次救济银子。\"},"
    "{\"title\":\"会员钻石\",\"description\":\"大厅与牌桌上显示会员钻石。\"},"
    "{\"title\":\"优先客服\",\"description\":\"反馈优先处理，问题更快解决。\"}]}";

}  // namespace

// Constructor and destructor are defined here because the header only declares PayProxyStandin,
// and unique_ptr needs the complete type to delete it.
HostPayStandins::HostPayStandins() = default;
HostPayStandins::~HostPayStandins() = default;

bool HostPayStandins::start(GameConfig& config, testing_support::HallStandin& hall) {
    engine::Settings& settings = engine::Settings::instance();
    const std::string key = settings.getString("pay_sign_key");
    proxy_.reset(new testing_support::PayProxyStandin(key));
    const std::string base = proxy_->baseUrl();
    if (base.find(":0/") != std::string::npos) {
        std::fprintf(stderr, "mjhall-host: the pay stand-in cannot start\n");
        return false;
    }
    const std::string app = config.getAppName();
    proxy_->setStatic("/activity/" + app + "/payconfig_new.json", payConfig());
    proxy_->setStatic("/static/privilege/" + app + "/privilege.json", kPrivileges);
    // The first-pay record stays with the activity service of the web stand-ins.
    for (const char* name : {"pay_proxy_base_url", "pay_config_base_url", "privilege_base_url"})
        settings.set(name, base);
    // The callback keeps this pointer after start() has returned, so the hall must live for as
    // long as the proxy can deliver records.
    testing_support::HallStandin* paid = &hall;
    proxy_->onRecord([paid](const testing_support::PayProxyVerdict& record,
                            const testing_support::PayProxyVerdict& trade) {
        // A missing parameter reads as an empty string, which fails the comparisons below and
        // becomes 0 in atoi, so an incomplete record pays nothing.
        auto field = [](const testing_support::PayProxyVerdict& v, const char* name) {
            auto it = v.params.find(name);
            return it == v.params.end() ? std::string() : it->second;
        };
        if (!record.problem.empty()) {
            std::printf("mjhall-host: the pay stand-in refused a pay-result record: %s\n",
                        record.problem.c_str());
            std::fflush(stdout);
            return;
        }
        // Only a record in which the client reports the payment as done goes on; others are passed
        // over without a message.
        if (field(record, "client_pay_status") != "1") return;
        const int price = std::atoi(field(trade, "price").c_str());
        // Each product in payConfig() carries exchangeid 1, so its trades pass this check.
        if (price <= 0 || field(trade, "exchange_id") != "1") return;  // silver only: VIP goes by membership
        const int silver = price * kSilverPerYuan;
        int total = 0;
        // The deposit is raised and read back in the same step, so the total pushed below is the
        // one this order produced.
        paid->configure([&] {
            paid->deposit += silver;
            total = paid->deposit;
        });
        // The push carries the new balance and not the amount added: a purse of 1000 and an order
        // at price 6 give 61000.
        paid->payResult(2, 0, total);
        // Logged, so that --until can wait for it.
        HC_LOGI("mjhall-host: order %s paid: %d silver into the purse (now %d)",
                field(record, "order_no").c_str(), silver, total);
    });
    std::printf("mjhall-host: pay stand-in on %s\n", base.c_str());
    return true;
}

void HostPayStandins::registerDesktopPlugins() {
    engine::plugin::PluginManager* manager = engine::plugin::PluginManager::getInstance();
    for (const char* name :
         {"IAPAlipay", "IAPUppay", "IAPSkypay", "IAPSShellpay", "IAPWeChatpay", "IAPMobileCarrierspay"}) {
        // What is registered is a factory, so each plug-in made from it is a separate object,
        // already set to answer with success.
        manager->registerPlugin(name, engine::plugin::PluginKind::Payment, [] {
            auto plugin = std::make_unique<engine::plugin::ScriptedPaymentPlugin>();
            plugin->answerWith(engine::plugin::PayResultCode::Success, "paid on the desktop");
            return plugin;
        });
    }
}

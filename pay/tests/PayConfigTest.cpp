// The pay configuration: parsing a real file, the packaged fallback, the daily download from the
// static-content stand-in, the double buffer, and the first-pay record fetched from the activity
// stand-in, stored, applied and struck out.

#include <gtest/gtest.h>

#include "hall/ui/SimpleFileOperator.h"
#include "pay/PayConfig.h"
#include "pay/PayJson.h"
#include "pay/tests/PayTestSupport.h"

namespace {

using pay_test::FakeGameData;

// "ext_args" holds the GBK bytes of 中文 (D6 D0 CE C4).
std::string configText(int products, const std::string& titlePrefix = "p") {
    // Product i gets sid "s<i>", exchangeid 10 + i and the title prefix followed by i, so the last
    // product of configText(3, "v2") has "s2", 12 and "v22". Product 1 has producttype 6 and the
    // others 1, so two products of one price can be told apart by type.
    std::string list;
    for (int i = 0; i < products; ++i) {
        if (i) list += ",";
        list += "{\"sid\":\"s" + std::to_string(i) + "\",\"exchangeid\":" + std::to_string(10 + i) +
                ",\"price\":6,\"productnum\":60000,\"icontype\":1,\"producttype\":" +
                std::to_string(i == 1 ? 6 : 1) + ",\"title\":\"" + titlePrefix + std::to_string(i) +
                "\",\"description\":\"d\",\"chargepoint\":3,\"labeltype\":2,\"firstpayrewardnum\":6000,"
                "\"firstpaydescription\":\"fd\",\"firstpaychargepoint\":4,\"paymodeids\":[1,2,7],"
                "\"ext_args\":\"\xd6\xd0\xce\xc4\"}";
    }
    // Support 1, 0 and 2 cover one mode that is left out and two that are kept. The limits differ
    // from those in force before a file parses, for example userdaymax 15 against 16, so a parsed
    // value can't be mistaken for a default.
    return "{\"payconfig\":{\"paymodes\":{\"paymode\":[{\"support\":1,\"paymodeid\":1,\"paymodename\":"
           "\"alipay\"},"
           "{\"support\":0,\"paymodeid\":2,\"paymodename\":\"uppay\"},{\"support\":2,\"paymodeid\":7,"
           "\"paymodename\":\"wechat\"}]},\"activity\":{\"firstpay\":{\"support\":1,\"actid\":42}},"
           "\"paytype\":2,"
           "\"products\":{\"product\":[" +
           list +
           "]},\"SMSconfig\":{\"devicedaymax\":20,\"devicemonthmax\":60,\"userdaymax\":15,\"usermonthmax\":"
           "45,"
           "\"userstart\":5,\"maxparvalue\":30}}}";
}

// Holds the shared configuration for one test. A test writes a file, lets loadPayConfig() parse it
// into a set that readers don't see yet, and calls reopenForReading() to bring that set to the
// front, where the getters look.
class PayConfigTest : public pay_test::PayTest {
protected:
    void SetUp() override {
        // The base step comes first: it redirects the folders and purges the shared configuration,
        // so a pointer fetched before it would belong to the purged instance.
        PayTest::SetUp();
        config_ = PayConfig::sharedPayConfig();
        config_->setGameData(&device_);
    }
    void writeStored(const std::string& text) { ASSERT_TRUE(writable_.write("payconfig_new.json", text)); }
    std::string frontTitle() const {
        auto* v = config_->getPayValues();
        return v && !v->empty() ? v->front().title : std::string();
    }

    // The configuration is given this object's address. TearDown purges the configuration before
    // the fixture's members are destroyed, so the device outlives its user.
    FakeGameData device_;
    PayConfig* config_ = nullptr;
};

TEST_F(PayConfigTest, ParsesModesProductsAndLimitsOfTheStoredFile) {
    writeStored(configText(2));
    config_->loadPayConfig();
    EXPECT_EQ(config_->getPayValues(), nullptr) << "the front set stays empty until a reader opens";
    ASSERT_TRUE(config_->reopenForReading());

    ASSERT_NE(config_->getPayItems(), nullptr);
    const auto& items = *config_->getPayItems();
    ASSERT_EQ(items.size(), 2u) << "support 0 is left out, support 2 is kept";
    EXPECT_EQ(items[0].paymodeid, 1);
    EXPECT_EQ(items[1].paymodeid, 7);
    EXPECT_EQ(items[1].support, 2);
    EXPECT_EQ(items[1].paymodename, "wechat");

    ASSERT_EQ(config_->getPayValuesSize(), 2);
    const PayValue& p = config_->getPayValues()->at(1);
    EXPECT_EQ(p.sid, "s1");
    EXPECT_EQ(p.exchangeid, 11);
    EXPECT_EQ(p.price, 6);
    EXPECT_EQ(p.productnum, 60000);
    EXPECT_EQ(p.producttype, 6);
    EXPECT_EQ(p.title, "p1");
    EXPECT_EQ(p.chargepoint, 3);
    EXPECT_EQ(p.labeltype, 2);
    EXPECT_EQ(p.firstpayrewardnum, 6000);
    EXPECT_EQ(p.firstpaydescription, "fd");
    EXPECT_EQ(p.firstpaychargepoint, 4);
    // Mode 2 stays in the list although its support of 0 keeps it out of getPayItems(), so a
    // product can name a mode that has no pay item.
    EXPECT_EQ(p.paymodeids, (std::vector<int>{1, 2, 7}));
    EXPECT_EQ(p.ext_args, "\xe4\xb8\xad\xe6\x96\x87") << "GBK ext_args are kept as UTF-8";
    EXPECT_FALSE(p.isFirstPay);

    EXPECT_TRUE(config_->firstPaySupported);
    EXPECT_EQ(config_->firstPayActId, 42);
    EXPECT_EQ(config_->paytype, 2);
    SkyPayConfig* sky = config_->getSkyPay();
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->devicedaymax, 20);
    EXPECT_EQ(sky->devicemonthmax, 60);
    EXPECT_EQ(sky->userdaymax, 15);
    EXPECT_EQ(sky->usermonthmax, 45);
    EXPECT_EQ(sky->userStart, 5);
    EXPECT_EQ(sky->maxparvalue, 30);
    EXPECT_EQ(sky->channelid, "") << "a missing key reads as empty";
}

TEST_F(PayConfigTest, PackagedCopyServesWhenNothingIsStoredAndBrokenTextGivesAnEmptyShop) {
    ASSERT_TRUE(package_.write("payconfig_new.json", configText(1, "pkg")));
    config_->loadPayConfig();
    ASSERT_TRUE(config_->reopenForReading());
    EXPECT_EQ(frontTitle(), "pkg0");

    // The text breaks off inside an array. The packaged "pkg" file is still in place, yet the shop
    // gets 0 products and not its 1: a stored file that fails to parse isn't replaced by the
    // packaged one.
    writeStored("{\"payconfig\": [");
    config_->loadPayConfig();
    config_->reopenForReading();
    ASSERT_NE(config_->getPayValues(), nullptr);
    EXPECT_EQ(config_->getPayValuesSize(), 0);
    EXPECT_TRUE(config_->getPayItems()->empty());
}

TEST_F(PayConfigTest, SkyLimitsKeepTheirDefaultsUntilAFileParses) {
    config_->loadPayConfig();  // nothing stored, nothing packaged
    ASSERT_TRUE(config_->reopenForReading());
    SkyPayConfig* sky = config_->getSkyPay();
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->userdaymax, 16);
    EXPECT_EQ(sky->usermonthmax, 48);
    EXPECT_EQ(sky->devicedaymax, 16);
    EXPECT_EQ(sky->devicemonthmax, 48);
    EXPECT_EQ(sky->userStart, 30);
    EXPECT_EQ(sky->maxparvalue, 10);
}

TEST_F(PayConfigTest, DailyDownloadIsStrictlyOlderThanADayAndReachesTheShopAtItsNextOpening) {
    proxy_.setStatic("/activity/lqdzmj/payconfig_new.json", configText(3, "new"));
    writeStored(configText(1, "old"));
    config_->loadPayConfig();
    ASSERT_TRUE(config_->reopenForReading());
    ASSERT_EQ(frontTitle(), "old0");

    // The age is exactly 86400 seconds and only a greater one starts a download. With nothing
    // sent, settle() returns at once.
    engine::UserDefault::getInstance()->setIntegerForKey("pay_config_update_time",
                                                         static_cast<int>(now_ - 86400));
    config_->preRequestPayConfig();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(proxy_.verdictsOf("/activity/lqdzmj/payconfig_new.json").empty())
        << "exactly a day: no download";

    engine::UserDefault::getInstance()->setIntegerForKey("pay_config_update_time",
                                                         static_cast<int>(now_ - 86401));
    config_->preRequestPayConfig();
    ASSERT_TRUE(settle());
    EXPECT_EQ(proxy_.verdictsOf("/activity/lqdzmj/payconfig_new.json").size(), 1u);
    EXPECT_EQ(writable_.read("payconfig_new.json"), configText(3, "new")) << "stored as received";
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("pay_config_update_time"),
              static_cast<int>(now_));
    EXPECT_EQ(frontTitle(), "old0") << "the open shop keeps its lists";
    EXPECT_EQ(config_->getPayValuesSize(), 1);

    // Reopening moves the downloaded set to the front. getPayValues() hands out a pointer into the
    // front set, so swapping earlier would pull the lists away from a shop that is still showing
    // them.
    ASSERT_TRUE(config_->reopenForReading());
    EXPECT_EQ(frontTitle(), "new0");
    EXPECT_EQ(config_->getPayValuesSize(), 3);
}

TEST_F(PayConfigTest, AFailedOrBrokenDownloadChangesNothing) {
    struct Case {
        const char* body;
        int status;
    };
    // A transport error, a body that isn't JSON, JSON whose root isn't an object, and an empty
    // body. The last three arrive with status 200, so the status alone can't decide whether a body
    // may replace the stored file.
    const Case cases[] = {{"gone", 404}, {"<html>maintenance</html>", 200}, {"[1,2]", 200}, {"", 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        proxy_.setStatic("/activity/lqdzmj/payconfig_new.json", c.body, c.status);
        writeStored(configText(1, "old"));
        config_->requestPayConfig();
        ASSERT_TRUE(settle());
        EXPECT_EQ(writable_.read("payconfig_new.json"), configText(1, "old"));
        // -5 is the fallback for a missing key, and SetUp has reset the user defaults, so getting
        // it back shows that no update time was written.
        EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("pay_config_update_time", -5), -5);
    }
}

// The double buffer as a table: a sequence of operations, then the state it leaves.
//   L load   w open('w')   W closeWriting   r open('r')   c close   R reloadConfig   F refreshBuffer
//   x open('x')   N the stored file becomes the second version (3 products, titles "v2")
TEST_F(PayConfigTest, DoubleBufferStateMachine) {
    struct Row {
        const char* ops;
        bool last;  // result of the last operation that has one
        int readers;
        int writers;
        bool pending;   // reload pending
        int frontSize;  // -1: no front set
        const char* title;
    };
    // "LrNRcr" opens v1, stores v2 and reloads; the open reader keeps v1, and after its close the
    // next opening shows 3 products headed by "v20". "LrNRr" lacks the close, so the second reader
    // gets v1 too. In "wRWr" the reload waits for the writer and is done once writing has closed.
    // "LrcF" may refresh because no reader is left; "LrF" may not. The extra closes in "LrcccW"
    // don't take the reader count below 0.
    const Row rows[] = {
        {"r", true, 1, 0, false, -1, ""},        {"Lr", true, 1, 0, false, 2, "v10"},
        {"Lrr", true, 2, 0, false, 2, "v10"},    {"LrF", false, 1, 0, false, 2, "v10"},
        {"LrcF", true, 0, 0, false, 2, "v10"},   {"ww", false, 0, 1, false, -1, ""},
        {"wr", true, 1, 1, false, -1, ""},       {"wR", false, 0, 1, true, -1, ""},
        {"wRWr", true, 1, 0, false, 2, "v10"},   {"x", false, 0, 0, false, -1, ""},
        {"LrNR", true, 1, 0, false, 2, "v10"},   {"LrNRr", true, 2, 0, false, 2, "v10"},
        {"LrNRcr", true, 1, 0, false, 3, "v20"}, {"LrcNLr", true, 1, 0, false, 3, "v20"},
        {"LrcwW", true, 0, 0, false, 0, ""},     {"LrcccW", true, 0, 0, false, 0, ""},
    };
    for (const Row& row : rows) {
        // Each row starts with a new instance, so no counts or sets carry over. config_ still
        // refers to the instance from SetUp, which is why the loop works through c and sets the
        // device again.
        PayConfig::purgePayConfig();
        PayConfig* c = PayConfig::sharedPayConfig();
        c->setGameData(&device_);
        writeStored(configText(2, "v1"));
        // L, W, c and N leave this alone, so "LrcwW" reports the result of its w.
        bool last = true;
        for (const char* op = row.ops; *op; ++op) {
            switch (*op) {
                case 'L':
                    c->loadPayConfig();
                    break;
                case 'w':
                    last = c->open('w');
                    break;
                case 'W':
                    c->closeWriting();
                    break;
                case 'r':
                    last = c->open('r');
                    break;
                case 'c':
                    c->close();
                    break;
                case 'R':
                    last = c->reloadConfig();
                    break;
                case 'F':
                    last = c->refreshBuffer();
                    break;
                case 'x':
                    last = c->open('x');
                    break;
                case 'N':
                    writeStored(configText(3, "v2"));
                    break;
            }
        }
        SCOPED_TRACE(row.ops);
        EXPECT_EQ(last, row.last);
        EXPECT_EQ(c->readers(), row.readers);
        EXPECT_EQ(c->writers(), row.writers);
        EXPECT_EQ(c->reloadPending(), row.pending);
        EXPECT_FALSE(c->swapping());
        EXPECT_FALSE(c->reloading());
        // -1 keeps "no front set" apart from 0, a front set without products: compare "r" with
        // "LrcwW".
        EXPECT_EQ(c->getPayValues() ? c->getPayValuesSize() : -1, row.frontSize);
        auto* v = c->getPayValues();
        EXPECT_EQ(v && !v->empty() ? v->front().title : std::string(), row.title);
    }
}

TEST(PayConfigDate, RawLocalTimeFields) {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 0;
    t.tm_mday = 1;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    // The raw fields are printed without correction: tm_year 126 (2026 less 1900) gives "0126",
    // tm_mon 0 (January) gives "00", and the day gives "01".
    EXPECT_EQ(PayConfig::dateText(std::mktime(&t)), "01260001");
    // mktime() has filled in the daylight-saving field of t by now. Noon leaves room for an hour's
    // shift without changing the day.
    t.tm_year = 125;
    t.tm_mon = 11;
    t.tm_mday = 21;
    EXPECT_EQ(PayConfig::dateText(std::mktime(&t)), "01251121");
}

// Two of the four elements are usable: 6 yuan of type 6 with an empty game code, and 30 yuan of
// type 1 with "FP01".
const char kFirstPayReply[] =
    "{\"Successed\":true,\"Message\":\"\",\"Data\":[null,5,{\"GameCode\":\"\",\"GoodsPrice\":6,\"GoodsType\":"
    "6},"
    "{\"GameCode\":\"FP01\",\"GoodsPrice\":30,\"GoodsType\":1}]}";

// Adds a user, a third product and an activity reply. Tests call loadPayConfig() themselves, after
// changing the user, reply or record, because that call decides whether to ask for a record.
class FirstPayTest : public PayConfigTest {
protected:
    void SetUp() override {
        PayConfigTest::SetUp();
        // Two products at 6 yuan (types 1 and 6) and one at 30 (type 1).
        std::string text = configText(2);
        // "SMSconfig" is part of the search because "]}," also closes the list of pay modes. The
        // position found is the bracket that ends the products, so the inserted text starts with a
        // comma and continues that list.
        size_t at = text.find("]},\"SMSconfig\"");
        text.insert(at,
                    ",{\"sid\":\"s2\",\"exchangeid\":12,\"price\":30,\"producttype\":1,\"title\":\"p2\"}");
        writeStored(text);
        proxy_.setReply("/RechargeActivity/GetRechargeActivity", kFirstPayReply);
        config_->SetUserID(9001);
    }
    // One flag per product in file order: s0 (6 yuan, type 1), s1 (6, type 6), s2 (30, type 1).
    // The front set must exist, as it is dereferenced without a check.
    std::vector<bool> marks() const {
        std::vector<bool> out;
        for (const PayValue& v : *config_->getPayValues()) out.push_back(v.isFirstPay);
        return out;
    }
};

TEST_F(FirstPayTest, FetchedWithAVerifiedKeyStoredAndMarkedByPriceAndType) {
    config_->loadPayConfig();  // asks for the record: there is none yet
    // The set is opened before the reply arrives, so marks() below shows that the record is
    // applied to the list already in front, without another opening.
    config_->reopenForReading();
    ASSERT_TRUE(settle());
    auto asked = proxy_.verdictsOf("/RechargeActivity/GetRechargeActivity");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].signatureOk) << asked[0].problem;
    EXPECT_EQ(asked[0].params["ActId"], "42");
    EXPECT_EQ(asked[0].params["UserId"], "9001");
    EXPECT_EQ(asked[0].params["Time"], std::to_string(now_) + "000");
    // Joined in the order hard id, IMEI, system id, IMSI, SIM serial.
    EXPECT_EQ(asked[0].params["DeviceId"],
              "hard-01,860000000000001,sys-04,460000000000002,89860000000000000003");
    EXPECT_EQ(asked[0].order, (std::vector<std::string>{"ActId", "UserId", "DeviceId", "Time", "Key"}));

    EXPECT_EQ(writable_.read(".fistPayConfigRecord/fistPayConfigRecord_9001.json"), kFirstPayReply);
    // 26 December 2026 in raw fields: year 126, month 11, day 26.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("payconfigreadkeylast:9001"), "01261126");
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("payconfigreadkeyisfirstopen", 5), 0);
    EXPECT_TRUE(config_->firstPayActive);
    EXPECT_EQ(config_->firstPayGameCode, "FP01");
    EXPECT_EQ(config_->getFirstPayItems().size(), 2u) << "null and non-object elements are skipped";
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, true})) << "same price, other type: not marked";

    // Same day, record present: not asked again; the next day it is.
    config_->DealWithFirstPayConfig();
    ASSERT_TRUE(settle());
    EXPECT_EQ(proxy_.verdictsOf("/RechargeActivity/GetRechargeActivity").size(), 1u);
    // It is now 27 December, so the day no longer matches the stored "01261126" and the record is
    // fetched again although it exists.
    now_ += 86400;
    config_->DealWithFirstPayConfig();
    ASSERT_TRUE(settle());
    EXPECT_EQ(proxy_.verdictsOf("/RechargeActivity/GetRechargeActivity").size(), 2u);
}

TEST_F(FirstPayTest, AFailedReplyStillRecordsTheDay) {
    proxy_.setStatic("/RechargeActivity/GetRechargeActivity", "down", 503);
    config_->loadPayConfig();
    ASSERT_TRUE(settle());
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey("payconfigreadkeylast:9001"), "01261126");
    EXPECT_TRUE(writable_.read(".fistPayConfigRecord/fistPayConfigRecord_9001.json").empty());
    // The record is missing, so the next opening asks again even on the same day.
    EXPECT_TRUE(config_->needRequstFirstPayConfig());
}

TEST_F(FirstPayTest, NoUserNoRequest) {
    config_->SetUserID(-1);
    config_->loadPayConfig();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(proxy_.verdicts().empty());
}

TEST_F(FirstPayTest, BuyingTheLastOpenItemEndsTheActivity) {
    // The record and today's date are both needed to keep loadPayConfig() from asking. If either
    // were missing, a request would go out and its reply could replace this record.
    ASSERT_TRUE(writable_.write(".fistPayConfigRecord/fistPayConfigRecord_9001.json", kFirstPayReply));
    engine::UserDefault::getInstance()->setStringForKey("payconfigreadkeylast:9001", "01261126");
    config_->loadPayConfig();
    config_->reopenForReading();
    config_->UpdatePayConfigData();
    ASSERT_EQ(marks(), (std::vector<bool>{false, true, true}));

    FirstPayItem bought{"FP01", 30, 1};
    config_->ModifyPayConfigData(&bought);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false}));
    Json::Value record;
    ASSERT_TRUE(
        pay_json::parseObject(writable_.read(".fistPayConfigRecord/fistPayConfigRecord_9001.json"), record));
    EXPECT_TRUE(record["Successed"].asBool()) << "one item is still open";

    // The remaining item, with the empty game code the record gives it. Once it is struck out,
    // Successed turns false in the stored file, so the end of the activity is kept on disk as well
    // as in firstPayActive.
    FirstPayItem other{"", 6, 6};
    config_->ModifyPayConfigData(&other);
    ASSERT_TRUE(
        pay_json::parseObject(writable_.read(".fistPayConfigRecord/fistPayConfigRecord_9001.json"), record));
    EXPECT_FALSE(record["Successed"].asBool());
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(config_->firstPayActive);
    EXPECT_TRUE(settle());
    EXPECT_TRUE(proxy_.verdicts().empty()) << "a stored record of today asks for nothing";
}

}  // namespace

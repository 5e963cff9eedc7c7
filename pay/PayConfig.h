#pragma once
// The pay module's configuration: pay modes, products, the SMS channel's limits, the shop's pay type
// and the first-pay activity. "payconfig_new.json" is downloaded from the static-content host at most
// once a day (and when the shop opens), kept in the writable folder with the packaged copy as the
// fallback, and parsed into a back set that a reader's open swaps to the front, so a reload never
// changes the lists under an open shop. Main thread only.

#include <json/json.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/base/Ref.h"

class IGameData;

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

struct PayItem {
    std::string paymodename;
    int paymodeid = 0;
    int support = 0;
};

struct PayValue {
    std::string sid;
    int exchangeid = 0;
    int price = 0;  // yuan
    int productnum = 0;
    int icontype = 0;
    int producttype = 0;
    std::string title;
    std::string description;
    int chargepoint = 0;
    int labeltype = 0;
    int firstpayrewardnum = 0;
    std::string firstpaydescription;
    int firstpaychargepoint = 0;
    std::vector<int> paymodeids;
    std::string ext_args;  // UTF-8 (the file carries GBK)
    bool isFirstPay = false;
};

struct SkyPayConfig {
    int userdaymax = 16;
    int usermonthmax = 48;
    int devicedaymax = 16;
    int devicemonthmax = 48;
    int userStart = 30;
    int maxparvalue = 10;
    std::string channelid;
};

struct FirstPayItem {
    std::string GameCode;
    int GoodsPrice = 0;
    int GoodsType = 0;
};

// Reader and writer bookkeeping of a double-buffered configuration. The counts are plain integers,
// not locks: they keep a reload from swapping the lists under a reader.
class IBufferMode {
public:
    IBufferMode() = default;
    virtual ~IBufferMode() = default;

    virtual bool open(char mode) = 0;
    virtual bool reopenForReading() = 0;
    virtual void closeReading() = 0;
    virtual void closeReading_c() {}
    virtual bool isReading() { return readers_ > 0; }
    virtual void closeWriting() = 0;
    virtual void close() = 0;
    virtual bool refreshBuffer() = 0;
    virtual void clearBuffer() = 0;
    virtual void resetContainer() = 0;
    virtual bool reloadConfig() = 0;
    virtual void clearAll() = 0;

    int readers() const { return readers_; }
    int writers() const { return writers_; }
    bool swapping() const { return swapping_; }
    bool reloading() const { return reloading_; }
    bool reloadPending() const { return reloadPending_; }
    bool hasNewData() const { return newData_; }

protected:
    int readers_ = 0;
    int writers_ = 0;
    bool swapping_ = false;
    bool reloading_ = false;
    bool reloadPending_ = false;
    bool newData_ = true;
};

class PayConfig : public engine::Ref, public IBufferMode {
public:
    static PayConfig* sharedPayConfig();
    // Drops the singleton (tests; the next sharedPayConfig starts afresh).
    static void purgePayConfig();

    virtual void setGameData(IGameData* data) { gameData_ = data; }
    IGameData* getGameData() const { return gameData_; }
    bool open(char mode) override;
    bool reopenForReading() override;
    void closeReading() override { close(); }
    void closeReading_c() override;
    bool isReading() override { return readers_ > 0; }
    void closeWriting() override;
    void close() override;
    bool refreshBuffer() override;
    void clearBuffer() override;
    void resetContainer() override;
    bool reloadConfig() override;
    void clearAll() override;

    void SetUserID(int userId) { userId_ = userId; }
    int getUserID() const { return userId_; }

    // Downloads when the last download is more than a day old.
    void preRequestPayConfig();
    void requestPayConfig();
    void loadPayConfig();

    std::vector<PayItem>* getPayItems() const { return front_.items.get(); }
    std::vector<PayValue>* getPayValues() const { return front_.values.get(); }
    SkyPayConfig* getSkyPay() const { return front_.sky.get(); }
    int getPayValuesSize() const { return front_.values ? static_cast<int>(front_.values->size()) : 0; }
    // The back set as the loader left it (tests).
    std::vector<PayValue>* getLoadedPayValues() const { return back_.values.get(); }
    SkyPayConfig* getLoadedSkyPay() const { return back_.sky.get(); }

    void DealWithFirstPayConfig();
    bool needRequstFirstPayConfig();
    void requstFirstPayConfig();
    void UpdatePayConfigData();
    void ModifyPayConfigData(FirstPayItem* bought);
    bool isNewDay();
    const std::vector<FirstPayItem>& getFirstPayItems() const { return firstPayItems_; }

    // "payconfigreadkeylast:<user id>"; the record file ".fistPayConfigRecord/fistPayConfigRecord_<id>.json".
    std::string lastDayKey() const;
    std::string recordFileName() const;
    // "%04d%02d%02d" of the raw local-time fields (years since 1900, month 0 to 11, day).
    static std::string dateText(std::time_t t);

    // Read directly by the shop and the trade client.
    bool firstPaySupported = false;
    int firstPayActId = 0;
    std::string firstPayGameCode;
    int paytype = 0;
    bool firstPayActive = false;

    ~PayConfig() override;

private:
    struct Set {
        std::unique_ptr<std::vector<PayItem>> items;
        std::unique_ptr<std::vector<PayValue>> values;
        std::unique_ptr<SkyPayConfig> sky;
        bool complete() const { return items && values && sky; }
    };

    PayConfig() = default;
    void parsePayConfig(const std::string& text);
    bool parseFirstPayActData(const std::string& text);
    void updatePayValuesForFirstPay();
    void recordToday();
    void onPayConfigResponse(engine::HttpClient* client, engine::HttpResponse* response);
    void onFirstPayResponse(engine::HttpClient* client, engine::HttpResponse* response);

    Set back_;
    Set front_;
    IGameData* gameData_ = nullptr;
    int userId_ = -1;
    std::vector<FirstPayItem> firstPayItems_;
};

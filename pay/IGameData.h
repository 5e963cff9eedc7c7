#pragma once
// How the pay configuration and the trade client read device identity, configuration values, the
// first-pay record and texts without knowing the hall. Buffer getters fill a zeroed 32-byte buffer
// with at most 31 characters. Texts returned as const char* stay valid until the end of the frame.

#include <string>
#include <vector>

class IGameData {
public:
    virtual const char* getAppName() = 0;
    virtual void getHardId(char* out) = 0;
    // The password of the current login (never logged).
    virtual std::string getLastOperatePwd() = 0;
    virtual std::string getNd91Appid() = 0;
    virtual std::string getBD1Appid() = 0;
    virtual std::string getSDKAppid() = 0;
    virtual std::string getThirdChannelid() = 0;
    // 1, 2 or 3; 0 when unknown.
    virtual int getMobileCarriersID() = 0;
    virtual std::string getWostoreAppid() = 0;
    virtual std::string getEgamesAppid() = 0;
    virtual std::string getMobileMMAppid() = 0;
    virtual std::string getWostoreThirdchannelid() = 0;
    virtual std::string getWechatPaychannelid() = 0;
    virtual int getBD1GameId() = 0;
    virtual int getSDKGameId() = 0;
    virtual int getSDKNameID() = 0;
    virtual const char* getClientChannelId() = 0;
    virtual void getImei(char* out) = 0;
    virtual void getImsi(char* out) = 0;
    virtual void getSimSerialNumber(char* out) = 0;
    virtual void getSystemId(char* out) = 0;
    virtual int getRecommenderID() = 0;
    virtual int getVersionCode() = 0;
    virtual const char* getPayExtraUrl() = 0;
    virtual const char* getVersionName() = 0;
    virtual const char* getMD5UUID() = 0;
    // The canonical parameter text of a request address with its query, as the pay proxy signs it.
    virtual const char* makePayParams(const char* query) = 0;
    // Lower-case hex MD5 of a text.
    virtual const char* MD5(const char* text) = 0;
    virtual int getFirstPayActId() = 0;
    virtual const char* getGameCodeForFirstPay() = 0;
    // Base64 of in into out; the decoded length, or -1 (out empty) when in is not Base64.
    virtual int decode(const unsigned char* in, unsigned int length, std::vector<unsigned char>& out) = 0;
    virtual const char* getStringById(const char* key) = 0;

protected:
    ~IGameData() = default;
};

/*
 * Declares the hall's side of IGameData, through which the pay configuration reads device
 * identity, the app name and the first-pay texts without including hall headers. The object has no
 * state to set up, so its getters may be called in any order.
 */
#pragma once
// IGameData over the hall: the session data (GameData), the configuration (GameConfig), the pay
// configuration, the string table and the Java bridge. Holds nothing: every call reads its source.

#include "pay/IGameData.h"

class GameDataForPay : public IGameData {
public:
    GameDataForPay() = default;
    // The destructor of IGameData is protected and not virtual, so an object is deleted as
    // GameDataForPay and not through an IGameData pointer.
    virtual ~GameDataForPay() = default;

    const char* getAppName() override;
    // The caller passes a zeroed array of 32 bytes, as requstFirstPayConfig does with hard[32]; 31
    // characters then still leave the closing zero.
    void getHardId(char* out) override;
    std::string getLastOperatePwd() override;
    std::string getNd91Appid() override;
    std::string getBD1Appid() override;
    std::string getSDKAppid() override;
    std::string getThirdChannelid() override;
    int getMobileCarriersID() override;
    std::string getWostoreAppid() override;
    std::string getEgamesAppid() override;
    std::string getMobileMMAppid() override;
    std::string getWostoreThirdchannelid() override;
    std::string getWechatPaychannelid() override;
    int getBD1GameId() override;
    int getSDKGameId() override;
    int getSDKNameID() override;
    const char* getClientChannelId() override;
    void getImei(char* out) override;
    void getImsi(char* out) override;
    void getSimSerialNumber(char* out) override;
    void getSystemId(char* out) override;
    int getRecommenderID() override;
    int getVersionCode() override;
    const char* getPayExtraUrl() override;
    const char* getVersionName() override;
    const char* getMD5UUID() override;
    const char* makePayParams(const char* query) override;
    const char* MD5(const char* text) override;
    int getFirstPayActId() override;
    const char* getGameCodeForFirstPay() override;
    // A result of -1 differs from 0, which is the length of an empty but valid input.
    int decode(const unsigned char* in, unsigned int length, std::vector<unsigned char>& out) override;
    const char* getStringById(const char* key) override;
};

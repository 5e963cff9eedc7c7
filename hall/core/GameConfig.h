#pragma once
// The application's configuration from the package's "mconfig.json": feature switches, versions, ids
// and the room-list decorations. Filled once at start-up, read-only afterwards.
//
// A switch is on only when its value is exactly 1. A block or key that is missing, or present with the
// wrong JSON type (an object where a number belongs, a non-array list, "pay": 1), keeps its default:
// ints 0, bools false, texts empty, except "authlogin"."ownswitchable", which starts true.

#include <map>
#include <string>
#include <vector>

#include "hall/core/BaseGameConfig.h"

namespace Json {
class Value;
}

class GameConfig : public BaseGameConfig {
public:
    struct CustomDebug {
        int use = 0;
        std::string value;
    };

    struct RoomState {
        int min = 0;
        int max = 0;
        std::string name;
        std::string image;
    };

    struct RoomRank {
        std::string name;
        std::string rank;
        std::string rankbg;
    };

    class RoomConfig {
    public:
        // The first state, in file order, whose min <= count <= max; null when none matches.
        const char* getStateName(int count) const;
        const char* getStateImage(int count) const;
        // The rank pictures of a room or area name; the defaults for a name without an entry.
        const char* getRankImage(const char* name) const;
        const char* getRankBgImage(const char* name) const;
        const char* getDefaultRank() const { return defaultRank_.c_str(); }
        const char* getDefaultRankBg() const { return defaultRankBg_.c_str(); }
        const std::vector<RoomState>& getStates() const { return states_; }

    private:
        friend class GameConfig;
        const RoomState* stateFor(int count) const;
        std::vector<RoomState> states_;
        std::map<std::string, RoomRank> ranks_;
        std::string defaultRank_;
        std::string defaultRankBg_;
    };

    GameConfig() = default;

    // Finds "mconfig.json" on the engine's search folders and applies it; an unreadable or invalid file
    // leaves every setting at its default, with a log line.
    void loadConfigure();
    // Applies a configuration text over the defaults; false (all defaults) when it is not a JSON object.
    bool loadConfigureText(const std::string& json);

    // BaseGameConfig: the custom addresses are never configured.
    bool getCustomRoomIp(std::string&) override { return false; }
    bool getCustomRoomPort(std::string&) override { return false; }
    bool getCustomGameIp(std::string&) override { return false; }
    bool getCustomGamePort(std::string&) override { return false; }
    bool getCustomAreaId(int&) override { return false; }
    bool getCustomHallIp(std::string&) override { return false; }
    bool getCustomHallPort(std::string&) override { return false; }
    bool getCustomAgentGroup(int&) override { return false; }
    // The first three '.'-separated numbers of "gameversion" / "hallversion"; a missing piece leaves
    // its output as the caller had it. Always true.
    bool getGameVersion(int& major, int& minor, int& build) override;
    bool getHallVersion(int& major, int& minor, int& build) override;
    int getGameId() override { return gameId_; }
    const char* getAppName() override { return appName_.c_str(); }
    const char* getAppClientId() override { return clientId_.c_str(); }

    static const char* getMainClassName() { return "com/wp364/mobile/common/CommonActivity"; }
    static const char* getVersionInfoClassName() { return "com/wp364/mobile/common/VersionInfo"; }

    bool isOfflineSupport() const { return offlineSupport_ == 1; }
    bool isOfflineDeposit() const { return offlineDeposit_ == 1; }
    bool isAreaPanelSupport() const { return roomPanelType_ == 1; }
    bool isScoreGame() const { return scoreGame_; }
    bool isDepositGame() const { return depositGame_; }
    bool isNoLauncherGame() const { return gameNoLauncher_ == 1; }
    bool isResOptimize() const { return resOptimize_ == 1; }

    bool isSafeBoxSupport() const { return safeBox_ == 1; }
    bool isAuthLoginSupport() const { return authLogin_ == 1; }
    bool loginPostable() const { return postLogin_; }
    bool isOwnSwitchable() const { return ownSwitchable_; }

    bool isPaySupport() const { return pay_ == 1; }
    bool isSkyPaySupport() const { return pay_ == 1 && skyPay_ == 1; }
    bool isSshellPaySupport() const { return pay_ == 1 && sshellPay_ == 1; }
    bool isMobileCarriersPaySupport() const { return pay_ == 1 && mobileCarriersPay_ == 1; }
    std::string getWostoreAppid() const { return wostoreAppId_; }
    std::string getWostoreThirdchannelid() const { return wostoreThirdChannelId_; }
    std::string getMobileMMAppid() const { return mobileMMAppId_; }
    std::string getMobileMMAppkey() const { return mobileMMAppKey_; }
    std::string getEgamesAppid() const { return egamesAppId_; }
    std::string getWechatPaychannelid() const { return wechatPayChannelId_; }
    bool isMemberSupport() const { return vipMember_ == 1; }
    bool isDepositSupport() const { return depositPay_ == 1; }
    bool isPayDebug() const { return false; }
    // No key of the file fills these: an empty name and an empty map.
    std::string getUsingSDKPayProxyName() const { return sdkPayProxyName_; }
    std::map<std::string, std::string> getSDKPayParaPairs() const { return sdkPayParaPairs_; }
    // The pay module's blocks of the file: "nd91"."appid", "bd1"."appid", and of the block named by
    // "usingsdk" its "appid", "thirdchannelid", "sdkid" and "payver"; empty or 0 when missing.
    const std::string& getNd91Appid() const { return nd91Appid_; }
    const std::string& getBD1Appid() const { return bd1Appid_; }
    const std::string& getUsingSDKName() const { return usingSdk_; }
    const std::string& getSDKAppid() const { return sdkAppid_; }
    const std::string& getSDKThirdChannelid() const { return sdkThirdChannelId_; }
    int getSDKNameID() const { return sdkId_; }
    const std::string& getSDKPayVer() const { return sdkPayVer_; }
    // "appversioninfo"."gameversion" as written.
    const std::string& getGameVersionText() const { return gameVersion_; }

    bool isCheckinSupport() const { return checkin_ == 1; }
    int getCheckInActId() const { return checkinActId_; }
    bool isCheckinDebug() const { return false; }
    bool isWelfareSupport() const { return welfare_ == 1; }
    int getWelfareActId() const { return welfareActId_; }
    bool isWelfareDebug() const { return false; }
    bool isActivitySupport() const { return activity_ == 1; }
    bool isActivityDebug() const { return false; }

    bool isSnsSupport() const { return sns_ == 1; }
    bool isWechatSupport() const { return sns_ == 1 && wechat_ == 1; }
    const char* getWechatAppId() const { return wechatAppId_.c_str(); }
    bool isNolauncherSupport() const { return utilsNoLauncher_ == 1; }
    bool isSalarySupport() const { return salary_ == 1; }
    bool isTaskSupport() const { return task_ == 1; }
    bool isQrcodeSupport() const { return qrcode_ == 1; }
    bool isSharebySMSSupport() const { return qrcodeSms_ == 1; }
    bool isOfficialQQSupport() const { return officialQQ_ == 1; }
    bool isDituiSupport() const { return ditui_ == 1; }
    int getDaituiID() const { return dituiActId_; }
    bool isRanklistSupport() const { return ranklist_ == 1; }
    bool isShareSdkSupport() const { return shareSdk_ == 1; }
    const char* getShareSdkAppKey() const { return shareSdkAppKey_.c_str(); }
    bool isXingeSupport() const { return xinge_ == 1; }
    bool isGameCenterSupport() const { return gameCenter_ == 1; }
    bool isFeedbackDebug() const { return false; }
    bool isFeedbackSupportOfflineMode() const { return false; }

    bool isLoginDebug() const { return false; }
    bool isQh360Debug() const { return false; }
    bool isNd91Debug() const { return false; }
    bool isBD1Debug() const { return false; }
    bool isSDKDebug() const { return false; }

    const RoomConfig& getRoomConfig() const { return roomConfig_; }
    // A stored debug block ("hallip", ..., "pay", "checkin", "welfare", "activity"), or null when it
    // was not read. They change no behaviour.
    const CustomDebug* getCustomDebug(const std::string& key) const;

private:
    void readRoot(const Json::Value& mconfig);
    void readUtils(const Json::Value& utils);
    void readPay(const Json::Value& pay);
    void readRoomConfig(const Json::Value& roomconfig);
    void readDebug(const std::string& key, const Json::Value& block);

    std::map<std::string, CustomDebug> debug_;
    int offlineSupport_ = 0;
    int offlineDeposit_ = 0;
    RoomConfig roomConfig_;
    int roomPanelType_ = 0;
    bool scoreGame_ = false;
    bool depositGame_ = false;
    int gameNoLauncher_ = 0;

    int gameId_ = 0;
    std::string appName_;
    std::string clientId_;
    std::string hallVersion_;
    std::string gameVersion_;
    int resOptimize_ = 0;

    int safeBox_ = 0;
    int authLogin_ = 0;
    bool postLogin_ = false;
    bool authDebugMode_ = false;
    bool ownSwitchable_ = true;

    int pay_ = 0;
    int skyPay_ = 0;
    int sshellPay_ = 0;
    int mobileCarriersPay_ = 0;
    std::string wostoreAppId_;
    std::string wostoreThirdChannelId_;
    std::string mobileMMAppId_;
    std::string mobileMMAppKey_;
    std::string egamesAppId_;
    std::string wechatPayChannelId_;
    int vipMember_ = 0;
    int depositPay_ = 0;
    std::string sdkPayProxyName_;
    std::map<std::string, std::string> sdkPayParaPairs_;
    std::string nd91Appid_;
    std::string bd1Appid_;
    std::string usingSdk_;
    std::string sdkAppid_;
    std::string sdkThirdChannelId_;
    int sdkId_ = 0;
    std::string sdkPayVer_;

    int checkin_ = 0;
    int checkinActId_ = 0;
    int welfare_ = 0;
    int welfareActId_ = 0;
    int activity_ = 0;
    int sns_ = 0;
    int wechat_ = 0;
    std::string wechatAppId_;
    int utilsNoLauncher_ = 0;
    int salary_ = 0;
    int task_ = 0;
    int qrcode_ = 0;
    int qrcodeSms_ = 0;
    int officialQQ_ = 0;
    int ditui_ = 0;
    int dituiActId_ = 0;
    int ranklist_ = 0;
    int shareSdk_ = 0;
    std::string shareSdkAppKey_;
    int xinge_ = 0;
    int gameCenter_ = 0;
};

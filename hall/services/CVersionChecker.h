#pragma once
// The self-update version check: asks the version service whether a newer package exists, keeps the
// answer until the next check and decides what the hall offers (an update downloaded inside the
// application, an information screen, or nothing). It opens no screen itself: it asks the hall
// controller to.
//
// The service's base address is the setting "version_service_url". Main thread only.

#include <string>

#include "platform/engine/base/Ref.h"

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

class CVersionChecker : public engine::Ref {
public:
    static CVersionChecker* GetInstance();

    // resetVersionInfo, then the version question.
    void CheckVersion();
    void resetVersionInfo();
    void checkVersionByResSys();
    void onCheckVersionCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    // Takes a reply body (the part of onCheckVersionCompleted after the transport).
    void takeReply(const std::string& body);

    bool IsInsideUpdate() const { return packageSource_ == 2; }
    bool NeedInsideUpdate() const { return (state_ == 2 || state_ == 3) && IsInsideUpdate(); }
    bool NeedShowUpdateInfo() const {
        return (state_ == 2 || state_ == 3) && !IsInsideUpdate() && updateTip_;
    }
    bool NeedFullUpdate() const { return updateWay_ == 2; }
    bool CanUpdateOverlook() const { return state_ == 3; }
    // Jump set and an installed jump package or a jump website.
    bool CanJumpUpdate() const;

    const char* GetJumpPackgeName() const { return jumpPackage_.c_str(); }
    const char* GetJumpWebsite() const { return jumpWebsite_.c_str(); }
    const char* GetVersionNumber() const { return versionNumber_.c_str(); }
    int GetUpdateWay() const { return updateWay_; }
    const char* GetVersionDescription() const { return description_; }
    int GetState() const { return state_; }

    // Starts the pending update; false when there is none to start or the player postponed it.
    bool TryToUpdate();

    // Version questions sent so far.
    int checkCount() const { return checks_; }

    // The description holds at most this many bytes, cut on a character boundary.
    static const size_t kDescriptionBytes = 511;

private:
    CVersionChecker() = default;
    void decide();

    static CVersionChecker* m_spInstance;

    char description_[kDescriptionBytes + 1] = {0};
    std::string versionNumber_;
    std::string jumpPackage_;
    std::string jumpWebsite_;
    int state_ = 1;
    int updateWay_ = 0;
    int packageSource_ = 1;
    bool updateTip_ = false;
    bool jump_ = false;
    int checks_ = 0;
};

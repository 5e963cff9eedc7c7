/*
 * Asks the version service over HTTP whether an update exists and turns the JSON answer into one
 * of three outcomes: an update inside the application, an information screen, or nothing.
 * CheckVersion clears the old answer and sends the request; the reply goes through
 * onCheckVersionCompleted to takeReply, which fills the fields, and then decide may call
 * TryToUpdate. The fields hold the answer until the next reset, so TryToUpdate can also be called
 * later. Because the reset comes first, a failed or unreadable reply leaves nothing to offer.
 */
#include "hall/services/CVersionChecker.h"

#include <json/json.h>

#include <cstdio>
#include <cstring>

#include "hall/core/GameData.h"
#include "hall/core/HallCore.h"
#include "hall/ui/JniUtils.h"
#include "platform/engine/base/JsonText.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/HttpRequest.h"
#include "platform/engine/services/HttpResponse.h"

// Created on first use by GetInstance without a lock, so calls must stay on one thread.
CVersionChecker* CVersionChecker::m_spInstance = nullptr;

namespace {

// The longest prefix of at most max bytes that does not end inside a UTF-8 sequence.
size_t utf8Prefix(const std::string& text, size_t max) {
    if (text.size() <= max) return text.size();
    // text[n] is the first byte cut off. While it is a continuation byte the cut moves back, until
    // it stands before a lead byte. With max 511 and a three-byte character at bytes 510 to 512,
    // text[511] is a continuation byte, so n becomes 510 and the whole character is dropped.
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return n;
}

// Only http and https addresses are offered to the browser.
bool isWebLink(const std::string& link) {
    return link.compare(0, 7, "http://") == 0 || link.compare(0, 8, "https://") == 0;
}

// A package name: dot-separated parts of letters, digits and '_', each starting with a letter.
bool isPackageName(const std::string& name) {
    if (name.empty() || name.size() > 255) return false;
    // partStart is true while the next character must open a part. "com.a1.b_c" passes with three
    // parts; "com..x" fails at the second dot and "com.1x" at the digit.
    bool partStart = true;
    int parts = 1;
    for (char c : name) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (c == '.') {
            if (partStart) return false;
            partStart = true;
            ++parts;
        } else if (partStart) {
            if (!letter) return false;
            partStart = false;
        } else if (!letter && !(c >= '0' && c <= '9') && c != '_') {
            return false;
        }
    }
    // A trailing dot leaves partStart true and fails here, as does a name without a dot, such as
    // "game", which has one part.
    return !partStart && parts >= 2;
}

}  // namespace

CVersionChecker* CVersionChecker::GetInstance() {
    if (!m_spInstance) m_spInstance = new CVersionChecker();
    return m_spInstance;
}

void CVersionChecker::CheckVersion() {
    resetVersionInfo();
    checkVersionByResSys();
}

void CVersionChecker::resetVersionInfo() {
    std::memset(description_, 0, sizeof(description_));
    versionNumber_.clear();
    jumpPackage_.clear();
    jumpWebsite_.clear();
    // State 1 is neither 2 nor 3, so NeedInsideUpdate and NeedShowUpdateInfo both answer false
    // until a reply says otherwise.
    state_ = 1;
    updateWay_ = 0;
    packageSource_ = 1;
    updateTip_ = false;
    jump_ = false;
}

void CVersionChecker::checkVersionByResSys() {
    ++checks_;
    const std::string base = engine::Settings::instance().getString("version_service_url");
    if (base.empty()) {
        HC_LOGE("CVersionChecker: the setting version_service_url is empty; no version question sent");
        return;
    }
    int major = 0, minor = 0, build = 0;
    JniUtils_getVersionInfo(major, minor, build);
    const char* app = GameData::sharedGameData()->getConfig().getAppName();
    const std::string prefix = base + "/api/version/Checkupdate?";
    // The first snprintf only measures, the second writes. Format and arguments must stay the same
    // in both calls, or the length no longer fits the text. The extra byte holds the terminating
    // zero and is cut off again by resize.
    const int n =
        std::snprintf(nullptr, 0, "%sgamecode=%s&version=%d.%d.%d&os=%d&channelId=%d", prefix.c_str(),
                      app ? app : "", major, minor, build, 1, JniUtils_getRecommenderID());
    std::string url(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(&url[0], url.size(), "%sgamecode=%s&version=%d.%d.%d&os=%d&channelId=%d", prefix.c_str(),
                  app ? app : "", major, minor, build, 1, JniUtils_getRecommenderID());
    url.resize(static_cast<size_t>(n));
    HC_LOGI("checkVersion url:%s", url.c_str());
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setUrl(url);
    request->setTag("requestCHECKVERSION");
    request->setResponseCallback(this, httpresponse_selector(CVersionChecker::onCheckVersionCompleted));
    engine::HttpClient::getInstance()->send(request);
}

void CVersionChecker::onCheckVersionCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response) return;
    if (!response->isSucceed()) {
        HC_LOGI("onCheckVersionCompleted, !response->isSucceed(), responsecode=%d",
                static_cast<int>(response->getResponseCode()));
    } else {
        takeReply(response->getResponseDataString());
    }
    // Runs after a failed transport too; the fields then still hold what they held before the
    // request.
    decide();
}

void CVersionChecker::takeReply(const std::string& body) {
    Json::Value root;
    if (body.empty() || !engine::parseJsonText(body, root) || !root.isObject()) return;
    const Json::Value& state = root["State"];
    if (!state.isInt()) return;
    state_ = state.asInt();
    // Only states 2 and 3 carry an update, so for other states the remaining keys are not read.
    if (state_ != 2 && state_ != 3) return;
    auto text = [&root](const char* key, std::string& out) {
        const Json::Value& v = root[key];
        if (v.isString() && !v.asString().empty()) out = v.asString();
    };
    text("Version", versionNumber_);
    const Json::Value& way = root["UpdateWay"];
    if (way.isInt()) {
        updateWay_ = way.asInt();
        // Update way 3 cancels the offer: a reply with State 2 and UpdateWay 3 ends as state 1,
        // though the rest of its fields are still taken.
        if (updateWay_ == 3) state_ = 1;
    }
    const Json::Value& description = root["Description"];
    if (description.isString() && !description.asString().empty()) {
        const std::string d = description.asString();
        // description_ has one byte more than kDescriptionBytes, so after the memset the copied
        // text always ends in a zero.
        const size_t n = utf8Prefix(d, kDescriptionBytes);
        std::memset(description_, 0, sizeof(description_));
        std::memcpy(description_, d.data(), n);
    }
    const Json::Value& source = root["PackageSource"];
    if (source.isInt()) packageSource_ = source.asInt();
    const Json::Value& tip = root["UpdateTip"];
    if (tip.isBool()) updateTip_ = tip.asBool();
    const Json::Value& jump = root["Jump"];
    if (jump.isBool()) jump_ = jump.asBool();
    std::string package, link;
    text("PackageName", package);
    text("Link", link);
    // Jump targets come from a server: only a well-formed package name and an http(s) link are kept.
    if (!package.empty()) {
        if (isPackageName(package))
            jumpPackage_ = package;
        else
            HC_LOGI("CVersionChecker: the jump package name is not a package name; ignored");
    }
    if (!link.empty()) {
        if (isWebLink(link))
            jumpWebsite_ = link;
        else
            HC_LOGI("CVersionChecker: the jump link is not an http(s) address; ignored");
    }
}

bool CVersionChecker::CanJumpUpdate() const {
    if (!jump_) return false;
    // An installed jump package is enough by itself; the website counts only when that package is
    // missing or not installed.
    if (!jumpPackage_.empty() && JniUtils_isInstalled(jumpPackage_.c_str())) return true;
    return !jumpWebsite_.empty();
}

void CVersionChecker::decide() {
    HallCore* core = HallCore::sharedHallCore();
    // Nothing is started while the hall reports a pending need of its own or has no scene yet. The
    // answer stays in the fields for a later TryToUpdate.
    if (core->needUpdateHall() != 0) return;
    if (core->getCurrentScene()) TryToUpdate();
}

bool CVersionChecker::TryToUpdate() {
    HallCore* core = HallCore::sharedHallCore();
    // Only state 3 lets the player put the update off; state 2 goes on without consulting
    // remindUpdate.
    if (CanUpdateOverlook() && !core->remindUpdate()) return false;
    if (NeedInsideUpdate()) {
        HC_LOGI("CVersionChecker: version %s is downloaded inside the application", versionNumber_.c_str());
        core->gotoUpdate();
        return true;
    }
    // Cannot hold together with the branch above, since one needs package source 2 and the other
    // excludes it.
    if (NeedShowUpdateInfo()) {
        HC_LOGI("CVersionChecker: version %s is shown as information", versionNumber_.c_str());
        core->gotoShowUpdateInfo();
        return true;
    }
    return false;
}

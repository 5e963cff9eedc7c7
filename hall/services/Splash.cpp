#include "hall/services/Splash.h"

#include <json/json.h>

#include "hall/core/GameData.h"
#include "hall/services/CacheNames.h"
#include "hall/ui/JniUtils.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/base/JsonText.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/Settings.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/HttpRequest.h"
#include "platform/engine/services/HttpResponse.h"

namespace {

const char* const kDescriptionFile = "splash.json";

int intOf(const Json::Value& v) {
    if (v.isInt()) return v.asInt();
    if (v.isUInt() && v.asUInt() <= 0x7fffffffu) return static_cast<int>(v.asUInt());
    return 0;
}

std::string textOf(const Json::Value& v) {
    return v.isString() ? v.asString() : std::string();
}

// The shared data folder with a trailing '/'.
std::string commonFolder() {
    const char* common = JniUtils_getCommonFilePath();
    std::string folder = common && *common ? common : engine::FileUtils::getInstance()->getWritablePath();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

Splash* Splash::create() {
    Splash* splash = new Splash();
    return engine::finishCreate(splash, splash->init());
}

bool Splash::init() {
    requestSplash();
    std::string stored;
    if (engine::FileUtils::getInstance()->getFileData(
            engine::FileUtils::getInstance()->getWritablePath() + kDescriptionFile, stored)) {
        splash_ = parseDescription(stored);
        splash_.valid = true;
    }
    return true;
}

Splash::MySplash Splash::parseDescription(const std::string& body) {
    MySplash s;
    Json::Value root;
    if (!engine::parseJsonText(body, root) || !root.isObject()) return s;
    s.id = intOf(root["id"]);
    s.delay = intOf(root["delay"]);
    s.name = textOf(root["name"]);
    s.startTime = intOf(root["startTime"]);
    s.endTime = intOf(root["endTime"]);
    s.link = textOf(root["link"]);
    s.sign = textOf(root["sign"]);
    return s;
}

void Splash::requestSplash() {
    const std::string base = engine::Settings::instance().getString("splash_base_url");
    if (base.empty()) {
        HC_LOGE("Splash: the setting splash_base_url is empty; no splash description asked");
        return;
    }
    const char* app = GameData::sharedGameData()->getConfig().getAppName();
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setUrl(base + "static/splash/" + (app ? app : "") + "/splash.json");
    request->setTag("requestSplash");
    request->setResponseCallback(this, httpresponse_selector(Splash::onSplashCompleted));
    engine::HttpClient::getInstance()->send(request);
}

void Splash::onSplashCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response) return;
    if (!response->isSucceed()) {
        HC_LOGI("onSplashCompleted , !response->isSucceed()");
        return;
    }
    takeDescription(response->getResponseDataString());
}

void Splash::takeDescription(const std::string& body) {
    const MySplash fresh = parseDescription(body);
    if (!splash_.valid || splash_.id != fresh.id) {
        splash_ = fresh;
        splash_.valid = true;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (files->writeFile(files->getWritablePath() + kDescriptionFile, body) && !checkSplashImage()) {
        requestSplashImage(splash_.link);
    }
}

void Splash::requestSplashImage(const std::string& url) {
    if (url.empty()) return;
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setUrl(url);
    request->setTag("requestSplashImage");
    request->setResponseCallback(this, httpresponse_selector(Splash::onSplashImageCompleted));
    engine::HttpClient::getInstance()->send(request);
}

void Splash::onSplashImageCompleted(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response) return;
    if (!response->isSucceed()) {
        HC_LOGI("onSplashImageCompleted failed, error code: %d, tag:%s",
                static_cast<int>(response->getResponseCode()),
                response->getHttpRequest() ? response->getHttpRequest()->getTag().c_str() : "");
        return;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string folder = commonFolder() + "splash";
    if (!files->isDirectoryExist(folder)) files->createDirectory(folder);
    if (!files->writeFile(picturePath(), response->getResponseDataString())) {
        HC_LOGW("Splash: the splash picture could not be written");
    }
}

std::string Splash::picturePath() const {
    return commonFolder() + "splash/" + hallservices::cacheFileName(splash_.name, splash_.link);
}

bool Splash::checkSplashImage() const {
    if (!splash_.valid) return false;
    std::string bytes;
    if (!engine::FileUtils::getInstance()->getFileData(picturePath(), bytes)) return false;
    return hallservices::md5Hex(bytes) == splash_.sign;
}

bool Splash::isAvaiable(long long now) const {
    return checkSplashImage() && splash_.startTime <= now && now <= splash_.endTime;
}

std::string Splash::getSplashImageAbsolutePath() const {
    return checkSplashImage() ? picturePath() : std::string();
}

engine::Sprite* Splash::showSplash(engine::Node* parent, long long now) const {
    if (!parent || !isAvaiable(now)) return nullptr;
    std::string bytes;
    if (!engine::FileUtils::getInstance()->getFileData(picturePath(), bytes)) return nullptr;
    engine::Texture2D* texture =
        engine::Texture2D::createWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    engine::Sprite* sprite = texture ? engine::Sprite::createWithTexture(texture) : nullptr;
    if (!sprite) return nullptr;
    const engine::Size& size = parent->getContentSize();
    sprite->setPosition(size.width / 2, size.height / 2);
    parent->addChild(sprite, 1000);
    const float seconds = static_cast<float>(splash_.delay > 0 ? splash_.delay : 1);
    sprite->runAction(
        engine::Sequence::create(engine::DelayTime::create(seconds), engine::RemoveSelf::create(), nullptr));
    return sprite;
}

#pragma once
// The start-up splash: keeps an advertising or event picture ready. It downloads the application's
// splash description from the static-content host (setting "splash_base_url", ending in "/"), keeps
// it as "splash.json" in the writable folder, downloads the picture it names into "splash/" of the
// shared data folder (the writable folder where the device has none) and offers the picture only
// while its MD5 matches the description's sign and the current time lies in [startTime, endTime].
//
// The picture's file name is the description's name when that is a plain base name, else the MD5
// of its link (hall/services/CacheNames.h). Main thread only.

#include <ctime>
#include <string>

#include "platform/engine/base/Ref.h"

namespace engine {
class HttpClient;
class HttpResponse;
class Node;
class Sprite;
}  // namespace engine

class Splash : public engine::Ref {
public:
    struct MySplash {
        bool valid = false;
        int id = 0;
        int delay = 2;  // seconds the splash stays on screen
        std::string name;
        int startTime = 0;
        int endTime = 0;
        std::string link;
        std::string sign;
    };

    static Splash* create();
    // requestSplash, then the stored description when there is one.
    bool init();

    void requestSplash();
    void onSplashCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void requestSplashImage(const std::string& url);
    void onSplashImageCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    // Takes a downloaded description (the part of onSplashCompleted after the transport).
    void takeDescription(const std::string& body);

    bool checkSplashImage() const;
    bool isAvaiable() const { return isAvaiable(static_cast<long long>(std::time(nullptr))); }
    bool isAvaiable(long long now) const;
    std::string getSplashImageAbsolutePath() const;

    // Shows the picture over parent, centred on its content, for the record's delay (at least one
    // second); null (nothing shown) when no checked picture is available now.
    engine::Sprite* showSplash(engine::Node* parent, long long now) const;

    const MySplash& record() const { return splash_; }
    // The picture's path for the held record (whether or not the file is there).
    std::string picturePath() const;

    static MySplash parseDescription(const std::string& body);

private:
    Splash() = default;

    MySplash splash_;
};

#pragma once
// Pictures from the network shown inside a sprite, with a file cache: meant for lists of recommended
// applications, where each list cell owns a sprite and an application record. A cached picture is
// shown at once; otherwise it is downloaded, written to the cache and shown, unless the sprite was
// bound to another record in the meantime.
//
// The cache folder is the device's temporary folder, or the writable folder when there is none; a
// picture's file name is the record's name when that is a plain base name, else the MD5 of its
// address (hall/services/CacheNames.h). A running download retains its sprite, so a cell released
// before the reply is still a valid node when the reply comes. Main thread only.

#include <string>

#include "platform/engine/base/Ref.h"

namespace engine {
class HttpClient;
class HttpResponse;
class Sprite;
}  // namespace engine

// A recommended application. It belongs to the caller; the loader copies what a download needs, and
// compares only its address with the sprite's binding when the reply comes.
struct __tagMoreApp {
    std::string name;
    std::string packageName;
    std::string imageUrl;   // the picture's address
    std::string imageName;  // the picture's file name in the cache, as the server sends it
    bool refresh = false;   // always download, even when the cache holds the file
};

// One download's travelling data: the record it was for (compared, never read, at the reply), the
// retained sprite and copies of the address and cache path.
struct __tagImageStruct {
    const __tagMoreApp* record = nullptr;
    engine::Sprite* sprite = nullptr;
    std::string url;
    std::string path;
};

class ImageLoader : public engine::Ref {
public:
    static ImageLoader* sharedImageLoader();

    void loadImage(__tagMoreApp* record, engine::Sprite* sprite);
    void loadImageFromNetwork(__tagImageStruct* pair);
    void onLoadImageFromNetwork(engine::HttpClient* client, engine::HttpResponse* response);
    // Adds the decoded picture as a child of sprite while sprite is still bound to record; false when
    // nothing was shown.
    bool displayImage(engine::Sprite* sprite, const __tagMoreApp* record, const unsigned char* bytes,
                      size_t size);

    // The cache folder without a trailing '/', and the file a record's picture is cached in.
    static std::string cacheFolder();
    static std::string cachePath(const __tagMoreApp& record);

private:
    ImageLoader() = default;
    static void freePair(__tagImageStruct* pair);
};

/*
 * Fetches a record's picture from the file cache or over HTTP and hangs it under a sprite.
 * loadImage binds the sprite to the record through its user data, tries the cache file, and
 * otherwise hands a heap-allocated pair to loadImageFromNetwork. The pair travels as the request's
 * user data to onLoadImageFromNetwork, which writes the file, shows the picture and frees the
 * pair. Both routes end in displayImage, where the binding decides whether the sprite still wants
 * this picture.
 */
#include "hall/services/ImageLoader.h"

#include "hall/services/CacheNames.h"
#include "hall/ui/JniUtils.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/services/FileUtils.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/HttpRequest.h"
#include "platform/engine/services/HttpResponse.h"

// Created on first use and never released here, so the loader keeps the reference that new gave
// it.
ImageLoader* ImageLoader::sharedImageLoader() {
    static ImageLoader* loader = new ImageLoader();
    return loader;
}

std::string ImageLoader::cacheFolder() {
    const char* temp = JniUtils_getTempDir();
    // A null or an empty temporary folder both lead to the writable path. The loop below turns
    // "/tmp//" into "/tmp" but leaves a lone "/" as it is.
    std::string folder = temp && *temp ? temp : engine::FileUtils::getInstance()->getWritablePath();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string ImageLoader::cachePath(const __tagMoreApp& record) {
    return cacheFolder() + "/" + hallservices::cacheFileName(record.imageName, record.imageUrl);
}

void ImageLoader::loadImage(__tagMoreApp* record, engine::Sprite* sprite) {
    if (!record || !sprite) return;
    // Binding comes before any loading, because displayImage compares this pointer. Rebinding the
    // sprite to a second record makes a late reply for the first one show nothing.
    sprite->setUserData(record);
    const std::string path = cachePath(*record);
    if (!hallservices::isSafeBaseName(record->imageName)) {
        HC_LOGW("ImageLoader: the picture name is not a plain file name; cached under its address's digest");
    }
    if (!record->refresh) {
        std::string bytes;
        if (engine::FileUtils::getInstance()->getFileData(path, bytes)) {
            displayImage(sprite, record, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
            return;
        }
    }
    __tagImageStruct* pair = new __tagImageStruct();
    pair->record = record;
    pair->sprite = sprite;
    // Balanced by the release in freePair, so a pair that gets a reply must go through freePair
    // exactly once.
    sprite->retain();
    pair->url = record->imageUrl;
    pair->path = path;
    loadImageFromNetwork(pair);
}

void ImageLoader::loadImageFromNetwork(__tagImageStruct* pair) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setRequestType(engine::HttpRequest::Type::Get);
    request->setUrl(pair->url);
    request->setTag("ImageLoader");
    request->setUserData(pair);
    // The request retains its target, which keeps the loader alive until the reply.
    request->setResponseCallback(this, httpresponse_selector(ImageLoader::onLoadImageFromNetwork));
    engine::HttpClient::getInstance()->send(request);
}

void ImageLoader::freePair(__tagImageStruct* pair) {
    if (!pair) return;
    if (pair->sprite) pair->sprite->release();
    delete pair;
}

void ImageLoader::onLoadImageFromNetwork(engine::HttpClient*, engine::HttpResponse* response) {
    if (!response) return;
    __tagImageStruct* pair = static_cast<__tagImageStruct*>(
        response->getHttpRequest() ? response->getHttpRequest()->getUserData() : nullptr);
    if (!pair) return;
    if (!response->isSucceed()) {
        HC_LOGI("response failed, error code: %d, tag:%s", static_cast<int>(response->getResponseCode()),
                response->getHttpRequest()->getTag().c_str());
        freePair(pair);
        return;
    }
    const std::string& body = response->getResponseDataString();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // cachePath joins folder and name with '/', so rfind finds one: "/tmp/a.png" gives "/tmp".
    const std::string folder = pair->path.substr(0, pair->path.rfind('/'));
    if (!folder.empty() && !files->isDirectoryExist(folder)) files->createDirectory(folder);
    if (!files->writeFile(pair->path, body)) HC_LOGW("ImageLoader: the picture could not be cached");
    // Decodes the bytes in memory, not the file, so the picture appears even when the cache write
    // failed.
    displayImage(pair->sprite, pair->record, reinterpret_cast<const unsigned char*>(body.data()),
                 body.size());
    freePair(pair);
}

bool ImageLoader::displayImage(engine::Sprite* sprite, const __tagMoreApp* record, const unsigned char* bytes,
                               size_t size) {
    // Compares addresses only and does not read the record, which may be gone by the time a reply
    // arrives.
    if (!sprite || sprite->getUserData() != record) return false;
    engine::Texture2D* texture = engine::Texture2D::createWithImageData(bytes, size);
    if (!texture) return false;
    engine::Sprite* picture = engine::Sprite::createWithTexture(texture);
    if (!picture) return false;
    picture->setPosition(engine::Point(0, 0));
    // With position and anchor both at zero, the picture's lower left corner sits on the sprite's
    // origin, and the scaling below grows it from there.
    picture->setAnchorPoint(engine::Point(0, 0));
    sprite->addChild(picture);
    picture->setScale(engine::Director::getInstance()->getContentScaleFactor());
    return true;
}

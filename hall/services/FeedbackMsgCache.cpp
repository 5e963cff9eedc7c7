/*
 * Reads and writes the conversation file of one user, and counts list requests down so that
 * repeated asks do not each send one.
 */
#include "hall/services/FeedbackMsgCache.h"

#include "hall/ui/SimpleFileOperator.h"

std::string FeedbackMsgCache::fileName(const std::string& uid) {
    return "feedbackmsg_" + uid + ".json";
}

Json::Value FeedbackMsgCache::load(const std::string& uid, const std::string& hardId) {
    const std::string stored = SimpleFileOperator::loadFromFile(fileName(uid).c_str());
    if (stored.empty()) return Json::Value();
    Json::Value v = SimpleFileOperator::loadJsonFromString(
        SimpleFileOperator::decryptString(stored.c_str(), hardId.c_str()));
    // Valid JSON of another kind is dropped too, so callers meet only an array or null.
    return v.isArray() ? v : Json::Value();
}

bool FeedbackMsgCache::save(const std::string& uid, const std::string& hardId, const Json::Value& data) {
    const std::string text = data.toStyledString();
    const std::string stored = SimpleFileOperator::encryptString(text.c_str(), hardId.c_str());
    return SimpleFileOperator::saveToFile(fileName(uid).c_str(), stored.c_str());
}

bool FeedbackListThrottle::shouldSend() {
    if (counter_ > 0) {
        --counter_;
        return false;
    }
    // From 0 a send leaves 2; the next two asks leave 1 and 0.
    counter_ += 2;
    return true;
}

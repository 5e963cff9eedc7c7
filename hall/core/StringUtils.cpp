/*
 * Keeps key-to-text pairs read from XML files in one map that the static look-ups share. The first
 * call that needs the map creates it through sharedStringUtils and loads the hall's texts; load
 * parses a whole file before it adds a single pair. Server result codes go through a fixed
 * code-to-key list first and then through the same map. Texts found there are returned as pointers
 * into the map, so they last only as long as their entry.
 */
#include "hall/core/StringUtils.h"

#include <tinyxml2.h>

#include <memory>

#include "platform/engine/base/Log.h"
#include "platform/engine/services/FileUtils.h"

namespace {

std::unique_ptr<StringUtils>& instanceSlot() {
    static std::unique_ptr<StringUtils> instance;
    return instance;
}

struct ReturnKey {
    unsigned code;
    const char* key;
};

const ReturnKey kReturnKeys[] = {
    {1000, "HLS_OBJECT_NOT_EXIST"}, {1001, "HLS_OBJECT_EXIST"},      {1010, "HLS_PROCESS_FAILED"},
    {1011, "HLS_INVALID_PARAM"},    {1020, "HLS_PASSWORD_WRONG"},    {10000, "HLS_REQUEST_UNKNOWN"},
    {10100, "HLS_OPERATE_FAILED"},  {60017, "HLS_NO_THIS_FUNCTION"}, {60019, "HLS_SYSTEM_LOCKED"},
    {60021, "HLS_SIMPLE_PASSWORD"}, {60023, "HLS_CONNECT_DISABLE"},  {60027, "HLS_HARDID_MISMATCH"},
    {60035, "HLS_NO_PERMISSION"},   {60038, "HLS_PWDLEN_INVALID"},   {60039, "HLS_NEED_LOGON"},
    {60040, "HLS_ROOM_NOT_EXIST"},  {60043, "HLS_NAMELEN_INVALID"},  {60050, "HLS_ROOM_CLOSED"},
    {60060, "HLS_INVALID_IDCARD"},  {60061, "HLS_INVALID_TRUENAME"}, {60078, "HLS_ROOM_NOT_OPENED"},
    {60087, "HLS_SERVICE_BUSY"},    {60101, "HLS_USER_FORBIDDEN"},   {80900, "HLS_MATCH_NOTREADY"},
};

}  // namespace

StringUtils* StringUtils::sharedStringUtils() {
    std::unique_ptr<StringUtils>& slot = instanceSlot();
    // The slot is filled before the load, and a failed load is not tried again: the table then
    // stays without the hall's texts until purgeStringUtils clears the slot.
    if (!slot) {
        slot.reset(new StringUtils());
        slot->load("hall_strings.xml");
    }
    return slot.get();
}

void StringUtils::purgeStringUtils() {
    instanceSlot().reset();
}

const char* StringUtils::getStringById(const char* key) {
    return valueForKey(key, "");
}

const char* StringUtils::valueForKey(const char* key, const char* fallback) {
    if (!key) return fallback;
    const StringUtils* self = sharedStringUtils();
    const auto it = self->table_.find(key);
    return it != self->table_.end() ? it->second.c_str() : fallback;
}

const char* StringUtils::returnKey(unsigned code) {
    for (const ReturnKey& k : kReturnKeys) {
        if (k.code == code) return k.key;
    }
    return nullptr;
}

// 1020 gives the key HLS_PASSWORD_WRONG and then its text. A code outside the list, such as 1,
// gives null, so callers must test for it.
const char* StringUtils::getReturnString(unsigned code) {
    const char* key = returnKey(code);
    return key ? getStringById(key) : nullptr;
}

bool StringUtils::loadString(const char* file) {
    // Creating the table loads the hall's file first, so a key found there keeps the hall's text.
    return sharedStringUtils()->load(file);
}

void StringUtils::setString(const char* key, const char* text) {
    // Assigns through operator[], which overwrites, unlike the emplace in load.
    if (key && text) sharedStringUtils()->table_[key] = text;
}

bool StringUtils::load(const char* file) {
    if (!file) return false;
    std::string data;
    if (!engine::FileUtils::getInstance()->getFileData(file, data)) {
        HC_LOGW("StringUtils::loadString: cannot read %s", file);
        return false;
    }
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(data.data(), data.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
        HC_LOGW("StringUtils::loadString: %s is not a string table", file);
        return false;
    }
    for (const tinyxml2::XMLElement* e = doc.RootElement()->FirstChildElement("string"); e;
         e = e->NextSiblingElement("string")) {
        const char* name = e->Attribute("name");
        // GetText is null for an element without text, so an empty string element adds no key and
        // its look-up gives the fallback.
        const char* text = e->GetText();
        if (name && text) table_.emplace(name, text);  // emplace keeps the first value of a key
    }
    return true;
}

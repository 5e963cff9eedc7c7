/*
 * Reads and writes whole files by relative name. Saving and loading both pass the name through
 * isInsideName before a path is built from it. The JSON functions are thin layers: saving hands
 * styled text to the text overload, loading parses what loadFromFile returns. A refused name, a
 * missing file and an empty file all load as the empty string, so callers cannot tell them apart.
 */
#include "hall/ui/SimpleFileOperator.h"

#include <json/json.h>

#include <cstring>
#include <memory>
#include <sstream>

#include "platform/engine/base/JsonText.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/services/FileUtils.h"

bool SimpleFileOperator::isInsideName(const char* name) {
    if (name == nullptr || name[0] == '\0' || std::strchr(name, '\\') != nullptr) return false;
    std::stringstream parts{std::string(name)};
    std::string part;
    size_t seen = 0;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == "." || part == "..") return false;  // also a leading '/'
        seen += part.size() + 1;
    }
    // Each component counts its length plus one separator: "a/b" gives 2 + 2 = 4, equal to 3 + 1.
    // "a/" gives 2 against 3, because getline yields no component after the final slash.
    return seen == std::strlen(name) + 1;  // a trailing '/' leaves an empty last component
}

bool SimpleFileOperator::saveToFile(const char* name, const char* text) {
    if (!isInsideName(name)) {
        HC_LOGW("SimpleFileOperator::saveToFile , refused name");
        return false;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string& folder = files->getWritablePath();
    if (folder.empty() || !files->isDirectoryExist(folder)) return false;
    const std::string path = folder + name;
    const size_t slash = path.rfind('/');
    // An accepted name never starts with '/', so a slash beyond folder.size() means the name has
    // subfolders. With folder "/w/", "d/a.json" has its last slash at 4 > 3, while "a.json" leaves
    // it at 2.
    if (slash > folder.size() && !files->createDirectory(path.substr(0, slash))) {
        HC_LOGW("SimpleFileOperator::saveToFile , cannot create the folder of %s", name);
        return false;
    }
    std::string data = text ? std::string(text) : std::string();
    return files->writeFile(path, data);
}

bool SimpleFileOperator::saveToFile(const char* name, Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "\t";
    std::string styled = Json::writeString(builder, value);
    styled += '\n';
    return saveToFile(name, styled.c_str());
}

std::string SimpleFileOperator::loadFromFile(const char* name) {
    if (!isInsideName(name)) {
        HC_LOGW("SimpleFileOperator::loadFromFile , refused name");
        return std::string();
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string data;
    std::string packaged = files->fullPathForFilename(name);
    // An empty packaged file counts as absent, so the writable copy gets its turn.
    if (!packaged.empty() && files->getFileData(packaged, data) && !data.empty()) return data;
    HC_LOGI("get data from resource folder failed, try to read from buffer .");
    data.clear();
    if (!files->getWritablePath().empty() && files->getFileData(files->getWritablePath() + name, data))
        return data;
    return std::string();
}

Json::Value SimpleFileOperator::loadJsonFromString(std::string text) {
    Json::Value value;
    if (!engine::parseJsonText(text, value)) return Json::Value();
    // Text holding a bare scalar such as 5 may parse, but it still comes back as null.
    if (!value.isObject() && !value.isArray()) return Json::Value();
    return value;
}

Json::Value SimpleFileOperator::loadJsonFromFile(const char* name) {
    return loadJsonFromString(loadFromFile(name));
}

std::string SimpleFileOperator::encryptString(const char* text, const char* key) {
    (void)key;
    return text ? std::string(text) : std::string();
}

std::string SimpleFileOperator::decryptString(const char* text, const char* key) {
    (void)key;
    return text ? std::string(text) : std::string();
}

#pragma once
// Whole text and JSON files by name. Writes go to the writable folder; reads look in the package
// (through the search paths) first and in the writable folder second, so a packaged file serves as
// the default until a downloaded copy exists under a name the package does not hold.
//
// Names may come from server replies, so a name must stay inside the writable folder: a relative
// path such as ".checkinRecord/checkinRecord_7.json" is accepted (its folders are created on
// save), while empty names, absolute paths, "." or ".." components, empty components ("a//b", a
// trailing '/') and backslashes are refused. Main thread only.

#include <string>

namespace Json {
class Value;
}

class SimpleFileOperator {
public:
    // Writes text (up to its terminator) atomically; false when the name is refused or any write,
    // the close or the rename fails (the old file then stays as it was).
    static bool saveToFile(const char* name, const char* text);
    // The styled (indented) text of the value.
    static bool saveToFile(const char* name, Json::Value& value);
    // The whole content, or the empty string.
    static std::string loadFromFile(const char* name);
    // The parsed value when it is an object or an array, else the null value.
    static Json::Value loadJsonFromString(std::string text);
    static Json::Value loadJsonFromFile(const char* name);
    // Stored files are plain text: both return the text unchanged and ignore the key.
    static std::string encryptString(const char* text, const char* key);
    static std::string decryptString(const char* text, const char* key);

    // Whether a name is a relative path that stays inside the folder (see above).
    static bool isInsideName(const char* name);
};

#pragma once
// The key-value store of user defaults, kept as "UserDefault.json" in the writable folder (a JSON
// object of texts). Loaded on first use; set...ForKey changes memory only, flush() writes the
// whole store atomically (temporary file, then rename). Main thread only.

#include <map>
#include <string>

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();

    // The default when the key is absent or its value does not read as the type.
    bool getBoolForKey(const char* key, bool defaultValue = false);
    int getIntegerForKey(const char* key, int defaultValue = 0);
    float getFloatForKey(const char* key, float defaultValue = 0.0f);
    double getDoubleForKey(const char* key, double defaultValue = 0.0);
    std::string getStringForKey(const char* key, const std::string& defaultValue = std::string());

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);
    void deleteValueForKey(const char* key);

    // Writes the store; false (logged, old file kept) when it cannot be written.
    bool flush();

    // Writable folder + "UserDefault.json".
    static std::string getFilePath();
    // Forgets the loaded store so the next access reloads from the file (tests, writable change).
    void reset();

private:
    UserDefault() = default;
    void load();
    const std::string* find(const char* key);
    void put(const char* key, const std::string& value);

    bool loaded_ = false;
    std::map<std::string, std::string> values_;
};

}  // namespace engine

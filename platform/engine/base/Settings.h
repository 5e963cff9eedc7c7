#pragma once
// Application settings: keys and constants shared with the servers or chosen for this client
// (transport key table, list cipher key, saved-account constants, share key, size caps).
// Loaded once at start-up from the package file "client_settings.json" (see docs/settings.md);
// the host may load a second file over it. Values are never logged.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Settings {
public:
    static Settings& instance();

    // Merges the top-level members of a JSON object file; later loads override earlier ones.
    // Returns false (and keeps what was there) when the file is missing or not a JSON object.
    bool loadFile(const std::string& path);
    bool loadText(const std::string& json);

    void set(const std::string& key, const std::string& value);
    void remove(const std::string& key);
    void clear();

    bool has(const std::string& key) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    // Decimal or 0x-prefixed integer; the fallback when absent or not a whole number.
    int64_t getInt(const std::string& key, int64_t fallback) const;
    // Bytes of a hex text (whitespace ignored); empty when absent or not valid hex.
    std::vector<uint8_t> getBytes(const std::string& key) const;

private:
    Settings() = default;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> values_;
};

}  // namespace engine

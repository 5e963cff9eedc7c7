#pragma once
// A map from text or integer keys to engine objects; it retains each value it holds. One
// dictionary uses one kind of key: the first insertion fixes it and inserts with the other kind
// are refused (logged).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/base/Ref.h"

namespace engine {

class Array;
class String;

class Dictionary : public Ref {
public:
    enum class KeyType { None, String, Int };

    static Dictionary* create();
    // A new dictionary holding the same keys and values.
    static Dictionary* createWithDictionary(const Dictionary* other);
    ~Dictionary() override;

    bool init() { return true; }

    size_t count() const { return byString_.size() + byInt_.size(); }
    KeyType keyType() const { return keyType_; }

    // Replaces (and releases) any value under the key. A null value removes the key.
    void setObject(Ref* obj, const std::string& key);
    void setObject(Ref* obj, intptr_t key);
    // Null when absent.
    Ref* objectForKey(const std::string& key) const;
    Ref* objectForKey(intptr_t key) const;
    // The value as a String object when it is one, else null.
    const String* valueForKey(const std::string& key) const;
    void removeObjectForKey(const std::string& key);
    void removeObjectForKey(intptr_t key);
    void removeAllObjects();

    // Keys in ascending order.
    std::vector<std::string> allStringKeys() const;
    std::vector<intptr_t> allIntKeys() const;
    // A new autoreleased array of String objects (string keys) holding the keys in ascending order.
    Array* allKeys() const;

    const std::map<std::string, Ref*>& stringEntries() const { return byString_; }
    const std::map<intptr_t, Ref*>& intEntries() const { return byInt_; }

protected:
    Dictionary() = default;

private:
    KeyType keyType_ = KeyType::None;
    std::map<std::string, Ref*> byString_;
    std::map<intptr_t, Ref*> byInt_;
};

}  // namespace engine

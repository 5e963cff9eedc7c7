/*
 * Stores retained objects in two maps, one per kind of key, of which at most one is filled. The
 * setters check and fix the key kind, then pass the reference counting to two shared templates
 * that serve both maps. Lookups and removals need no such check, since a key of the other kind
 * just finds its map empty.
 */
#include "platform/engine/base/Dictionary.h"

#include "platform/engine/base/Array.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/base/String.h"

namespace engine {

namespace {

// Retains the new value before releasing the old, so storing the same object under its key again
// cannot destroy it: a count of 1 goes to 2 and back to 1. The slot already holds the new value
// when the old one's destructor may run.
template <class Map, class Key>
void putValue(Map& map, const Key& key, Ref* obj) {
    obj->retain();
    auto it = map.find(key);
    if (it == map.end()) {
        map.emplace(key, obj);
        return;
    }
    Ref* old = it->second;
    it->second = obj;
    old->release();
}

// The entry is gone before the release, so code run by the value's destructor no longer finds it
// under the key.
template <class Map, class Key>
void eraseValue(Map& map, const Key& key) {
    auto it = map.find(key);
    if (it == map.end()) return;
    Ref* old = it->second;
    map.erase(it);
    old->release();
}

}  // namespace

Dictionary* Dictionary::create() {
    Dictionary* d = new (std::nothrow) Dictionary();
    return finishCreate(d, d != nullptr);
}

Dictionary* Dictionary::createWithDictionary(const Dictionary* other) {
    Dictionary* d = create();
    if (!d || !other) return d;
    // Only one of these loops has entries to copy. The values are shared, not cloned, and each
    // gains a reference.
    for (const auto& kv : other->byString_) d->setObject(kv.second, kv.first);
    for (const auto& kv : other->byInt_) d->setObject(kv.second, kv.first);
    return d;
}

Dictionary::~Dictionary() {
    removeAllObjects();
}

void Dictionary::setObject(Ref* obj, const std::string& key) {
    if (!obj) {
        removeObjectForKey(key);
        return;
    }
    if (keyType_ == KeyType::Int) {
        HC_LOGW("Dictionary::setObject , text key refused by a dictionary of integer keys");
        return;
    }
    // The kind stays fixed even if the last key is later removed one by one; only removeAllObjects
    // resets it.
    keyType_ = KeyType::String;
    putValue(byString_, key, obj);
}

void Dictionary::setObject(Ref* obj, intptr_t key) {
    if (!obj) {
        removeObjectForKey(key);
        return;
    }
    if (keyType_ == KeyType::String) {
        HC_LOGW("Dictionary::setObject , integer key refused by a dictionary of text keys");
        return;
    }
    keyType_ = KeyType::Int;
    putValue(byInt_, key, obj);
}

Ref* Dictionary::objectForKey(const std::string& key) const {
    auto it = byString_.find(key);
    return it == byString_.end() ? nullptr : it->second;
}

Ref* Dictionary::objectForKey(intptr_t key) const {
    auto it = byInt_.find(key);
    return it == byInt_.end() ? nullptr : it->second;
}

const String* Dictionary::valueForKey(const std::string& key) const {
    // The result is null both for a missing key and for a value of another type, so null alone
    // does not show that the key is free.
    return dynamic_cast<const String*>(objectForKey(key));
}

void Dictionary::removeObjectForKey(const std::string& key) {
    eraseValue(byString_, key);
}

void Dictionary::removeObjectForKey(intptr_t key) {
    eraseValue(byInt_, key);
}

void Dictionary::removeAllObjects() {
    // Both maps are moved out and the key kind is reset before the first release. A destructor
    // that reaches back into this dictionary finds it empty and ready for either kind of key.
    std::map<std::string, Ref*> s;
    std::map<intptr_t, Ref*> i;
    s.swap(byString_);
    i.swap(byInt_);
    keyType_ = KeyType::None;
    for (auto& kv : s) kv.second->release();
    for (auto& kv : i) kv.second->release();
}

std::vector<std::string> Dictionary::allStringKeys() const {
    std::vector<std::string> keys;
    for (const auto& kv : byString_) keys.push_back(kv.first);
    return keys;
}

std::vector<intptr_t> Dictionary::allIntKeys() const {
    std::vector<intptr_t> keys;
    for (const auto& kv : byInt_) keys.push_back(kv.first);
    return keys;
}

Array* Dictionary::allKeys() const {
    Array* keys = Array::createWithCapacity(count());
    if (!keys) return nullptr;
    // Text keys sort by character, so "10" comes before "9".
    for (const auto& kv : byString_) keys->addObject(String::create(kv.first));
    // Integer keys are turned into decimal text but keep their numeric order, so 9 comes before
    // 10.
    for (const auto& kv : byInt_)
        keys->addObject(String::createWithFormat("%ld", static_cast<long>(kv.first)));
    return keys;
}

}  // namespace engine

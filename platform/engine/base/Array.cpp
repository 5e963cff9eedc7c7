/*
 * Keeps a vector of object pointers in which each filled slot owns one reference. Insertions
 * retain before storing, and removals take the pointer out of the vector before releasing it,
 * because a release may destroy the object and run other code. Bulk operations work on a copied or
 * swapped-out list, so the vector they walk does not change under them. Indexes out of range are
 * ignored or answered with null.
 */
#include "platform/engine/base/Array.h"

#include <algorithm>
#include <cstdlib>

#include "platform/engine/base/Log.h"

namespace engine {

Array* Array::create() {
    Array* a = new (std::nothrow) Array();
    return finishCreate(a, a != nullptr);
}

Array* Array::createWithCapacity(size_t capacity) {
    Array* a = new (std::nothrow) Array();
    return finishCreate(a, a != nullptr && a->initWithCapacity(capacity));
}

Array* Array::createWithArray(const Array* other) {
    Array* a = create();
    if (a) a->addObjectsFromArray(other);
    return a;
}

Array::~Array() {
    std::vector<Ref*> held;
    // Emptied before the releases, so code run by an element's destructor finds no stale pointers
    // here.
    held.swap(objects_);
    for (Ref* obj : held) obj->release();
}

bool Array::initWithCapacity(size_t capacity) {
    // Reserves memory only; count() stays 0 and index 0 is still out of range.
    objects_.reserve(capacity);
    return true;
}

Ref* Array::objectAtIndex(size_t index) const {
    // The index is unsigned, so a negative number passed in becomes a huge one and gives null.
    return index < objects_.size() ? objects_[index] : nullptr;
}

Ref* Array::lastObject() const {
    return objects_.empty() ? nullptr : objects_.back();
}

Ref* Array::randomObject() const {
    if (objects_.empty()) return nullptr;
    // The remainder keeps the index within 0 to size - 1. With three elements, a draw of 7 picks
    // index 1. The sequence depends on the seed of the C library's generator.
    return objects_[static_cast<size_t>(std::rand()) % objects_.size()];
}

bool Array::containsObject(const Ref* obj) const {
    return indexOfObject(obj) != npos;
}

size_t Array::indexOfObject(const Ref* obj) const {
    auto it = std::find(objects_.begin(), objects_.end(), obj);
    return it == objects_.end() ? npos : static_cast<size_t>(it - objects_.begin());
}

void Array::addObject(Ref* obj) {
    if (!obj) {
        HC_LOGW("Array::addObject , null element refused");
        return;
    }
    obj->retain();
    objects_.push_back(obj);
}

void Array::addObjectsFromArray(const Array* other) {
    if (!other) return;
    std::vector<Ref*> copy = other->objects_;  // other may be this array
    for (Ref* obj : copy) addObject(obj);
}

void Array::insertObject(Ref* obj, size_t index) {
    // An index equal to the size is allowed and appends.
    if (!obj || index > objects_.size()) {
        HC_LOGW("Array::insertObject , refused (null or index %zu beyond %zu)", index, objects_.size());
        return;
    }
    obj->retain();
    objects_.insert(objects_.begin() + static_cast<std::ptrdiff_t>(index), obj);
}

void Array::removeObject(Ref* obj) {
    // Null is never stored, so asking to remove null finds nothing.
    size_t index = indexOfObject(obj);
    if (index != npos) removeObjectAtIndex(index);
}

void Array::removeObjectAtIndex(size_t index) {
    if (index >= objects_.size()) return;
    // The pointer is saved because erasing shifts the later elements down into this slot. The
    // release comes last, when the array is consistent again.
    Ref* obj = objects_[index];
    objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(index));
    obj->release();
}

void Array::removeLastObject() {
    if (!objects_.empty()) removeObjectAtIndex(objects_.size() - 1);
}

void Array::removeObjectsInArray(const Array* other) {
    if (!other) return;
    // Held until the end: other may be this array, and may list an element more than once.
    std::vector<Ref*> doomed = other->objects_;
    for (Ref* obj : doomed) obj->retain();
    // Each pass clears all slots of one element: taking [A] from [A, B, A] leaves [B]. A repeated
    // entry in the list finds nothing on its second pass.
    for (Ref* obj : doomed) {
        size_t index;
        while ((index = indexOfObject(obj)) != npos) removeObjectAtIndex(index);
    }
    for (Ref* obj : doomed) obj->release();
}

void Array::removeAllObjects() {
    std::vector<Ref*> held;
    held.swap(objects_);
    for (Ref* obj : held) obj->release();
}

void Array::replaceObjectAtIndex(size_t index, Ref* obj) {
    if (!obj || index >= objects_.size()) return;
    // Retained before the old one is released, so putting an object back into its own slot is
    // harmless: a count of 1 goes to 2 and back to 1 instead of reaching 0.
    obj->retain();
    Ref* old = objects_[index];
    objects_[index] = obj;
    old->release();
}

void Array::exchangeObjectAtIndex(size_t index1, size_t index2) {
    if (index1 >= objects_.size() || index2 >= objects_.size()) return;
    // The two slots trade their references, so no count changes.
    std::swap(objects_[index1], objects_[index2]);
}

void Array::reverseObjects() {
    std::reverse(objects_.begin(), objects_.end());
}

}  // namespace engine

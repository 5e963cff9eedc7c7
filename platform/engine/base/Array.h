#pragma once
// An ordered array of engine objects. It retains each element it holds (once per slot) and releases
// it on removal or when the array goes. Null elements are refused.

#include <cstddef>
#include <vector>

#include "platform/engine/base/Ref.h"

namespace engine {

class Array : public Ref {
public:
    static Array* create();
    static Array* createWithCapacity(size_t capacity);
    // A new array holding the elements of other, in order.
    static Array* createWithArray(const Array* other);
    ~Array() override;

    bool init() { return true; }
    bool initWithCapacity(size_t capacity);

    size_t count() const { return objects_.size(); }
    size_t capacity() const { return objects_.capacity(); }
    bool empty() const { return objects_.empty(); }
    // Null when index is out of range.
    Ref* objectAtIndex(size_t index) const;
    Ref* lastObject() const;
    Ref* randomObject() const;
    bool containsObject(const Ref* obj) const;
    // Index of the first slot holding obj, or npos.
    size_t indexOfObject(const Ref* obj) const;

    void addObject(Ref* obj);
    void addObjectsFromArray(const Array* other);
    // index == count() appends; a larger index is refused.
    void insertObject(Ref* obj, size_t index);
    // Removes the first slot holding obj.
    void removeObject(Ref* obj);
    void removeObjectAtIndex(size_t index);
    void removeLastObject();
    // Removes every slot holding an element of other.
    void removeObjectsInArray(const Array* other);
    void removeAllObjects();
    void replaceObjectAtIndex(size_t index, Ref* obj);
    void exchangeObjectAtIndex(size_t index1, size_t index2);
    void reverseObjects();

    const std::vector<Ref*>& data() const { return objects_; }
    std::vector<Ref*>::const_iterator begin() const { return objects_.begin(); }
    std::vector<Ref*>::const_iterator end() const { return objects_.end(); }

    static const size_t npos = static_cast<size_t>(-1);

protected:
    Array() = default;

private:
    std::vector<Ref*> objects_;
};

}  // namespace engine

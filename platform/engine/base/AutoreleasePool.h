#pragma once
// The release pool: holds one reference per `autorelease` call and drops them all when the Director
// drains it at the end of every frame. Main thread only.

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& instance();

    // Takes over one reference of obj. An object autoreleased twice is released twice.
    void addObject(Ref* obj);
    // Releases every held reference once. Objects autoreleased while draining (for example by a
    // destructor) stay in the pool until the next drain.
    void clear();
    bool contains(const Ref* obj) const;
    size_t size() const { return objects_.size(); }
    bool isClearing() const { return clearing_; }

private:
    AutoreleasePool() = default;
    std::vector<Ref*> objects_;
    bool clearing_ = false;
};

}  // namespace engine

#pragma once
// The root of a displayed tree: full-window content size, anchor at its centre, ignored for position.

#include "platform/engine/nodes/Node.h"

namespace engine {

class Scene : public Node {
public:
    CREATE_FUNC(Scene)
    bool init() override;

protected:
    Scene() = default;
};

}  // namespace engine

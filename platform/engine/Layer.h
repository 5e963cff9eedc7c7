#pragma once
// A full-window node that groups a screen's content (touch and key handling are added on top).

#include "platform/engine/Node.h"

namespace engine {

class Layer : public Node {
public:
    CREATE_FUNC(Layer)
    bool init() override;

protected:
    Layer() = default;
};

}  // namespace engine

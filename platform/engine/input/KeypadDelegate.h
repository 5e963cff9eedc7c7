#pragma once
// The receiver of the host's hardware keys (Android's back and menu keys).

namespace engine {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked();
    virtual void keyMenuClicked();
};

}  // namespace engine

#pragma once
// A number drawn with one picture per digit: the frames prefix + '0'..'9' + ".png" of one sprite
// sheet, laid left to right on one baseline without spacing, all in one batch node. Characters other
// than digits (a minus sign, separators) are not drawn. The content size is (sum of the digit
// widths, tallest digit).

#include <string>
#include <vector>

#include "platform/engine/nodes/Sprite.h"

namespace engine {
class SpriteBatchNode;
class SpriteFrame;
}  // namespace engine

class NumberLabel : public engine::Sprite {
public:
    static NumberLabel* createWithString(const char* text, const char* plist, const char* texture,
                                         const char* prefix);
    static NumberLabel* create(const char* plist, const char* texture, const char* prefix);
    ~NumberLabel() override;

    virtual bool initWithString(const char* text, const char* plist, const char* texture, const char* prefix);
    void setString(const char* text);
    void setNumber(int n);

    const std::vector<char>& getDigits() const { return digits_; }
    engine::SpriteBatchNode* getBatchNode() const { return batch_; }

protected:
    NumberLabel() = default;

private:
    void takeDigits(const char* text);
    void layout();
    // The frame of a digit, looked up once.
    engine::SpriteFrame* digitFrame(char d);

    std::vector<char> digits_;
    std::string prefix_;
    engine::SpriteBatchNode* batch_ = nullptr;  // a child
    engine::SpriteFrame* frames_[10] = {};      // retained
};

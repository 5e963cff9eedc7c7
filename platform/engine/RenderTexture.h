#pragma once
// An off-screen target of a given size (points): nodes are visited into it between begin() and end(),
// for screenshots and captures. Headless there is no renderer: the passes are run and counted, the
// target's sprite has the target's size, and saving a picture returns false with a log line until a
// renderer supplies pixels.

#include <string>

#include "platform/engine/Node.h"

namespace engine {

class Sprite;

class RenderTexture : public Node {
public:
    enum class ImageFormat { JPEG, PNG };

    // Null (logged) when a side is not positive or exceeds the texture limit.
    static RenderTexture* create(int width, int height);
    ~RenderTexture() override;
    bool initWithWidthAndHeight(int width, int height);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Logged and ignored without a matching begin.
    void end();
    void clear(float r, float g, float b, float a);
    bool isDrawing() const { return drawing_; }
    // begin, node->visit(), end.
    void visitNode(Node* node);
    // Completed begin/end passes.
    unsigned int getPassCount() const { return passes_; }
    const Color4F& getClearColor() const { return clearColor_; }

    // Writes the target to the writable folder as name; false (logged) until a renderer exists.
    bool saveToFile(const std::string& name, ImageFormat format = ImageFormat::JPEG);

    // The picture as a sprite of the target's size.
    Sprite* getSprite() const { return sprite_; }

    RenderTexture() = default;

private:
    Sprite* sprite_ = nullptr;  // retained
    bool drawing_ = false;
    unsigned int passes_ = 0;
    Color4F clearColor_ = Color4F(0, 0, 0, 0);
};

}  // namespace engine

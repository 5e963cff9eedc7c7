#pragma once
// An off-screen target of a given size (one pixel per point): nodes are visited into it between
// begin() and end(), for screenshots and captures. Drawing goes through the software renderer into the
// target's framebuffer (transparent at creation; begin keeps what is there, beginWithClear and clear
// replace it). World point (0, 0) is the target's bottom-left pixel. end() refreshes the target's
// sprite, whose texture holds the picture bottom-up (the sprite is flipped, as with a GL read-back).

#include <memory>
#include <string>

#include "platform/engine/nodes/Node.h"
#include "platform/engine/render/ScissorClip.h"

namespace engine {

class Framebuffer;
class Image;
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

    // Writes the picture in the given container: an absolute path as it is, a plain name into the
    // writable folder. False (logged) when the file cannot be written.
    bool saveToFile(const std::string& name, ImageFormat format = ImageFormat::JPEG);
    // The picture, rows top to bottom, straight alpha.
    bool newImage(Image& out) const;
    const Framebuffer& getFramebuffer() const { return *framebuffer_; }

    // The picture as a sprite of the target's size.
    Sprite* getSprite() const { return sprite_; }

    RenderTexture();

private:
    void refreshSprite();

    Sprite* sprite_ = nullptr;  // retained
    std::unique_ptr<Framebuffer> framebuffer_;
    ScissorClip::State savedScissor_;
    bool drawing_ = false;
    unsigned int passes_ = 0;
    Color4F clearColor_ = Color4F(0, 0, 0, 0);
};

}  // namespace engine

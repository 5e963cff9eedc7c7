/*
 * Keeps the state of an off-screen target: a sprite of the requested size, a flag for an open
 * pass, a count of finished passes and the last clear colour. begin opens a pass, end closes and
 * counts it, and visitNode puts both around the visit of one node. No pixels are produced here.
 */
#include "platform/engine/RenderTexture.h"

#include "platform/engine/Log.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) {
    RenderTexture* r = new (std::nothrow) RenderTexture();
    return finishCreate(r, r != nullptr && r->initWithWidthAndHeight(width, height));
}

RenderTexture::~RenderTexture() {
    HC_SAFE_RELEASE(sprite_);
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
    // Checked before the sprite is created; a side equal to kMaxSide is still accepted.
    if (width <= 0 || height <= 0 || width > Texture2D::kMaxSide || height > Texture2D::kMaxSide) {
        HC_LOGW("RenderTexture::initWithWidthAndHeight , size %d x %d refused", width, height);
        return false;
    }
    if (!Node::init()) return false;
    sprite_ = Sprite::create();
    if (!sprite_) return false;
    // The sprite is not added as a child here, so this reference keeps it alive until the
    // destructor releases it.
    sprite_->retain();
    sprite_->setTextureRect(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
    // The picture is stored bottom-up, as GL reads it back.
    sprite_->setFlipY(true);
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    return true;
}

void RenderTexture::begin() {
    if (drawing_) HC_LOGW("RenderTexture::begin , already drawing");
    // This is a flag, not a depth: a second begin joins the open pass, so two begins and one end
    // count as one pass.
    drawing_ = true;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clearColor_ = Color4F(r, g, b, a);
}

void RenderTexture::end() {
    if (!drawing_) {
        HC_LOGW("RenderTexture::end , without begin");
        return;
    }
    drawing_ = false;
    ++passes_;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    // Just the colour is stored, whether or not a pass is open.
    clearColor_ = Color4F(r, g, b, a);
}

void RenderTexture::visitNode(Node* node) {
    if (!node) {
        HC_LOGW("RenderTexture::visitNode , null node");
        return;
    }
    begin();
    node->visit();
    end();
}

bool RenderTexture::saveToFile(const std::string& name, ImageFormat format) {
    HC_LOGW("RenderTexture::saveToFile , no renderer: %s (%s) not written", name.c_str(),
            format == ImageFormat::PNG ? "PNG" : "JPEG");
    return false;
}

}  // namespace engine

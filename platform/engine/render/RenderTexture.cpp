/*
 * Redirects node drawing into a private framebuffer and turns the result into a sprite or an image
 * file. begin saves and disables the scissor, then pushes the framebuffer as the renderer's
 * target; end pops it, restores the scissor and rebuilds the sprite's texture. drawing_ keeps
 * those two paired. Saving reads the framebuffer directly, not the sprite, so it also sees pixels
 * drawn since the last end.
 */
#include "platform/engine/render/RenderTexture.h"

#include "platform/engine/art/Image.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/render/Framebuffer.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/services/FileUtils.h"

namespace engine {

RenderTexture::RenderTexture() : framebuffer_(std::make_unique<Framebuffer>()) {}

RenderTexture* RenderTexture::create(int width, int height) {
    RenderTexture* r = new (std::nothrow) RenderTexture();
    return finishCreate(r, r != nullptr && r->initWithWidthAndHeight(width, height));
}

RenderTexture::~RenderTexture() {
    // If a pass is still open, the renderer's target stack holds a raw pointer to the framebuffer,
    // which is freed right after this body.
    if (drawing_) Renderer::instance().popTarget();
    HC_SAFE_RELEASE(sprite_);
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
    // Checked before anything is allocated, so a refused size leaves no sprite and an empty
    // framebuffer.
    if (width <= 0 || height <= 0 || width > Texture2D::kMaxSide || height > Texture2D::kMaxSide) {
        HC_LOGW("RenderTexture::initWithWidthAndHeight , size %d x %d refused", width, height);
        return false;
    }
    if (!Node::init()) return false;
    sprite_ = Sprite::create();
    if (!sprite_) return false;
    // Balanced by the release in the destructor.
    sprite_->retain();
    sprite_->setTextureRect(Rect(0, 0, static_cast<float>(width), static_cast<float>(height)));
    // The picture is stored bottom-up, as GL reads it back.
    sprite_->setFlipY(true);
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    framebuffer_->resize(width, height);
    return true;
}

void RenderTexture::begin() {
    if (drawing_) {
        HC_LOGW("RenderTexture::begin , already drawing");
        return;
    }
    drawing_ = true;
    // A clip of the screen does not apply to the target.
    savedScissor_ = ScissorClip::save();
    ScissorClip::disable();
    Renderer::instance().pushTarget(framebuffer_.get(), AffineTransform::IDENTITY);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::end() {
    if (!drawing_) {
        HC_LOGW("RenderTexture::end , without begin");
        return;
    }
    Renderer::instance().popTarget();
    ScissorClip::restore(savedScissor_);
    drawing_ = false;
    ++passes_;
    refreshSprite();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    clearColor_ = Color4F(r, g, b, a);
    // Writes straight to the framebuffer, so it ignores clips and works outside a pass too; the
    // sprite shows the result only after the next end().
    framebuffer_->clear(r, g, b, a);
}

void RenderTexture::visitNode(Node* node) {
    if (!node) {
        HC_LOGW("RenderTexture::visitNode , null node");
        return;
    }
    // Expects no open pass: begin() would then only log, and the end() below would close the pass
    // already running.
    begin();
    node->visit();
    end();
}

void RenderTexture::refreshSprite() {
    Image picture;
    // The bottom-up rows match the flipY set at init; changing one without the other turns the
    // sprite upside down. On failure the sprite keeps its previous texture.
    if (!picture.initWithRawData(framebuffer_->straightRgba(true), framebuffer_->width(),
                                 framebuffer_->height()))
        return;
    Texture2D* texture = Texture2D::createWithImage(picture);
    if (texture) sprite_->setTexture(texture);
}

bool RenderTexture::newImage(Image& out) const {
    return framebuffer_->toImage(out);
}

bool RenderTexture::saveToFile(const std::string& name, ImageFormat format) {
    if (name.empty()) {
        HC_LOGW("RenderTexture::saveToFile , empty name");
        return false;
    }
    std::string path = name;
    if (name[0] != '/') {
        std::string dir = FileUtils::getInstance()->getWritablePath();
        if (dir.empty()) {
            HC_LOGW("RenderTexture::saveToFile , no writable folder for %s", name.c_str());
            return false;
        }
        // Joins with exactly one added slash when needed: folder "/data" and name "a.png" give
        // "/data/a.png".
        if (dir.back() != '/') dir += '/';
        path = dir + name;
    }
    Image picture;
    if (!newImage(picture)) return false;
    const bool ok =
        picture.saveToFile(path, format == ImageFormat::PNG ? Image::Format::Png : Image::Format::Jpeg);
    if (!ok) HC_LOGW("RenderTexture::saveToFile , %s not written", path.c_str());
    return ok;
}

}  // namespace engine

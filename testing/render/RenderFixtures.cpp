/*
 * Paints textures from a function, draws nodes or the running scene away from the screen, and
 * checks pixels against golden pictures. All drawing goes through the one Renderer instance, so a
 * target pushed here has to be popped again before returning. The comparison reads both pictures
 * through pixelUp and reports its result as text, where an empty string means success.
 */
#include "testing/render/RenderFixtures.h"

#include <cstdlib>
#include <vector>

#include "platform/engine/art/Image.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Scene.h"
#include "platform/engine/render/Framebuffer.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/ScissorClip.h"

namespace testing_support {

engine::Texture2D* makeTexture(int w, int h, const std::function<engine::Color4B(int x, int y)>& paint) {
    // The cast comes first so that the size is multiplied as size_t and not as int.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const engine::Color4B c = paint(x, y);
            // Four bytes a pixel, row after row: with w = 4, pixel (1, 2) starts at byte (2 * 4 +
            // 1) * 4 = 36.
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    engine::Image image;
    if (!image.initWithRawData(std::move(rgba), w, h)) return nullptr;
    return engine::Texture2D::createWithImage(image);
}

bool renderToImage(engine::Node* node, int w, int h, engine::Image& out) {
    return engine::Renderer::instance().renderNodeToImage(node, w, h, out);
}

std::vector<uint8_t> drawnPlainly() {
    engine::Renderer& renderer = engine::Renderer::instance();
    engine::Framebuffer fb(renderer.screen().width(), renderer.screen().height());
    fb.clear(0, 0, 0, 1);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // With no running scene the result is the cleared buffer, opaque black throughout.
    if (!scene) return fb.premultiplied();
    renderer.pushTarget(&fb, engine::Renderer::screenTransform());
    // The scissor state is saved before the visit and put back before the target is popped, so a
    // clip changed by the scene does not outlive this call.
    const engine::ScissorClip::State scissor = engine::ScissorClip::save();
    scene->visit();
    engine::ScissorClip::restore(scissor);
    renderer.popTarget();
    return fb.premultiplied();
}

engine::Color4B pixelUp(const engine::Image& image, int x, int y) {
    // A point outside reads as transparent black, which a caller cannot tell from a transparent
    // pixel inside.
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return engine::Color4B(0, 0, 0, 0);
    // Rows are stored from the top, so y is flipped: in a picture 10 high, y = 0 reads row 9.
    const uint8_t* p = &image.pixels()[(static_cast<size_t>(image.height() - 1 - y) * image.width() + x) * 4];
    return engine::Color4B(p[0], p[1], p[2], p[3]);
}

bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance) {
    // The limit is inclusive and alpha counts too: with tolerance 2, 100 matches 102 but not 103.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

std::string compareWithGolden(const engine::Image& image, const std::string& sourceDir,
                              const std::string& name, int tolerance) {
    const std::string path = sourceDir + "/testing/golden/" + name + ".png";
    const char* update = std::getenv("HC_UPDATE_GOLDEN");
    // Only the exact text "1" rewrites. The old golden is then neither read nor compared, so
    // success means just that the file was written.
    if (update && std::string(update) == "1") {
        return image.saveToFile(path) ? std::string() : "cannot write " + path;
    }
    engine::Image golden;
    if (!golden.initWithImageFile(path))
        return "no golden picture " + path + " (HC_UPDATE_GOLDEN=1 makes it)";
    // Sizes must agree before the loop, because pixelUp would answer transparent black for points
    // beyond the smaller picture.
    if (golden.width() != image.width() || golden.height() != image.height()) {
        return "size " + std::to_string(image.width()) + "x" + std::to_string(image.height()) + ", golden " +
               std::to_string(golden.width()) + "x" + std::to_string(golden.height());
    }
    // The scan starts at the bottom row, so the mismatch reported is the lowest one, and the
    // leftmost in its row.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const engine::Color4B a = pixelUp(image, x, y);
            const engine::Color4B b = pixelUp(golden, x, y);
            if (!near(a, b, tolerance)) {
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                       std::to_string(a.r) + "," + std::to_string(a.g) + "," + std::to_string(a.b) + "," +
                       std::to_string(a.a) + ", golden " + std::to_string(b.r) + "," + std::to_string(b.g) +
                       "," + std::to_string(b.b) + "," + std::to_string(b.a);
            }
        }
    }
    return std::string();
}

}  // namespace testing_support

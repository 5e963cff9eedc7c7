#pragma once
// Pictures for renderer tests: textures painted by a function, pixel comparison with a per-channel
// tolerance, and golden pictures under testing/golden/ (set HC_UPDATE_GOLDEN=1 to rewrite them from
// the renderer's output instead of comparing).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/base/Geometry.h"

namespace engine {
class Framebuffer;
class Image;
class Node;
class Texture2D;
}  // namespace engine

namespace testing_support {

// A texture of w x h pixels; paint(x, y) gives pixel (x, y), y from the top row.
engine::Texture2D* makeTexture(int w, int h, const std::function<engine::Color4B(int x, int y)>& paint);

// Renders node into a fresh transparent target of w x h pixels.
bool renderToImage(engine::Node* node, int w, int h, engine::Image& out);

// The running scene drawn the plain way into a fresh framebuffer of the screen's size, cleared as
// the screen is: every node visited and drawn, nothing taken from the screen's fingerprint or its
// last picture. Premultiplied bytes, comparable with Renderer::screen().premultiplied().
std::vector<uint8_t> drawnPlainly();

// Straight RGBA of pixel (x, y) of an image, y up (as the renderer addresses pixels).
engine::Color4B pixelUp(const engine::Image& image, int x, int y);

// Whether two colours differ by at most tolerance in every channel.
bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance);

// Compares image with testing/golden/<name>.png under sourceDir. Empty when they match within the
// tolerance; otherwise a description of the first mismatch (or of a missing or unreadable golden).
std::string compareWithGolden(const engine::Image& image, const std::string& sourceDir,
                              const std::string& name, int tolerance);

}  // namespace testing_support

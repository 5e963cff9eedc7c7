#pragma once
// The software renderer: nodes' draw() calls land here and are rasterised into the innermost
// target framebuffer (the screen, or a render texture between begin and end). With no target the
// draw calls return at once, so the headless frame loop costs nothing.
//
// Coordinates: a node's content is mapped to target pixels by its world transform followed by the
// target's world-to-pixel transform (the screen: the resolution policy's scale, centred; a render
// texture: one pixel per point). Pixels are addressed with y up; a pixel is covered when its centre
// lies inside the shape. Textures are sampled at the nearest texel (point * content scale). Colour is
// blended source-over with premultiplied alpha. The scissor clip in force (ScissorClip, world points)
// and the masks of clipping nodes restrict every draw.
//
// The screen is drawn only when the picture would change. Each frame first visits the scene with
// the screen as a fingerprinting target: every draw call then only folds what decides its pixels
// (the node-to-pixel transform, rectangles, the texture's serial, colours, the scissor, clip levels)
// into a hash. When the hash equals the last drawn frame's, the screen keeps its pixels and the frame
// is not drawn; otherwise the scene is visited again and rasterised. Screen overlays cannot be
// fingerprinted, so while any is shown every frame is drawn.
//
// Clip masks: each clipping level d writes d into the mask where its stencil covers (inverted:
// where it does not) among the pixels of level d - 1, and drawing inside level d touches only pixels
// whose mask is d.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/engine/base/Geometry.h"
#include "platform/engine/render/Framebuffer.h"

namespace engine {

class Image;
class Node;
class Texture2D;

class Renderer {
public:
    static Renderer& instance();

    // --- targets
    void pushTarget(Framebuffer* target, const AffineTransform& worldToPixels);
    void popTarget();
    bool hasTarget() const { return !targets_.empty(); }
    Framebuffer* target() const { return targets_.empty() ? nullptr : targets_.back().fb; }

    // --- the screen
    // While enabled, the Director's frame draws the running scene into the screen framebuffer (frame
    // size of the view, cleared to opaque black each frame).
    void setScreenEnabled(bool enabled);
    bool isScreenEnabled() const { return screenEnabled_; }
    const Framebuffer& screen() const { return screen_; }
    // Draws scene into the screen when enabled and its picture changed; otherwise only visits it.
    void visitScene(Node* scene);
    // Whether the last visitScene drew the screen (false: the picture was unchanged, or no screen).
    bool screenChanged() const { return screenChanged_; }
    // The next frame draws the screen whatever it shows.
    void invalidateScreen() { screenValid_ = false; }
    // Design points to frame pixels (y up) through the view's resolution policy.
    static AffineTransform screenTransform();
    // Native views over the picture (the desktop's web views): drawn after the running scene, in
    // order of addition, with the screen as the target at one unit per frame pixel, y up. Adding
    // again under an owner replaces its drawing.
    using ScreenOverlay = std::function<void(int screenWidth, int screenHeight)>;
    void addScreenOverlay(const void* owner, ScreenOverlay draw);
    void removeScreenOverlay(const void* owner);

    // Renders node (its world transform, one pixel per point) into a new picture of width x height
    // pixels over a transparent background; false for an empty size or a null node.
    bool renderNodeToImage(Node* node, int width, int height, Image& out);

    // --- draw calls (content in the node's own space)
    // The node's space to target pixels.
    AffineTransform nodeToPixels(const Node* node) const;

    // A picture stored in `texture` at `picture` (points; when rotated the stored region is turned a
    // quarter clockwise, so it is picture.height wide and picture.width high), of which the part `sub`
    // (points from the unrotated picture's top-left) fills `quad`. Flips mirror the sampling. A
    // picture reaching past the texture repeats it.
    void drawTexture(const Node* node, const Rect& quad, const Texture2D* texture, const Rect& picture,
                     bool rotated, const Rect& sub, bool flipX, bool flipY, const Color4B& tint);
    void fillRect(const Node* node, const Rect& rect, const Color4B& color);
    // Straight colour; even-odd filling.
    void fillPolygon(const Node* node, const std::vector<Point>& points, const Color4F& color);
    void fillPolygon(const AffineTransform& toPixels, const std::vector<Point>& points, const Color4F& color);
    // An 8-bit coverage bitmap (rows top to bottom) filling quad, in a colour (glyphs).
    // contentKey, when not 0, stands for the coverage's bytes (a cached glyph's): the screen's
    // fingerprint then folds in the key instead of reading the bytes.
    void drawCoverage(const AffineTransform& toPixels, const Rect& quad, const uint8_t* coverage, int width,
                      int height, const Color4B& color, uint64_t contentKey = 0);

    // --- the screen's fingerprint, for drawings whose pixels follow from a few inputs (a label's
    // text, font and size) more cheaply than from their draw calls
    // While the screen is being fingerprinted: folds a drawing by its node-to-pixel transform and the
    // scissor in force and answers true; the caller then folds the rest of its inputs with
    // fingerprintBytes and draws nothing. Otherwise answers false.
    bool fingerprintDrawing(const AffineTransform& toPixels);
    void fingerprintBytes(const void* bytes, size_t n);

    // --- clipping masks (ClippingNode's visit)
    // Starts writing the mask of a new level; the stencil's content lies in clipNode's space.
    void beginStencil(const Node* clipNode, bool inverted, float alphaThreshold);
    // Stops writing: later draws go inside the level.
    void endStencilWrite();
    // Leaves the level.
    void popStencil();

    struct Stats {
        unsigned long long draws = 0;
        unsigned long long pixels = 0;
        unsigned long long screenFrames = 0;     // frames that drew the screen
        unsigned long long unchangedFrames = 0;  // frames that kept it, nothing shown having changed
    };
    const Stats& stats() const { return stats_; }

    // Source description for the span rasteriser (public for the implementation's helpers).
    struct Source {
        const uint8_t* pixels = nullptr;  // straight RGBA, or coverage when alphaOnly
        int width = 0;
        int height = 0;
        bool alphaOnly = false;
        // Texels are clamped to [minX, maxX] x [minY, maxY] unless repeat is set (then wrapped).
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool repeat = false;
    };

private:
    Renderer() = default;

    struct Level {
        bool writing = false;
        uint8_t from = 0;
        uint8_t to = 0;
        bool everyPixel = true;
        uint8_t threshold = 0;
        AffineTransform base;  // the clip node's space to pixels, for the stencil's content
    };
    struct Target {
        Framebuffer* fb = nullptr;
        AffineTransform worldToPixels;
        std::vector<Level> levels;
        bool fingerprint = false;  // draw calls fold into hash_ instead of touching fb
    };

    // pixelToLocal maps pixel centres to the quad's space, localToTexel the quad's space to texels.
    void rasterQuad(const AffineTransform& toPixels, const Rect& quad, const Source* source,
                    const AffineTransform& localToTexel, const Color4B& tint);
    // Scissor and framebuffer bounds in pixels: [x0, x1) x [y0, y1).
    bool clipBounds(int& x0, int& y0, int& x1, int& y1) const;

    bool fingerprinting() const { return !targets_.empty() && targets_.back().fingerprint; }
    void mix(uint64_t v);
    void mixFloat(float v);
    void mixRect(const Rect& r);
    void mixTransform(const AffineTransform& t);
    void mixColor(const Color4B& c);
    // The scissor in force, which every draw call obeys.
    void mixScissor();

    std::vector<Target> targets_;
    std::vector<std::pair<const void*, ScreenOverlay>> overlays_;
    Framebuffer screen_;
    bool screenEnabled_ = false;
    Stats stats_;
    uint64_t hash_ = 0;         // the fingerprint being folded
    uint64_t screenHash_ = 0;   // the fingerprint of the picture the screen holds
    bool screenValid_ = false;  // screen_ holds the picture of screenHash_
    bool screenChanged_ = false;
};

}  // namespace engine

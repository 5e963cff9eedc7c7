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
// The screen is drawn only where the picture would change. What a node draws follows from its own
// state, its ancestors' and the textures it names (whose pixels never change), so everything that
// changes such state notes it (noteChange: the nodes' setters, children added, removed or reordered,
// a sprite's texture or frame, a label's text, a clip's stencil). A frame with nothing noted since
// the screen's picture was made, of the same scene in the same view and scissor, keeps the picture
// without visiting the scene: a client at rest draws nothing. Otherwise the frame first visits it with
// the screen as a fingerprinting target: every draw call then only records a hash of what decides
// its pixels (the node-to-pixel transform, rectangles, the texture's serial, colours, the scissor, the
// clip levels it draws inside, with their stencils) and the pixels it may touch. The frame's list of
// records is compared, in order, with the list of the picture the screen holds: a pixel that no added,
// removed or changed record touches is covered by the same draws in the same order as before, so it
// keeps its colour. Only the regions those records touch are cleared and drawn again (each one by a
// visit clipped to it), or nothing when the lists are equal; the whole screen after a resize, an
// invalidateScreen, or when the changes are many or cover much of it. A change hidden under an
// unchanged opaque drawing above it (a colour layer or an unturned picture whose texels are all
// opaque, outside any clip) does not count where it is hidden. Screen overlays cannot be
// fingerprinted, so while any is shown every frame is drawn whole.
//
// Clip masks: each clipping level d writes d into the mask where its stencil covers (inverted:
// where it does not) among the pixels of level d - 1, and drawing inside level d touches only pixels
// whose mask is d.

#include <cstdint>
#include <cstring>
#include <functional>
#include <unordered_map>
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
    // Draws scene into the screen when enabled and its picture changed; otherwise only visits it
    // (its draw calls find no target), unless visits without the screen are turned off.
    void visitScene(Node* scene);
    // Off: with the screen off the scene is not visited at all, for a host that shows nothing and
    // looks at no draw call (the headless desktop host), where the visit is a walk over every node
    // for nothing each frame. On by default, as on the device.
    void setVisitsWithoutScreen(bool on) { visitsWithoutScreen_ = on; }
    // Whether the last visitScene drew the screen (false: the picture was unchanged, or no screen).
    bool screenChanged() const { return screenChanged_; }
    // A rectangle of screen pixels, y up as drawing addresses them: [x, x + width) x [y, y + height).
    struct PixelRect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    // Where the last visitScene drew: the whole screen, or the regions whose picture changed (every
    // other pixel kept from the frame before); empty when it did not draw.
    const std::vector<PixelRect>& drawnRegions() const { return drawnRegions_; }
    // The next frame draws the whole screen whatever it shows.
    void invalidateScreen() { screenValid_ = false; }
    // Something that decides what nodes draw changed (see above), not tied to one node: the next frame
    // fingerprints every node. Main thread, as nodes are.
    static void noteChange() { globalChangeAt_ = ++changes_; }
    // What node draws changed (itself: its own state or its place in the tree), or only its children
    // or their order. The node and its ancestors are marked, so that the next fingerprint takes the
    // records of every subtree with no change in it and no change above it from the picture's, instead
    // of visiting it. A change under no node of the scene drawn (a clip's stencil, a progress timer's
    // sprite, a node not yet added) counts as one not tied to a node.
    static void noteChange(Node* node, bool itself);
    // Checking: frames with no change noted are fingerprinted all the same, and the records a frame
    // took from the picture are compared with those of a visit of every node; a frame where either
    // differs (a change nothing noted) is drawn, counted in stats().unnotedChanges and logged as an
    // error. For tests, which turn it on to catch a setter that forgets to note its change.
    void setCheckingChanges(bool on) { checkingChanges_ = on; }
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

    // --- the visit
    // A node's visit (Node::visit, and the visits that stand in for it) runs inside a scope of its
    // own. While there is a target, the node's draws take its world transform from the scope, made at
    // most once per visit from its parent's scope instead of walking up every ancestor. While the
    // screen is fingerprinted the scope notes the pixels the node and everything under it draw, in the
    // order nodes are visited; when the screen is then drawn in regions, a node that drew nothing in
    // the region being drawn is skipped with everything under it (skipped(): the visit does nothing).
    // The regions' visits are of the same frame, so they meet the nodes in the same order; should they
    // not, nothing more is skipped.
    class VisitScope {
    public:
        explicit VisitScope(const Node* node) : state_(instance().enterNode(node)) {}
        ~VisitScope() {
            if (state_ == Entry::Kept) instance().leaveNode();
        }
        VisitScope(const VisitScope&) = delete;
        VisitScope& operator=(const VisitScope&) = delete;
        bool skipped() const { return state_ == Entry::Skipped || state_ == Entry::Reused; }

    private:
        friend class Renderer;
        // Reused: fingerprinting, the node's records were taken from the picture's.
        enum class Entry { None, Kept, Skipped, Reused };
        Entry state_;
    };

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
    // While the screen is being fingerprinted: records a drawing inside `bounds` (the node's space) by
    // its node-to-pixel transform and the scissor in force and answers true; the caller then folds
    // the rest of its inputs with fingerprintBytes and draws nothing. Otherwise answers false.
    bool fingerprintDrawing(const AffineTransform& toPixels, const Rect& bounds);
    void fingerprintBytes(const void* bytes, size_t n);
    // Whether a drawing inside `bounds` (through toPixels) could touch a pixel the target draws now
    // (false: wholly outside the framebuffer, the scissor or the region being drawn), so that a
    // costly drawing may skip its preparation.
    bool touchesTarget(const AffineTransform& toPixels, const Rect& bounds) const;
    // The target's pixel columns [x0, x1) a draw may touch now (the framebuffer, the scissor and the
    // region being drawn); false when there are none. For a drawing of many small quads (a label's
    // glyphs) to pass over those wholly beside them before their set-up.
    bool drawableColumns(int& x0, int& x1) const;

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
        unsigned long long partialFrames = 0;    // frames among screenFrames that drew only regions
        unsigned long long regionPixels = 0;     // screen pixels cleared and drawn again, all frames
        unsigned long long unnotedChanges = 0;   // checking: frames that changed with nothing noted
    };
    const Stats& stats() const { return stats_; }

    // Source description for the span rasteriser (public for the implementation's helpers).
    struct Source {
        const uint32_t* texels = nullptr;   // premultiplied RGBA words (a texture's)
        const uint8_t* coverage = nullptr;  // or 8-bit coverage, when alphaOnly
        int width = 0;
        int height = 0;
        bool alphaOnly = false;
        bool opaque = false;  // every texel has alpha 255
        // Texels are clamped to [minX, maxX] x [minY, maxY] unless repeat is set (then wrapped).
        int minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool repeat = false;
    };

private:
    Renderer() = default;

    // Pixels [x0, x1) x [y0, y1), y up.
    struct Bounds {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x0 >= x1 || y0 >= y1; }
        bool operator==(const Bounds& o) const {
            return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
        }
    };
    // One draw call of a fingerprinted frame.
    struct Record {
        uint64_t hash = 0;
        Bounds bounds;
        Bounds opaque;  // pixels the draw covers with opaque colour whatever lies beneath; often none
        bool operator==(const Record& o) const { return hash == o.hash && bounds == o.bounds; }
    };
    struct Level {
        bool writing = false;
        int ordinal = -1;       // in the frame's order of clip levels, while fingerprinting
        bool narrowed = false;  // drawing a region: the target's area was cut to the stencil's pixels
        Bounds outerArea;       // the area before

        uint8_t from = 0;
        uint8_t to = 0;
        bool everyPixel = true;
        uint8_t threshold = 0;
        AffineTransform base;  // the clip node's space to pixels, for the stencil's content
        // Fingerprinting: the level's parameters, its stencil's draws and the levels around it, which
        // together decide where the draws inside it show.
        uint64_t context = 0;
    };
    struct Target {
        Framebuffer* fb = nullptr;
        AffineTransform worldToPixels;
        std::vector<Level> levels;
        Bounds area;               // the pixels draws may touch: all of fb, or a region being redrawn
        bool fingerprint = false;  // draw calls are recorded instead of touching fb
        bool replay = false;       // the screen drawn after its fingerprint: nodes may be skipped
        // Clip levels whose stencil surely marks every pixel of the area drawn inside them (drawing a
        // region of the screen): they are not made; their content draws under the level around them
        // (or unclipped) and their stencil draws nothing (hidden, counting the clips inside it).
        struct Elided {
            size_t levels = 0;  // levels' size when it began
            Bounds outerArea;
        };
        std::vector<Elided> elided;
        int hidden = 0;
    };
    // A node being visited (innermost last).
    struct Visiting {
        const Node* node = nullptr;
        AffineTransform world;
        bool worldKnown = false;
        size_t order = kNoOrder;  // in visited_, when entered while fingerprinting the screen
        Bounds drawn;             // the pixels it and its descendants drew so far
        // Fingerprinting: the node's entry in the picture's visited list (kNoOrder: none), where to look
        // for its next child there, and whether nothing above it changed since the picture.
        size_t shown = kNoOrder;
        size_t shownCursor = 0;
        bool sameAbove = false;
    };
    // A node the screen's fingerprint visited, in visiting order.
    struct Visited {
        const Node* node = nullptr;
        size_t end = 0;          // visited_'s size after its descendants
        size_t endLevel = 0;     // levelStencils_'s size after them
        Bounds drawn;            // the pixels it and its descendants drew (stencils included)
        size_t beginLevel = 0;   // levelStencils_'s size before it
        size_t beginRecord = 0;  // its and its descendants' records: [beginRecord, endRecord)
        size_t endRecord = 0;
    };
    static constexpr size_t kNoOrder = static_cast<size_t>(-1);

    VisitScope::Entry enterNode(const Node* node);
    // Fingerprinting with reuse: the picture's entry for node under the node being visited, or kNoOrder.
    size_t shownEntry(const Node* node);
    // Fingerprints the scene into records_, visited_ and levelStencils_; reuse: subtrees may be taken
    // from the picture's (shown_, shownVisited_). Answers whether one was.
    bool fingerprintScene(Node* scene, const AffineTransform& toScreen, const Bounds& area, bool reuse);
    void leaveNode();
    // The node's world transform: kept by its visit when it is the node being visited.
    AffineTransform worldOf(const Node* node) const;
    const AffineTransform& visitingWorld(size_t at) const;

    // pixelToLocal maps pixel centres to the quad's space, localToTexel the quad's space to texels.
    void rasterQuad(const AffineTransform& toPixels, const Rect& quad, const Source* source,
                    const AffineTransform& localToTexel, const Color4B& tint);
    // Scissor, framebuffer and drawing-area bounds in pixels: [x0, x1) x [y0, y1).
    bool clipBounds(int& x0, int& y0, int& x1, int& y1) const;
    // The pixels a drawing of `local` through toPixels may touch, within clipBounds.
    Bounds pixelBounds(const AffineTransform& toPixels, const Rect& local) const;

    bool fingerprinting() const { return !targets_.empty() && targets_.back().fingerprint; }
    // Starts the record of one draw call touching `bounds`, after closing the one before; its inputs
    // are then mixed into hash_.
    void beginRecord(uint64_t kind, const Bounds& bounds);
    // Ends the open record: kept in records_, or folded into the stencil being written.
    void closeRecord();
    // For the open record: the pixels a quad through toPixels covers with opaque colour (its tint or
    // texels being opaque is the caller's finding), when it is drawn unturned and outside any clip.
    void markOpaque(const AffineTransform& toPixels, const Rect& quad);
    bool texelsOpaque(const Texture2D* texture, int x0, int y0, int x1, int y1);
    // The pixels fillPolygon fills for the four points when they make an upright rectangle; else none.
    Bounds rectangleCovered(const AffineTransform& toPx, const std::vector<Point>& points) const;
    // The regions of the screen where the records of two frames differ; false when they differ in
    // too many draw calls to tell cheaply.
    bool damagedRegions(const std::vector<Record>& before, const std::vector<Record>& now,
                        std::vector<Bounds>& regions) const;
    // FNV-1a over 64-bit words, with a multiply that spreads every bit of v. In the header: a
    // fingerprinted draw mixes some thirty words.
    void mix(uint64_t v) { hash_ = (hash_ ^ (v * 0x9e3779b97f4a7c15ull)) * 0x100000001b3ull; }
    void mixFloat(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        mix(bits);
    }
    void mixRect(const Rect& r) {
        mixFloat(r.origin.x);
        mixFloat(r.origin.y);
        mixFloat(r.size.width);
        mixFloat(r.size.height);
    }
    void mixTransform(const AffineTransform& t) {
        mixFloat(t.a);
        mixFloat(t.b);
        mixFloat(t.c);
        mixFloat(t.d);
        mixFloat(t.tx);
        mixFloat(t.ty);
    }
    void mixColor(const Color4B& c) {
        mix(static_cast<uint64_t>(c.r) | static_cast<uint64_t>(c.g) << 8 | static_cast<uint64_t>(c.b) << 16 |
            static_cast<uint64_t>(c.a) << 24);
    }
    // The scissor in force, which every draw call obeys.
    void mixScissor();

    std::vector<Target> targets_;
    std::vector<std::pair<const void*, ScreenOverlay>> overlays_;
    Framebuffer screen_;
    bool screenEnabled_ = false;
    bool visitsWithoutScreen_ = true;
    Stats stats_;
    uint64_t hash_ = 0;      // the record being folded
    uint64_t frameKey_ = 0;  // this frame's screen size and view, which every record depends on
    bool recordOpen_ = false;
    Bounds recordBounds_;
    Bounds recordOpaque_;
    Bounds recordCovered_;  // a stencil draw's surely marked pixels
    // Whether every texel of a texture's rectangle is opaque, by texture serial and rectangle.
    std::unordered_map<uint64_t, bool> opaqueTexels_;
    std::vector<Record> records_;  // this frame's
    std::vector<Record> shown_;    // those of the picture the screen holds
    uint64_t shownKey_ = 0;
    bool screenValid_ = false;         // screen_ holds the picture of shown_
    static uint64_t changes_;          // changes noted, ever: each change's serial
    static uint64_t pictureChanges_;   // the serial when the picture the screen holds was fingerprinted
    static uint64_t globalChangeAt_;   // the last change not tied to a node of the scene drawn
    static const Node* pictureScene_;  // the scene of that picture
    uint64_t reuseBefore_ = 0;         // fingerprinting with reuse: what changed after this is drawn anew
    bool reuse_ = false;
    bool reused_ = false;
    bool checkingChanges_ = false;
    bool screenChanged_ = false;
    std::vector<Bounds> regions_;
    // rasterQuad's texel column per pixel and gathered row, kept for their storage (a frame draws
    // hundreds of quads).
    std::vector<int> quadColumns_;
    std::vector<uint32_t> quadRowSource_;
    std::vector<uint8_t> quadRowCoverage_;
    mutable std::vector<Bounds> covers_;  // damagedRegions' opaque draws above, kept for their storage
    std::vector<PixelRect> drawnRegions_;
    mutable std::vector<Visiting> visiting_;  // transforms are made when first asked for
    std::vector<Visited> visited_;            // by the last fingerprint
    std::vector<Visited> shownVisited_;       // by the one before, while fingerprinting
    // The pixels each clip level's stencil and content drew in the last fingerprint, by ordinal.
    struct LevelPixels {
        Bounds stencil;
        Bounds content;
        Bounds covered;  // pixels one of its stencil's draws surely marks (an upright rectangle's)
    };
    std::vector<LevelPixels> levelStencils_;
    bool replayValid_ = false;  // visited_ describes the frame being drawn
    size_t replayNode_ = 0;     // the next entry of visited_ a region's visit meets
    size_t replayLevel_ = 0;    // and the next clip level
};

}  // namespace engine

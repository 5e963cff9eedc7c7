// The software renderer against independent expectations: every pixel of small targets is checked
// against the node's own inverse transform (Node::convertToNodeSpace) or hand-computed blends.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/art/Image.h"
#include "platform/engine/art/SpriteFrame.h"
#include "platform/engine/art/Texture2D.h"
#include "platform/engine/nodes/ClippingNode.h"
#include "platform/engine/nodes/DrawNode.h"
#include "platform/engine/nodes/LayerColor.h"
#include "platform/engine/nodes/ProgressTimer.h"
#include "platform/engine/nodes/Scale9Sprite.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/nodes/TiledSprite.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/render/ScissorClip.h"
#include "testing/EngineTest.h"
#include "testing/render/RenderFixtures.h"

using engine::Color4B;
using engine::Image;
using engine::Point;
using engine::Rect;
using engine::Size;
using testing_support::pixelUp;

namespace {

// The four opaque colours differ from one another in at least one channel by the full 255, so a
// swapped quadrant or channel can't pass for the right one. kClear is what the tests expect
// wherever nothing was drawn.
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kYellow(255, 255, 0, 255);
const Color4B kClear(0, 0, 0, 0);

// std::to_string promotes each byte to int, so a failed comparison prints readable numbers such as
// "255,0,0,255" rather than raw characters.
std::string str(const Color4B& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a);
}

// 8 x 8 picture in quadrants: red top-left, green top-right, blue bottom-left, yellow bottom-right.
engine::Texture2D* quadrants() {
    // The painter's y counts down from the top row, while pixelUp counts up from the bottom;
    // expectations that mix the two have to turn one of them over. With four different colours, a
    // mirror image or a quarter turn changes the picture.
    return testing_support::makeTexture(8, 8, [](int x, int y) {
        if (y < 4) return x < 4 ? kRed : kGreen;
        return x < 4 ? kBlue : kYellow;
    });
}

// n random texels: a third opaque, a third transparent, a third of any alpha (all opaque if asked).
std::vector<Color4B> randomTexels(std::mt19937& rng, int n, bool opaque) {
    std::vector<Color4B> texels(static_cast<size_t>(n));
    for (Color4B& t : texels) {
        // Pick 0 gives alpha 255, pick 1 gives 0 and pick 2 draws a random alpha. That last draw
        // happens only for pick 2 in a picture not asked to be opaque, so the two kinds use up the
        // generator at different rates.
        const unsigned pick = rng() % 3;
        const uint8_t a = opaque || pick == 0 ? 255 : pick == 1 ? 0 : static_cast<uint8_t>(rng() % 256);
        // Transparent texels keep a random colour too, so a blend that lets colour through at
        // alpha 0 shows up. The order in which the three draws are evaluated is unspecified in
        // C++, so channels may differ between compilers; the tests compare two drawings of the
        // same texels and don't depend on particular values.
        t = Color4B(static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), a);
    }
    return texels;
}

// Every pixel of two w x h pictures alike; the first that differs is reported.
void expectSamePixels(const Image& a, const Image& b, int w, int h) {
    // ASSERT_EQ leaves only this helper at the first difference, so one bad picture gives one
    // message instead of hundreds, and the calling test carries on with its next case.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(str(pixelUp(a, x, y)), str(pixelUp(b, x, y))) << "pixel " << x << "," << y;
}

// Adds nothing to the shared fixture; it gives the tests below their own suite name.
class RendererTest : public testing_support::EngineTest {};

// Checks every pixel of a 48 x 48 picture holding the quadrants sprite against the sprite's own
// inverse transform (pixel centres next to an edge may go either way); returns the pixels it covers.
int quadrantPixelsAsTransformed(const engine::Sprite* sprite, const Image& out, bool flipX, bool flipY) {
    // The function returns a count, and gtest's ASSERT macros work only in functions returning
    // void, so failures are recorded with ADD_FAILURE and EXPECT instead.
    int mismatches = 0, covered = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            // Works backwards from the target: the centre of pixel (x, y) is carried into the
            // sprite's own 8 x 8 space, where the expected colour can be read off without any
            // knowledge of how the renderer steps through texels.
            Point p = sprite->convertToNodeSpace(Point(x + 0.5f, y + 0.5f));
            const float m = 0.02f;  // pixel centres this close to an edge may go either way
            // The lines at 0 and 8 are the sprite's edges and the one at 4 parts the quadrants. A
            // centre within 0.02 of any of them may round to either side, so it is neither
            // compared nor counted.
            auto nearLine = [m](float v, float line) { return std::fabs(v - line) < m; };
            if (nearLine(p.x, 0) || nearLine(p.x, 4) || nearLine(p.x, 8) || nearLine(p.y, 0) ||
                nearLine(p.y, 4) || nearLine(p.y, 8))
                continue;
            Color4B want = kClear;
            if (p.x > 0 && p.x < 8 && p.y > 0 && p.y < 8) {
                // A flip swaps the halves without altering the node's transform, so it is applied
                // here. With flipX, p.x = 1 gives true != true, which is false, and the right-hand
                // colour is expected at the left.
                bool left = (p.x < 4) != flipX;
                // Node space has y pointing up, so the upper half of the picture is p.y > 4,
                // although the texture's first rows are its top.
                bool top = (p.y > 4) != flipY;
                want = top ? (left ? kRed : kGreen) : (left ? kBlue : kYellow);
                // Counts pixels that should be covered according to the transform, not those that
                // were drawn. Callers demand more than 20, so a sprite that lands off the target
                // can't pass by having nothing to compare.
                ++covered;
            }
            Color4B got = pixelUp(out, x, y);
            // The counter goes up on each mismatch, but only the first three are printed; the
            // check after the loops still fails on the full number.
            if (got != want && mismatches++ < 3) {
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << str(got) << ", want " << str(want);
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    return covered;
}

// One placement of the 8 x 8 sprite. The anchor is a fraction of its size, so (0.25, 0.75) puts
// the sprite's point (2, 6) on the position; rotation is in degrees.
struct TransformCase {
    const char* name;
    Point anchor;
    Point position;
    float scaleX, scaleY, rotation;
    bool flipX, flipY;
};

TEST_F(RendererTest, SpriteFollowsItsAffineTransformAtEveryPixel) {
    const TransformCase cases[] = {
        {"plain", Point(0, 0), Point(3, 5), 1, 1, 0, false, false},
        {"centre anchor", Point(0.5f, 0.5f), Point(20, 20), 1, 1, 0, false, false},
        {"scaled", Point(0.5f, 0.5f), Point(20, 20), 3, 2, 0, false, false},
        {"negative scale", Point(0.5f, 0.5f), Point(20, 20), -2, 2, 0, false, false},
        {"quarter turn", Point(0.25f, 0.75f), Point(20, 20), 2, 2, 90, false, false},
        {"oblique turn", Point(0.5f, 0.5f), Point(24, 24), 3, 1.5f, 30, false, false},
        {"flipped", Point(0.5f, 0.5f), Point(20, 20), 2, 2, 0, true, true},
    };
    // Each case builds a new sprite, so no setting carries over from the one before. In the plain
    // case the sprite spans x 3 to 11 and y 5 to 13, and its pixel centres fall at 0.5 to 7.5 in
    // node space, clear of the skipped lines: all 64 pixels are compared.
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Sprite* sprite = engine::Sprite::createWithTexture(quadrants());
        ASSERT_NE(sprite, nullptr);
        sprite->setAnchorPoint(c.anchor);
        sprite->setPosition(c.position);
        sprite->setScaleX(c.scaleX);
        sprite->setScaleY(c.scaleY);
        sprite->setRotation(c.rotation);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        Image out;
        ASSERT_TRUE(testing_support::renderToImage(sprite, 48, 48, out));
        // The inverse transform is asked for after the drawing, from the same unchanged sprite.
        // The flips are passed along separately because convertToNodeSpace doesn't account for
        // them.
        EXPECT_GT(quadrantPixelsAsTransformed(sprite, out, c.flipX, c.flipY), 20);
    }
}

// Under parents that move, scale, turn and mirror, the draw takes the world transform the node
// reports (its draws get it from the visit, built from the parents' own).
TEST_F(RendererTest, SpriteDeepUnderTransformedParentsFollowsItsWorldTransform) {
    engine::Node* root = engine::Node::create();
    // Points to the deepest node so far; each link is hung below it and then takes its place, so
    // the transforms multiply from the root down.
    engine::Node* at = root;
    const struct {
        Point anchor, position;
        float scaleX, scaleY, rotation;
        bool ignoreAnchor;
    } chain[] = {
        {Point(0.5f, 0.5f), Point(30, 14), 1.25f, 0.8f, 17, false},
        {Point(0, 0), Point(-3, 5.5f), -1, 1, 0, true},
        {Point(0.3f, 0.6f), Point(2, -4), 0.9f, 1.1f, -41, false},
        {Point(1, 0), Point(7, 3), 1.5f, 1.5f, 90, false},
    };
    // Unequal scales followed by further turns add up to a shear, which no single position, scale
    // and rotation can express. A renderer that combined those values separately instead of
    // multiplying matrices would fail here.
    for (const auto& link : chain) {
        engine::Node* parent = engine::Node::create();
        // An anchor is a fraction of the content size, so without a size it would shift nothing.
        // At 6 x 10, the first link's (0.5, 0.5) becomes the point (3, 5).
        parent->setContentSize(Size(6, 10));
        parent->setAnchorPoint(link.anchor);
        parent->ignoreAnchorPointForPosition(link.ignoreAnchor);
        parent->setPosition(link.position);
        parent->setScaleX(link.scaleX);
        parent->setScaleY(link.scaleY);
        parent->setRotation(link.rotation);
        at->addChild(parent);
        at = parent;
    }
    engine::Sprite* sprite = engine::Sprite::createWithTexture(quadrants());
    sprite->setPosition(Point(1, 2));
    sprite->setScale(1.5f);
    sprite->setRotation(12);
    at->addChild(sprite);
    Image out;
    ASSERT_TRUE(testing_support::renderToImage(root, 48, 48, out));
    // Only the sprite has pixels of its own; the parents are plain nodes. What the target shows is
    // therefore the quadrants picture alone, and the check made for a lone sprite works unchanged.
    EXPECT_GT(quadrantPixelsAsTransformed(sprite, out, false, false), 20);
}

// Coordinates from outside input that no int holds (a sprite sheet's offset of 6.7e29, a scale that is
// not a number) draw nothing instead of converting out of range.
TEST_F(RendererTest, CoordinatesBeyondTheIntRangeDrawNothing) {
    // Converting a float that int can't hold, infinity and NaN included, is undefined behaviour in
    // C++. NaN also compares false with every number, so a range test that only asks "too small or
    // too large?" would let it through; hence it has cases of its own.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        Point position;
        float scaleX, scaleY;
    } cases[] = {
        {"huge offset", Point(6.7e29f, 3), 1, 1},
        {"huge negative offset", Point(-6.7e29f, -6.7e29f), 1, 1},
        {"huge scale", Point(3, 3), 1e30f, 1e30f},
        {"infinite position", Point(inf, -inf), 1, 1},
        {"scale not a number", Point(3, 3), nan, 1},
        {"position not a number", Point(nan, nan), 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Sprite* sprite = engine::Sprite::createWithTexture(quadrants());
        ASSERT_NE(sprite, nullptr);
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setPosition(c.position);
        sprite->setScaleX(c.scaleX);
        sprite->setScaleY(c.scaleY);
        Image out;
        ASSERT_TRUE(testing_support::renderToImage(sprite, 16, 16, out));
        // Nothing on the small target but, for a huge scale over it, the sprite's own colours.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // At scale 1e30 from (3, 3) the sprite's bottom-left corner lies inside the target
                // and its blue quadrant stretches far past it, so the sprite's own colours are
                // accepted. Any other value would mean a texel read from the wrong place or a
                // broken blend.
                Color4B got = pixelUp(out, x, y);
                ASSERT_TRUE(got == kClear || got == kRed || got == kGreen || got == kBlue || got == kYellow)
                    << x << "," << y << " " << str(got);
            }
    }
}

TEST_F(RendererTest, OpacityAndColourBlendOverWhatIsBelow) {
    // The layer colour lies below, and a one-colour 4 x 4 sprite covers it completely. The
    // sprite's final alpha is the texel's alpha times the opacity, and its tint multiplies the
    // texel's channels before the blend.
    struct Case {
        const char* name;
        Color4B below;
        Color4B texel;
        engine::Color3B tint;
        uint8_t opacity;
    } cases[] = {
        {"opaque", Color4B(255, 255, 255, 255), Color4B(10, 20, 30, 255), engine::Color3B(255, 255, 255),
         255},
        {"half opacity", Color4B(255, 255, 255, 255), Color4B(200, 0, 0, 255), engine::Color3B(255, 255, 255),
         128},
        {"texture alpha", Color4B(0, 0, 255, 255), Color4B(255, 255, 0, 64), engine::Color3B(255, 255, 255),
         255},
        {"tinted", Color4B(0, 0, 0, 255), Color4B(255, 255, 255, 255), engine::Color3B(0, 128, 255), 255},
        {"tint and both alphas", Color4B(100, 100, 100, 255), Color4B(255, 200, 100, 128),
         engine::Color3B(128, 255, 0), 200},
        {"over nothing", Color4B(0, 0, 0, 0), Color4B(255, 100, 0, 255), engine::Color3B(255, 255, 255), 51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LayerColor* root = engine::LayerColor::create(c.below, 4, 4);
        Color4B texel = c.texel;
        engine::Sprite* sprite = engine::Sprite::createWithTexture(
            testing_support::makeTexture(4, 4, [texel](int, int) { return texel; }));
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setColor(c.tint);
        sprite->setOpacity(c.opacity);
        root->addChild(sprite);
        Image out;
        ASSERT_TRUE(testing_support::renderToImage(root, 4, 4, out));
        // Source-over in straight alpha, computed in floating point.
        const float sa = c.texel.a / 255.0f * c.opacity / 255.0f;
        // Alpha left by both layers: the part the sprite leaves open, 1 - sa, lets through that
        // share of the background's alpha. Over an opaque background the result is always 1.
        const float da = c.below.a / 255.0f;
        const float oa = sa + da * (1 - sa);
        // Weights each colour by its alpha, adds them and divides by the resulting alpha to get
        // back to straight colour. Half opacity: sa = 128/255, so red is 200 * 0.502 + 255 * 0.498
        // = 227 and green 127. Over nothing, sa = 0.2 and red is 255 * 0.2 / 0.2 = 255: the colour
        // stays full and only the alpha falls, to 51. Where both layers are transparent the
        // division is skipped.
        auto channel = [&](float s, float d) {
            return oa > 0 ? static_cast<int>(std::lround((s * sa + d * da * (1 - sa)) / oa)) : 0;
        };
        Color4B want(static_cast<uint8_t>(channel(c.texel.r * c.tint.r / 255.0f, c.below.r)),
                     static_cast<uint8_t>(channel(c.texel.g * c.tint.g / 255.0f, c.below.g)),
                     static_cast<uint8_t>(channel(c.texel.b * c.tint.b / 255.0f, c.below.b)),
                     static_cast<uint8_t>(std::lround(oa * 255)));
        // Both layers are a single colour over the whole target, so one pixel stands for all of
        // them. The tolerance of 3 leaves room for the rounding of blends done in whole bytes, as
        // the expectation is computed in floating point.
        Color4B got = pixelUp(out, 1, 2);
        EXPECT_TRUE(testing_support::near(got, want, 3)) << str(got) << " want " << str(want);
    }
}

// An unscaled picture takes the row-wise span (vector code where the machine has it); a mirrored
// copy drawn flipped takes the per-texel one. Both must give the same pixels, for every alpha, over
// a background that is itself partly transparent, at widths that are not multiples of four.
TEST_F(RendererTest, UnscaledPicturesBlendAsThePerTexelPathDoes) {
    // A fixed seed gives the same generator sequence on each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    auto randomPicture = [&rng](int w, int h, std::vector<Color4B>& texels) {
        texels.resize(static_cast<size_t>(w) * h);
        for (Color4B& t : texels) {
            // A quarter of the texels are transparent, a quarter opaque and the rest of any alpha,
            // so neighbours often need different treatment within one group of four.
            const unsigned pick = rng() % 4;
            const uint8_t a = pick == 0 ? 0 : pick == 1 ? 255 : static_cast<uint8_t>(rng() % 256);
            t = Color4B(static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()),
                        a);
        }
    };
    // Widths 1 and 3 never fill a group of four and 4 fills exactly one; 7, 13 and 33 leave 3, 1
    // and 1 pixels over, which exercises the end of a row.
    for (int w : {1, 3, 4, 7, 13, 33}) {
        SCOPED_TRACE(w);
        const int h = 5;
        std::vector<Color4B> below, tile;
        randomPicture(40, h, below);
        randomPicture(w, h, tile);
        auto draw = [&](bool mirrored, Image& out) {
            // The background is stored mirrored and drawn flipped, so the two cancel: column x
            // shows texture column 39 - x, which holds below[x]. It is drawn the same way for both
            // pictures, so any difference between them comes from the sprite on top.
            engine::Node* root = engine::Node::create();
            engine::Sprite* back = engine::Sprite::createWithTexture(
                testing_support::makeTexture(40, h, [&](int x, int y) { return below[y * 40 + (39 - x)]; }));
            back->setAnchorPoint(Point(0, 0));
            back->setFlipX(true);
            root->addChild(back);
            // For the second picture the texels are mirrored in memory and the flip mirrors them
            // back, so both draws ask for the same pixels by different routes.
            engine::Sprite* top = engine::Sprite::createWithTexture(testing_support::makeTexture(
                w, h, [&](int x, int y) { return tile[y * w + (mirrored ? w - 1 - x : x)]; }));
            top->setAnchorPoint(Point(0, 0));
            // Starting at column 3 puts the row off a multiple of four in the target as well. The
            // widest picture ends at column 36, still inside the 40.
            top->setPosition(Point(3, 0));
            top->setFlipX(mirrored);
            root->addChild(top);
            ASSERT_TRUE(testing_support::renderToImage(root, 40, h, out));
        };
        Image rowWise, perTexel;
        draw(false, rowWise);
        draw(true, perTexel);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(pixelUp(rowWise, x, y), pixelUp(perTexel, x, y)) << x << "," << y;
    }
}

TEST_F(RendererTest, NineSliceKeepsCornersAndStretchesEdgesAndCentre) {
    // 6 x 6 picture, 2-pixel caps: region (column, row) painted with its own colour.
    auto regionColour = [](int col, int row) {
        // Columns give red 40, 120 or 200 and rows give green 40, 120 or 200, so each of the nine
        // regions has its own colour and a wrong pixel tells which region it came from.
        return Color4B(static_cast<uint8_t>(40 + 80 * col), static_cast<uint8_t>(40 + 80 * row), 7, 255);
    };
    engine::Texture2D* texture =
        testing_support::makeTexture(6, 6, [&](int x, int y) { return regionColour(x / 2, y / 2); });
    engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(texture);
    // The rectangle marks the stretchable centre of the 6 x 6 picture, which leaves 2 pixels on
    // every side for the fixed caps.
    engine::Scale9Sprite* s9 = engine::Scale9Sprite::createWithSpriteFrame(frame, Rect(2, 2, 2, 2));
    ASSERT_NE(s9, nullptr);
    s9->setAnchorPoint(Point(0, 0));
    s9->setPreferredSize(Size(20, 11));
    Image out;
    // The target is two columns and one row larger than the sprite, so anything drawn past its
    // right or top edge is caught.
    ASSERT_TRUE(testing_support::renderToImage(s9, 22, 12, out));
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 22; ++x) {
            Color4B want = kClear;
            if (x < 20 && y < 11) {
                // With caps of 2, the centre of a 20 x 11 sprite grows to 16 x 7: columns 2 to 17
                // and rows 2 to 8. The corners keep their 2 x 2 pixels.
                const int col = x < 2 ? 0 : (x < 18 ? 1 : 2);
                const int row = y >= 9 ? 0 : (y >= 2 ? 1 : 2);  // rows counted from the top
                want = regionColour(col, row);
            }
            ASSERT_EQ(str(pixelUp(out, x, y)), str(want)) << "pixel " << x << "," << y;
        }
    }
}

TEST_F(RendererTest, TiledSpriteRepeatsItsTextureFromTheTopLeft) {
    engine::Texture2D* texture = testing_support::makeTexture(3, 2, [](int x, int y) {
        return Color4B(static_cast<uint8_t>(50 * x), static_cast<uint8_t>(100 * y), 9, 255);
    });
    // The size is deliberately no multiple of the 3 x 2 texture: three tiles and one column
    // across, three tiles and one row down, so cut tiles are checked as well as whole ones.
    engine::TiledSprite* tiled = engine::TiledSprite::createWithTexture(texture, Size(10, 7));
    ASSERT_NE(tiled, nullptr);
    tiled->setAnchorPoint(Point(0, 0));
    Image out;
    ASSERT_TRUE(testing_support::renderToImage(tiled, 10, 7, out));
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 10; ++x) {
            // Rows are counted from the top: y = 6 gives texture row 0, y = 5 row 1, and y = 0
            // gives 6 % 2 = 0, the first row of a cut tile. Partial tiles therefore fall at the
            // right and at the bottom.
            const int tx = x % 3, ty = (6 - y) % 2;
            Color4B want(static_cast<uint8_t>(50 * tx), static_cast<uint8_t>(100 * ty), 9, 255);
            ASSERT_EQ(str(pixelUp(out, x, y)), str(want)) << "pixel " << x << "," << y;
        }
    }
}

// A 16 x 16 red layer under a clipping node whose rectangular stencil covers [x0, x1) x [y0, y1).
engine::ClippingNode* clipOver(engine::Node* content, float x0, float y0, float x1, float y1) {
    // The content may be any node, another clipping node included, which is how nested masks are
    // built. The stencil is an opaque polygon with a border of width 0, so the mask ends exactly
    // at the corners given.
    engine::DrawNode* stencil = engine::DrawNode::create();
    const Point corners[4] = {Point(x0, y0), Point(x1, y0), Point(x1, y1), Point(x0, y1)};
    stencil->drawPolygon(corners, 4, engine::Color4F(1, 1, 1, 1), 0, engine::Color4F(0, 0, 0, 0));
    engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
    clip->addChild(content);
    return clip;
}

TEST_F(RendererTest, ClippingNodesMaskTheirChildren) {
    // Half-open on both axes, to match pixel columns x0 to x1 - 1; two rectangles that share an
    // edge never share a pixel.
    auto inside = [](int x, int y, int x0, int y0, int x1, int y1) {
        return x >= x0 && x < x1 && y >= y0 && y < y1;
    };
    // The tree is built by a function, so a case's nodes come into being only when its turn comes.
    // The second function tells for each pixel whether red should show there.
    struct Case {
        const char* name;
        std::function<engine::Node*()> build;
        std::function<bool(int, int)> shown;
    } cases[] = {
        {"stencil", [] { return clipOver(engine::LayerColor::create(kRed, 16, 16), 4, 4, 12, 12); },
         [&](int x, int y) { return inside(x, y, 4, 4, 12, 12); }},
        {"inverted",
         [] {
             engine::ClippingNode* c = clipOver(engine::LayerColor::create(kRed, 16, 16), 4, 4, 12, 12);
             c->setInverted(true);
             return c;
         },
         [&](int x, int y) { return !inside(x, y, 4, 4, 12, 12); }},
        {"nested",
         [] {
             // The inner stencil keeps columns 8 to 15 and the outer one columns and rows 4 to 11,
             // so only columns 8 to 11 of rows 4 to 11 may show. An inner mask that replaced the
             // outer one would paint rows 0 to 3 too.
             return clipOver(clipOver(engine::LayerColor::create(kRed, 16, 16), 8, 0, 16, 16), 4, 4, 12, 12);
         },
         [&](int x, int y) { return inside(x, y, 8, 4, 12, 12); }},
        {"stencil in the clipping node's space",
         [] {
             engine::ClippingNode* c = clipOver(engine::LayerColor::create(kRed, 16, 16), 0, 0, 4, 4);
             // Moving the clipping node carries the stencil along, from 0..4 to 5..9 across and
             // 6..10 up. The red layer moves too but is large enough to fill the whole opening.
             c->setPosition(Point(5, 6));
             return c;
         },
         [&](int x, int y) { return inside(x, y, 5, 6, 9, 10); }},
        {"alpha threshold uses the stencil's alpha",
         [] {
             // Both halves of the stencil are black and differ only in alpha, so brightness can't
             // decide. Alpha 255 is above the threshold of 0.5, while 20/255, about 0.08, is below
             // it; only the first six columns open.
             engine::Sprite* stencil = engine::Sprite::createWithTexture(testing_support::makeTexture(
                 16, 16, [](int x, int) { return x < 6 ? Color4B(0, 0, 0, 255) : Color4B(0, 0, 0, 20); }));
             stencil->setAnchorPoint(Point(0, 0));
             engine::ClippingNode* c = engine::ClippingNode::create(stencil);
             c->setAlphaThreshold(0.5f);
             c->addChild(engine::LayerColor::create(kRed, 16, 16));
             return c;
         },
         [&](int x, int y) { return inside(x, y, 0, 0, 6, 16); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* root = engine::Node::create();
        root->addChild(c.build());
        // Drawn after the clipping node: never clipped.
        root->addChild(engine::LayerColor::create(kBlue, 1, 1));
        Image out;
        ASSERT_TRUE(testing_support::renderToImage(root, 16, 16, out));
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // The blue pixel in the corner shows that the mask ended with its node. In the
                // plain stencil case (0, 0) lies outside the opening, so a mask left in place
                // would hide the blue.
                Color4B want = (x == 0 && y == 0) ? kBlue : (c.shown(x, y) ? kRed : kClear);
                ASSERT_EQ(str(pixelUp(out, x, y)), str(want)) << "pixel " << x << "," << y;
            }
        }
    }
}

// Draws an 8-bit coverage bitmap over its box (w x h points) in its colour and opacity, as a glyph is
// drawn.
class CoverageNode : public engine::Node {
public:
    // The vector must hold w * h bytes, since draw passes on a bare pointer with these sizes. The
    // node keeps the bytes itself, so the pointer stays valid for as long as the node does.
    static CoverageNode* create(std::vector<uint8_t> coverage, int w, int h) {
        CoverageNode* n = new CoverageNode();
        n->coverage_ = std::move(coverage);
        n->w_ = w;
        n->h_ = h;
        return static_cast<CoverageNode*>(engine::finishCreate(n, n->init()));
    }
    void draw() override {
        engine::Renderer& renderer = engine::Renderer::instance();
        const engine::Color3B& c = getColor();
        // The box has as many points as the bitmap has bytes on each axis, so at scale 1 one
        // coverage byte falls on one pixel. The node's opacity travels as the alpha of the colour.
        renderer.drawCoverage(renderer.nodeToPixels(this),
                              Rect(0, 0, static_cast<float>(w_), static_cast<float>(h_)), coverage_.data(),
                              w_, h_, Color4B(c.r, c.g, c.b, getOpacity()));
    }

private:
    std::vector<uint8_t> coverage_;
    int w_ = 0, h_ = 0;
};

// Pictures sampled along the axes (scaled, flipped, faded, tinted, repeated) and glyph coverage are
// drawn a row at a time: their source pixels gathered, then the row blend. Under a clipping node whose
// stencil covers the whole target the same drawing takes the per-texel span, which checks the mask
// at every pixel. Both give the same pixels.
TEST_F(RendererTest, GatheredRowsMatchThePerTexelPathUnderAClipMask) {
    enum Kind { kSprite, kTiled, kGlyph };
    // The opaque flag makes all texels alpha 255. The fractional positions and scales put pixel
    // centres at uneven places within the texels, where two ways of stepping through a row would
    // most easily round apart.
    struct Case {
        const char* name;
        bool opaque;
        Point position;
        float scaleX, scaleY;
        bool flipX;
        engine::Color3B colour;
        uint8_t opacity;
        Kind kind;
    } cases[] = {
        {"magnified", false, Point(3.25f, 2.75f), 2.5f, 2.5f, false, engine::Color3B(255, 255, 255), 255,
         kSprite},
        {"shrunk", false, Point(1, 1), 0.6f, 0.7f, false, engine::Color3B(255, 255, 255), 255, kSprite},
        {"opaque, magnified past the edges", true, Point(-3.5f, -2.25f), 1.75f, 3, false,
         engine::Color3B(255, 255, 255), 255, kSprite},
        {"stretched along y only", false, Point(2, 0.5f), 1, 2.3f, false, engine::Color3B(255, 255, 255), 255,
         kSprite},
        {"mirrored", false, Point(4, 3), 1, 1, true, engine::Color3B(255, 255, 255), 255, kSprite},
        {"faded", false, Point(4, 3), 1, 1, false, engine::Color3B(255, 255, 255), 128, kSprite},
        {"opaque, faded and magnified", true, Point(0.25f, 1), 2, 1.5f, false, engine::Color3B(255, 255, 255),
         77, kSprite},
        {"tinted", false, Point(2.5f, 2), 1.5f, 1.5f, false, engine::Color3B(200, 100, 50), 255, kSprite},
        {"tinted and faded", true, Point(5, 4), 1, 1, false, engine::Color3B(0, 128, 255), 200, kSprite},
        {"tiled", false, Point(1, 2), 1, 1, false, engine::Color3B(255, 255, 255), 255, kTiled},
        {"tiled, opaque and magnified", true, Point(0, 0), 1.5f, 1.5f, false, engine::Color3B(255, 255, 255),
         255, kTiled},
        {"glyph", false, Point(3, 2), 1, 1, false, engine::Color3B(250, 200, 20), 255, kGlyph},
        {"faded glyph, magnified", false, Point(2.25f, 1.75f), 1.8f, 2.2f, false,
         engine::Color3B(20, 60, 250), 140, kGlyph},
    };
    const int w = 26, h = 18, pw = 9, ph = 7;
    std::mt19937 rng(3);
    // Made once and shared by all cases. The texels of each case come from the same running
    // generator, so a case put in or taken out changes the pictures of those after it.
    const std::vector<Color4B> below = randomTexels(rng, w * h, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Color4B> texels = randomTexels(rng, pw * ph, c.opaque);
        auto draw = [&](bool masked, Image& out) {
            engine::Node* root = engine::Node::create();
            // The background sits outside the clipping node in both drawings, so it comes out the
            // same and only the top picture takes a different path.
            engine::Sprite* back = engine::Sprite::createWithTexture(testing_support::makeTexture(
                w, h, [&](int x, int y) { return below[static_cast<size_t>(y * w + x)]; }));
            back->setAnchorPoint(Point(0, 0));
            root->addChild(back);
            engine::Texture2D* picture = testing_support::makeTexture(
                pw, ph, [&](int x, int y) { return texels[static_cast<size_t>(y * pw + x)]; });
            engine::Node* top = nullptr;
            if (c.kind == kTiled) {
                // 20 x 13 points over a 9 x 7 picture give two tiles and 2 columns across, one
                // tile and 6 rows down, so the gathered rows have to wrap around and to stop in
                // the middle of a tile.
                top = engine::TiledSprite::createWithTexture(picture, Size(20, 13));
            } else if (c.kind == kGlyph) {
                std::vector<uint8_t> coverage;
                // Takes the red channel as coverage, with 0 for transparent texels. That gives
                // about a third of empty bytes, as around a glyph, and random values for the
                // others.
                for (const Color4B& t : texels) coverage.push_back(t.a == 0 ? 0 : t.r);
                top = CoverageNode::create(coverage, pw, ph);
            } else {
                engine::Sprite* sprite = engine::Sprite::createWithTexture(picture);
                sprite->setFlipX(c.flipX);
                top = sprite;
            }
            ASSERT_NE(top, nullptr);
            top->setAnchorPoint(Point(0, 0));
            top->setPosition(c.position);
            top->setScaleX(c.scaleX);
            top->setScaleY(c.scaleY);
            top->setColor(c.colour);
            top->setOpacity(c.opacity);
            // The stencil reaches one point past the target on every side, so it masks nothing
            // away and no edge pixel sits on its border. The clipping node has no transform of its
            // own, so the picture stays where it was.
            root->addChild(masked ? clipOver(top, -1, -1, w + 1.0f, h + 1.0f) : top);
            ASSERT_TRUE(testing_support::renderToImage(root, w, h, out));
        };
        Image rows, perTexel;
        draw(false, rows);
        draw(true, perTexel);
        expectSamePixels(rows, perTexel, w, h);
    }
}

// Clips its children to a world rectangle while they draw, as scroll views do.
class ScissorNode : public engine::Node {
public:
    static ScissorNode* create(const Rect& r) {
        ScissorNode* n = new ScissorNode();
        n->rect_ = r;
        return static_cast<ScissorNode*>(engine::finishCreate(n, n->init()));
    }
    void visit() override {
        // The push comes before the node and its children are visited and the pop after, handing
        // back the state saved here. Without the pop the rectangle would go on clipping nodes
        // visited later; with the saved state, nested nodes return to the rectangle around them,
        // not to no clipping at all.
        engine::ScissorClip::State saved = engine::ScissorClip::push(rect_);
        engine::Node::visit();
        engine::ScissorClip::pop(saved);
    }

private:
    Rect rect_;
};

TEST_F(RendererTest, ScissorRectanglesNestAsIntersections) {
    ScissorNode* outer = ScissorNode::create(Rect(2, 3, 10, 6));
    // This rectangle reaches past the outer one on the right, at the top and at the bottom. If it
    // replaced the outer one instead of being intersected with it, green would show in places such
    // as (13, 4) or (7, 0).
    ScissorNode* inner = ScissorNode::create(Rect(6, 0, 20, 20));
    inner->addChild(engine::LayerColor::create(kGreen, 16, 16));
    outer->addChild(engine::LayerColor::create(kRed, 16, 16));
    outer->addChild(inner);
    Image out;
    ASSERT_TRUE(testing_support::renderToImage(outer, 16, 16, out));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            Color4B want = kClear;
            // The outer rectangle leaves columns 2 to 11 and rows 3 to 8. Within it the inner one
            // starts at column 6, and its green is drawn after the red, so it wins there.
            if (x >= 2 && x < 12 && y >= 3 && y < 9) want = x >= 6 ? kGreen : kRed;
            ASSERT_EQ(str(pixelUp(out, x, y)), str(want)) << "pixel " << x << "," << y;
        }
    }
    // After the outermost pop the state is back to what it was before the first push, with no
    // scissor in force.
    EXPECT_FALSE(engine::ScissorClip::isEnabled());
}

// Unscaled pictures take the row spans (a copy for an all-opaque picture, the row blend otherwise);
// a mirrored copy drawn flipped takes the per-texel span. Wherever the sprite lies (whole pixels or
// between them, across each edge of the target, under a scissor) both give the same pixels.
TEST_F(RendererTest, RowSpansMatchThePerTexelPathWhereverThePictureLies) {
    struct Case {
        const char* name;
        Point position;
        bool scissor;
    } cases[] = {
        {"inside", Point(5, 4), false},
        {"between pixels", Point(5.25f, 3.75f), false},
        {"past the left and bottom", Point(-4, -3), false},
        {"past the right and top", Point(19.75f, 12.25f), false},
        {"wider than the scissor", Point(3, 2), true},
        {"across the scissor's corner", Point(12.25f, 8.75f), true},
    };
    // The 11 x 7 picture is smaller than the 24 x 16 target, so it can hang over one corner at a
    // time: at (-4, -3) it loses 4 columns and 3 rows, at (19.75, 12.25) it would reach 30.75 and
    // 19.25.
    const int w = 24, h = 16, pw = 11, ph = 7;
    std::mt19937 rng(5);
    const std::vector<Color4B> below = randomTexels(rng, w * h, false);
    for (bool opaque : {true, false}) {
        // One tile serves all six positions of its kind, so between those cases only the placement
        // changes.
        const std::vector<Color4B> tile = randomTexels(rng, pw * ph, opaque);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (opaque ? ", opaque" : ", translucent"));
            auto draw = [&](bool mirrored, Image& out) {
                engine::Node* root = engine::Node::create();
                // Mirrored in memory and flipped when drawn, as in the earlier comparison, so the
                // background looks like `below` and takes the same route in both drawings.
                engine::Sprite* back = engine::Sprite::createWithTexture(testing_support::makeTexture(
                    w, h, [&](int x, int y) { return below[static_cast<size_t>(y * w + (w - 1 - x))]; }));
                back->setAnchorPoint(Point(0, 0));
                back->setFlipX(true);
                root->addChild(back);
                engine::Node* parent = root;
                if (c.scissor) {
                    // Leaves columns 6 to 14 and rows 4 to 9. The picture at (3, 2) spans 3 to 14
                    // by 2 to 9 and is cut at the left and bottom; the one at (12.25, 8.75) is cut
                    // at the right and top. The background hangs from the root and isn't clipped.
                    parent = ScissorNode::create(Rect(6, 4, 9, 6));
                    root->addChild(parent);
                }
                engine::Sprite* top =
                    engine::Sprite::createWithTexture(testing_support::makeTexture(pw, ph, [&](int x, int y) {
                        return tile[static_cast<size_t>(y * pw + (mirrored ? pw - 1 - x : x))];
                    }));
                top->setAnchorPoint(Point(0, 0));
                top->setPosition(c.position);
                top->setFlipX(mirrored);
                parent->addChild(top);
                ASSERT_TRUE(testing_support::renderToImage(root, w, h, out));
            };
            Image rowWise, perTexel;
            draw(false, rowWise);
            draw(true, perTexel);
            expectSamePixels(rowWise, perTexel, w, h);
        }
    }
}

TEST_F(RendererTest, DrawOrderFollowsZThenArrival) {
    engine::LayerColor* parent = engine::LayerColor::create(kBlue, 8, 8);
    parent->addChild(engine::LayerColor::create(kRed, 8, 8), -1);  // under the parent: hidden
    engine::LayerColor* first = engine::LayerColor::create(kGreen, 4, 4);
    engine::LayerColor* second = engine::LayerColor::create(kYellow, 2, 2);
    // Added before `first` although its z is higher, so an order that followed arrival alone would
    // let the 4 x 4 green layer hide it.
    parent->addChild(second, 2);
    parent->addChild(first, 1);
    engine::LayerColor* tie = engine::LayerColor::create(Color4B(0, 255, 255, 255), 1, 1);
    parent->addChild(tie, 2);  // same z as `second`, later arrival: on top
    Image out;
    ASSERT_TRUE(testing_support::renderToImage(parent, 8, 8, out));
    // The layers shrink towards the origin, so each sample meets a different stack: (0, 0) lies in
    // all of them, (1, 1) in yellow and green, (3, 3) in green and the parent only, and (6, 6) in
    // the parent but in none of the layers above it.
    EXPECT_EQ(str(pixelUp(out, 0, 0)), str(Color4B(0, 255, 255, 255)));
    EXPECT_EQ(str(pixelUp(out, 1, 1)), str(kYellow));
    EXPECT_EQ(str(pixelUp(out, 3, 3)), str(kGreen));
    EXPECT_EQ(str(pixelUp(out, 6, 6)), str(kBlue));
    // A z of 3 lifts green above yellow and the tie at 2. The same tree is drawn again, so the new
    // order must take effect after a first drawing has already sorted the children.
    parent->reorderChild(first, 3);
    ASSERT_TRUE(testing_support::renderToImage(parent, 8, 8, out));
    EXPECT_EQ(str(pixelUp(out, 1, 1)), str(kGreen));
}

TEST_F(RendererTest, HeadlessFrameDrawsNothingAndCostsNoTarget) {
    EXPECT_FALSE(engine::Renderer::instance().hasTarget());
    engine::Sprite* sprite = engine::Sprite::createWithTexture(quadrants());
    // The renderer is a single shared instance, so its counter may already hold draws from
    // elsewhere; only the change matters. The visit is made directly, without renderToImage, so
    // there is no target to draw on.
    const unsigned long long before = engine::Renderer::instance().stats().draws;
    sprite->visit();
    EXPECT_EQ(engine::Renderer::instance().stats().draws, before);
}

TEST_F(RendererTest, SmallSceneMatchesItsGoldenPicture) {
    // Rotation, anchors, opacity, nine-slice and clipping together, compared with a committed picture.
    engine::LayerColor* root = engine::LayerColor::create(Color4B(30, 30, 60, 255), 40, 40);
    // Children are added out of z order: the clipped layer at 0 is drawn first, then the turned
    // sprite at 1 and the nine-slice at 2.
    engine::Sprite* turned = engine::Sprite::createWithTexture(quadrants());
    turned->setPosition(Point(12, 28));
    turned->setScale(1.5f);
    turned->setRotation(45);
    root->addChild(turned, 1);
    // On the 8 x 8 quadrants this centre leaves caps of 3 pixels and straddles the line where the
    // colours meet, so each corner keeps a single colour. At 16 x 10 the centre is stretched to 10
    // x 4.
    engine::Scale9Sprite* frame = engine::Scale9Sprite::createWithSpriteFrame(
        engine::SpriteFrame::createWithTexture(quadrants()), Rect(3, 3, 2, 2));
    frame->setPreferredSize(Size(16, 10));
    frame->setPosition(Point(30, 10));
    frame->setOpacity(180);
    root->addChild(frame, 2);
    engine::Node* clipped =
        clipOver(engine::LayerColor::create(Color4B(255, 128, 0, 200), 40, 40), 22, 22, 38, 38);
    root->addChild(clipped, 0);
    Image out;
    ASSERT_TRUE(testing_support::renderToImage(root, 40, 40, out));
    // The comparison returns text, empty on a match, so on a failure gtest prints the reason
    // together with the check.
    EXPECT_EQ(testing_support::compareWithGolden(out, HC_SOURCE_DIR, "small_scene", 2), "");
}

TEST_F(RendererTest, ProgressTimerShowsItsBarOrSweep) {
    auto make = [](engine::ProgressTimer::Type type, float percentage) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(
            testing_support::makeTexture(20, 20, [](int, int) { return kRed; }));
        engine::ProgressTimer* timer = engine::ProgressTimer::create(sprite);
        timer->setAnchorPoint(Point(0, 0));
        timer->setType(type);
        timer->setPercentage(percentage);
        return timer;
    };
    engine::ProgressTimer* bar = make(engine::ProgressTimer::Type::Bar, 25);
    // The midpoint at the left edge and a change rate of (1, 0) make the bar grow rightwards at
    // full height: 25 % of 20 columns fills columns 0 to 4.
    bar->setMidpoint(Point(0, 0));
    bar->setBarChangeRate(Point(1, 0));
    Image out;
    ASSERT_TRUE(testing_support::renderToImage(bar, 20, 20, out));
    for (int x = 0; x < 20; ++x) EXPECT_EQ(pixelUp(out, x, 10), x < 5 ? kRed : kClear) << x;

    // A quarter sweep clockwise from twelve o'clock: the top-right quadrant; reversed, the top-left.
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reversed" : "clockwise");
        // 25 % of a full turn is 90 degrees, one quadrant. The samples at 4 and 15 lie well inside
        // the quadrants of the 20 x 20 picture, away from the lines at 10 where a sweep starts or
        // ends.
        engine::ProgressTimer* radial = make(engine::ProgressTimer::Type::Radial, 25);
        radial->setReverseDirection(reverse);
        ASSERT_TRUE(testing_support::renderToImage(radial, 20, 20, out));
        EXPECT_EQ(pixelUp(out, reverse ? 4 : 15, 15), kRed);
        EXPECT_EQ(pixelUp(out, reverse ? 15 : 4, 15), kClear);
        EXPECT_EQ(pixelUp(out, 4, 4), kClear);
        EXPECT_EQ(pixelUp(out, 15, 4), kClear);
    }
    // Three quarters of a turn clockwise fill the top right, the bottom right and the bottom left,
    // leaving the top left open. This checks a sweep of more than half a turn, whose shape is no
    // longer convex.
    engine::ProgressTimer* most = make(engine::ProgressTimer::Type::Radial, 75);
    ASSERT_TRUE(testing_support::renderToImage(most, 20, 20, out));
    EXPECT_EQ(pixelUp(out, 4, 4), kRed);
    EXPECT_EQ(pixelUp(out, 4, 15), kClear);
}

}  // namespace

#pragma once
// A nine-slice sprite: a picture cut by its cap insets into corners, edges and a centre, drawn at any
// content size (the preferred size) with the corners unscaled, the edges stretched along one axis and
// the centre along both.
//
// Cap insets are a rectangle in the picture's own points, measured from its top-left corner: its
// origin gives the left and top caps, the rest of the picture right of and below it the right and
// bottom caps. Rect::ZERO takes the middle third of each side. Insets reaching outside the picture
// are clamped to it (logged). When the content size is smaller than two caps together, the caps of
// that axis shrink in proportion and the centre gets nothing (never a negative size).
//
// Slices (getSlice): 0 top-left, 1 top, 2 top-right, 3 left, 4 centre, 5 right, 6 bottom-left,
// 7 bottom, 8 bottom-right. `source` is in the picture's points from its top-left corner, `dest` in
// the node's space (origin bottom-left).

#include <string>

#include "platform/engine/nodes/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Scale9Sprite : public Node {
public:
    struct Slice {
        Rect source;
        Rect dest;
    };

    // An empty nine-slice sprite (no picture, size 0).
    static Scale9Sprite* create();
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect);
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    // C-text forms: a null name is logged and gives null.
    static Scale9Sprite* createWithSpriteFrameName(const char* name);
    static Scale9Sprite* createWithSpriteFrameName(const char* name, const Rect& capInsets);
    ~Scale9Sprite() override;

    bool init() override;
    virtual bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);
    virtual bool initWithSpriteFrameName(const std::string& name, const Rect& capInsets);
    // rect Rect::ZERO: the whole picture.
    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);

    // Changes the picture, keeping the content size and the cap insets.
    bool setSpriteFrame(SpriteFrame* frame);
    SpriteFrame* getSpriteFrame() const { return frame_; }
    Texture2D* getTexture() const { return texture_; }

    void setContentSize(const Size& size) override;
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return contentSize_; }
    const Size& getOriginalSize() const { return originalSize_; }

    void setCapInsets(const Rect& capInsets);
    // The insets in use (after defaulting and clamping).
    const Rect& getCapInsets() const { return capInsets_; }
    float getInsetLeft() const { return capInsets_.origin.x; }
    float getInsetTop() const { return capInsets_.origin.y; }
    float getInsetRight() const { return originalSize_.width - capInsets_.getMaxX(); }
    float getInsetBottom() const { return originalSize_.height - capInsets_.getMaxY(); }
    void setInsetLeft(float v);
    void setInsetTop(float v);
    void setInsetRight(float v);
    void setInsetBottom(float v);

    const Slice& getSlice(int index) const;

    // The nine slices through the renderer.
    void draw() override;

    Scale9Sprite() = default;

private:
    bool initWithPicture(Texture2D* texture, SpriteFrame* frame, const Rect& rect, const Size& original,
                         const Rect& capInsets);
    void layoutSlices();

    Texture2D* texture_ = nullptr;  // retained
    SpriteFrame* frame_ = nullptr;  // retained; null for a file picture
    Rect pictureRect_;              // the picture in its texture (points)
    Size originalSize_;
    Rect requestedInsets_;
    Rect capInsets_;
    Slice slices_[9];
};

}  // namespace engine

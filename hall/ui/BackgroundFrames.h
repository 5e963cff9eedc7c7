#pragma once
// Background frames: each is one nine-slice picture stretched to a requested size. The layer-based
// ones add the picture at the layer's origin (centred there); RoundRectBG and FeedbackMsgGB are the
// nine-slice sprite itself. Frames come from sheets the calling screen has loaded, except
// RoundRectBG, which loads "base_all.plist" itself.

#include "platform/engine/nodes/Layer.h"
#include "platform/engine/nodes/Scale9Sprite.h"

class CDialogBG : public engine::Layer {
public:
    static CDialogBG* Create(const engine::Size& size);
    virtual bool init(const engine::Size& size);
    using engine::Layer::init;

protected:
    CDialogBG() = default;
};

class RectBG : public engine::Layer {
public:
    static RectBG* Create(const engine::Size& size);
    virtual bool init(const engine::Size& size);
    using engine::Layer::init;

protected:
    RectBG() = default;
};

class InRectBG : public engine::Layer {
public:
    static InRectBG* Create(const engine::Size& size);
    virtual bool init(const engine::Size& size);
    using engine::Layer::init;

protected:
    InRectBG() = default;
};

class TextBG : public engine::Layer {
public:
    static TextBG* create(const engine::Size& size);
    virtual bool init(const engine::Size& size);
    using engine::Layer::init;

protected:
    TextBG() = default;
};

class RoundRectBG : public engine::Scale9Sprite {
public:
    static RoundRectBG* Create(const engine::Size& size);
    virtual bool init(const engine::Size& size);
    using engine::Scale9Sprite::init;

protected:
    RoundRectBG() = default;
};

class FeedbackMsgGB : public engine::Scale9Sprite {
public:
    static FeedbackMsgGB* Create(const engine::Size& size);
    virtual bool init(const engine::Size& size);
    using engine::Scale9Sprite::init;

protected:
    FeedbackMsgGB() = default;
};

/*
 * Builds a table background from two pictures, both centred on the visible area but sized to the
 * whole window. Either picture may fail to load: it is then left out and init still succeeds.
 */
#include "hall/ui/BgLayer.h"

#include <new>

#include "platform/engine/art/Texture2D.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/director/Director.h"
#include "platform/engine/nodes/Sprite.h"
#include "platform/engine/nodes/TiledSprite.h"

using engine::Point;

BgLayer* BgLayer::create() {
    BgLayer* layer = new (std::nothrow) BgLayer();
    return engine::finishCreate(layer, layer != nullptr && layer->init());
}

bool BgLayer::init() {
    if (!Layer::init()) return false;
    engine::Director* director = engine::Director::getInstance();
    engine::Size win = director->getWinSize();
    Point origin = director->getVisibleOrigin();
    engine::Size visible = director->getVisibleSize();
    // The visible area need not start at zero: an origin of 100 and a width of 800 put the centre
    // at 500.
    Point centre(origin.x + visible.width / 2, origin.y + visible.height / 2);

    engine::Texture2D* block = engine::TextureCache::getInstance()->addImage("bg_block.png");
    if (block) {
        block->setAntiAliasTexParameters();  // linear filtering; the tiled sprite wraps by repeat
        if (engine::TiledSprite* tiles = engine::TiledSprite::createWithTexture(block, win)) {
            tiles->setPosition(centre);
            addChild(tiles);
        }
    }
    // Added after the tiles with the same default z-order, so it is drawn above them.
    if (engine::Sprite* light = engine::Sprite::create("bg_light.png")) {
        addChild(light);
        light->setPosition(centre);
        const engine::Size& s = light->getContentSize();
        // The size test prevents a division by zero. Each axis has its own scale: a 640 by 480
        // picture in a 1280 by 720 window gets 2 and 1.5.
        if (s.width > 0 && s.height > 0) {
            light->setScaleX(win.width / s.width);
            light->setScaleY(win.height / s.height);
        }
    }
    return true;
}

#pragma once
// What the lobby's source files share: text lookups, the configuration, the visible rectangle of the
// screen in design points and the factors r_w and r_h of its size to the design size.

#include <string>

#include "hall/core/Charset.h"
#include "hall/core/GameConfig.h"
#include "hall/core/GameData.h"
#include "hall/core/StringUtils.h"
#include "platform/engine/base/Geometry.h"
#include "platform/engine/controls/Control.h"

namespace lobby {

constexpr unsigned int kTouchUpInside = engine::kControlEventTouchUpInside;
// A name label wider than this is boxed to kNameMaxWidth x kNameBoxHeight.
constexpr float kNameMaxWidth = 192.0f;
constexpr float kNameBoxHeight = 30.0f;

inline const char* text(const char* key) {
    return StringUtils::getStringById(key);
}

inline std::string utf8Of(const std::string& gb) {
    return Charset::convertText(Charset::GBK_TO_UTF8, gb.c_str(), static_cast<long>(gb.size()));
}

inline GameConfig& config() {
    return GameData::sharedGameData()->getConfig();
}

struct Screen {
    engine::Point origin;
    engine::Size size;
    float rw = 1.0f;
    float rh = 1.0f;
    float left() const { return origin.x; }
    float bottom() const { return origin.y; }
    float right() const { return origin.x + size.width; }
    float top() const { return origin.y + size.height; }
    engine::Point centre() const {
        return engine::Point(origin.x + size.width / 2, origin.y + size.height / 2);
    }
};

Screen screen();
// The head picture by the player's sex: a value other than 0 and -1 is the woman's.
const char* headPicture();

}  // namespace lobby

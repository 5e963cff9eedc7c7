/*
 * Gives UI tests a package of generated pictures in place of real art. The constructor points the
 * engine's file lookup at the fixture's own directory, and the add methods write sheets and
 * pictures there for widgets to load by name. The destructor puts the previous root and search
 * folders back.
 */
#include "testing/ui/UiPackage.h"

#include <algorithm>

#include "platform/engine/art/SpriteFrameCache.h"
#include "platform/engine/art/TextureCache.h"
#include "platform/engine/services/FileUtils.h"
#include "testing/art/ArtFixtures.h"

namespace testing_support {

namespace {
void clearArt() {
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeAllTextures();
}
}  // namespace

UiPackage::UiPackage() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    savedRoot_ = files->getPackageRoot();
    savedSearch_ = files->getSearchPaths();
    files->setPackageRoot(dir_.path());
    files->setSearchPaths({});
    clearArt();
}

UiPackage::~UiPackage() {
    // Emptied first, so generated frames and textures cannot stand in for art of the same name
    // once the old paths return.
    clearArt();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setPackageRoot(savedRoot_);
    files->setSearchPaths(savedSearch_);
}

// Lays the frames side by side in one row, untrimmed, so the texture is as wide as their sum and
// as high as the tallest. An empty list still gives a 1 x 1 picture. False means a write failed;
// the texture may already be written when the plist fails.
bool UiPackage::addSheet(const std::string& plist, const std::string& texture,
                         const std::vector<UiFrame>& frames) {
    std::vector<SheetFrame> sheet;
    int x = 0, height = 1;
    for (const UiFrame& f : frames) {
        SheetFrame s;
        s.name = f.name;
        s.x = x;
        s.y = 0;
        s.w = f.w;
        s.h = f.h;
        s.sourceW = f.w;
        s.sourceH = f.h;
        sheet.push_back(s);
        x += f.w;
        height = std::max(height, f.h);
    }
    int width = std::max(x, 1);
    return dir_.write(texture, makePng(width, height, 2)) &&
           dir_.write(plist, makeSpriteSheet(2, sheet, texture, width, height));
}

bool UiPackage::addPicture(const std::string& name, int w, int h) {
    return dir_.write(name, makePng(w, h, 2));
}

bool UiPackage::addHallArt() {
    std::vector<UiFrame> digits;
    // Each digit gets its own size, so a test can tell them apart by measure: num_3.png is 13 x 23
    // and starts at x 33, after widths 10, 11 and 12.
    for (int d = 0; d <= 9; ++d) digits.push_back({"num_" + std::to_string(d) + ".png", 10 + d, 20 + d});
    return addSheet("loading_animation.plist", "loading_animation.png",
                    {{"loading_board.png", 400, 120}, {"loading_1.png", 60, 60}}) &&
           addSheet("h_info_dialog.plist", "h_info_dialog.png",
                    {{"h_info_dialog_bg.png", 600, 400},
                     {"h_dialog_close_normal.png", 50, 50},
                     {"h_dialog_close_press.png", 50, 50},
                     {"all_box2.png", 100, 100},
                     {"h_login_scrollbar.png", 8, 200},
                     {"h_login_splitline.png", 200, 2}}) &&
           addSheet("base_all.plist", "base_all.png",
                    {{"all_button_normal.png", 200, 80},
                     {"all_button_press.png", 200, 80},
                     {"all_dialog2.png", 198, 198},
                     {"toast_bg.png", 60, 45},
                     {"all_delete.png", 40, 40},
                     {"all_deletelight.png", 40, 40}}) &&
           addSheet("digits.plist", "digits.png", digits);
}

}  // namespace testing_support

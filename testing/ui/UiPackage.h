#pragma once
// A temporary application package for widget tests: sprite sheets with frames of chosen sizes (and
// their PNG textures) written where the widgets look for them by name. The package root and search
// paths of FileUtils point at it while the object lives; the art caches are emptied on both ends.

#include <string>
#include <vector>

#include "testing/TempDir.h"

namespace testing_support {

struct UiFrame {
    std::string name;
    int w = 0, h = 0;
};

class UiPackage {
public:
    UiPackage();
    ~UiPackage();
    UiPackage(const UiPackage&) = delete;
    UiPackage& operator=(const UiPackage&) = delete;

    // Writes plist and texture; the frames are laid side by side in the texture.
    bool addSheet(const std::string& plist, const std::string& texture, const std::vector<UiFrame>& frames);
    // A plain picture file.
    bool addPicture(const std::string& name, int w, int h);
    // The sheets the hall widgets load themselves, with the frames they use:
    // "loading_animation.plist" (board 400 x 120, spinner 60 x 60), "h_info_dialog.plist" (background
    // 600 x 400, close buttons 50 x 50, "all_box2.png" 100 x 100, scroll bar, split line),
    // "base_all.plist" (buttons 200 x 80, "all_dialog2.png" 198 x 198, "toast_bg.png" 60 x 45,
    // delete buttons 40 x 40) and digits "num_0.png" to "num_9.png" of "digits.plist"
    // where digit d is 10 + d wide and 20 + d high.
    bool addHallArt();

    const TempDir& dir() const { return dir_; }

private:
    TempDir dir_;
    std::string savedRoot_;
    std::vector<std::string> savedSearch_;
};

}  // namespace testing_support

#pragma once
// Loading and releasing a panel's own sprite sheet. A sheet names its texture in its metadata (on
// the device a compressed texture, in our package a PNG), so the texture released with the sheet is
// the one its frames were cut from, whatever the file is called.

namespace engine {
class Texture2D;
}

class TableSheet {
public:
    // Loads the sheet; anyFrame: one of its frames, through which its texture is found.
    TableSheet(const char* plist, const char* anyFrame);
    ~TableSheet();
    TableSheet(const TableSheet&) = delete;
    TableSheet& operator=(const TableSheet&) = delete;
    // Removes the sheet's frames and, when it was loaded, its texture from the caches.
    void release();

private:
    const char* plist_;
    engine::Texture2D* texture_ = nullptr;  // retained until release
};

#pragma once
// The desktop host's window (SDL2): shows the renderer's screen framebuffer and turns the mouse into
// one touch, Escape into the back key, F2 into the background/foreground switch and closing the
// window into a stop.

#include <memory>

namespace engine {
class Framebuffer;
}

class HostWindow {
public:
    HostWindow();
    ~HostWindow();

    // A window of the frame size (pixels); false (with a message) when no display can be opened.
    bool open(int width, int height);
    // Delivers pending input to the Director; false once the window was closed.
    bool pumpEvents();
    // Shows the screen when its picture changed, or when the window lost what it showed (exposed,
    // resized, restored); otherwise the window keeps the last picture and nothing is copied.
    void present(const engine::Framebuffer& screen, bool changed);
    // Whether the host is in the background (F2 toggles it).
    bool inBackground() const { return background_; }

private:
    struct Sdl;
    std::unique_ptr<Sdl> sdl_;
    bool mouseDown_ = false;
    bool background_ = false;
    bool needsPresent_ = true;
};

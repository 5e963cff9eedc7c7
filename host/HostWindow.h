#pragma once
// The desktop host's window (SDL2): shows the renderer's screen framebuffer and turns the mouse into
// one touch, Escape into the back key, F2 into the background/foreground switch and closing the
// window into a stop.

#include <memory>
#include <vector>

#include "platform/engine/render/Renderer.h"

class HostWindow {
public:
    HostWindow();
    ~HostWindow();

    // A window of the frame size (pixels); false (with a message) when no display can be opened.
    bool open(int width, int height);
    // Delivers pending input to the Director; false once the window was closed.
    bool pumpEvents();
    // Shows the regions of the screen that were drawn (the renderer's drawnRegions), or all of it
    // when the window lost what it showed (exposed, resized, restored); otherwise the window keeps
    // its picture and nothing is copied.
    void present(const engine::Framebuffer& screen, const std::vector<engine::Renderer::PixelRect>& regions);
    // Whether the host is in the background (F2 toggles it).
    bool inBackground() const { return background_; }

private:
    struct Sdl;
    std::unique_ptr<Sdl> sdl_;
    bool mouseDown_ = false;
    bool background_ = false;
    bool needsPresent_ = true;
};

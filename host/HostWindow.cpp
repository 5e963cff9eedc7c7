#include "host/HostWindow.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/engine/director/Director.h"
#include "platform/engine/render/Framebuffer.h"

// The window's own surface rather than a renderer: only the rectangles that changed are converted
// and sent to the display (a renderer's present sends the whole window each time).
struct HostWindow::Sdl {
    SDL_Window* window = nullptr;
    int width = 0;
    int height = 0;
    std::vector<SDL_Rect> rects;
    ~Sdl() {
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

HostWindow::HostWindow() = default;
HostWindow::~HostWindow() = default;

bool HostWindow::open(int width, int height) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "mjhall-host: no display: %s\n", SDL_GetError());
        return false;
    }
    // A driver that draws nowhere is only wanted when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && *asked)) {
        std::fprintf(stderr, "mjhall-host: no display for the window (only the %s video driver)\n", driver);
        SDL_Quit();
        return false;
    }
    // On X11 the window's surface goes to the display as shared memory, rectangle by rectangle; the
    // framebuffer SDL would otherwise put behind it (a texture of a GL renderer) redraws and presents
    // the whole window for every update, which a software GL makes dearer than drawing the frame.
    if (driver && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    auto sdl = std::make_unique<Sdl>();
    sdl->width = width;
    sdl->height = height;
    sdl->window =
        SDL_CreateWindow("mjhall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    if (!sdl->window) {
        std::fprintf(stderr, "mjhall-host: no window: %s\n", SDL_GetError());
        return false;
    }
    if (!SDL_GetWindowSurface(sdl->window)) {
        std::fprintf(stderr, "mjhall-host: no window surface: %s\n", SDL_GetError());
        return false;
    }
    sdl_ = std::move(sdl);
    return true;
}

bool HostWindow::pumpEvents() {
    if (!sdl_) return false;
    engine::Director* director = engine::Director::getInstance();
    const int id = 0;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                    mouseDown_ = true;
                    const float x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
                    director->handleTouchesBegin(1, &id, &x, &y);
                }
                break;
            case SDL_MOUSEMOTION:
                if (mouseDown_) {
                    const float x = static_cast<float>(e.motion.x), y = static_cast<float>(e.motion.y);
                    director->handleTouchesMove(1, &id, &x, &y);
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                    mouseDown_ = false;
                    const float x = static_cast<float>(e.button.x), y = static_cast<float>(e.button.y);
                    director->handleTouchesEnd(1, &id, &x, &y);
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_ESCAPE) {
                    director->handleKeyBackClicked();
                } else if (e.key.keysym.sym == SDLK_F2) {
                    // As the activity's pause and resume: timers, actions and delivery stop meanwhile.
                    background_ = !background_;
                    if (background_) {
                        director->stopAnimation();
                        director->pause();
                    } else {
                        director->resume();
                        director->startAnimation();
                    }
                    std::printf("mjhall-host: %s\n", background_ ? "background" : "foreground");
                    std::fflush(stdout);
                }
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED)
                    needsPresent_ = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
                    mouseDown_ = false;
                    const float x = 0, y = 0;
                    director->handleTouchesCancel(1, &id, &x, &y);
                }
                break;
            default:
                break;
        }
    }
    return true;
}

void HostWindow::present(const engine::Framebuffer& screen,
                         const std::vector<engine::Renderer::PixelRect>& regions) {
    if (!sdl_ || screen.width() != sdl_->width || screen.height() != sdl_->height) return;
    if (regions.empty() && !needsPresent_) return;
    // Resizing or exposing may have replaced the surface.
    SDL_Surface* window = SDL_GetWindowSurface(sdl_->window);
    if (!window) return;
    // The framebuffer's bytes are R, G, B, A in memory, rows top to bottom; it is opaque, so its
    // premultiplied bytes are its colours.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(screen.premultiplied().data()), screen.width(), screen.height(), 32,
        screen.width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!source) return;
    sdl_->rects.clear();
    if (needsPresent_) {
        sdl_->rects.push_back(SDL_Rect{0, 0, screen.width(), screen.height()});
    } else {
        // Regions count y up from the bottom row.
        for (const engine::Renderer::PixelRect& r : regions)
            sdl_->rects.push_back(SDL_Rect{r.x, screen.height() - r.y - r.height, r.width, r.height});
    }
    needsPresent_ = false;
    for (SDL_Rect& r : sdl_->rects) {
        SDL_Rect to = r;
        SDL_BlitSurface(source, &r, window, &to);
    }
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurfaceRects(sdl_->window, sdl_->rects.data(), static_cast<int>(sdl_->rects.size()));
}

#include "host/HostWindow.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/engine/director/Director.h"
#include "platform/engine/render/Framebuffer.h"

struct HostWindow::Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    ~Sdl() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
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
    auto sdl = std::make_unique<Sdl>();
    sdl->width = width;
    sdl->height = height;
    sdl->window =
        SDL_CreateWindow("mjhall", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    if (!sdl->window) {
        std::fprintf(stderr, "mjhall-host: no window: %s\n", SDL_GetError());
        return false;
    }
    sdl->renderer = SDL_CreateRenderer(sdl->window, -1, 0);
    if (!sdl->renderer) sdl->renderer = SDL_CreateRenderer(sdl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl->renderer) {
        std::fprintf(stderr, "mjhall-host: no window renderer: %s\n", SDL_GetError());
        return false;
    }
    // The framebuffer's bytes are R, G, B, A in memory.
    sdl->texture =
        SDL_CreateTexture(sdl->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, width, height);
    if (!sdl->texture) {
        std::fprintf(stderr, "mjhall-host: no window texture: %s\n", SDL_GetError());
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

void HostWindow::present(const engine::Framebuffer& screen, bool changed) {
    if (!sdl_ || screen.width() != sdl_->width || screen.height() != sdl_->height) return;
    if (!changed && !needsPresent_) return;
    needsPresent_ = false;
    // The screen is opaque, so its premultiplied bytes are its colours.
    SDL_UpdateTexture(sdl_->texture, nullptr, screen.premultiplied().data(), screen.width() * 4);
    SDL_RenderClear(sdl_->renderer);
    SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, nullptr);
    SDL_RenderPresent(sdl_->renderer);
}

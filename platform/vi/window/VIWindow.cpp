#include "platform/vi/window/VIWindow.h"

#include "platform/os/OSPowerReset.h"
#include "platform/vi/VI.h"
#include "platform/vi/VIFrameSink.h"
#include "platform/vi/window/VIWindowInput.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#if defined(OV_SANITIZE)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

static_assert(VI_WINDOW_PICTURE_WIDTH == int32_t(VI_HOST_FRAME_WIDTH) &&
                  VI_WINDOW_PICTURE_HEIGHT == int32_t(VI_HOST_FRAME_HEIGHT),
              "the pointer's picture is the frame shown");

constexpr uint32_t kShownBytes = VI_HOST_FRAME_WIDTH * VI_HOST_FRAME_HEIGHT * 2;
constexpr int kRgbPitch = int(VI_HOST_FRAME_WIDTH) * 3;
// How long the window's thread waits for a frame before it takes its
// events again: short enough that input is not felt late.
constexpr std::chrono::milliseconds kEventWait{4};

// Shared by the retrace's presenter and the window's thread: host
// synchronisation, as both are interrupt context, never console threads.
struct HostWindow {
    std::mutex lock;
    std::condition_variable changed;
    std::thread thread;
    std::vector<uint8_t> pending = std::vector<uint8_t>(kShownBytes);  // newest frame shown, not yet drawn
    bool pendingBlack = true;
    bool hasPending = false;
    bool stopping = false;
    bool controllers = false;
    // The thread's answer to the opening.
    bool answered = false;
    bool opened = false;
    std::string error;
};

// Made at the first opening, so that a run without a window allocates
// nothing here; never destroyed, as the thread may outlive static
// destructors when the console powers off.
constinit HostWindow* s_window = nullptr;

// At the retrace, under the interrupt lock: only a copy, no drawing.
void PresentShownFrame(const void* buffer)
{
    HostWindow& w = *s_window;
    {
        std::lock_guard<std::mutex> hold(w.lock);
        w.pendingBlack = buffer == nullptr;
        if (buffer) std::memcpy(w.pending.data(), buffer, kShownBytes);
        w.hasPending = true;
    }
    w.changed.notify_all();
}

bool IsSet(const char* name)
{
    const char* const value = SDL_getenv(name);
    return value && *value;
}

// SDL would otherwise fall back to drawing off screen where no display
// answers, and its other drivers complain on the standard error as they
// are tried. A driver the user names is taken as named.
bool ChooseVideoDriver()
{
    if (IsSet("SDL_VIDEODRIVER")) return true;
    if (IsSet("DISPLAY")) return SDL_SetHint(SDL_HINT_VIDEODRIVER, IsSet("WAYLAND_DISPLAY") ? "x11,wayland" : "x11");
    if (IsSet("WAYLAND_DISPLAY")) return SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
    SDL_SetError("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
    return false;
}

struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;

    bool Open()
    {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!ChooseVideoDriver() || SDL_Init(SDL_INIT_VIDEO) != 0) return false;
        window = SDL_CreateWindow("Voks", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, VI_WINDOW_PICTURE_WIDTH,
                                  VI_WINDOW_PICTURE_HEIGHT, SDL_WINDOW_RESIZABLE);
        // SDL's own software renderer, straight into the window (no GL
        // behind its surface either): the picture is small, and a GL driver
        // would bring its threads and libraries into every run. No vertical
        // sync: the console's retrace paces the frames.
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                               VI_WINDOW_PICTURE_WIDTH, VI_WINDOW_PICTURE_HEIGHT)
                           : nullptr;
        // The logical size keeps the picture's aspect, with bars, and gives
        // the mouse's events in the picture's pixels.
        return texture && SDL_RenderSetLogicalSize(renderer, VI_WINDOW_PICTURE_WIDTH, VI_WINDOW_PICTURE_HEIGHT) == 0;
    }

    void Draw(const uint8_t* rgb) const
    {
        if (rgb) SDL_UpdateTexture(texture, nullptr, rgb, kRgbPitch);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }

    void Close()
    {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

void Answer(HostWindow& w, bool opened, const char* error)
{
    {
        std::lock_guard<std::mutex> hold(w.lock);
        w.answered = true;
        w.opened = opened;
        if (!opened) w.error = error && *error ? error : "no video device";
    }
    w.changed.notify_all();
}

// Takes the window's events; whether the picture needs drawing again.
bool TakeEvents(const HostWindow& w)
{
    bool redraw = false;
    for (SDL_Event event; SDL_PollEvent(&event);) {
        if (event.type == SDL_QUIT) OSPressPowerButtonForHost();
        if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                              event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
            redraw = true;
        }
        if (w.controllers) VIHandleWindowEventForHost(event);
    }
    return redraw;
}

void WindowMain(HostWindow* w)
{
#if defined(OV_SANITIZE)
    // SDL and the system libraries it loads on this thread (the message
    // bus's) keep blocks to the process's end, or past their unloading:
    // theirs, not the program's, for the leak checker.
    __lsan_disable();
#endif
    SdlWindow sdl;
    if (!sdl.Open()) {
        const std::string error = SDL_GetError();
        sdl.Close();
        Answer(*w, false, error.c_str());
        return;
    }
    // Without controller support the keyboard and mouse still play.
    if (w->controllers) {
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        VIAttachWindowInputForHost();
    }
    std::vector<uint8_t> shown(kShownBytes);
    std::vector<uint8_t> rgb(size_t(kRgbPitch) * VI_HOST_FRAME_HEIGHT);
    VIConvertFrameToRGB(nullptr, rgb.data());
    sdl.Draw(rgb.data());
    Answer(*w, true, nullptr);
    for (;;) {
        bool redraw = TakeEvents(*w);
        bool fresh = false;
        bool black = true;
        {
            std::unique_lock<std::mutex> hold(w->lock);
            w->changed.wait_for(hold, kEventWait, [&] { return w->hasPending || w->stopping; });
            if (w->stopping) break;
            if (w->hasPending) {
                std::swap(shown, w->pending);
                black = w->pendingBlack;
                w->hasPending = false;
                fresh = true;
            }
        }
        if (fresh) VIConvertFrameToRGB(black ? nullptr : shown.data(), rgb.data());
        if (fresh || redraw) sdl.Draw(fresh ? rgb.data() : nullptr);
    }
    if (w->controllers) VIDetachWindowInputForHost();
    sdl.Close();
}

}  // namespace

bool VIOpenWindowForHost(bool controllers, std::string* error)
{
    if (!s_window) s_window = new HostWindow;
    HostWindow& w = *s_window;
    if (w.thread.joinable()) return true;
    {
        std::lock_guard<std::mutex> hold(w.lock);
        w.hasPending = false;
        w.stopping = false;
        w.answered = false;
        w.controllers = controllers;
    }
    w.thread = std::thread(WindowMain, &w);
    bool opened = false;
    {
        std::unique_lock<std::mutex> hold(w.lock);
        w.changed.wait(hold, [&] { return w.answered; });
        opened = w.opened;
        if (!opened && error) *error = w.error;
    }
    if (!opened) {
        w.thread.join();
        return false;
    }
    VISetPresenterForHost(PresentShownFrame);
    return true;
}

void VICloseWindowForHost()
{
    if (!s_window || !s_window->thread.joinable()) return;
    HostWindow& w = *s_window;
    VISetPresenterForHost(nullptr);
    {
        std::lock_guard<std::mutex> hold(w.lock);
        w.stopping = true;
    }
    w.changed.notify_all();
    w.thread.join();
}

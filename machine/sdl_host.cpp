// The real machine: an SDL2 window drawn through the plain window surface (no
// OpenGL) and the keyboard.  The speaker is in audio_device.cpp.
#include <SDL.h>
#include <SDL_syswm.h>
// Xlib, through SDL_syswm.h, defines names such as Status and Bool as macros.
#undef Status
#undef Bool
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/time.h>
#include <time.h>
#include <vector>

#include "machine/files.h"
#include "machine/headless.h"
#include "machine/keyboard.h"
#include "machine/machine_state.h"
#include "machine/png_write.h"
#include "machine/program_end.h"
#include "machine/screen.h"
#include "machine/system.h"

namespace {

SDL_Window* gWindow = nullptr;
int gXConnection = -1;    // the X server connection's descriptor, on X
uint64_t gPresentedVersion = ~0ull;
bool gForcePresent = true;
bool gKeyTaken = false;   // a key went to the game since the last frame
Uint32 gLastPresent = 0;
constexpr size_t kKeyBufferSize = 16;

// With QUORVEL_LATENCY_LOG set, the time from a key to the first frame that
// shows a change after it goes to standard error (for the window benchmark).
bool gLogLatency = false;
Uint64 gKeyAt = 0;

void QueueKey(const std::string& k) {
    if (gMachine.keys.size() < kKeyBufferSize) gMachine.keys.push_back(k);
    if (gLogLatency && gKeyAt == 0) gKeyAt = SDL_GetPerformanceCounter();
}

void Screenshot() {
    std::string savedAs, failure = SaveScreenshot(savedAs);
    if (failure.empty()) return;
    std::lock_guard<std::mutex> hold(StderrLock());
    std::fprintf(stderr, "%s\n", failure.c_str());
}

int ScanCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_F1: return 59;  case SDLK_F2: return 60;  case SDLK_F3: return 61;
        case SDLK_F4: return 62;  case SDLK_F5: return 63;  case SDLK_F6: return 64;
        case SDLK_F7: return 65;  case SDLK_F8: return 66;  case SDLK_F9: return 67;
        case SDLK_F10: return 68;
        case SDLK_HOME: return 71; case SDLK_UP: return 72; case SDLK_PAGEUP: return 73;
        case SDLK_LEFT: return 75; case SDLK_RIGHT: return 77; case SDLK_END: return 79;
        case SDLK_DOWN: return 80; case SDLK_PAGEDOWN: return 81; case SDLK_INSERT: return 82;
        case SDLK_DELETE: return 83;
        default: return 0;
    }
}

void HandleKeyDown(const SDL_KeyboardEvent& e) {
    SDL_Keycode k = e.keysym.sym;
    bool alt = (e.keysym.mod & KMOD_ALT) != 0;
    if (alt && (k == SDLK_RETURN || k == SDLK_KP_ENTER)) {
        if (!e.repeat) {
            bool full = (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            SDL_SetWindowFullscreen(gWindow, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            gForcePresent = true;
        }
        return;
    }
    if (k == SDLK_F12) {
        if (!e.repeat) Screenshot();
        return;
    }
    switch (k) {
        case SDLK_BACKSPACE: QueueKey("\b"); return;
        case SDLK_TAB: QueueKey("\t"); return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: QueueKey("\r"); return;
        case SDLK_ESCAPE: QueueKey("\x1b"); return;
        default: break;
    }
    if (e.keysym.mod & KMOD_CTRL) {
        if (k >= SDLK_a && k <= SDLK_z) QueueKey(std::string(1, static_cast<char>(k - SDLK_a + 1)));
        return;
    }
    // The keypad's keys without Num Lock act as the cursor keys.
    if (!(e.keysym.mod & KMOD_NUM)) {
        switch (k) {
            case SDLK_KP_8: QueueKey(ExtKey(kScanUp)); return;
            case SDLK_KP_2: QueueKey(ExtKey(kScanDown)); return;
            case SDLK_KP_4: QueueKey(ExtKey(kScanLeft)); return;
            case SDLK_KP_6: QueueKey(ExtKey(kScanRight)); return;
            case SDLK_KP_9: QueueKey(ExtKey(kScanPgUp)); return;
            case SDLK_KP_3: QueueKey(ExtKey(kScanPgDn)); return;
            case SDLK_KP_7: QueueKey(ExtKey(kScanHome)); return;
            case SDLK_KP_1: QueueKey(ExtKey(kScanEnd)); return;
            default: break;
        }
    }
    int scan = ScanCode(k);
    if (scan) QueueKey(ExtKey(scan));
}

void HandleText(const char* text) {
    // Text arrives in UTF-8; the character set has the ASCII range.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (*p >= 32 && *p < 127) QueueKey(std::string(1, static_cast<char>(*p)));
}

void HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: {
            // Closing the window ends the program with nothing more to say.
            ProgramEnd end;
            end.windowClosed = true;
            throw end;
        }
        case SDL_KEYDOWN: HandleKeyDown(e.key); break;
        case SDL_TEXTINPUT: HandleText(e.text.text); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_RESIZED)
                gForcePresent = true;
            break;
        default: break;
    }
}

// The next event, waiting up to ms for it (without end when ms is negative).
//
// On X the wait is on the server connection itself.  SDL's own wait, when
// the waiting thread takes an X event that becomes an SDL event (the key that
// ends a screen), sends the window a wake-up message through a second server
// connection; if the window is destroyed right after, the server can take the
// message after the destruction and answer with an error, which the X
// library reports when that connection closes in SDL_Quit by ending the
// process.  Pumping, then sleeping on the connection until the server sends
// something, waits just as well and sends nothing.
bool NextEvent(SDL_Event& e, int ms) {
    if (gXConnection < 0) return ms < 0 ? SDL_WaitEvent(&e) == 1 : SDL_WaitEventTimeout(&e, ms) == 1;
    Uint32 start = SDL_GetTicks();
    for (;;) {
        // Pumping flushes what is to be sent and reads all that has come in.
        SDL_PumpEvents();
        if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
        int left = -1;
        if (ms >= 0) {
            Uint32 spent = SDL_GetTicks() - start;
            if (spent >= static_cast<Uint32>(ms)) return false;
            left = ms - static_cast<int>(spent);
        }
        // Interrupted by a signal: pumping turns an interrupt into a quit.
        pollfd p{gXConnection, POLLIN, 0};
        poll(&p, 1, left);
    }
}

}  // namespace

bool SdlOpen(const char* title, bool withSound) {
    if (gWindow) return true;
    gLogLatency = std::getenv("QUORVEL_LATENCY_LOG") != nullptr;
    // Without X or Wayland there is no desktop to show a window on (unless a
    // video driver was asked for by name).
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) return false;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    gWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, SDL_WINDOW_RESIZABLE);
    if (!gWindow) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_SetWindowMinimumSize(gWindow, 320, 240);
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    gXConnection = -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (SDL_GetWindowWMInfo(gWindow, &wm) && wm.subsystem == SDL_SYSWM_X11)
        gXConnection = ConnectionNumber(wm.info.x11.display);
#endif
    SDL_StartTextInput();
    gMachine.sdlVideo = true;
    gForcePresent = true;
    SdlPresent();
    if (withSound) SdlStartAudio();
    return true;
}

void SdlClose() {
    SdlStopAudio();
    if (gWindow) SDL_DestroyWindow(gWindow);
    gWindow = nullptr;
    gXConnection = -1;
    gMachine.sdlVideo = false;
    SDL_Quit();
}

void SdlPumpEvents(int waitMs) {
    if (!gWindow) return;
    SDL_Event e;
    if (waitMs > 0) {
        if (NextEvent(e, waitMs)) HandleEvent(e);
    }
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

void SdlWaitUntil(double steadySecs, bool keyEnds) {
    for (;;) {
        SdlPumpEvents(0);
        PresentIfDue();
        if (keyEnds && !gMachine.keys.empty()) return;
        double left = steadySecs - SteadySecs();
        if (left <= 0) return;
        int ms = static_cast<int>(std::ceil(left * 1000));
        int due = SdlFrameDueInMs();
        if (due > 0 && due < ms) ms = due;
        if (!gWindow) {
            SDL_Delay(static_cast<Uint32>(ms));
            continue;
        }
        SdlPumpEvents(ms);
    }
}

void SdlKeyTaken() { gKeyTaken = true; }

// The last screen stays until the player presses a key or closes the window.
// Keys typed before it showed, and a key still held down, do not count.
void SdlHoldLastScreen() {
    if (!gWindow) return;
    gMachine.keys.clear();
    gForcePresent = true;
    SdlPresent();
    SDL_Event e;
    for (;;) {
        if (!NextEvent(e, -1)) return;
        switch (e.type) {
            case SDL_QUIT: return;
            case SDL_KEYDOWN: {
                SDL_Keycode k = e.key.keysym.sym;
                bool modifier = k == SDLK_LSHIFT || k == SDLK_RSHIFT || k == SDLK_LCTRL || k == SDLK_RCTRL ||
                                k == SDLK_LALT || k == SDLK_RALT || k == SDLK_LGUI || k == SDLK_RGUI ||
                                k == SDLK_CAPSLOCK || k == SDLK_NUMLOCKCLEAR || k == SDLK_MODE;
                bool windowKey = k == SDLK_F12 || ((e.key.keysym.mod & KMOD_ALT) && (k == SDLK_RETURN || k == SDLK_KP_ENTER));
                if (e.key.repeat || modifier) break;
                if (windowKey) {
                    HandleKeyDown(e.key);
                    break;
                }
                return;
            }
            case SDL_WINDOWEVENT:
                HandleEvent(e);
                break;
            default: break;
        }
        if (gForcePresent) SdlPresent();
    }
}

void SdlResizeWindow(int w, int h) {
    if (!gWindow) return;
    SDL_SetWindowSize(gWindow, w, h);
    SdlPumpEvents(0);
    gForcePresent = true;
}

// The screen's pixels are shown at one size each, evenly: every screen
// pixel covers the same area of the window's 4:3 picture, and where a pixel's
// edge falls inside a window pixel that window pixel mixes the two colours by
// how much of each it covers.  So rows and columns stay even at any window
// size, with edges one window pixel soft at most.  Only the rows of the
// picture whose screen rows changed since the last frame are drawn again.
namespace {

struct Tap {
    int src;        // the screen pixel the window pixel starts in
    int weight;     // 0..256: how much of the next screen pixel it covers
};

void MakeTaps(std::vector<Tap>& taps, int dst, int src) {
    taps.resize(dst);
    for (int i = 0; i < dst; ++i) {
        int64_t a = int64_t(i) * src, b = int64_t(i + 1) * src;   // in 1/dst of a screen pixel
        int k = static_cast<int>(a / dst);
        int64_t edge = int64_t(k + 1) * dst;
        int w = 0;
        if (b > edge && k + 1 < src) w = static_cast<int>(((b - edge) * 256 + src / 2) / src);
        if (src > dst) w = 0;   // shrinking (a small window on the text screen): nearest
        taps[i] = {k, w};
    }
}

// The columns of one screen pixel: a run of window pixels it covers wholly,
// then at most one that it shares with the next.
struct Span {
    int from = 0, to = 0;       // the whole run [from, to)
    int mixed = -1, weight = 0; // the shared column, and the next pixel's part in it
};

void MakeSpans(std::vector<Span>& spans, const std::vector<Tap>& taps, int src) {
    spans.assign(src, Span());
    for (auto& sp : spans) sp.from = sp.to = -1;
    for (int x = 0; x < static_cast<int>(taps.size()); ++x) {
        Span& sp = spans[taps[x].src];
        if (taps[x].weight) {
            sp.mixed = x;
            sp.weight = taps[x].weight;
        } else {
            if (sp.from < 0) sp.from = x;
            sp.to = x + 1;
        }
    }
    for (auto& sp : spans)
        if (sp.from < 0) sp.from = sp.to = 0;
}

inline uint32_t Mix(uint32_t a, uint32_t b, int w) {
    if (w == 0 || a == b) return a;
    uint32_t rb = ((a & 0xFF00FF) * (256 - w) + (b & 0xFF00FF) * w) >> 8;
    uint32_t g = ((a & 0x00FF00) * (256 - w) + (b & 0x00FF00) * w) >> 8;
    return (rb & 0xFF00FF) | (g & 0x00FF00);
}

std::vector<Tap> gTapsX, gTapsY;
std::vector<Span> gSpans;
int gTapsFor[4] = {0, 0, 0, 0};
std::vector<uint32_t> gOut;

// What the window shows now: each screen row's colour indexes and the
// colours they stand for.
uint8_t gShown[kScreenH][640];
uint32_t gShownRgb[4];
int gShownWidth = 0;
bool gShownValid = false;

// Colours mixed without a branch, so that a row of them vectorizes.
inline uint32_t MixAlways(uint32_t a, uint32_t b, uint32_t w) {
    uint32_t rb = ((a & 0xFF00FF) * (256 - w) + (b & 0xFF00FF) * w) >> 8;
    uint32_t g = ((a & 0x00FF00) * (256 - w) + (b & 0x00FF00) * w) >> 8;
    return (rb & 0xFF00FF) | (g & 0x00FF00);
}

// A row of screen colours spread over the picture's width.  Runs are
// written eight pixels at a time, past their end into the next run's place
// (which that run writes next), never past the row's end.

void ScaleColours(const uint32_t* colours, uint32_t* out, int width) {
    int n = static_cast<int>(gSpans.size());
    for (int k = 0; k < n; ++k) {
        const Span& sp = gSpans[k];
        uint32_t c = colours[k];
        int x = sp.from;
        for (; x < sp.to && x + 8 <= width; x += 8)
            for (int i = 0; i < 8; ++i) out[x + i] = c;
        for (; x < sp.to; ++x) out[x] = c;
        if (sp.mixed >= 0) out[sp.mixed] = Mix(c, colours[k + 1], sp.weight);
    }
}

// Screen row sy spread over the picture's width; with a weight, mixed with
// the row below it by that much.
void ScaleRow(int sy, int weight, uint32_t* out, int width) {
    uint32_t colours[640];
    int n = static_cast<int>(gSpans.size());
    const uint8_t* a = gShown[sy];
    for (int k = 0; k < n; ++k) colours[k] = gShownRgb[a[k]];
    if (weight) {
        uint32_t below[640];
        const uint8_t* b = gShown[sy + 1];
        for (int k = 0; k < n; ++k) below[k] = gShownRgb[b[k]];
        for (int k = 0; k < n; ++k) colours[k] = MixAlways(colours[k], below[k], static_cast<uint32_t>(weight));
    }
    ScaleColours(colours, out, width);
}

}  // namespace

void SdlPresent() {
    if (!gWindow) return;
    SDL_Surface* surf = SDL_GetWindowSurface(gWindow);
    if (!surf) return;
    int srcW = gScreen.textMode ? 640 : kScreenW, srcH = kScreenH;
    int W = surf->w, H = surf->h;
    int dw = W, dh = W * 3 / 4;
    if (dh > H) {
        dh = H;
        dw = H * 4 / 3;
    }
    int ox = (W - dw) / 2, oy = (H - dh) / 2;
    bool all = gForcePresent || !gShownValid || srcW != gShownWidth;
    if (gTapsFor[0] != dw || gTapsFor[1] != dh || gTapsFor[2] != srcW || gTapsFor[3] != srcH) {
        MakeTaps(gTapsX, dw, srcW);
        MakeTaps(gTapsY, dh, srcH);
        MakeSpans(gSpans, gTapsX, srcW);
        gTapsFor[0] = dw;
        gTapsFor[1] = dh;
        gTapsFor[2] = srcW;
        gTapsFor[3] = srcH;
        all = true;
    }
    // Which screen rows differ from what the window shows.
    bool dirty[kScreenH];
    uint8_t indexes[640];
    uint32_t rgb[4];
    for (int sy = 0; sy < srcH; ++sy) {
        ShownRow(sy, indexes, rgb);
        if (sy == 0 && std::memcmp(rgb, gShownRgb, sizeof rgb) != 0) {
            std::memcpy(gShownRgb, rgb, sizeof rgb);
            all = true;
        }
        dirty[sy] = all || std::memcmp(indexes, gShown[sy], srcW) != 0;
        if (dirty[sy]) std::memcpy(gShown[sy], indexes, srcW);
    }
    gShownWidth = srcW;
    gShownValid = true;

    // Straight 32-bit pixels are written directly; other formats go through
    // one row at a time.
    bool direct = surf->format->format == SDL_PIXELFORMAT_RGB888 || surf->format->format == SDL_PIXELFORMAT_ARGB8888;
    SDL_LockSurface(surf);
    auto rowAt = [&](int y) { return static_cast<uint8_t*>(surf->pixels) + y * surf->pitch; };
    auto putRow = [&](int y, int x0, const uint32_t* px, int n) {
        if (direct) std::memcpy(rowAt(y) + x0 * 4, px, n * sizeof(uint32_t));
        else SDL_ConvertPixels(n, 1, SDL_PIXELFORMAT_RGB888, px, n * 4, surf->format->format, rowAt(y) + x0 * surf->format->BytesPerPixel, surf->pitch);
    };
    if (gForcePresent) {   // the bars stay black between frames
        std::vector<uint32_t> black(W, 0);
        for (int y = 0; y < H; ++y) {
            if (y < oy || y >= oy + dh) putRow(y, 0, black.data(), W);
            else {
                if (ox > 0) putRow(y, 0, black.data(), ox);
                if (W - ox - dw > 0) putRow(y, ox + dw, black.data(), W - ox - dw);
            }
        }
    }
    std::vector<SDL_Rect> rects;
    int haveA = -1;                 // the screen row last drawn unmixed,
    const uint8_t* rowA = nullptr;  // and where
    gOut.resize(dw);
    for (int y = 0; y < dh; ++y) {
        const Tap& t = gTapsY[y];
        if (!dirty[t.src] && !(t.weight && dirty[t.src + 1])) continue;
        if (!rects.empty() && rects.back().y + rects.back().h == oy + y) ++rects.back().h;
        else rects.push_back({ox, oy + y, dw, 1});
        uint8_t* dst = rowAt(oy + y) + ox * 4;
        if (direct && t.weight == 0 && haveA == t.src) {
            std::memcpy(dst, rowA, dw * sizeof(uint32_t));   // the row again
            continue;
        }
        if (direct) {
            ScaleRow(t.src, t.weight, reinterpret_cast<uint32_t*>(dst), dw);
        } else {
            ScaleRow(t.src, t.weight, gOut.data(), dw);
            putRow(oy + y, ox, gOut.data(), dw);
        }
        if (t.weight == 0) {
            haveA = t.src;
            rowA = dst;
        }
    }
    SDL_UnlockSurface(surf);
    if (gForcePresent) {
        SDL_UpdateWindowSurface(gWindow);
    } else if (!rects.empty()) {
        // A few bands are sent as they are; many as the one band round them.
        if (rects.size() > 8) {
            SDL_Rect band{ox, rects.front().y, dw, rects.back().y + rects.back().h - rects.front().y};
            rects.assign(1, band);
        }
        SDL_UpdateWindowSurfaceRects(gWindow, rects.data(), static_cast<int>(rects.size()));
    }
    std::unique_lock<std::mutex> hold(StderrLock(), std::defer_lock);
    if (gLogLatency) hold.lock();
    if (gKeyAt != 0 && gScreen.version != gPresentedVersion && gMachine.keys.empty()) {
        double ms = (SDL_GetPerformanceCounter() - gKeyAt) * 1000.0 / SDL_GetPerformanceFrequency();
        std::fprintf(stderr, "key-to-frame %.2f ms\n", ms);
        gKeyAt = 0;
    }
    if (gLogLatency && gScreen.version != gPresentedVersion) {
        struct timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        std::fprintf(stderr, "frame %lld.%09ld\n", static_cast<long long>(ts.tv_sec), ts.tv_nsec);
    }
    gPresentedVersion = gScreen.version;
    gForcePresent = false;
    gKeyTaken = false;
    gLastPresent = SDL_GetTicks();
}

// A changed screen is shown at once after a key; changes that come without
// one (a clock, an animation) at most once a frame.
void PresentIfDue() {
    int due = SdlFrameDueInMs();
    if (due == 0) SdlPresent();
}

void SdlShowProgress() {
    if (!gWindow || gKeyTaken || gScreen.version == gPresentedVersion) return;
    if (SDL_GetTicks() - gLastPresent >= 16) SdlPresent();
}

int SdlFrameDueInMs() {
    if (!gWindow || (!gForcePresent && gScreen.version == gPresentedVersion)) return -1;
    if (gForcePresent || gKeyTaken) return 0;
    Uint32 since = SDL_GetTicks() - gLastPresent;
    return since >= 16 ? 0 : static_cast<int>(16 - since);
}

double RealSecondsSinceMidnight() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    time_t secs = tv.tv_sec;
    struct tm local;
    localtime_r(&secs, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + tv.tv_usec / 1e6;
}

double SteadySecs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// The real machine: an SDL2 window drawn through the plain window surface (no
// OpenGL) and the keyboard.  The speaker is in audio_device.cpp, the clocks
// in native_system.cpp.
#include <SDL.h>
#include <SDL_syswm.h>
// Xlib, through SDL_syswm.h, defines names such as Status and Bool as macros.
#undef Status
#undef Bool
#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <time.h>
#include <vector>

#include "machine/files.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/machine_state.h"
#include "machine/png_write.h"
#include "machine/pointer.h"
#include "machine/program_end.h"
#include "machine/screen.h"
#include "machine/system.h"
#include "machine/window_host.h"

namespace {

SDL_Window* gWindow = nullptr;
int gXConnection = -1;    // the X server connection's descriptor, on X

// With QUORVEL_LATENCY_LOG set, the time from a key to the first frame that
// shows a change after it goes to standard error (for the window benchmark).
bool gLogLatency = false;
Uint64 gKeyAt = 0;

void QueueKey(const std::string& k) {
    HostQueueKey(k);
    if (gLogLatency && gKeyAt == 0) gKeyAt = SDL_GetPerformanceCounter();
}

// Says on standard error where the screenshot went, or why it did not.
void Screenshot() {
    std::string savedAs, failure = SaveScreenshot(savedAs);
    std::string folder = GameFolderPath();
    std::lock_guard<std::mutex> hold(StderrLock());
    if (failure.empty())
        std::fprintf(stderr, "Screenshot saved: %s/%s\n", folder.c_str(), savedAs.substr(2).c_str());
    else
        std::fprintf(stderr, "%s (the game folder is %s)\n", failure.c_str(), folder.c_str());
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
            HostRedrawAll();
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

// A window point's place on the screen (320x200), through the picture's
// scaling (defined with the drawing, below); points on the bars round it
// fall on the nearest edge.
void ToScreen(float wx, float wy, int& sx, int& sy);

// The left mouse button, or one finger (the first down, till it lifts), as
// pointer events.  A touch also reaches SDL as a synthetic mouse event, which
// is left out so that each touch counts once.
SDL_FingerID gFinger = 0;
bool gFingerDown = false;
bool gMouseDown = false;

void HandlePointer(const SDL_Event& e) {
    int sx = 0, sy = 0;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down == gMouseDown) return;
            gMouseDown = down;
            ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), sx, sy);
            HostQueuePointer(down ? PointerKind::Press : PointerKind::Release, sx, sy);
            return;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !gMouseDown) return;
            ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), sx, sy);
            HostQueuePointer(PointerKind::Move, sx, sy);
            return;
        default: break;
    }
    // Fingers come in the touch device's 0..1 over the window.
    int w = 0, h = 0;
    SDL_GetWindowSize(gWindow, &w, &h);
    const SDL_TouchFingerEvent& f = e.tfinger;
    if (e.type == SDL_FINGERDOWN) {
        if (gFingerDown) return;
        gFingerDown = true;
        gFinger = f.fingerId;
    } else if (!gFingerDown || f.fingerId != gFinger) {
        return;
    }
    ToScreen(f.x * w, f.y * h, sx, sy);
    PointerKind kind = e.type == SDL_FINGERDOWN ? PointerKind::Press
                       : e.type == SDL_FINGERUP ? PointerKind::Release : PointerKind::Move;
    if (kind == PointerKind::Release) gFingerDown = false;
    HostQueuePointer(kind, sx, sy);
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
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: HandlePointer(e); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
                HostWindowHidden(true);
            if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_EXPOSED)
                HostWindowHidden(false);
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_RESIZED)
                HostRedrawAll();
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

const uint32_t* gIcon = nullptr;
int gIconSize = 0;

void SetWindowIcon(const uint32_t* argb, int size) {
    gIcon = argb;
    gIconSize = size;
}

bool Open(const char* title, bool withSound) {
    if (gWindow) return true;
    gLogLatency = std::getenv("QUORVEL_LATENCY_LOG") != nullptr;
    // Without X or Wayland there is no desktop to show a window on (unless a
    // video driver was asked for by name).
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) return false;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Only the drivers of the desktops the environment names: left to itself
    // SDL falls back to its offscreen driver when the display named is not
    // there, and the game would run with no window.  A driver named in
    // SDL_VIDEODRIVER (the offscreen or dummy one, say) is used as asked.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!asked || !*asked) {
        std::string drivers;
        if (std::getenv("DISPLAY")) drivers = "x11";
        if (std::getenv("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
        if (drivers.empty()) return false;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    gWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720, SDL_WINDOW_RESIZABLE);
    if (!gWindow) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_SetWindowMinimumSize(gWindow, 320, 240);
    if (gIcon) {
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(gIcon), gIconSize, gIconSize, 32,
                                                               gIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
        if (icon) {
            SDL_SetWindowIcon(gWindow, icon);
            SDL_FreeSurface(icon);
        }
    }
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    gXConnection = -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (SDL_GetWindowWMInfo(gWindow, &wm) && wm.subsystem == SDL_SYSWM_X11)
        gXConnection = ConnectionNumber(wm.info.x11.display);
#endif
    SDL_StartTextInput();
    gMachine.windowOpen = true;
    HostRedrawAll();
    HostPresent();
    if (withSound) WindowStartAudio();
    return true;
}

void Close() {
    WindowStopAudio();
    if (gWindow) SDL_DestroyWindow(gWindow);
    gWindow = nullptr;
    gXConnection = -1;
    gMachine.windowOpen = false;
    SDL_Quit();
}

void PumpEvents() {
    if (!gWindow) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

void WaitForEvents(double untilSecs) {
    int ms = untilSecs < 0 ? -1 : static_cast<int>(std::ceil((untilSecs - NativeSteadySecs()) * 1000));
    if (!gWindow) {
        // No window, no events: only the time can pass.
        SDL_Delay(static_cast<Uint32>(ms < 0 ? 100 : ms));
        return;
    }
    SDL_Event e;
    if (ms != 0 && NextEvent(e, ms)) HandleEvent(e);
    PumpEvents();
}

// The last screen stays until the player presses a key, clicks or taps, or
// closes the window.
// Keys typed before it showed, and a key still held down, do not count.
void HoldLastScreen() {
    if (!gWindow) return;
    gMachine.keys.clear();
    HostRedrawAll();
    HostPresent();
    SDL_Event e;
    for (;;) {
        if (!NextEvent(e, -1)) return;
        switch (e.type) {
            case SDL_QUIT: return;
            // A click or a tap ends it as a key does (when the button or
            // finger lifts, so that nothing of it is left to the desktop).
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) return;
                break;
            case SDL_FINGERUP: return;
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
        HostPresent();   // what the window asked to be drawn again
    }
}

void ResizeWindow(int w, int h) {
    if (!gWindow) return;
    SDL_SetWindowSize(gWindow, w, h);
    PumpEvents();
    HostRedrawAll();
}

// The screen's pixels are shown at one size each, evenly: every screen
// pixel covers the same area of the window's 4:3 picture, and where a pixel's
// edge falls inside a window pixel that window pixel mixes the two colours by
// how much of each it covers.  So rows and columns stay even at any window
// size, with edges one window pixel soft at most.  Only the rows of the
// picture whose screen rows changed since the last frame are drawn again.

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
// For each screen column, the first window column that shows it or a column
// right of it (one more entry: the picture's width).
std::vector<int> gFirstColumn;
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

// The window columns [from, to) of a picture row, and the screen columns
// whose pixels they show.
struct Columns {
    int from = 0, to = 0;
    bool empty() const { return from >= to; }
};

// The window columns that show any of the screen columns [a, b): the mixed
// column a pixel shares with the one before it included.
Columns WindowColumns(int a, int b) {
    return {gFirstColumn[a > 0 ? a - 1 : 0], gFirstColumn[b]};
}

// A row of screen colours spread over the window columns cols.  Runs are
// written eight pixels at a time, past their end into the next run's place
// (which that run writes next), never past cols' end.
void ScaleColours(const uint32_t* colours, uint32_t* out, Columns cols, int k0, int k1) {
    for (int k = k0; k < k1; ++k) {
        const Span& sp = gSpans[k];
        uint32_t c = colours[k];
        int x = sp.from < cols.from ? cols.from : sp.from;
        int to = sp.to > cols.to ? cols.to : sp.to;
        for (; x < to && x + 8 <= cols.to; x += 8)
            for (int i = 0; i < 8; ++i) out[x + i] = c;
        for (; x < to; ++x) out[x] = c;
        if (sp.mixed >= cols.from && sp.mixed < cols.to) out[sp.mixed] = Mix(c, colours[k + 1], sp.weight);
    }
}

// Screen row sy spread over the window columns cols of a picture row (out is
// the row's start); with a weight, mixed with the row below it by that much.
void ScaleRow(int sy, int weight, uint32_t* out, Columns cols) {
    uint32_t colours[640];
    int n = static_cast<int>(gSpans.size());
    int k0 = gTapsX[cols.from].src, k1 = gTapsX[cols.to - 1].src + 1;   // the pixels shown there
    int need = k1 < n ? k1 + 1 : n;                                      // and the one a last mix takes
    const uint8_t* a = gShown[sy];
    for (int k = k0; k < need; ++k) colours[k] = gShownRgb[a[k]];
    if (weight) {
        const uint8_t* b = gShown[sy + 1];
        for (int k = k0; k < need; ++k) colours[k] = MixAlways(colours[k], gShownRgb[b[k]], static_cast<uint32_t>(weight));
    }
    ScaleColours(colours, out, cols, k0, k1);
}

// Where the 4:3 picture sits in the window.
struct Picture {
    int winW = 0, winH = 0;   // the window's inner size
    int w = 0, h = 0;         // the picture's size
    int x = 0, y = 0;         // its top left corner in the window
};

Picture FitPicture(int winW, int winH) {
    Picture p;
    p.winW = winW;
    p.winH = winH;
    p.w = winW;
    p.h = winW * 3 / 4;
    if (p.h > winH) {
        p.h = winH;
        p.w = winH * 4 / 3;
    }
    p.x = (winW - p.w) / 2;
    p.y = (winH - p.h) / 2;
    return p;
}

void ToScreen(float wx, float wy, int& sx, int& sy) {
    int w = 0, h = 0;
    SDL_GetWindowSize(gWindow, &w, &h);
    Picture p = FitPicture(w, h);
    if (p.w <= 0 || p.h <= 0) {
        sx = sy = 0;
        return;
    }
    sx = static_cast<int>(std::floor((wx - p.x) * kScreenW / p.w));
    sy = static_cast<int>(std::floor((wy - p.y) * kScreenH / p.h));
}

// Makes the taps that spread a srcW x srcH screen over a dw x dh picture;
// true when they changed, and every row is to be drawn again.
bool FitTaps(int dw, int dh, int srcW, int srcH) {
    if (gTapsFor[0] == dw && gTapsFor[1] == dh && gTapsFor[2] == srcW && gTapsFor[3] == srcH) return false;
    MakeTaps(gTapsX, dw, srcW);
    MakeTaps(gTapsY, dh, srcH);
    MakeSpans(gSpans, gTapsX, srcW);
    gFirstColumn.assign(srcW + 1, dw);
    for (int x = dw - 1; x >= 0; --x) gFirstColumn[gTapsX[x].src] = x;
    for (int k = srcW - 1; k >= 0; --k)
        if (gFirstColumn[k] > gFirstColumn[k + 1]) gFirstColumn[k] = gFirstColumn[k + 1];
    gTapsFor[0] = dw;
    gTapsFor[1] = dh;
    gTapsFor[2] = srcW;
    gTapsFor[3] = srcH;
    return true;
}

// Finds the screen columns [from, to) of each row that differ from what the
// window shows (every column when all, or when the colours changed; none
// when the row is the same) and takes them in as shown.
void FindChangedRows(int srcW, int srcH, bool all, Columns* changed) {
    uint8_t indexes[640];
    uint32_t rgb[4];
    for (int sy = 0; sy < srcH; ++sy) {
        ShownRow(sy, indexes, rgb);
        if (sy == 0 && std::memcmp(rgb, gShownRgb, sizeof rgb) != 0) {
            std::memcpy(gShownRgb, rgb, sizeof rgb);
            all = true;
        }
        Columns& c = changed[sy];
        uint8_t* shown = gShown[sy];
        if (all) {
            c = {0, srcW};
        } else if (std::memcmp(indexes, shown, srcW) == 0) {
            c = {0, 0};
        } else {
            c.from = 0;
            while (indexes[c.from] == shown[c.from]) ++c.from;
            c.to = srcW;
            while (indexes[c.to - 1] == shown[c.to - 1]) --c.to;
        }
        if (!c.empty()) std::memcpy(shown + c.from, indexes + c.from, c.to - c.from);
    }
    gShownWidth = srcW;
    gShownValid = true;
}

// The window's surface, locked for drawing.  Straight 32-bit pixels are
// written directly; other formats go through one row at a time.
struct Canvas {
    SDL_Surface* surf = nullptr;
    bool direct = false;
};

uint8_t* RowAt(const Canvas& c, int y) { return static_cast<uint8_t*>(c.surf->pixels) + y * c.surf->pitch; }

void PutRow(const Canvas& c, int y, int x0, const uint32_t* px, int n) {
    if (c.direct) std::memcpy(RowAt(c, y) + x0 * 4, px, n * sizeof(uint32_t));
    else SDL_ConvertPixels(n, 1, SDL_PIXELFORMAT_RGB888, px, n * 4, c.surf->format->format,
                           RowAt(c, y) + x0 * c.surf->format->BytesPerPixel, c.surf->pitch);
}

// The black bars round the picture.
void ClearBars(const Canvas& c, const Picture& p) {
    std::vector<uint32_t> black(p.winW, 0);
    for (int y = 0; y < p.winH; ++y) {
        if (y < p.y || y >= p.y + p.h) PutRow(c, y, 0, black.data(), p.winW);
        else {
            if (p.x > 0) PutRow(c, y, 0, black.data(), p.x);
            if (p.winW - p.x - p.w > 0) PutRow(c, y, p.x + p.w, black.data(), p.winW - p.x - p.w);
        }
    }
}

// Draws the parts of the picture's rows that show changed screen pixels,
// noting the rectangles of the window drawn (a band of rows with the same
// columns is one).
void DrawChangedRows(const Canvas& c, const Picture& p, const Columns* changed, std::vector<SDL_Rect>& rects) {
    int haveA = -1;                 // the screen row last drawn unmixed,
    const uint8_t* rowA = nullptr;  // and where
    gOut.resize(p.w);
    for (int y = 0; y < p.h; ++y) {
        const Tap& t = gTapsY[y];
        Columns src = changed[t.src];
        if (t.weight && !changed[t.src + 1].empty()) {
            const Columns& below = changed[t.src + 1];
            src = src.empty() ? below : Columns{std::min(src.from, below.from), std::max(src.to, below.to)};
        }
        if (src.empty()) continue;
        Columns cols = WindowColumns(src.from, src.to);
        SDL_Rect r{p.x + cols.from, p.y + y, cols.to - cols.from, 1};
        SDL_Rect* last = rects.empty() ? nullptr : &rects.back();
        if (last && last->x == r.x && last->w == r.w && last->y + last->h == r.y) ++last->h;
        else rects.push_back(r);
        uint32_t* dst = reinterpret_cast<uint32_t*>(RowAt(c, p.y + y) + p.x * 4);
        if (c.direct && t.weight == 0 && haveA == t.src) {
            // The row again (the same screen row, so the same columns).
            std::memcpy(dst + cols.from, rowA + cols.from * 4, (cols.to - cols.from) * sizeof(uint32_t));
            continue;
        }
        if (c.direct) {
            ScaleRow(t.src, t.weight, dst, cols);
        } else {
            ScaleRow(t.src, t.weight, gOut.data(), cols);
            PutRow(c, p.y + y, p.x + cols.from, gOut.data() + cols.from, cols.to - cols.from);
        }
        if (t.weight == 0) {
            haveA = t.src;
            rowA = reinterpret_cast<const uint8_t*>(dst);
        }
    }
}

// Sends what was drawn to the screen: the whole window after a whole frame,
// else the bands drawn (many of them as the one band round them).
void SendToWindow(const Picture& p, std::vector<SDL_Rect>& rects, bool whole) {
    if (whole) {
        SDL_UpdateWindowSurface(gWindow);
        return;
    }
    if (rects.empty()) return;
    if (rects.size() > 8) {
        SDL_Rect band = rects.front();
        for (const SDL_Rect& r : rects) SDL_UnionRect(&band, &r, &band);
        rects.assign(1, band);
    }
    SDL_UpdateWindowSurfaceRects(gWindow, rects.data(), static_cast<int>(rects.size()));
}

// With the latency log: the time from a key to the first frame that shows a
// change after it, and each changed frame's time.
uint64_t gDrawnVersion = ~0ull;

void LogFrame() {
    std::unique_lock<std::mutex> hold(StderrLock(), std::defer_lock);
    if (gLogLatency) hold.lock();
    bool changed = gScreen.version != gDrawnVersion;
    gDrawnVersion = gScreen.version;
    if (gKeyAt != 0 && changed && gMachine.keys.empty()) {
        double ms = (SDL_GetPerformanceCounter() - gKeyAt) * 1000.0 / SDL_GetPerformanceFrequency();
        std::fprintf(stderr, "key-to-frame %.2f ms\n", ms);
        gKeyAt = 0;
    }
    if (gLogLatency && changed) {
        struct timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        std::fprintf(stderr, "frame %lld.%09ld\n", static_cast<long long>(ts.tv_sec), ts.tv_nsec);
    }
}

bool DrawScreen(bool whole) {
    if (!gWindow) return false;
    SDL_Surface* surf = SDL_GetWindowSurface(gWindow);
    if (!surf) return false;
    int srcW = gScreen.textMode ? 640 : kScreenW, srcH = kScreenH;
    Picture pic = FitPicture(surf->w, surf->h);
    bool all = whole || !gShownValid || srcW != gShownWidth;
    if (FitTaps(pic.w, pic.h, srcW, srcH)) all = true;
    Columns changed[kScreenH];
    FindChangedRows(srcW, srcH, all, changed);

    Canvas canvas;
    canvas.surf = surf;
    canvas.direct = surf->format->format == SDL_PIXELFORMAT_RGB888 || surf->format->format == SDL_PIXELFORMAT_ARGB8888;
    std::vector<SDL_Rect> rects;
    SDL_LockSurface(surf);
    if (whole) ClearBars(canvas, pic);   // the bars stay black between frames
    DrawChangedRows(canvas, pic, changed, rects);
    SDL_UnlockSurface(surf);
    SendToWindow(pic, rects, whole);
    LogFrame();
    return true;
}

// The window has no keys of its own to offer.
void ScreenKeysShown(const ScreenKeys&) {}

const Host kWindowHost = {
    Open, Close, SetWindowIcon, PumpEvents, WaitForEvents, DrawScreen, HoldLastScreen, ResizeWindow,
    WindowStartAudio, WindowStopAudio, WindowQueueTone, WindowClearAudio,
    NativeSteadySecs, NativeSecondsSinceMidnight, NativeFileFinished, NativeFileLock, ScreenKeysShown, false,
};

}  // namespace

const Host& RealHost() { return kWindowHost; }

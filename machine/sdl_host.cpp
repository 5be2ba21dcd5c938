// The real machine: an SDL2 window drawn through the plain window surface (no
// OpenGL), the keyboard, and the speaker as a square wave on the audio device.
#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/time.h>
#include <vector>

#include "machine/files.h"
#include "machine/headless.h"
#include "machine/keyboard.h"
#include "machine/machine_state.h"
#include "machine/program_end.h"
#include "machine/screen.h"
#include "machine/system.h"

namespace {

SDL_Window* gWindow = nullptr;
SDL_AudioDeviceID gAudio = 0;
constexpr int kAudioRate = 44100;
uint64_t gPresentedVersion = ~0ull;
bool gForcePresent = true;
Uint32 gLastPresent = 0;
double gSquarePhase = 0;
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
    for (int n = 1; n < 10000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "SHOT%04d.PNG", n);
        std::string path = GameRoot() + "/" + name;
        if (FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
            continue;
        }
        SaveScreenPng(path);
        return;
    }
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
        case SDL_QUIT: EndProgram(0);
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

}  // namespace

bool SdlOpen(bool needsDisplay) {
    if (gWindow) return true;
    gLogLatency = std::getenv("QUORVEL_LATENCY_LOG") != nullptr;
    // Without X or Wayland there is no desktop to show a window on (unless a
    // video driver was asked for by name).
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) return false;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    gWindow = SDL_CreateWindow("Quorvel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 720,
                               SDL_WINDOW_RESIZABLE);
    if (!gWindow) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_SetWindowMinimumSize(gWindow, 320, 240);
    SDL_StartTextInput();
    gMachine.sdlVideo = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{}, have{};
        want.freq = kAudioRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        gAudio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (gAudio) {
            SDL_PauseAudioDevice(gAudio, 0);
            gMachine.sdlAudio = true;
        }
    }
    gForcePresent = true;
    SdlPresent();
    return true;
}

void SdlClose() {
    if (gAudio) SDL_CloseAudioDevice(gAudio);
    gAudio = 0;
    gMachine.sdlAudio = false;
    if (gWindow) SDL_DestroyWindow(gWindow);
    gWindow = nullptr;
    gMachine.sdlVideo = false;
    SDL_Quit();
}

void SdlPumpEvents(int waitMs) {
    if (!gWindow) return;
    SDL_Event e;
    if (waitMs > 0) {
        if (SDL_WaitEventTimeout(&e, waitMs)) HandleEvent(e);
    }
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

// Scales the screen into the window's surface, 4:3 as a monitor showed it,
// with black bars where the window has another shape.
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
    SDL_LockSurface(surf);
    Uint32 black = SDL_MapRGB(surf->format, 0, 0, 0);
    std::vector<int> srcX(dw);
    for (int x = 0; x < dw; ++x) srcX[x] = x * srcW / dw;
    uint8_t indexes[640];
    uint32_t rgb[4];
    Uint32 colours[4];
    int rowAt = -1;
    int bpp = surf->format->BytesPerPixel;
    for (int y = 0; y < H; ++y) {
        uint8_t* row = static_cast<uint8_t*>(surf->pixels) + y * surf->pitch;
        auto put = [&](int x, Uint32 v) {
            if (bpp == 4) reinterpret_cast<Uint32*>(row)[x] = v;
            else if (bpp == 2) reinterpret_cast<Uint16*>(row)[x] = static_cast<Uint16>(v);
            else std::memcpy(row + x * bpp, &v, bpp);
        };
        if (y < oy || y >= oy + dh) {
            for (int x = 0; x < W; ++x) put(x, black);
            continue;
        }
        int sy = (y - oy) * srcH / dh;
        if (sy != rowAt) {
            ShownRow(sy, indexes, rgb);
            for (int i = 0; i < 4; ++i)
                colours[i] = SDL_MapRGB(surf->format, (rgb[i] >> 16) & 0xFF, (rgb[i] >> 8) & 0xFF, rgb[i] & 0xFF);
            rowAt = sy;
        }
        for (int x = 0; x < ox; ++x) put(x, black);
        for (int x = ox + dw; x < W; ++x) put(x, black);
        for (int x = 0; x < dw; ++x) put(ox + x, colours[indexes[srcX[x]]]);
    }
    SDL_UnlockSurface(surf);
    SDL_UpdateWindowSurface(gWindow);
    if (gKeyAt != 0 && gScreen.version != gPresentedVersion && gMachine.keys.empty()) {
        double ms = (SDL_GetPerformanceCounter() - gKeyAt) * 1000.0 / SDL_GetPerformanceFrequency();
        std::fprintf(stderr, "key-to-frame %.2f ms\n", ms);
        gKeyAt = 0;
    }
    gPresentedVersion = gScreen.version;
    gForcePresent = false;
    gLastPresent = SDL_GetTicks();
}

void PresentIfDue() {
    if (!gWindow) return;
    if (!gForcePresent && gScreen.version == gPresentedVersion) return;
    if (SDL_GetTicks() - gLastPresent < 16) return;
    SdlPresent();
}

int SdlFrameDueInMs() {
    if (!gWindow || (!gForcePresent && gScreen.version == gPresentedVersion)) return -1;
    Uint32 since = SDL_GetTicks() - gLastPresent;
    return since >= 16 ? 0 : static_cast<int>(16 - since);
}

void SdlQueueTone(double freq, double soundSecs, double totalSecs) {
    if (!gAudio) return;
    size_t on = static_cast<size_t>(soundSecs * kAudioRate);
    size_t all = static_cast<size_t>(totalSecs * kAudioRate);
    std::vector<int16_t> samples(all, 0);
    double step = freq / kAudioRate;
    for (size_t i = 0; i < on && i < all; ++i) {
        gSquarePhase += step;
        gSquarePhase -= std::floor(gSquarePhase);
        samples[i] = gSquarePhase < 0.5 ? 3000 : -3000;
    }
    SDL_QueueAudio(gAudio, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
}

void SdlClearAudio() {
    if (gAudio) SDL_ClearQueuedAudio(gAudio);
}

double SdlQueuedAudioSecs() {
    if (!gAudio) return 0;
    return SDL_GetQueuedAudioSize(gAudio) / (2.0 * kAudioRate);
}

double RealSecondsSinceMidnight() {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    time_t secs = tv.tv_sec;
    struct tm local;
    localtime_r(&secs, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + tv.tv_usec / 1e6;
}

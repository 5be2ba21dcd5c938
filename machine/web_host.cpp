// The machine in a web page: the screen on a canvas, the keyboard from the
// page's key events, the speaker through Web Audio, the clock from the
// browser's clock, and the player's files kept in the browser's storage.
// It stands in for the window host (sdl_host.cpp, audio_device.cpp) in the
// web build and keeps that host's hook names (machine_state.h), so the rest
// of the machine layer runs unchanged.  The page side of each hook is in
// web/host.js.
//
// Waiting works through Asyncify: a hook that waits hands control back to
// the browser, which resumes the program when a key arrives or the time is
// up.  The page shows a frame and takes keys only while the program waits,
// so a program that runs on without waiting still hands over once a frame.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/heap.h>
#include <emscripten/stack.h>
#include <malloc.h>

#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>

#include "machine/keyboard.h"
#include "machine/machine_state.h"
#include "machine/screen.h"
#include "machine/sound.h"
#include "machine/system.h"
#include "machine/web_host.h"

// clang-format off
EM_JS(int, JsOpen, (const char* title), {
    document.title = UTF8ToString(title) || document.title;
    return Module.quorvel.open() ? 1 : 0;
});
EM_JS(void, JsClose, (), { Module.quorvel.close(); });
EM_ASYNC_JS(void, JsWait, (int ms), { await Module.quorvel.wait(ms); });
EM_ASYNC_JS(void, JsHoldLastScreen, (), { await Module.quorvel.holdLastScreen(); });
EM_JS(int, JsNextKey, (), { return Module.quorvel.nextKey(); });
EM_JS(void, JsShow, (const uint8_t* rgba, int w, int h, const uint32_t* rgb), {
    Module.quorvel.show(HEAPU8.subarray(rgba, rgba + w * h * 4), w, h, HEAPU32.slice(rgb >> 2, (rgb >> 2) + 4));
});
EM_JS(void, JsStartAudio, (), { Module.quorvel.startAudio(); });
EM_JS(void, JsStopAudio, (), { Module.quorvel.stopAudio(); });
EM_JS(void, JsTone, (double freq, double soundSecs, double totalSecs, int background), {
    Module.quorvel.tone(freq, soundSecs, totalSecs, background != 0);
});
EM_JS(void, JsClearAudio, (), { Module.quorvel.clearAudio(); });
EM_JS(double, JsSecondsSinceMidnight, (), {
    const d = new Date();
    return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});
EM_ASYNC_JS(void, JsFileSaved, (const char* path), {
    const name = UTF8ToString(path);
    await Module.quorvel.fileSaved(name);
});
EM_ASYNC_JS(void, JsFileRemoved, (const char* path), {
    const name = UTF8ToString(path);
    await Module.quorvel.fileRemoved(name);
});
// clang-format on

namespace {

constexpr size_t kKeyBufferSize = 16;
constexpr double kFrameMs = 16;
bool gOpen = false;
uint64_t gPresentedVersion = ~0ull;
bool gKeyTaken = false;        // a key went to the game since the last frame
double gLastPresentMs = -1e9;
double gLastYieldMs = 0;
uint8_t gFrame[kScreenH * 640 * 4];
std::mutex gStderrLock;

double NowMs() { return emscripten_get_now(); }

void QueueKey(int code) {
    if (gMachine.keys.size() >= kKeyBufferSize) return;
    if (code >= 256) gMachine.keys.push_back(ExtKey(code - 256));
    else gMachine.keys.push_back(std::string(1, static_cast<char>(code)));
}

void TakeKeys() {
    for (int k = JsNextKey(); k >= 0; k = JsNextKey()) QueueKey(k);
}

// Hands over to the page for ms (0: just long enough for it to show the
// canvas and pass on keys).
void Wait(int ms) {
    JsWait(ms);
    gLastYieldMs = NowMs();
    TakeKeys();
}

}  // namespace

bool SdlOpen(const char* title, bool withSound) {
    if (gOpen) return true;
    if (!JsOpen(title)) return false;
    gOpen = true;
    gMachine.sdlVideo = true;
    gPresentedVersion = ~0ull;
    gLastYieldMs = NowMs();
    SdlPresent();
    if (withSound) SdlStartAudio();
    return true;
}

// The program has ended: the page starts it again.
void SdlClose() {
    if (!gOpen) return;
    SdlStopAudio();
    gOpen = false;
    gMachine.sdlVideo = false;
    JsClose();
}

void SdlPumpEvents(int waitMs) {
    if (!gOpen) return;
    TakeKeys();
    if (waitMs > 0) Wait(waitMs);
    else if (NowMs() - gLastYieldMs >= kFrameMs) Wait(0);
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
        if (!gOpen) {
            JsWait(ms);
            continue;
        }
        SdlPumpEvents(ms);
    }
}

void SdlKeyTaken() { gKeyTaken = true; }

// The last screen stays until a key (or the page's button).
void SdlHoldLastScreen() {
    if (!gOpen) return;
    gMachine.keys.clear();
    SdlPresent();
    JsHoldLastScreen();
}

void SdlResizeWindow(int w, int h) {}   // the page decides its size

void SdlPresent() {
    if (!gOpen) return;
    uint8_t indexes[640];
    uint32_t rgb[4];
    int w = kScreenW;
    for (int y = 0; y < kScreenH; ++y) {
        w = ShownRow(y, indexes, rgb);
        uint8_t* p = gFrame + y * w * 4;
        for (int x = 0; x < w; ++x, p += 4) {
            uint32_t c = rgb[indexes[x]];
            p[0] = (c >> 16) & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = c & 0xFF;
            p[3] = 0xFF;
        }
    }
    JsShow(gFrame, w, kScreenH, rgb);
    gPresentedVersion = gScreen.version;
    gKeyTaken = false;
    gLastPresentMs = NowMs();
}

// A changed screen is shown at once after a key; changes that come without
// one (a clock, an animation) at most once a frame.
void PresentIfDue() {
    if (SdlFrameDueInMs() == 0) SdlPresent();
}

// Long work that prints as it goes shows how far it has come.
void SdlShowProgress() {
    if (!gOpen || gKeyTaken || gScreen.version == gPresentedVersion) return;
    if (NowMs() - gLastPresentMs < kFrameMs) return;
    SdlPresent();
    Wait(0);
}

int SdlFrameDueInMs() {
    if (!gOpen || gScreen.version == gPresentedVersion) return -1;
    if (gKeyTaken) return 0;
    double since = NowMs() - gLastPresentMs;
    return since >= kFrameMs ? 0 : static_cast<int>(kFrameMs - since);
}

void SdlStartAudio() {
    JsStartAudio();
    gMachine.sdlAudio = true;
}

void SdlStopAudio() {
    if (gMachine.sdlAudio) JsStopAudio();
    gMachine.sdlAudio = false;
}

void SdlQueueTone(double freq, double soundSecs, double totalSecs) {
    if (!gMachine.sdlAudio) return;
    const auto& notes = RenderedSound();
    bool background = !notes.empty() && notes.back().background;
    JsTone(freq, soundSecs, totalSecs, background ? 1 : 0);
}

void SdlClearAudio() {
    if (gMachine.sdlAudio) JsClearAudio();
}

double SteadySecs() { return emscripten_get_now() / 1000.0; }
std::mutex& StderrLock() { return gStderrLock; }
double RealSecondsSinceMidnight() { return JsSecondsSinceMidnight(); }

void WebFileSaved(const std::string& hostPath) { JsFileSaved(hostPath.c_str()); }
void WebFileRemoved(const std::string& hostPath) { JsFileRemoved(hostPath.c_str()); }

void FreeMemory(long& arraySpace, long& stackSpace, long& stringSpace) {
    arraySpace = static_cast<long>(emscripten_get_heap_max() - emscripten_get_heap_size());
    stackSpace = static_cast<long>(emscripten_stack_get_free());
    struct mallinfo mi = mallinfo();
    stringSpace = static_cast<long>(mi.fordblks);
}

#endif

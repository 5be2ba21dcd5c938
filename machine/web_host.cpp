// The machine in a web page: the screen on a canvas, the keyboard from the
// page's key events, the speaker through Web Audio, the clock from the
// browser's clock, and the player's files kept in the browser's storage.
// It stands in for the window host (sdl_host.cpp) in the web build and keeps
// that host's hook names (machine_state.h), so the rest of the machine layer
// runs unchanged.  The page side of each hook is in web/host.js.
//
// Waiting works through Asyncify: a hook that waits hands control back to
// the browser, which resumes the program when a key arrives or the time is up.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <emscripten/heap.h>
#include <emscripten/stack.h>
#include <malloc.h>

#include <cstdint>
#include <string>

#include "machine/keyboard.h"
#include "machine/machine_state.h"
#include "machine/screen.h"
#include "machine/sound.h"
#include "machine/system.h"
#include "machine/web_host.h"

// clang-format off
EM_JS(int, JsOpen, (), { return Module.quorvel.open() ? 1 : 0; });
EM_ASYNC_JS(void, JsWait, (int ms), { await Module.quorvel.wait(ms); });
EM_JS(int, JsNextKey, (), { return Module.quorvel.nextKey(); });
EM_JS(void, JsShow, (const uint8_t* rgba, int w, int h, const uint32_t* rgb), {
    Module.quorvel.show(HEAPU8.subarray(rgba, rgba + w * h * 4), w, h, HEAPU32.slice(rgb >> 2, (rgb >> 2) + 4));
});
EM_JS(void, JsTone, (double freq, double soundSecs, double totalSecs, int background), {
    Module.quorvel.tone(freq, soundSecs, totalSecs, background != 0);
});
EM_JS(double, JsQueuedSecs, (), { return Module.quorvel.queuedSecs(); });
EM_JS(void, JsClearAudio, (), { Module.quorvel.clearAudio(); });
EM_JS(double, JsSecondsSinceMidnight, (), {
    const d = new Date();
    return d.getHours() * 3600 + d.getMinutes() * 60 + d.getSeconds() + d.getMilliseconds() / 1000;
});
EM_JS(double, JsNowMs, (), { return performance.now(); });
EM_ASYNC_JS(void, JsFileSaved, (const char* path), {
    const name = UTF8ToString(path);
    await Module.quorvel.fileSaved(name);
});
EM_ASYNC_JS(void, JsFileRemoved, (const char* path), {
    const name = UTF8ToString(path);
    await Module.quorvel.fileRemoved(name);
});
EM_JS(void, JsEnded, (), { Module.quorvel.programEnded(); });
// clang-format on

namespace {

constexpr size_t kKeyBufferSize = 16;
constexpr double kFrameMs = 16;
uint64_t gPresentedVersion = ~0ull;
bool gOpen = false;
double gLastPresentMs = -1e9;
uint8_t gFrame[kScreenH * 640 * 4];

void QueueKey(int code) {
    if (gMachine.keys.size() >= kKeyBufferSize) return;
    if (code >= 256) gMachine.keys.push_back(ExtKey(code - 256));
    else gMachine.keys.push_back(std::string(1, static_cast<char>(code)));
}

void TakeKeys() {
    for (int k = JsNextKey(); k >= 0; k = JsNextKey()) QueueKey(k);
}

}  // namespace

bool SdlOpen(bool needsDisplay) {
    if (gOpen) return true;
    if (!JsOpen()) return false;
    gOpen = true;
    gMachine.sdlVideo = true;
    // Tunes are timed by the page's clock whether or not the browser lets
    // them sound yet, so a foreground tune always ends.
    gMachine.sdlAudio = true;
    gPresentedVersion = ~0ull;
    SdlPresent();
    return true;
}

void SdlClose() {
    if (!gOpen) return;
    SdlPresent();
    JsEnded();
    gOpen = false;
    gMachine.sdlVideo = false;
    gMachine.sdlAudio = false;
}

void SdlPumpEvents(int waitMs) {
    if (!gOpen) return;
    TakeKeys();
    // As a window's event wait: a new key (or the time) ends it.
    if (waitMs > 0) {
        JsWait(waitMs);
        TakeKeys();
    }
}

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
    gLastPresentMs = JsNowMs();
}

void PresentIfDue() {
    if (!gOpen || gScreen.version == gPresentedVersion) return;
    if (JsNowMs() - gLastPresentMs < kFrameMs) return;
    SdlPresent();
}

int SdlFrameDueInMs() {
    if (!gOpen || gScreen.version == gPresentedVersion) return -1;
    double since = JsNowMs() - gLastPresentMs;
    return since >= kFrameMs ? 0 : static_cast<int>(kFrameMs - since);
}

void SdlQueueTone(double freq, double soundSecs, double totalSecs) {
    const auto& notes = RenderedSound();
    bool background = !notes.empty() && notes.back().background;
    JsTone(freq, soundSecs, totalSecs, background ? 1 : 0);
}

double SdlQueuedAudioSecs() { return JsQueuedSecs(); }
void SdlClearAudio() { JsClearAudio(); }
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

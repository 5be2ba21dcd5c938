// The machine in a web page: the screen on a canvas, the keyboard from the
// page's key events (and its key pad), the pointer from pointer events on
// the canvas, the speaker through Web Audio, the clock from the browser's
// clock, and the player's files kept in the browser's storage.
// It stands in for the window host (sdl_host.cpp, audio_device.cpp,
// native_system.cpp) in the web build, implementing the same host hooks
// (host.h), so the rest of the machine layer runs unchanged.  The page side
// of each hook is in web/host.js.
//
// Waiting works through Asyncify: a hook that waits hands control back to
// the browser, which resumes the program when a key arrives or the time is
// up.  The page shows a frame and takes keys only while the program waits
// (the frame policy in host_frame.cpp hands over once a frame to a program
// that runs on without waiting).
#include <emscripten.h>
#include <emscripten/heap.h>
#include <emscripten/stack.h>
#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/machine_state.h"
#include "machine/pointer.h"
#include "machine/screen.h"
#include "machine/sound.h"
#include "machine/system.h"

// clang-format off
EM_JS(int, JsOpen, (const char* title, int keyBufferSize), {
    document.title = UTF8ToString(title) || document.title;
    return Module.quorvel.open(keyBufferSize) ? 1 : 0;
});
EM_JS(void, JsClose, (), { Module.quorvel.close(); });
EM_ASYNC_JS(void, JsWait, (int ms), { await Module.quorvel.wait(ms); });
EM_ASYNC_JS(void, JsHoldLastScreen, (), { await Module.quorvel.holdLastScreen(); });
EM_JS(int, JsNextKey, (), { return Module.quorvel.nextKey(); });
// kind << 20 | x << 10 | y, or -1 when none waits.
EM_JS(int, JsNextPointer, (), { return Module.quorvel.nextPointer(); });
EM_JS(void, JsShow, (const uint8_t* rgba, int w, int h, const uint32_t* rgb, int x, int y, int rw, int rh), {
    Module.quorvel.show(HEAPU8.subarray(rgba, rgba + w * h * 4), w, h, HEAPU32.slice(rgb >> 2, (rgb >> 2) + 4),
                        x, y, rw, rh);
});
EM_JS(void, JsScreenKeys, (const char* json), {
    if (Module.quorvel.screenKeys) Module.quorvel.screenKeys(JSON.parse(UTF8ToString(json)));
});
EM_JS(int, JsHidden, (), {
    const q = Module.quorvel;
    return (q.hidden ? q.hidden() : document.hidden) ? 1 : 0;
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
EM_ASYNC_JS(int, JsFileSaved, (const char* path), {
    const name = UTF8ToString(path);
    return await Module.quorvel.fileSaved(name);
});
EM_ASYNC_JS(int, JsFileRemoved, (const char* path), {
    const name = UTF8ToString(path);
    return await Module.quorvel.fileRemoved(name);
});
EM_ASYNC_JS(int, JsLockFile, (const char* path), {
    const name = UTF8ToString(path);
    return await Module.quorvel.lockFile(name);
});
EM_JS(void, JsUnlockFile, (const char* path), { Module.quorvel.unlockFile(UTF8ToString(path)); });
// clang-format on

namespace {

bool gOpen = false;
uint8_t gRgba[kScreenH * 640 * 4];
// What the canvas shows: each row's colour indexes and the colours they stand for.
uint8_t gShown[kScreenH][640];
uint32_t gShownRgb[4];
int gShownWidth = 0;
std::mutex gStderrLock;

void QueueKey(int code) {
    HostQueueKey(code >= 256 ? ExtKey(code - 256) : std::string(1, static_cast<char>(code)));
}

// A key text's code for the page: the character, or 256 + the scan code.
int KeyCode(const std::string& key) {
    if (key.size() == 2 && key[0] == '\0') return 256 + static_cast<unsigned char>(key[1]);
    return key.empty() ? -1 : static_cast<unsigned char>(key[0]);
}

void AppendJsonText(std::string& out, const std::string& text) {
    out += '"';
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 32 || c >= 127) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

void PumpEvents() {
    if (!gOpen) return;
    HostWindowHidden(JsHidden() != 0);
    for (int k = JsNextKey(); k >= 0; k = JsNextKey()) QueueKey(k);
    for (int p = JsNextPointer(); p >= 0; p = JsNextPointer())
        HostQueuePointer(static_cast<PointerKind>(p >> 20), (p >> 10) & 1023, p & 1023);
}

// Hands over to the page until a key arrives or the time is up (0: just long
// enough for it to show the canvas and pass on keys; no end when negative).
void WaitForEvents(double untilSecs) {
    int ms = untilSecs < 0 ? -1 : static_cast<int>(std::ceil((untilSecs - emscripten_get_now() / 1000.0) * 1000));
    JsWait(ms < -1 ? 0 : ms);
    PumpEvents();
}

void StartAudio() {
    JsStartAudio();
    gMachine.audioOpen = true;
}

void StopAudio() {
    if (gMachine.audioOpen) JsStopAudio();
    gMachine.audioOpen = false;
}

bool Open(const char* title, bool withSound) {
    if (gOpen) return true;
    if (!JsOpen(title, static_cast<int>(kKeyBufferSize))) return false;
    gOpen = true;
    gMachine.windowOpen = true;
    HostRedrawAll();
    HostPresent();
    if (withSound) StartAudio();
    return true;
}

// The program has ended: the page starts it again.
void SetWindowIcon(const uint32_t* argb, int size) {}   // the page has its own icons

void Close() {
    if (!gOpen) return;
    StopAudio();
    gOpen = false;
    gMachine.windowOpen = false;
    JsClose();
}

// The last screen stays until a key (or the page's button).
void HoldLastScreen() {
    if (!gOpen) return;
    gMachine.keys.clear();
    HostPresent();
    JsHoldLastScreen();
}

void ResizeWindow(int w, int h) {}   // the page decides its size

void ScreenKeysShown(const ScreenKeys& keys) {
    std::string json = "{\"actions\":[";
    for (size_t i = 0; i < keys.actions.size(); ++i) {
        if (i) json += ',';
        json += "{\"code\":" + std::to_string(KeyCode(keys.actions[i].key)) + ",\"label\":";
        AppendJsonText(json, keys.actions[i].label);
        json += '}';
    }
    json += "],\"letters\":[";
    for (size_t i = 0; i < keys.letters.size(); ++i) {
        if (i) json += ',';
        std::string text(1, keys.letters[i]);
        json += "{\"code\":" + std::to_string(KeyCode(text)) + ",\"text\":";
        AppendJsonText(json, text);
        json += std::string(",\"used\":") + (i < keys.used.size() && keys.used[i] ? "true" : "false") + '}';
    }
    json += "]}";
    JsScreenKeys(json.c_str());
}

// Only the rectangle round what changed since the last frame is converted and
// handed to the page.
bool DrawScreen(bool whole) {
    if (!gOpen) return false;
    uint8_t indexes[640];
    uint32_t rgb[4];
    int x0 = 640, x1 = 0, y0 = kScreenH, y1 = 0;
    int w = kScreenW;
    for (int y = 0; y < kScreenH; ++y) {
        w = ShownRow(y, indexes, rgb);
        if (y == 0 && (w != gShownWidth || std::memcmp(rgb, gShownRgb, sizeof rgb) != 0)) whole = true;
        uint8_t* shown = gShown[y];
        int from = 0, to = w;
        if (!whole) {
            while (from < w && indexes[from] == shown[from]) ++from;
            if (from == w) continue;
            while (indexes[to - 1] == shown[to - 1]) --to;
        }
        std::memcpy(shown + from, indexes + from, to - from);
        uint8_t* p = gRgba + (y * w + from) * 4;
        for (int x = from; x < to; ++x, p += 4) {
            uint32_t c = rgb[indexes[x]];
            p[0] = (c >> 16) & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = c & 0xFF;
            p[3] = 0xFF;
        }
        x0 = std::min(x0, from);
        x1 = std::max(x1, to);
        y0 = std::min(y0, y);
        y1 = y + 1;
    }
    gShownWidth = w;
    std::memcpy(gShownRgb, rgb, sizeof rgb);
    if (y1 > y0) JsShow(gRgba, w, kScreenH, rgb, x0, y0, x1 - x0, y1 - y0);
    return true;
}

void QueueTone(double freq, double soundSecs, double totalSecs) {
    if (!gMachine.audioOpen) return;
    const auto& notes = RenderedSound();
    bool background = !notes.empty() && notes.back().background;
    JsTone(freq, soundSecs, totalSecs, background ? 1 : 0);
}

void ClearAudio() {
    if (gMachine.audioOpen) JsClearAudio();
}

double SteadyClock() { return emscripten_get_now() / 1000.0; }
double SecondsSinceMidnight() { return JsSecondsSinceMidnight(); }

// What keeps the page's storage from holding a file, as the window build
// would say it of a disk: full, missing (a private window keeps nothing, as
// a read-only disk), or failing.
int StoreError(int trouble) {
    switch (trouble) {
        case 0: return 0;
        case 1: return ENOSPC;
        case 2: return EROFS;
        default: return EIO;
    }
}

// A finished file goes on to the page's storage at once.
int FileFinished(const std::string& hostPath, bool removed) {
    return StoreError(removed ? JsFileRemoved(hostPath.c_str()) : JsFileSaved(hostPath.c_str()));
}

int FileLock(const std::string& hostPath, bool lock) {
    if (lock) return JsLockFile(hostPath.c_str());
    JsUnlockFile(hostPath.c_str());
    return 0;
}

const Host kPageHost = {
    Open, Close, SetWindowIcon, PumpEvents, WaitForEvents, DrawScreen, HoldLastScreen, ResizeWindow,
    StartAudio, StopAudio, QueueTone, ClearAudio, SteadyClock, SecondsSinceMidnight, FileFinished, FileLock, ScreenKeysShown, true,
};

}  // namespace

const Host& RealHost() { return kPageHost; }
std::mutex& StderrLock() { return gStderrLock; }

void FreeMemory(long& arraySpace, long& stackSpace, long& stringSpace) {
    arraySpace = static_cast<long>(emscripten_get_heap_max() - emscripten_get_heap_size());
    stackSpace = static_cast<long>(emscripten_stack_get_free());
    struct mallinfo mi = mallinfo();
    stringSpace = static_cast<long>(mi.fordblks);
}

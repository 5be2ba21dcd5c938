// The real machine's window and keyboard, on SDL's dummy video driver: keys
// arrive as window events from another thread, as a person types them.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "machine/headless.h"
#include "machine/host.h"
#include "machine/keyboard.h"
#include "machine/pointer.h"
#include "machine/program_end.h"
#include "machine/screen.h"
#include "machine/sound.h"
#include "machine/system.h"
#include "machine/timer.h"
#include "machine/visibility.h"
#include "render/wait_key.h"
#include "tests/test_support.h"

namespace {

// SDL's dummy drivers for the length of one test.
struct DummyDrivers {
    ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
    ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
};

void PushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    SDL_PushEvent(&e);
}

void PushKeyDown(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
}

void PushQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

void After(int ms, const std::function<void()>& what) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    what();
}

class RealWindow : public ::testing::Test {
protected:
    DummyDrivers drivers;
    void SetUp() override {
        StartHeadless(MakeTempGameDir());
        ASSERT_TRUE(StartRealMachine(true));
        OpenGraphics();
        // Nothing left over from an earlier test.
        while (InKey() != "") {
        }
    }
    void TearDown() override { StartHeadless(MakeTempGameDir()); }
};

// WaitKey throws away a key typed before it began, and only that one: a key
// typed just after it began is the key it returns.
TEST_F(RealWindow, WaitKeyDropsOnlyAKeyAlreadyPending) {
    struct Case {
        const char* what;
        bool typedBefore;
    } cases[] = {{"nothing pending", false}, {"a key pending", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.typedBefore) {
            PushText("a");
            SDL_PumpEvents();
        }
        std::thread typist([] {
            After(2, [] { PushText("b"); });
            After(60, [] { PushText("c"); });   // only reached when "b" was lost
        });
        std::string got = WaitKey();
        typist.join();
        EXPECT_EQ("b", got);
        while (InKey() != "") {
        }
    }
}

// A poll after a change to the screen that finds nothing returns at once;
// repeated polls sleep, but a key ends the sleep at once.
TEST_F(RealWindow, RepeatedPollsSleepUntilAKey) {
    SetPoint(0, 0, 1);
    EXPECT_EQ("", InKey());
    auto start = std::chrono::steady_clock::now();
    std::thread typist([] { After(30, [] { PushText("k"); }); });
    std::string got;
    long polls = 0;
    while ((got = InKey()).empty()) ++polls;
    typist.join();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ("k", got);
    EXPECT_LT(polls, 5) << "the polls slept instead of spinning";
    EXPECT_LT(ms, 500) << "the key ended the sleep";
}

// A sleep that a key ends waits once for its time or the key.
TEST_F(RealWindow, AKeyEndsASleepAndStaysPending) {
    std::thread typist([] { After(20, [] { PushText("s"); }); });
    auto start = std::chrono::steady_clock::now();
    SleepSecs(5);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    typist.join();
    EXPECT_LT(ms, 1000);
    EXPECT_EQ("s", InKey());
}

// The left mouse button and a finger reach the game as pointer events on its
// 320x200 screen, through the window's scaling and the bars beside the 4:3
// picture; other buttons, moves with no button down and the mouse events SDL
// makes of a touch do not.  A minimised window is out of sight.
TEST_F(RealWindow, MouseAndTouchBecomePointerEventsOnTheScreen) {
    HostResizeWindow(1000, 600);   // the picture is 800x600, from x 100
    // A mouse event (a button's or a move's) or a finger's.
    auto mouse = [](Uint32 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT, Uint32 device = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion = SDL_MouseMotionEvent{type, 0, 0, device, 0, x, y, 0, 0};
        } else {
            e.button = SDL_MouseButtonEvent{type, 0, 0, device, which, 0, 1, 0, x, y};
        }
        SDL_PushEvent(&e);
    };
    auto button = mouse;
    auto motion = [&](int x, int y) { mouse(SDL_MOUSEMOTION, x, y); };
    auto finger = [](Uint32 type, float x, float y, SDL_FingerID id = 1) {
        SDL_Event e{};
        e.tfinger = SDL_TouchFingerEvent{type, 0, 0, id, x, y, 0, 0, 0, 0};
        SDL_PushEvent(&e);
    };
    struct Case {
        const char* what;
        std::function<void()> push;
        std::vector<PointerEvent> events;
    } cases[] = {
        {"a click in the middle",
         [&] { button(SDL_MOUSEBUTTONDOWN, 500, 300); button(SDL_MOUSEBUTTONUP, 500, 300); },
         {{PointerKind::Press, 160, 100}, {PointerKind::Release, 160, 100}}},
        {"a drag, and a move after the release",
         [&] { button(SDL_MOUSEBUTTONDOWN, 103, 3); motion(897, 597); button(SDL_MOUSEBUTTONUP, 897, 597); motion(500, 300); },
         {{PointerKind::Press, 1, 1}, {PointerKind::Move, 318, 199}, {PointerKind::Release, 318, 199}}},
        {"on the bars, the nearest edge", [&] { button(SDL_MOUSEBUTTONDOWN, 20, 300); button(SDL_MOUSEBUTTONUP, 990, 300); },
         {{PointerKind::Press, 0, 100}, {PointerKind::Release, 319, 100}}},
        {"the right button", [&] { button(SDL_MOUSEBUTTONDOWN, 500, 300, SDL_BUTTON_RIGHT); }, {}},
        {"a touch's own mouse events", [&] { button(SDL_MOUSEBUTTONDOWN, 500, 300, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID); }, {}},
        {"a finger, and a second one left out",
         [&] {
             finger(SDL_FINGERDOWN, 0.5f, 0.5f);
             finger(SDL_FINGERDOWN, 0.2f, 0.2f, 2);
             finger(SDL_FINGERMOTION, 0.6f, 0.25f);
             finger(SDL_FINGERUP, 0.2f, 0.2f, 2);
             finger(SDL_FINGERUP, 0.6f, 0.25f);
         },
         {{PointerKind::Press, 160, 100}, {PointerKind::Move, 200, 50}, {PointerKind::Release, 200, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DropPointerEvents();
        c.push();
        HostTakeEvents();
        std::vector<PointerEvent> got;
        for (PointerEvent e; ReadPointer(e);) got.push_back(e);
        ASSERT_EQ(c.events.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(c.events[i].kind, got[i].kind) << i;
            EXPECT_EQ(c.events[i].x, got[i].x) << i;
            EXPECT_EQ(c.events[i].y, got[i].y) << i;
        }
    }
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&e);
    HostTakeEvents();
    EXPECT_TRUE(WindowHidden());
    EXPECT_TRUE(TakeWindowHidden());
    EXPECT_FALSE(TakeWindowHidden()) << "told once";
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    SDL_PushEvent(&e);
    HostTakeEvents();
    EXPECT_FALSE(WindowHidden());
}

// The one window open (the dummy driver numbers them as they are made).
SDL_Window* OpenWindow() {
    for (Uint32 id = 1; id < 100000; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

std::vector<uint32_t> WindowPixels() {
    SDL_Surface* s = SDL_GetWindowSurface(OpenWindow());
    std::vector<uint32_t> px(static_cast<size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(&px[static_cast<size_t>(y) * s->w], static_cast<uint8_t*>(s->pixels) + y * s->pitch, s->w * 4);
    return px;
}

// A frame that draws only what changed leaves the window exactly as a frame
// drawn whole would: at even scales, at scales that mix neighbouring pixels,
// below twice the size, and with the text screen shrunk into a small window;
// for a letter, single pixels at the edges, a line of changes far apart, and
// new colours.
TEST_F(RealWindow, DrawingOnlyTheChangesMatchesDrawingTheWhole) {
    struct Size {
        int w, h;
        bool text;
    } sizes[] = {{960, 720, false}, {1003, 751, false}, {500, 400, false}, {1920, 1080, false}, {400, 300, true}, {1100, 700, true}};
    struct Change {
        const char* what;
        std::function<void()> draw;
    } changes[] = {
        {"a letter", [] { Locate(5, 7); PrintText("Q", false); }},
        {"the left and right edges", [] { SetPoint(0, 37, 1); SetPoint(319, 38, 2); SetPoint(0, 199, 3); }},
        {"far apart on one row", [] { SetPoint(3, 100, 2); SetPoint(250, 100, 1); }},
        {"a box", [] { FillBox(101, 51, 170, 90, 3); }},
        {"new colours", [] { SetBackgroundColor(4); }},
    };
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) + (size.text ? " text" : ""));
        ResizeWindow(size.w, size.h);
        if (size.text) {
            OpenTextScreen();
        } else {
            OpenGraphics();
            for (int y = 0; y < kScreenH; ++y)
                for (int x = 0; x < kScreenW; ++x) gScreen.pixels[y][x] = static_cast<uint8_t>((x * 7 + y * 3) % 4);
        }
        Locate(2, 2);
        PrintText("Quorvel", false);
        PresentFrame();
        for (const Change& c : changes) {
            SCOPED_TRACE(c.what);
            c.draw();
            PresentFrame();
            std::vector<uint32_t> partial = WindowPixels();
            HostRedrawAll();
            PresentFrame();
            EXPECT_TRUE(partial == WindowPixels());
        }
    }
}

// The last screen ends on a click of the left button or a lifted finger, as
// on a key; the right button and the mouse events SDL makes of a touch do
// not end it.  A quit queued behind tells which event ended it.
TEST_F(RealWindow, TheLastScreenEndsOnAClickOrATap) {
    auto up = [](Uint32 type, Uint8 button, Uint32 device) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_FINGERUP) e.tfinger.fingerId = 1;
        else e.button = SDL_MouseButtonEvent{type, 0, 0, device, button, 0, 1, 0, 10, 10};
        SDL_PushEvent(&e);
    };
    struct Case {
        const char* what;
        std::function<void()> push;
        bool ended;   // by the events before the quit
    } cases[] = {
        {"a left click", [&] { up(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 0); }, true},
        {"a finger", [&] { up(SDL_FINGERUP, 0, 0); }, true},
        {"the right button, a touch's mouse event",
         [&] { up(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 0); up(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        c.push();
        PushQuit();
        HostHoldLastScreen();
        SDL_PumpEvents();
        EXPECT_EQ(c.ended ? 1 : 0, SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT)) << "the quit is left";
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}

// The keyboard's buffer holds sixteen keys typed ahead; the rest are lost.
TEST_F(RealWindow, TheKeyBufferHoldsSixteenKeys) {
    PushText("abcdefghijklmnopqrst");
    std::string got;
    for (std::string k; !(k = InKey()).empty();) got += k;
    EXPECT_EQ("abcdefghijklmnop", got);
}

double MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A background tune is handed to the sound device and the game goes on at
// once; muting (as F2 does) silences it at once, so that a foreground tune
// after it does not wait for the rest of it.
TEST_F(RealWindow, BackgroundTunesNeverHoldTheGameAndMutingEndsThem) {
    auto start = std::chrono::steady_clock::now();
    PlayTune("MBT120L1CDEF");   // eight seconds of whole notes
    EXPECT_LT(MsSince(start), 200);
    std::thread typist([] { After(5, [] { PushText("k"); }); });
    std::string got;
    while ((got = InKey()).empty()) {
    }
    typist.join();
    EXPECT_EQ("k", got);
    EXPECT_LT(MsSince(start), 400) << "the key waited for the tune";
    StopSound();
    start = std::chrono::steady_clock::now();
    PlayTune("MFL64C");   // a foreground note of 31 ms
    EXPECT_GE(MsSince(start), 25);
    EXPECT_LT(MsSince(start), 1000) << "the muted tune still held the speaker";
}

// Runs a program on the real machine as main does; returns its status and
// what it wrote to standard output.
int RunAsProgram(void (*entry)(), bool keepsLastScreen, std::string& out) {
    ProgramSetup setup;
    setup.windowTitle = "test";
    setup.needsDisplay = true;
    setup.keepsLastScreen = keepsLastScreen;
    char name[] = "quorvel";
    char* argv[] = {name, nullptr};
    testing::internal::CaptureStdout();
    int status = RunProgram(1, argv, entry, setup);
    out = testing::internal::GetCapturedStdout();
    return status;
}

void Farewell() {
    OpenTextScreen();
    PrintText("Thanks for playing", true);
    EndProgram(0);
}

void AMenuThatWaits() {
    OpenGraphics();
    PrintText("1. Play", true);
    for (;;) WaitKey();
}

class LastScreen : public ::testing::Test {
protected:
    DummyDrivers drivers;
    ScopedEnv finalWait{kNoFinalWaitVariable, nullptr};
    void SetUp() override { StartHeadless(MakeTempGameDir()); }
    void TearDown() override { StartHeadless(MakeTempGameDir()); }
};

// The last screen stays until a key; a key held down from before, or a
// modifier alone, does not end it.  Its text goes out at once.
TEST_F(LastScreen, TheLastScreenStaysUntilAKey) {
    auto start = std::chrono::steady_clock::now();
    std::thread player([] {
        After(40, [] {
            PushKeyDown(SDLK_RETURN, true);
            PushKeyDown(SDLK_LSHIFT);
        });
        After(40, [] { PushKeyDown(SDLK_SPACE); });
    });
    std::string out;
    EXPECT_EQ(0, RunAsProgram(Farewell, true, out));
    player.join();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(ms, 75) << "the window closed before the key";
    EXPECT_EQ("Thanks for playing\n", out);
}

TEST_F(LastScreen, ClosingTheWindowEndsTheLastScreenToo) {
    std::thread player([] { After(20, PushQuit); });
    std::string out;
    EXPECT_EQ(0, RunAsProgram(Farewell, true, out));
    player.join();
    EXPECT_EQ("Thanks for playing\n", out);
}

// For scripts the variable skips the wait: a program that waited would never
// end here, as nobody presses a key.
TEST_F(LastScreen, TheVariableSkipsTheWait) {
    ScopedEnv noWait(kNoFinalWaitVariable, "1");
    std::string out;
    EXPECT_EQ(0, RunAsProgram(Farewell, true, out));
    EXPECT_EQ("Thanks for playing\n", out);
}

// Closing the window at a question ends the program cleanly, without the
// question's text on standard output, and without waiting.
TEST_F(LastScreen, ClosingTheWindowMidwayWritesNothing) {
    std::thread player([] { After(20, PushQuit); });
    std::string out;
    EXPECT_EQ(0, RunAsProgram(AMenuThatWaits, true, out));
    player.join();
    EXPECT_EQ("", out);
}

// The game itself: a game folder without its collection index ends with the
// file services' message on standard error, then the folder ".\\" stands
// for, and status 1.
TEST_F(LastScreen, TheGameReportsAMissingIndexFile) {
    std::string game = std::string(QV_GAME_DIR) + "/quorvel";
    if (!HostExists(game)) GTEST_SKIP() << "quorvel is not built";
    std::string dir = MakeGameFixture(true);
    std::remove((dir + "/PUZZLES/ALLCOL.DAT").c_str());
    std::string cmd = "cd '" + dir + "' && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                      kNoFinalWaitVariable + "=1 timeout 20 '" + game + "' >out.txt 2>err.txt";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(1, WEXITSTATUS(status));
    EXPECT_EQ("", ReadHostFile(dir + "/out.txt"));
    EXPECT_EQ("File not found: .\\PUZZLES\\ALLCOL.DAT\n(.\\ is the game folder " +
                  std::filesystem::canonical(dir).string() + ")\n",
              ReadHostFile(dir + "/err.txt"));
}

}  // namespace

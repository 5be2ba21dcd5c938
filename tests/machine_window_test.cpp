// The real machine's window and keyboard, on SDL's dummy video driver: keys
// arrive as window events from another thread, as a person types them.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "machine/headless.h"
#include "machine/keyboard.h"
#include "machine/program_end.h"
#include "machine/screen.h"
#include "machine/sound.h"
#include "machine/system.h"
#include "machine/timer.h"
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

// A poll that finds nothing returns at once; repeated polls sleep, but a key
// ends the sleep at once.
TEST_F(RealWindow, RepeatedPollsSleepUntilAKey) {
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

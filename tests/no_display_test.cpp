// The programs started where no desktop answers: a DISPLAY naming no running
// X server (a stale one over ssh) or a WAYLAND_DISPLAY without a compositor.
// The game says so and ends at once; the converter skips its preview and
// prints its report.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/test_support.h"
#include "tests/tindrel_fixture.h"

namespace {

// Whether a local stream socket answers at path; abstract names (as X
// servers also listen on, visible to every root of the network namespace)
// start with '@'.
bool Answers(const std::string& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return true;   // cannot tell: taken as held
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string name = path[0] == '@' ? std::string(1, '\0') + path.substr(1) : path;
    name.copy(addr.sun_path, sizeof addr.sun_path - 1);
    socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() + (path[0] == '@' ? 0 : 1));
    bool answered = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), length) == 0;
    ::close(fd);
    return answered;
}

// A display number that no X server holds here, proven by trying it: no
// socket file or lock file, and neither its socket nor its abstract socket
// takes a connection.
std::string StaleDisplay() {
    for (int n = 97;; ++n) {
        std::string num = std::to_string(n), socket = "/tmp/.X11-unix/X" + num;
        struct stat st;
        if (stat(socket.c_str(), &st) == 0 || stat(("/tmp/.X" + num + "-lock").c_str(), &st) == 0) continue;
        if (Answers(socket) || Answers("@" + socket)) continue;
        return ":" + num;
    }
}

// The proof holds: a display taken only on the abstract socket (as from
// another root on the same network) is passed over.
TEST(NoDisplay, ADisplayHeldOnlyOnTheAbstractSocketIsNotTakenAsFree) {
    std::string free = StaleDisplay();
    std::string held = "/tmp/.X11-unix/X" + free.substr(1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string name = std::string(1, '\0') + held;
    name.copy(addr.sun_path, sizeof addr.sun_path - 1);
    socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
    ASSERT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&addr), length));
    ASSERT_EQ(0, ::listen(fd, 1));
    EXPECT_TRUE(Answers("@" + held));
    EXPECT_NE(free, StaleDisplay());
    ::close(fd);
    EXPECT_EQ(free, StaleDisplay());
}

struct Desktop {
    const char* what;
    // Pasted straight after "env -u SDL_VIDEODRIVER", so any -u option has to come first in the
    // string: env stops reading options at the first NAME=value.
    std::string environment;   // prepended to the command with env
};

std::vector<Desktop> DeadDesktops(const std::string& runtimeDir) {
    // A relative WAYLAND_DISPLAY is looked up as a socket inside XDG_RUNTIME_DIR. Pointing that at
    // the test's own empty folder keeps a compositor running on the host from being found.
    std::string noWayland = "XDG_RUNTIME_DIR='" + runtimeDir + "' WAYLAND_DISPLAY=no-compositor-here";
    return {
        {"a stale DISPLAY", "-u WAYLAND_DISPLAY DISPLAY=" + StaleDisplay()},
        {"a WAYLAND_DISPLAY without a compositor", "-u DISPLAY " + noWayland},
        {"both", "DISPLAY=" + StaleDisplay() + " " + noWayland},
    };
}

struct Outcome {
    int status = -1;
    double seconds = 0;
};

Outcome Timed(const std::string& command) {
    auto start = std::chrono::steady_clock::now();
    int status = std::system(command.c_str());
    Outcome r;
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A shell that did not exit normally gives -1, which equals none of the statuses the tests
    // expect. A program that hangs is ended by timeout with status 124, so it fails the status
    // check as well as the time limit.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(NoDisplay, TheGameSaysSoAndEndsAtOnce) {
    std::string game = std::string(QV_GAME_DIR) + "/quorvel";
    if (!HostExists(game)) GTEST_SKIP() << "quorvel is not built";
    std::string dir = MakeGameFixture(true);
    std::string runtime = dir + "/runtime";
    std::filesystem::create_directory(runtime);
    for (const Desktop& d : DeadDesktops(runtime)) {
        SCOPED_TRACE(d.what);
        // SDL_VIDEODRIVER is unset because a dummy driver inherited from the environment would
        // open without any desktop. Sound stays on the dummy driver, so only the display can fail
        // here.
        Outcome r = Timed("cd '" + dir + "' && env -u SDL_VIDEODRIVER " + d.environment + " SDL_AUDIODRIVER=dummy" +
                      " timeout 20 '" + game + "' >out.txt 2>err.txt");
        EXPECT_EQ(1, r.status);
        EXPECT_LT(r.seconds, 1.0);
        EXPECT_EQ("no display available\n", ReadHostFile(dir + "/err.txt"));
        EXPECT_EQ("", ReadHostFile(dir + "/out.txt"));
        EXPECT_FALSE(HostExists(dir + "/QUORVEL.CFG.tmp"));
    }
}

TEST(NoDisplay, TheConverterReportsWithoutItsPreview) {
    std::string program = std::string(QV_GAME_DIR) + "/tindrel";
    if (!HostExists(program)) GTEST_SKIP() << "tindrel is not built";
    std::string dir = MakeTempGameDir();
    std::string runtime = dir + "/runtime";
    std::filesystem::create_directory(runtime);
    WriteHostFile(dir + "/fine.bmp", tindrelfix::MakeBmp(320, 200, tindrelfix::CgaColors(2), tindrelfix::Busy));
    for (const Desktop& d : DeadDesktops(runtime)) {
        SCOPED_TRACE(d.what);
        // Removed before each run, or the file written under the first desktop would satisfy the
        // last check for the others.
        std::filesystem::remove(dir + "/fine.pic");
        Outcome r = Timed("cd '" + dir + "' && env -u SDL_VIDEODRIVER " + d.environment + " SDL_AUDIODRIVER=dummy" +
                      " timeout 20 '" + program + "' fine.bmp fine.pic 0 0 319 199 >out.txt 2>err.txt");
        EXPECT_EQ(0, r.status);
        EXPECT_LT(r.seconds, 1.0);
        EXPECT_EQ("Detected Palette:  2 \nUse the following QBasic code:OUT 985,16\n", ReadHostFile(dir + "/out.txt"));
        EXPECT_EQ("", ReadHostFile(dir + "/err.txt"));
        EXPECT_TRUE(HostExists(dir + "/fine.pic"));
    }
}

}  // namespace

// The three programs' command lines as a Linux user meets them: --help, -h
// and --version answer on standard output, start nothing and write nothing;
// the game started outside its folder says on the terminal where that is.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "tests/test_support.h"

namespace {

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs program with args in folder, with no display named (so nothing could
// open a window), standard output and error kept apart.
Outcome RunIn(const std::string& folder, const std::string& program, const std::string& args,
          const std::string& environment = "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER") {
    std::string out = MakeTempGameDir();
    std::string command = "cd '" + folder + "' && env " + environment + " SDL_AUDIODRIVER=dummy timeout 20 '" +
                          program + "' " + args + " >'" + out + "/out' 2>'" + out + "/err'";
    int status = std::system(command.c_str());
    Outcome r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadHostFile(out + "/out");
    r.err = ReadHostFile(out + "/err");
    return r;
}

std::string Listing(const std::string& folder) {
    std::string all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) all += e.path().string() + "\n";
    return all;
}

TEST(CommandLine, HelpAndVersionAnswerAndDoNothingElse) {
    const std::string game = std::string(QV_GAME_DIR) + "/quorvel", tindrel = std::string(QV_GAME_DIR) + "/tindrel",
                      qvmaker = std::string(QV_BINARY_DIR) + "/tools/qvmaker/qvmaker";
    const std::string version = QUORVEL_VERSION;
    struct Case {
        std::string program, args;
        std::string begins;    // what standard output starts with
        std::string holds;     // and holds somewhere
    };
    const Case cases[] = {
        {game, "--help", "usage: quorvel [/T]\n", "any other command line is ignored"},
        {game, "-h", "usage: quorvel [/T]\n", "~/.local/share/quorvel"},
        {game, "--version", "Quorvel " + version + "\n", ""},
        {tindrel, "--help", "TINDREL v1.0\n\n Usage: TINDREL example.bmp example.pic StartX StartY EndX EndY\n",
         " You will need to save the 4 colors using the relevant CGA pallette.\n"},
        {tindrel, "-h", "TINDREL v1.0\n", "Example: To grab whole screen use"},
        {tindrel, "--version", "tindrel (Quorvel) " + version + "\n", ""},
        {qvmaker, "--help", "usage: qvmaker make", "qvmaker --help | -h | --version"},
        {qvmaker, "--version", "qvmaker (Quorvel) " + version + "\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program + " " + c.args);
        if (!HostExists(c.program)) continue;
        // The game's folder without QUORVEL.CFG: a start would run the quick setup.
        std::string dir = MakeGameFixture(false);
        std::string before = Listing(dir);
        Outcome r = RunIn(dir, c.program, c.args);
        EXPECT_EQ(0, r.status);
        EXPECT_EQ(0u, r.out.rfind(c.begins, 0)) << r.out;
        EXPECT_NE(std::string::npos, r.out.find(c.holds)) << r.out;
        EXPECT_EQ("", r.err);
        EXPECT_EQ(before, Listing(dir));
    }
}

// Anything else on the game's command line is still ignored: the game goes
// on to open its window (and here finds no display), and tindrel takes a
// word without its fields as a wrong command line.
TEST(CommandLine, OtherWordsAreNotTakenForHelp) {
    const std::string game = std::string(QV_GAME_DIR) + "/quorvel", tindrel = std::string(QV_GAME_DIR) + "/tindrel";
    if (!HostExists(game) || !HostExists(tindrel)) GTEST_SKIP() << "the programs are not built";
    std::string dir = MakeGameFixture(false);
    for (const char* args : {"--help /T", "/T --version", "--HELP", "help"}) {
        SCOPED_TRACE(args);
        Outcome r = RunIn(dir, game, args);
        EXPECT_EQ(1, r.status);
        EXPECT_EQ("no display available\n", r.err);
        EXPECT_EQ("", r.out);
    }
    Outcome r = RunIn(dir, tindrel, "--Version");
    EXPECT_EQ(0u, r.out.find("Incorrect Command line: --version\n")) << r.out;
}

// Started from another folder, the game's screen says what the player must
// do, and the terminal where the game folder is.
TEST(CommandLine, TheGameStartedElsewhereNamesItsFolder) {
    const std::string game = std::string(QV_GAME_DIR) + "/quorvel";
    if (!HostExists(game)) GTEST_SKIP() << "quorvel is not built";
    std::string elsewhere = MakeTempGameDir();
    std::string folder = std::filesystem::canonical(QV_GAME_DIR).string();
    Outcome r = RunIn(elsewhere, game, "", "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen QUORVEL_NO_FINAL_WAIT=1");
    EXPECT_EQ(1, r.status);
    EXPECT_EQ("ERROR: Please change directory to the one where quorvel is installed\n", r.out);
    EXPECT_EQ("The game folder is " + folder + ": start the game there (cd " + folder + " && ./quorvel)\n", r.err);
    EXPECT_EQ("", Listing(elsewhere));
}

}  // namespace

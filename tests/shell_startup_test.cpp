// The game from its start: quick setup, start-up, trace, menu, settings, exit.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "machine/file_faults.h"
#include "machine/files.h"
#include "machine/headless.h"
#include "machine/keyboard.h"
#include "machine/png_write.h"
#include "machine/screen.h"
#include "machine/system.h"
#include "screens/main_menu.h"
#include "shell/exit_screen.h"
#include "shell/game_reset.h"
#include "shell/startup.h"
#include "state/collection_state.h"
#include "state/game_state.h"
#include "state/settings.h"
#include "state/trace_log.h"
#include "tests/small_text_reader.h"
#include "tests/test_support.h"

namespace {

// Each test queues keys, waits and callbacks as a script, then runs the game to its end and checks
// the return code, the files left in a scratch folder and the last screen. The script plays in the
// order it was queued, so a callback between two keys sees the effect of the first key but not of
// the second. Whatever a callback refers to must live until the run is over. A run gives 0 for a
// normal end, including one the player breaks off, and 1 for an end by error.
const std::string kUp = ExtKey(kScanUp), kDown = ExtKey(kScanDown), kEnter = "\r", kEsc = "\x1b";

using screenread::GridRow;

// Splits at CR LF pairs only; a lone CR or LF stays inside its line. Empty lines between pairs are
// kept, and a final CR LF adds no extra one: "a\r\n\r\nb\r\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out.push_back(line);
            line.clear();
            // Steps onto the LF; the loop's own step then moves past it.
            ++i;
        } else {
            line += text[i];
        }
    }
    // Keeps a last line that has no CR LF after it.
    if (!line.empty()) out.push_back(line);
    return out;
}

class Game : public ::testing::Test {
protected:
    std::string dir;
    void Start(bool withConfig, const std::string& commandLine = "") {
        dir = MakeGameFixture(withConfig);
        StartHeadless(dir);
        SetCommandLine(commandLine);
        ResetGameState();
        gCollection.CollectionName.clear();
    }
    int Run() { return RunHeadless(GameMain); }
    // The trace's messages, without their time stamps.
    std::vector<std::string> TraceMessages() {
        std::vector<std::string> out;
        for (const auto& l : Lines(ReadHostFile(dir + "/TRACE.TXT"))) {
            EXPECT_EQ("> ", l.substr(8, 2)) << l;
            out.push_back(l.substr(10));
        }
        return out;
    }
};

TEST_F(Game, QuickSetupWritesTheSettingsFileAndEnds) {
    Start(false);
    ScriptKeys(" ");         // past the introduction
    ScriptKey(kUp);          // an extended key asks the sound question again
    ScriptKeys("y");         // sound on
    ScriptKeys("q");         // any other key: post-processing stays on
    ScriptKeys("xY");        // messages: asked again, then allowed
    ScriptKeys("zc");        // display: asked again, then CGA
    EXPECT_EQ(0, Run());
    // After the marker line come sound, a reserved value, the switch that turns fancy colours off,
    // messages and CGA mode. Leaving post-processing on therefore stores 0 in the third value, and
    // choosing CGA stores 0 in the last.
    EXPECT_EQ(".\r\n 1 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n", ReadHostFile(dir + "/QUORVEL.CFG"));
    // The marker line takes 3 bytes and each of the five values 5, with its blanks and CR LF: 3 +
    // 5 * 5 = 28.
    EXPECT_EQ(28u, ReadHostFile(dir + "/QUORVEL.CFG").size());
    EXPECT_TRUE(gScreen.textMode);
    EXPECT_EQ((std::vector<std::string>{"Config was saved - you can start Quorvel"}), FinalTextLines());
}

TEST_F(Game, QuickSetupAnswersSetEachSetting) {
    Start(false);
    // One N for each of the three yes/no questions, then E for the display. The second N gives 1
    // in the file, because that setting is stored as an off switch.
    ScriptKeys(" nnne");
    EXPECT_EQ(0, Run());
    EXPECT_EQ(".\r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n 1 \r\n", ReadHostFile(dir + "/QUORVEL.CFG"));
}

TEST_F(Game, QuickSetupCanBeLeftWithoutWritingAnything) {
    struct Case { std::string keys; std::string last; };
    // Each Escape case answers one more question than the one before, so that leaving is tried at
    // all four.
    const Case cases[] = {
        {"n", ""},              // N at the introduction: no message
        {" \x1b", "Aborted!"},  // Escape at the sound question
        {" y\x1b", "Aborted!"},
        {" yy\x1b", "Aborted!"},
        {" yyy\x1b", "Aborted!"},
    };
    for (const auto& c : cases) {
        Start(false);
        ScriptKeys(c.keys);
        EXPECT_EQ(0, Run()) << c.keys;
        EXPECT_FALSE(HostExists(dir + "/QUORVEL.CFG")) << c.keys;
        std::string text;
        for (const auto& l : FinalTextLines()) text += l + "\n";
        if (c.last.empty()) {
            // "Press N to Abort" does not contain "Aborted!", so the introduction's own text
            // cannot be taken for the message.
            EXPECT_EQ(std::string::npos, text.find("Aborted!"));
            EXPECT_NE(std::string::npos, text.find("Press N to Abort"));
        } else {
            EXPECT_NE(std::string::npos, text.find(c.last)) << c.keys;
        }
    }
}

TEST_F(Game, QuickSetupReportsASaveThatCannotBeMade) {
    Start(false);
    ScriptKeys(" yyy");
    // Set from inside the script, after the third question is answered, so that files opened
    // earlier in the run do not use up the failure.
    ScriptCall([] { FailFileOperation(FileOp::Open, 1, EROFS); });   // the folder takes no new file
    ScriptKeys("c");
    EXPECT_EQ(1, Run());
    EXPECT_EQ((std::vector<std::string>{"Config was not saved - Quorvel may not work"}), FinalTextLines());
    EXPECT_FALSE(HostExists(dir + "/QUORVEL.CFG"));
}

TEST_F(Game, AFolderInTheSettingsFilesPlaceIsNamedBeforeAnyQuestion) {
    Start(false);
    ::mkdir((dir + "/quorvel.cfg").c_str(), 0755);
    EXPECT_EQ(1, Run()) << "ends before any question, with no key typed";
    EXPECT_EQ("QUORVEL.CFG is a folder, not the settings file: move or rename that folder in " +
                  std::filesystem::canonical(dir).string() + ", then start Quorvel again to run the quick setup",
              LastEndMessage());
    std::string shown;
    for (int r = 1; r <= 25; ++r) shown += GridRow(r) + "\n";
    EXPECT_EQ(std::string::npos, shown.find("cannot be found")) << shown;
    EXPECT_NE(std::string::npos, shown.find("QUORVEL.CFG is a folder")) << shown;
}

TEST_F(Game, QuickSetupNeedsTheGamesFolder) {
    Start(false);
    ::unlink((dir + "/quorvel").c_str());
    EXPECT_EQ(1, Run()) << "ends before any question, with no key typed";
    EXPECT_FALSE(HostExists(dir + "/QUORVEL.CFG"));
    EXPECT_EQ("ERROR: Please change directory to the on", GridRow(1));
    EXPECT_EQ("e where quorvel is installed", GridRow(2));
    EXPECT_EQ((std::vector<std::string>{"ERROR: Please change directory to the one where quorvel is installed"}),
              FinalTextLines()) << "the wrapped line comes out whole";
    // Where the game folder is goes to the terminal beside the screen (this
    // test program's folder holds no game, as an installed game's does not).
    EXPECT_EQ("Start the installed game with the command quorvel: it plays in your own game folder, "
              "~/.local/share/quorvel",
              LastEndMessage());
}

// A failing listing of the game's folder is a disk error, not a wrong folder.
TEST_F(Game, AFailedListingOfTheGamesFolderSaysSo) {
    for (bool withConfig : {false, true}) {
        Start(withConfig);
        FailFileOperation(FileOp::FolderRead, 3, EIO);
        EXPECT_EQ(1, Run());
        EXPECT_EQ("Device I/O error: .\\ (Input/output error)", LastEndMessage()) << withConfig;
        // The failed start neither creates a settings file nor removes the one that was there.
        EXPECT_EQ(withConfig, HostExists(dir + "/QUORVEL.CFG"));
    }
}

TEST_F(Game, TheHiddenTKeyRunsTheColourDemoAndAsksAgain) {
    Start(false);
    ScriptKeys(" yyy");
    ScriptKeys("T");
    std::vector<std::string> headings;
    std::vector<int> colour1, mapped;
    // Records one page: its heading, the colour shown for colour 1, and whether palette mapping is
    // on. It has to run before the key that leaves the page.
    auto look = [&] {
        headings.push_back(GridRow(4));
        colour1.push_back(ShownColor(1));
        mapped.push_back(gScreen.mapped);
    };
    ScriptKeys("&");  // first prompt: palette statements for the six pages
    ScriptCall(look);
    ScriptKeys("k");
    ScriptCall(look);
    ScriptKeys("k");
    ScriptCall(look);  // the notice page
    ScriptKeys("k");
    // The sixth key leaves the last palette page, and the display question comes back.
    for (int p = 0; p < 6; ++p) {
        ScriptCall(look);
        ScriptKeys("k");
    }
    // Only the heading is taken here, which makes ten headings but nine entries in the other two
    // lists.
    ScriptCall([&] { headings.push_back(GridRow(1)); });
    ScriptKeys("C");
    EXPECT_EQ(0, Run());
    const std::vector<std::string> want = {
        "Fall-Back CGA Mode #1", "Fall-Back CGA Mode #2", "to use CGA",
        "1) CGA - 320x200x4", "2) CGA - 320x200x4", "3) CGA - 320x200x4",
        "4) CGA - 320x200x4", "5) CGA - 320x200x4", "6) CGA - 320x200x4",
        " Are you using a real CGA Card?"};
    // The loop below indexes both lists by this size, so a mismatch has to stop the test here.
    ASSERT_EQ(want.size(), headings.size());
    for (size_t i = 0; i + 1 < want.size(); ++i) EXPECT_EQ(want[i], headings[i]);
    EXPECT_NE(std::string::npos, headings.back().find("Are you using a real CGA Card?"));
    const std::vector<int> colours = {2, 3, 3, 2, 10, 3, 11, 3, 11};
    EXPECT_EQ(colours, colour1);
    // "&" at the first prompt makes the six palette pages use palette mapping.
    EXPECT_EQ((std::vector<int>{0, 0, 0, 1, 1, 1, 1, 1, 1}), mapped);
    // The answers given before the demo stay, the display answer is the last.
    EXPECT_EQ(".\r\n 1 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n", ReadHostFile(dir + "/QUORVEL.CFG"));
}

TEST_F(Game, ATracedStartWritesItsLinesInOrder) {
    // Blanks around the switch and a small letter are accepted.
    Start(true, "  /t ");
    // An older trace must be replaced: were it kept, the first message would not be the build line
    // and there would be more than nine.
    WriteHostFile(dir + "/TRACE.TXT", "old run\r\n");
    // Any key ends the start-up screen, so keys for the menu must wait until the menu is entered.
    ScriptWaitUntil([&] { return gMenuEntered == 1; });
    // The menu starts on item 1, and Up wraps from there to item 5.
    ScriptKey(kUp);
    ScriptKey(kEnter);   // item 5: quit
    EXPECT_EQ(0, Run());
    auto msgs = TraceMessages();
    ASSERT_EQ(9u, msgs.size());
    EXPECT_EQ("Build:101", msgs[0]);
    // The memory figures can differ between machines, so only their labels are checked.
    EXPECT_EQ(0u, msgs[1].find("Array: ")) << msgs[1];
    EXPECT_NE(std::string::npos, msgs[1].find(" Stack: "));
    EXPECT_NE(std::string::npos, msgs[1].find(" String: "));
    EXPECT_EQ("Attempting to initialise CGA with CGAMode%= 0", msgs[2]);
    // The virtual clock starts at noon: 12 * 3600 = 43200 seconds since midnight.
    EXPECT_EQ("Splash Timer Start = 43200", msgs[3]);
    EXPECT_EQ("Load Assets", msgs[4]);
    EXPECT_EQ("Init Data Files", msgs[5]);
    EXPECT_EQ("Load Puzzle Headers", msgs[6]);
    // Matching only the first digits accepts any end time from 43200 up to just under 43300, with
    // or without a fraction.
    EXPECT_EQ(0u, msgs[7].find("Splash Timer End = 432"));
    EXPECT_EQ("Starting Game Select", msgs[8]);
    EXPECT_EQ("12:00:00", ReadHostFile(dir + "/TRACE.TXT").substr(0, 8));
    EXPECT_EQ((std::vector<std::string>{"Thanks for playing Quorvel.."}), FinalTextLines());
}

// A second run in the same program, after the reset, plays as the first: the
// menu's first-time pictures, the collections read afresh, the same trace.
TEST_F(Game, ARunAfterTheResetPlaysAsTheFirst) {
    Start(true, "/T");
    struct Seen {
        std::vector<uint8_t> menu, collections;
        std::vector<std::string> trace;
    };
    auto play = [&] {
        Seen seen;
        auto shot = [](std::vector<uint8_t>& into) {
            ScriptCall([&into] { into.assign(&gScreen.pixels[0][0], &gScreen.pixels[0][0] + kScreenW * kScreenH); });
        };
        ScriptWaitUntil([&] { return gMenuEntered == 1; });
        ScriptWaitSecs(1);
        shot(seen.menu);
        ScriptKey(kEnter);   // the collections
        ScriptWaitSecs(1);
        shot(seen.collections);
        ScriptKey(kEsc);
        ScriptWaitSecs(1);
        ScriptKey(kUp);
        ScriptKey(kEnter);   // quit
        EXPECT_EQ(0, Run());
        seen.trace = TraceMessages();
        std::filesystem::remove(dir + "/TRACE.TXT");
        return seen;
    };
    Seen first = play();
    StartHeadless(dir);
    SetCommandLine("/T");
    ResetGameState();
    Seen second = play();
    ASSERT_FALSE(first.collections.empty());
    EXPECT_TRUE(first.menu == second.menu);
    EXPECT_TRUE(first.collections == second.collections);
    ASSERT_EQ(first.trace.size(), second.trace.size());
    for (size_t i = 0; i < first.trace.size(); ++i) {
        // The times and the free memory are the run's own.
        bool own = first.trace[i].rfind("Splash Timer", 0) == 0 || first.trace[i].rfind("Array: ", 0) == 0;
        EXPECT_TRUE(own || first.trace[i] == second.trace[i]) << first.trace[i] << " | " << second.trace[i];
    }
}

TEST_F(Game, OnlyTheExactSwitchTurnsTracingOn) {
    for (std::string cl : {"", "/T X", "T", "/TRACE"}) {
        Start(true, cl);
        WriteHostFile(dir + "/TRACE.TXT", "kept\r\n");
        ScriptWaitUntil([&] { return gMenuEntered == 1; });
        ScriptKey(kUp);
        ScriptKey(kEnter);
        EXPECT_EQ(0, Run());
        // The old text also shows that the file is not even emptied when tracing is off.
        EXPECT_EQ("kept\r\n", ReadHostFile(dir + "/TRACE.TXT")) << cl;
    }
}

// The flag is looked at on each call, so tracing can be switched in the middle of a run. GameMain
// is not run here, and the flag is set by hand.
TEST_F(Game, TraceLogWritesOnlyWhileTracingIsOn) {
    Start(true);
    EXPECT_EQ(0, RunHeadless([] {
        TraceLog("not traced");
        gGame.TraceOn = 1;
        TraceLog("traced");
        gGame.TraceOn = 0;
        TraceLog("not traced either");
    }));
    EXPECT_EQ("12:00:00> traced\r\n", ReadHostFile(dir + "/TRACE.TXT"));
}

TEST_F(Game, TheStartUpScreenStaysThreeSecondsAndDropsTheKeyThatEndsIt) {
    Start(true, "/T");
    double menuAt = 0;
    ScriptWaitUntil([&] { return gMenuEntered == 1; });
    ScriptCall([&] { menuAt = VirtualNow(); });
    ScriptKey(kUp);
    ScriptKey(kEnter);
    EXPECT_EQ(0, Run());
    // With no key pressed the wait runs its full length: 43200 + 3.
    EXPECT_NEAR(43203.0, menuAt, 0.1);

    Start(true, "/T");
    ScriptWaitSecs(1);
    ScriptKey(kEnter);   // ends the wait; the menu must not see it
    ScriptWaitUntil([&] { return gMenuEntered == 1; });
    ScriptCall([&] { menuAt = VirtualNow(); });
    ScriptKey(kUp);
    ScriptKey(kEnter);
    EXPECT_EQ(0, Run());
    // The key comes after one second and ends the wait there: 43200 + 1.
    EXPECT_NEAR(43201.0, menuAt, 0.1);
    // Had the menu received that Enter, it would have chosen item 1, which writes this message.
    for (const auto& m : TraceMessages()) EXPECT_NE("Selected Collection", m);
}

TEST_F(Game, TheStartUpScreenShowsTitleSwatchesAndArt) {
    Start(true);
    // Half a second is well inside the three-second wait, so the screen is still up when the
    // callback looks at it.
    ScriptWaitSecs(0.5);
    ScriptCall([&] {
        EXPECT_TRUE(SaveScreenPng(ShotPath("startup.png")));
        // The text starts in column 10, so the nine columns before it are skipped.
        EXPECT_EQ("Starting........done!", GridRow(20).substr(9));
        EXPECT_EQ(1, GetPoint(130, 125));   // swatches 1, 0, 2, 3
        EXPECT_EQ(0, GetPoint(150, 125));
        EXPECT_EQ(2, GetPoint(170, 125));
        EXPECT_EQ(3, GetPoint(190, 125));
        EXPECT_EQ(11, ShownColor(1));
        EXPECT_EQ(1, ShownColor(0));
    });
    ScriptWaitUntil([&] { return gMenuEntered == 1; });
    ScriptCall([&] {
        // This point held colour 3 a moment earlier. The swatch at x 150 is colour 0 already and
        // could not show that anything was cleared.
        EXPECT_EQ(0, GetPoint(190, 125)) << "the middle of the screen was cleared";
        EXPECT_EQ(0, GetPoint(150, 160));
    });
    ScriptKey(kUp);
    ScriptKey(kEnter);
    EXPECT_EQ(0, Run());
}

TEST_F(Game, TheMenuWrapsAroundAndOnlyEnterChooses) {
    Start(true, "/T");
    std::vector<int> pointerRows;
    // Looks at one character cell, x 64 to 71, beside each of the five items on rows 10, 13, 16,
    // 19 and 22. Every row with a lit pixel is added, so a second pointer left behind would
    // lengthen the list and fail the test.
    auto pointer = [&] {
        for (int r = 10; r <= 22; r += 3) {
            int lit = 0;
            for (int y = 8 * (r - 1); y < 8 * r; ++y)
                for (int x = 64; x < 72; ++x) lit += GetPoint(x, y) != 0;
            if (lit) pointerRows.push_back(r);
        }
    };
    ScriptWaitUntil([&] { return gMenuEntered == 1; });
    ScriptCall(pointer);
    ScriptKey(kUp);
    ScriptCall(pointer);
    ScriptKey(kDown);
    ScriptCall(pointer);
    ScriptKeys("x");
    ScriptKey(kEsc);
    ScriptKey(ExtKey(kScanF1));
    ScriptCall(pointer);
    ScriptKey(kEnter);   // item 1: the collections screen, left at once
    ScriptKey(kEsc);
    // The keys that follow are meant for the menu, so they are held back until its title shows
    // again.
    ScriptWaitUntil([] { return GridRow(7).find("Main Menu") != std::string::npos; });
    ScriptWaitPolls(10);
    // Four steps down reach row 22 only if the menu starts on item 1 again after coming back.
    for (int i = 0; i < 4; ++i) ScriptKey(kDown);
    ScriptCall(pointer);
    ScriptKey(kDown);
    ScriptCall(pointer);
    ScriptKey(kUp);
    ScriptKey(kEnter);   // item 5
    EXPECT_EQ(0, Run());
    // In order: at the start, after Up, after Down, after three keys without effect, after four
    // Downs, and after the fifth Down wraps to the top.
    EXPECT_EQ((std::vector<int>{10, 22, 10, 10, 22, 10}), pointerRows);
    auto msgs = TraceMessages();
    int menus = 0, collections = 0;
    for (const auto& m : msgs) {
        menus += m == "Starting Game Select";
        collections += m == "Selected Collection";
    }
    // One entry at the start and one after the collections screen; moving or wrapping the pointer
    // does not enter the menu anew.
    EXPECT_EQ(2, menus);
    EXPECT_EQ(1, collections);
}

TEST_F(Game, TheFirstMenuDrawsOverStartUpAndLaterOnesReloadTheirPictures) {
    Start(true);
    // Take the banner away while start-up waits: the first menu needs no file,
    // the second one reloads it and stops.
    ScriptWaitSecs(0.5);
    ScriptCall([&] { ::unlink((dir + "/assets/GS1.CGA").c_str()); });
    ScriptWaitUntil([&] { return gMenuEntered == 1; });
    // Two steps down from item 1 reach item 3, the settings.
    ScriptKey(kDown);
    ScriptKey(kDown);
    ScriptKey(kEnter);   // settings
    ScriptKey(kEsc);
    EXPECT_EQ(1, Run());
    EXPECT_EQ("File not found: .\\assets\\GS1.CGA", LastEndMessage());
}

TEST_F(Game, MenuShotsInBothLooks) {
    for (int plain = 0; plain < 2; ++plain) {
        Start(true);
        // The third value, 1, turns the fancy colours off. It is written before Run because the
        // file is read during start-up.
        if (plain) WriteHostFile(dir + "/QUORVEL.CFG", ".\r\n 1 \r\n 0 \r\n 1 \r\n 1 \r\n 0 \r\n");
        ScriptWaitUntil([&] { return gMenuEntered == 1; });
        ScriptKey(kDown);
        ScriptCall([&, plain] {
            SaveScreenPng(ShotPath(plain ? "menu_plain.png" : "menu_fancy.png"));
            // Item 2 is marked: its icon square in colour 2 shows around the icon.
            int textPixels = 0;
            for (int y = 72; y <= 79; ++y)
                for (int x = 88; x < 280; ++x) textPixels += GetPoint(x, y) != 0;
            EXPECT_GT(textPixels, 50);
            if (plain) {
                EXPECT_EQ(0, GetPoint(280, 75)) << "no bars in the plain look";
            }
        });
        // The pointer is on item 2, so two Ups go to item 1 and then wrap to item 5.
        ScriptKey(kUp);
        ScriptKey(kUp);
        ScriptKey(kEnter);
        EXPECT_EQ(0, Run());
    }
}

TEST_F(Game, SettingsTogglesApplyAtOnceAndAreSaved) {
    Start(true);
    // The 7 in the reserved place and the 5 for messages are neither 0 nor 1, to show that the
    // first is carried through and the second becomes a plain 0 or 1.
    WriteHostFile(dir + "/QUORVEL.CFG", ".\r\n 1 \r\n 7 \r\n 0 \r\n 5 \r\n 0 \r\n");
    uint8_t before[kScreenH][kScreenW];
    ScriptWaitUntil([&] { return gMenuEntered == 1; });
    ScriptKey(kDown);
    ScriptKey(kDown);
    ScriptKey(kEnter);
    ScriptCall([&] { SaveScreenPng(ShotPath("settings.png")); });
    ScriptKeys("f");
    // Taken after F has redrawn its row, so that the comparison below sees only what C changes.
    ScriptCall([&] { std::memcpy(before, gScreen.pixels, sizeof before); });
    ScriptKeys("c");
    ScriptCall([&] {
        EXPECT_TRUE(gScreen.mapped) << "CGA mode 1 maps the palette";
        EXPECT_EQ(11, ShownColor(1));
        for (int y = 0; y < kScreenH; ++y) {
            if (y < 88 || y > 95) {
                ASSERT_EQ(0, std::memcmp(before[y], gScreen.pixels[y], kScreenW)) << y;
            }
        }
    });
    // Mode goes from 1 to 0 and back to 1, once with a capital and once with a small letter.
    ScriptKeys("Cc");
    ScriptKeys("Pq");
    ScriptCall([&] { std::memcpy(before, gScreen.pixels, sizeof before); });
    ScriptKeys("z");
    ScriptCall([&] { EXPECT_EQ(0, std::memcmp(before, gScreen.pixels, sizeof before)); });
    ScriptKeys("S");
    ScriptKey(kEsc);
    // Saving happens on leaving with Escape, and the menu that follows shows the message from
    // column 10.
    ScriptCall([&] { EXPECT_EQ("Saving Settings..Done!", GridRow(13).substr(9)); });
    ScriptKey(kUp);
    ScriptKey(kEnter);
    EXPECT_EQ(0, Run());
    // F flipped 0 -> 1, C three times 0 -> 1, P from 5 becomes 1, S 1 -> 0;
    // the reserved value is written back as read.
    EXPECT_EQ(".\r\n 0 \r\n 7 \r\n 1 \r\n 1 \r\n 1 \r\n", ReadHostFile(dir + "/QUORVEL.CFG"));
}

// The reason stays on the screen the program ends with, not only on
// standard error; the old settings stay whole.
TEST_F(Game, ASettingsSaveThatFailsShowsWhyOnTheScreen) {
    Start(true);
    // Read before the run, as the text the failed save must leave behind.
    std::string old = ReadHostFile(dir + "/QUORVEL.CFG");
    ScriptWaitUntil([&] { return gMenuEntered == 1; });
    ScriptKey(kDown);
    ScriptKey(kDown);
    ScriptKey(kEnter);
    // Changes a setting, so that a save which did go through would differ from the old file.
    ScriptKeys("s");
    // Set just before Escape, so the write that fails is the one that saves the settings.
    ScriptCall([] { FailFileOperation(FileOp::Write, 1, ENOSPC); });
    ScriptKey(kEsc);
    EXPECT_EQ(1, Run());
    const std::string why = "Disk full: .\\QUORVEL.CFG (No space left on device)";
    EXPECT_EQ(why, LastEndMessage());
    SaveScreenPng(ShotPath("settings_save_failed.png"));
    // The error shows alone, from the top of a cleared screen.
    std::string shown;
    // GridRow drops trailing blanks. Filling each row up to 40 again joins the wrapped
    // 50-character message without a gap or a loss.
    for (int r = 1; r <= 3; ++r) shown += (GridRow(r) + std::string(40, ' ')).substr(0, 40);
    EXPECT_NE(std::string::npos, shown.find(why)) << shown;
    for (int r = 4; r <= 25; ++r) EXPECT_EQ("", GridRow(r)) << r;
    int lit = 0;
    for (int y = 24; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) lit += gScreen.pixels[y][x] != 0;
    EXPECT_EQ(0, lit);
    EXPECT_EQ(old, ReadHostFile(dir + "/QUORVEL.CFG"));
}

TEST_F(Game, AnUnreadableSettingsFileSaysWhatToDo) {
    // The first file ends after two of the five values; the second has a word where a number
    // belongs.
    for (std::string bad : {".\r\n 1 \r\n 0 \r\n", ".\r\n 1 \r\nyes\r\n 0 \r\n 1 \r\n 0 \r\n"}) {
        Start(true);
        WriteHostFile(dir + "/QUORVEL.CFG", bad);
        EXPECT_EQ(1, Run());
        EXPECT_NE(std::string::npos, LastEndMessage().find("QUORVEL.CFG cannot be read")) << LastEndMessage();
        EXPECT_NE(std::string::npos, LastEndMessage().find("Delete QUORVEL.CFG"));
    }
}

TEST_F(Game, TheSettingsFileReaderTakesAnyLayout) {
    Start(true);
    // Commas, blanks and line ends all part the values, which read 1, 0, 1, 0, 1. The second is
    // the reserved one and is not checked below; the whole first line is the marker.
    WriteHostFile(dir + "/QUORVEL.CFG", "anything\r\n1,0 1\r\n0\r\n1\r\n");
    ScriptWaitUntil([&] { return gMenuEntered == 1; });
    ScriptKey(kUp);
    ScriptKey(kEnter);
    EXPECT_EQ(0, Run());
    EXPECT_EQ(1, gSettings.SoundOn);
    EXPECT_EQ(1, gSettings.FancyColorsOff);
    EXPECT_EQ(0, gSettings.PrePuzzleMessages);
    EXPECT_EQ(1, gSettings.CGAMode);
    EXPECT_EQ("anything", gSettings.ConfigMarker);
}

TEST(ExitScreenLines, SessionStatistics) {
    struct Case { int16_t secs, words; std::vector<std::string> rows; };
    const Case cases[] = {
        {0, 0, {"Thanks for playing Quorvel..", ""}},
        {0, 12, {"Thanks for playing Quorvel..", ""}},
        {59, 12, {"Thanks for playing Quorvel..", "[Session Statistics]", "Play Time:  59 Seconds",
                  "Valid Words Found: 12 ", "Speed:  12.20339 words per minute"}},
        {60, 12, {"Thanks for playing Quorvel..", "[Session Statistics]", "Play Time:  1 Minutes  0 Secs",
                  "Valid Words Found: 12 ", "Speed:  12 words per minute"}},
        {59, 0, {"Thanks for playing Quorvel..", "[Session Statistics]", "Play Time:  59 Seconds",
                 "Valid Words Found: 0 ", ""}},
        {60, 3, {"Thanks for playing Quorvel..", "[Session Statistics]", "Play Time:  1 Minutes  0 Secs",
                 "Valid Words Found: 3 ", "Speed:  3 words per minute"}},
        {125, 12, {"Thanks for playing Quorvel..", "[Session Statistics]", "Play Time:  2 Minutes  5 Secs",
                   "Valid Words Found: 12 ", "Speed:  5.76 words per minute"}},
    };
    for (const auto& c : cases) {
        StartHeadless(MakeTempGameDir());
        gGame.SessionSecs = c.secs;
        gGame.SessionWords = c.words;
        EXPECT_EQ(0, RunHeadless([] { ExitScreen(); }));
        ASSERT_TRUE(gScreen.textMode);
        for (size_t i = 0; i < c.rows.size(); ++i) {
            std::string row = std::string(gScreen.text80[i], 80);
            EXPECT_EQ(c.rows[i], row.substr(0, c.rows[i].size())) << c.secs;
            EXPECT_EQ(std::string(80 - c.rows[i].size(), ' '), row.substr(c.rows[i].size())) << c.secs << " row " << i;
        }
    }
    ResetGameState();
}

}  // namespace

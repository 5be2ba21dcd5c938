// Collection files and the progress files.
#include <sys/resource.h>

#include <csignal>

#include "library/progress_file.h"
#include "library/puzzle_done.h"
#include "library_test_support.h"
#include "machine/file_faults.h"
#include "state/collection_state.h"
#include "state/library_tables.h"

namespace {

// Checks how a collection file and its progress file are read, paired line by line and written
// back. LoadCollection reads by name into the Progress arrays, LoadBrowseCollection reads by
// library number into a separate Browse set, and either creates a missing progress file.
// SaveProgress writes the current marks back, and the tests set gCollection.CollectionName before
// they call it. Refusals show as a nonzero status from RunHeadless with the reason in
// LastEndMessage, and the files are compared byte for byte, since keeping the player's marks is
// the point.
class ProgressFiles : public libtest::GameFolder {
protected:
    void SetUp() override {
        GameFolder::SetUp();
        Write("PUZZLES/ALLCOL.DAT", {"GREEN", "BLUE"});
        Write("PUZZLES/GREEN.qvc", {"Green Walk|Quorvel Team|LEAF", "G1|x|", "G2|x|Hello[World", "G3|x|", "G4|x|",
                                    "G5|x|"});
        Write("PUZZLES/BLUE.qvc", {"Blue|Quorvel Team|", "B1||", "B2||", "B3||"});
        // Library numbers start at 1, so LoadBrowseCollection(2) means BLUE. The order matches
        // ALLCOL.DAT.
        gLibrary.CollectionFiles[1] = "GREEN";
        gLibrary.CollectionFiles[2] = "BLUE";
        gLibrary.CollectionCount = 2;
    }
    // Returns the status of the headless run: 0 when the load went through, nonzero when it ended
    // the program with a message.
    int Load(const std::string& name) {
        return RunHeadless([&] { LoadCollection(name); });
    }
};

TEST_F(ProgressFiles, FirstVisitCreatesAnUnmarkedFile) {
    ASSERT_EQ(Load("GREEN"), 0) << LastEndMessage();
    EXPECT_EQ(gCollection.CollectionInfo, "Green Walk|Quorvel Team|LEAF");
    EXPECT_EQ(gCollection.CollectionSize, 5);
    EXPECT_EQ(gCollection.CollectionPuzzles[2], "G2|x|Hello[World");
    // Only the puzzle's name goes into the progress file. Its other fields stay in the collection,
    // so "G2|x|Hello[World" becomes "G2|".
    EXPECT_EQ(Read("save/GREEN.PRR"), "G1|\r\nG2|\r\nG3|\r\nG4|\r\nG5|\r\n");
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(gCollection.ProgressMarks[i], "");
    // A save goes through a file of this name, which must not remain once it has taken its final
    // place.
    EXPECT_FALSE(Exists("save/GREEN.PRR.new"));
}

TEST_F(ProgressFiles, AnEmptyFileIsTreatedAsMissing) {
    // A file of zero bytes holds no marks that could be lost, so it may be replaced by a fresh
    // one.
    WriteRaw("save/BLUE.PRR", "");
    ASSERT_EQ(Load("BLUE"), 0) << LastEndMessage();
    EXPECT_EQ(Read("save/BLUE.PRR"), "B1|\r\nB2|\r\nB3|\r\n");
}

TEST_F(ProgressFiles, MarksAreReadByPositionAndSaveWritesTheCollectionsOrder) {
    // Blank lines after the last puzzle are allowed.
    Write("save/BLUE.PRR", {"B1|#", "B2|", "B3|", "", "  "});
    gCollection.CollectionName = "BLUE";
    gCollection.ProgressMarks[4] = "#";   // stale value from an earlier read
    ASSERT_EQ(RunHeadless([] { LoadCollection("BLUE"); }), 0) << LastEndMessage();
    EXPECT_EQ(gCollection.ProgressMarks[1], "#");
    EXPECT_EQ(gCollection.ProgressMarks[2], "");
    // BLUE has three puzzles, so index 4 lies past its end. Loading must clear it, or the mark
    // would turn up in a longer collection.
    EXPECT_EQ(gCollection.ProgressMarks[4], "");
    // Reading never rewrites an existing file.
    EXPECT_EQ(Read("save/BLUE.PRR"), "B1|#\r\nB2|\r\nB3|\r\n\r\n  \r\n");
    gCollection.ProgressMarks[3] = "#";
    ASSERT_EQ(RunHeadless([] { SaveProgress(); }), 0) << LastEndMessage();
    // The save writes one line for each puzzle, so the blank lines at the end are gone.
    EXPECT_EQ(Read("save/BLUE.PRR"), "B1|#\r\nB2|\r\nB3|#\r\n");
    EXPECT_FALSE(Exists("save/BLUE.PRR.new"));
}

// Marking a puzzle done saves the file at once, with every earlier mark, and
// says whether it was the first completion and the collection's last puzzle.
TEST_F(ProgressFiles, MarkingAPuzzleDoneSavesItsMarkAtOnce) {
    struct Case {
        int16_t index;
        bool first, last;
        std::string file;
    };
    const std::vector<Case> cases = {
        {2, true, false, "B1|#\r\nB2|#\r\nB3|\r\n"},
        {1, false, false, "B1|#\r\nB2|\r\nB3|\r\n"},   // done again: the marks stay
        {3, true, true, "B1|#\r\nB2|\r\nB3|#\r\n"},
    };
    for (const Case& c : cases) {
        Write("save/BLUE.PRR", {"B1|#", "B2|", "B3|"});
        gCollection.CollectionName = "BLUE";
        PuzzleDone done;
        ASSERT_EQ(RunHeadless([&] {
                      LoadCollection("BLUE");
                      gCollection.CollectionIndex = c.index;
                      done = MarkPuzzleDone();
                  }),
                  0)
            << LastEndMessage();
        EXPECT_EQ(c.first, done.first) << c.index;
        EXPECT_EQ(c.last, done.last) << c.index;
        EXPECT_EQ(c.file, Read("save/BLUE.PRR")) << c.index;
        EXPECT_EQ("#", gCollection.ProgressMarks[c.index]);
    }
}

// A file that does not fit its collection (a line that names another puzzle
// than the collection has there, more lines than puzzles) would lose the
// player's marks at the next save if it were read as "not completed": both
// readers refuse it, say which line and what to do, and leave it as it is.
TEST_F(ProgressFiles, AProgressFileThatDoesNotFitIsRefusedAndKept) {
    struct Case {
        const char* label;
        std::vector<std::string> lines;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"another puzzle at a position", {"B1|#", "B3|#", "B3|"}, "line 2 names \"B3\" where the collection has \"B2\""},
        {"an edited mark", {"B1|#", "B2|done", "B3|"}, "line 2 should read \"B2|\" or \"B2|#\""},
        {"no bar", {"B1|#", "B2", "B3|"}, "line 2 should read \"B2|\" or \"B2|#\""},
        {"cut inside a line", {"B1|#", "B"}, "line 2 names \"B\" where the collection has \"B2\""},
        {"a blank line inside", {"B1|#", "", "B3|"}, "line 2 is blank"},
        {"a longer collection's file", {"B1|#", "B2|#", "B3|", "B4|#"}, "line 4 is past the collection's 3 puzzles"},
        // A Ctrl-Z ends a DOS text file: what follows one would be dropped.
        {"a Ctrl-Z before a line", {"B1|#", "\x1A" "B2|#", "B3|#"}, "line 2 holds a Ctrl-Z (the end of a DOS text file)"},
        {"a Ctrl-Z inside a line", {"B1|#", "B2|\x1A#", "B3|"}, "line 2 holds a Ctrl-Z (the end of a DOS text file)"},
        {"a Ctrl-Z inside the last line", {"B1|#", "B2|", "B\x1A" "3|"}, "line 3 names \"B\" where the collection has \"B3\""},
    };
    for (const auto& c : cases) {
        for (int browse = 0; browse < 2; ++browse) {
            SCOPED_TRACE(std::string(c.label) + (browse ? " (browse)" : ""));
            Write("save/BLUE.PRR", c.lines);
            std::string before = Read("save/BLUE.PRR");
            gCollection.BrowseCollection = 0;
            EXPECT_NE(RunHeadless([browse] { browse ? LoadBrowseCollection(2) : LoadCollection("BLUE"); }), 0);
            const std::string& m = LastEndMessage();
            EXPECT_EQ(0u, m.find(".\\save\\BLUE.PRR cannot be read: " + c.expected)) << m;
            EXPECT_NE(std::string::npos, m.find("Put it right, or delete it to start the collection afresh (the game "
                                                "folder is " + std::filesystem::canonical(root).string() + ").")) << m;
            EXPECT_EQ(before, Read("save/BLUE.PRR"));
        }
    }
}

// Puzzles added at the end of a collection: the file's lines keep their
// marks, the new puzzles start unmarked, reading leaves the file as it is, and
// the next save writes a line for every puzzle.
TEST_F(ProgressFiles, ACollectionThatGainsPuzzlesKeepsItsMarks) {
    Write("PUZZLES/BLUE.qvc", {"Blue|Quorvel Team|", "B1||", "B2||", "B3||", "B4||", "B5||"});
    // (The Ctrl-Z an editor of DOS ends a file with is the end of it.)
    const std::vector<std::vector<std::string>> files = {
        {"B1|#", "B2|#", "B3|"}, {"B1|#", "B2|#", "B3|", "", " "}, {"B1|#", "B2|#", "B3|", "\x1A"}};
    for (const auto& lines : files) {
        for (int browse = 0; browse < 2; ++browse) {
            SCOPED_TRACE(std::to_string(lines.size()) + (browse ? " lines (browse)" : " lines"));
            Write("save/BLUE.PRR", lines);
            std::string before = Read("save/BLUE.PRR");
            gCollection.BrowseCollection = 0;
            ASSERT_EQ(RunHeadless([browse] { browse ? LoadBrowseCollection(2) : LoadCollection("BLUE"); }), 0)
                << LastEndMessage();
            const std::string* marks = browse ? gCollection.BrowseMarks : gCollection.ProgressMarks;
            EXPECT_EQ(5, browse ? gCollection.BrowseSize : gCollection.CollectionSize);
            EXPECT_EQ("#", marks[1]);
            EXPECT_EQ("#", marks[2]);
            for (int i = 3; i <= 5; ++i) EXPECT_EQ("", marks[i]) << i;
            EXPECT_EQ(before, Read("save/BLUE.PRR"));
        }
    }
    gCollection.CollectionName = "BLUE";
    ASSERT_EQ(Load("BLUE"), 0) << LastEndMessage();
    gCollection.ProgressMarks[3] = "#";
    ASSERT_EQ(RunHeadless([] { SaveProgress(); }), 0) << LastEndMessage();
    EXPECT_EQ(Read("save/BLUE.PRR"), "B1|#\r\nB2|#\r\nB3|#\r\nB4|\r\nB5|\r\n");
}

TEST_F(ProgressFiles, AnInterruptedSaveLeavesTheOldFileWhole) {
    Write("save/GREEN.PRR", {"G1|#", "G2|#", "G3|", "G4|", "G5|"});
    gCollection.CollectionName = "GREEN";
    ASSERT_EQ(Load("GREEN"), 0);
    gCollection.ProgressMarks[3] = "#";
    // Stops the next replacement just before the rename, when the old file still has its name. It
    // works once: the later save in this test completes without switching it off.
    FailNextReplaceBeforeRename(true);
    EXPECT_NE(RunHeadless([] { SaveProgress(); }), 0);
    EXPECT_EQ(Read("save/GREEN.PRR"), "G1|#\r\nG2|#\r\nG3|\r\nG4|\r\nG5|\r\n");
    // The next run reads the old marks.
    ASSERT_EQ(Load("GREEN"), 0) << LastEndMessage();
    EXPECT_EQ(gCollection.ProgressMarks[2], "#");
    // The mark set before the failed save existed only in memory, and loading again replaces it
    // with what the file says.
    EXPECT_EQ(gCollection.ProgressMarks[3], "");
    // And a save that completes replaces it.
    gCollection.ProgressMarks[3] = "#";
    ASSERT_EQ(RunHeadless([] { SaveProgress(); }), 0) << LastEndMessage();
    EXPECT_EQ(Read("save/GREEN.PRR"), "G1|#\r\nG2|#\r\nG3|#\r\nG4|\r\nG5|\r\n");
}

// A disk that fills up at any byte of the save: the progress file is the old
// one or the new one, whole, and no half-written file is left beside it.
TEST_F(ProgressFiles, ASaveOnAFullDiskKeepsTheOldFileWhole) {
    const std::string old = "G1|#\r\nG2|#\r\nG3|\r\nG4|\r\nG5|\r\n";
    const std::string fresh = "G1|#\r\nG2|#\r\nG3|#\r\nG4|\r\nG5|\r\n";
    gCollection.CollectionName = "GREEN";
    // The new file is 3 x 6 + 2 x 5 = 28 bytes long and the old one 27. The limit runs from 0 to
    // 28, so every cut-off point is tried and only the last round has room for the whole file.
    for (rlim_t room = 0; room <= fresh.size(); ++room) {
        SCOPED_TRACE(room);
        WriteRaw("save/GREEN.PRR", old);
        // The old file is written and loaded before the limit is lowered, as the set-up must not
        // be hit by it.
        ASSERT_EQ(Load("GREEN"), 0) << LastEndMessage();
        gCollection.ProgressMarks[3] = "#";
        struct rlimit saved;
        ::getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again afterwards.
        small.rlim_cur = room;
        // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored the write fails with an error instead, which is how a full disk shows
        // itself.
        auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &small);
        int status = RunHeadless([] { SaveProgress(); });
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // The limit and the signal handling belong to the whole process, so both are restored
        // before any check can write output or the next round writes its files.
        std::signal(SIGXFSZ, oldSignal);
        if (room < fresh.size()) {
            EXPECT_NE(0, status);
            EXPECT_NE(std::string::npos, LastEndMessage().find(".\\save\\GREEN.PRR")) << LastEndMessage();
            EXPECT_EQ(old, Read("save/GREEN.PRR"));
        } else {
            EXPECT_EQ(0, status) << LastEndMessage();
            EXPECT_EQ(fresh, Read("save/GREEN.PRR"));
        }
        // Only GREEN was loaded, so one file is expected in the folder. A second one would be a
        // leftover of the save.
        int files = 0;
        for (const auto& e : std::filesystem::directory_iterator(root / "save")) files += e.is_regular_file();
        EXPECT_EQ(1, files);
    }
}

TEST_F(ProgressFiles, BrowseReadsAreReusedUntilProgressIsSaved) {
    ASSERT_EQ(RunHeadless([] { LoadBrowseCollection(2); }), 0) << LastEndMessage();
    EXPECT_EQ(gCollection.BrowseCollection, 2);
    EXPECT_EQ(gCollection.BrowseSize, 3);
    // Index 0 holds the collection's header line, so puzzle n is at index n here too.
    EXPECT_EQ(gCollection.BrowseLines[0], "Blue|Quorvel Team|");
    EXPECT_EQ(gCollection.BrowseLines[3], "B3||");
    EXPECT_TRUE(Exists("save/BLUE.PRR"));

    // Asked again for the same collection: the files are not read.
    Write("save/BLUE.PRR", {"B1|#", "B2|", "B3|"});
    ASSERT_EQ(RunHeadless([] { LoadBrowseCollection(2); }), 0);
    // The file now marks B1, but the kept copy does not. The old value proves that the file was
    // not read again.
    EXPECT_EQ(gCollection.BrowseMarks[1], "");

    // After a save the same collection is read again.
    gCollection.CollectionName = "GREEN";
    // The save is for GREEN while the browse set holds BLUE: a save drops the kept copy whichever
    // collection it belongs to.
    ASSERT_EQ(RunHeadless([] {
                  LoadCollection("GREEN");
                  SaveProgress();
                  LoadBrowseCollection(2);
              }),
              0);
    EXPECT_EQ(gCollection.BrowseMarks[1], "#");

    ASSERT_EQ(RunHeadless([] { LoadBrowseCollection(1); }), 0);
    EXPECT_EQ(gCollection.BrowseSize, 5);
    EXPECT_EQ(gCollection.BrowseLines[4], "G4|x|");
    EXPECT_EQ(gCollection.BrowseLines[5], "G5|x|");
    // Only one collection is kept at a time, so going back to BLUE reads it again, over the five
    // entries of GREEN.
    ASSERT_EQ(RunHeadless([] { LoadBrowseCollection(2); }), 0);
    EXPECT_EQ(gCollection.BrowseLines[4], "");   // nothing of the longer collection stays
}

// One collection file that must be refused. The expected text may stand anywhere in the message,
// so some cases leave out the folder.
struct BadCollection {
    const char* label;
    std::vector<std::string> lines;
    std::string expected;
};

TEST_F(ProgressFiles, MalformedCollectionsStopBeforeAnythingIsWritten) {
    std::vector<std::string> big = {"Big|Me|"};
    for (int i = 0; i < 129; ++i) big.push_back("P" + std::to_string(i) + "||");
    const std::vector<BadCollection> cases = {
        {"no entry", {"Title|Author|"}, ".\\puzzles\\BAD.qvc line 2: the collection has no puzzle entry"},
        {"empty file", {}, ".\\puzzles\\BAD.qvc line 1: the collection file is empty"},
        {"129 entries", big, ".\\puzzles\\BAD.qvc line 130: more than 128 puzzle entries"},
        {"entry leaving the folder", {"T|A|", "OK||", "..\\save\\GREEN||"},
         "BAD.qvc line 3: puzzle name \"..\\save\\GREEN\" is not a plain file base name"},
        {"blank entry", {"T|A|", "OK||", ""}, "BAD.qvc line 3: puzzle name \"\""},
        {"icon with a path", {"T|A|../../x", "OK||"}, "BAD.qvc line 1: icon name \"../../x\""},
    };
    for (const auto& c : cases) {
        Write("PUZZLES/BAD.qvc", c.lines);
        EXPECT_NE(Load("BAD"), 0) << c.label;
        EXPECT_NE(LastEndMessage().find(c.expected), std::string::npos) << c.label << ": " << LastEndMessage();
        // The collection is checked as a whole before its progress file is made. A good first
        // entry such as "OK" must not leave a file behind.
        EXPECT_FALSE(Exists("save/BAD.PRR")) << c.label;
    }
    // The collection's own name is checked as well, since it becomes part of the paths of both
    // files.
    EXPECT_NE(Load("../GREEN"), 0);
    EXPECT_NE(LastEndMessage().find("collection name \"../GREEN\""), std::string::npos);
}

TEST_F(ProgressFiles, AMissingSaveFolderIsMadeAndAFileInItsPlaceIsNamed) {
    std::filesystem::remove_all(root / "save");
    EXPECT_EQ(Load("GREEN"), 0) << LastEndMessage();
    EXPECT_TRUE(std::filesystem::is_directory(root / "save"));
    EXPECT_TRUE(Exists("save/GREEN.PRR"));

    std::filesystem::remove_all(root / "save");
    WriteHostFile((root / "save").string(), "not a folder");
    EXPECT_NE(Load("GREEN"), 0);
    EXPECT_EQ(LastEndMessage(), ".\\save is not a folder: Quorvel keeps its progress files in a folder of that name. "
                                "Move or rename what stands there, in " + std::filesystem::canonical(root).string() +
                                ", then start Quorvel again");
    EXPECT_EQ(ReadHostFile((root / "save").string()), "not a folder");
}

}  // namespace

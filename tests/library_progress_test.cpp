// Collection files and the progress files.
#include "library_test_support.h"

namespace {

class ProgressFiles : public libtest::GameFolder {
protected:
    void SetUp() override {
        GameFolder::SetUp();
        Write("PUZZLES/ALLCOL.DAT", {"GREEN", "BLUE"});
        Write("PUZZLES/GREEN.qvc", {"Green Walk|Quorvel Team|LEAF", "G1|x|", "G2|x|Hello[World", "G3|x|", "G4|x|",
                                    "G5|x|"});
        Write("PUZZLES/BLUE.qvc", {"Blue|Quorvel Team|", "B1||", "B2||", "B3||"});
        gLibrary.CollectionFiles[1] = "GREEN";
        gLibrary.CollectionFiles[2] = "BLUE";
        gLibrary.CollectionCount = 2;
    }
    int Load(const std::string& name) {
        return RunHeadless([&] { LoadCollection(name); });
    }
};

TEST_F(ProgressFiles, FirstVisitCreatesAnUnmarkedFile) {
    ASSERT_EQ(Load("GREEN"), 0) << LastEndMessage();
    EXPECT_EQ(gCollection.CollectionInfo, "Green Walk|Quorvel Team|LEAF");
    EXPECT_EQ(gCollection.CollectionSize, 5);
    EXPECT_EQ(gCollection.CollectionPuzzles[2], "G2|x|Hello[World");
    EXPECT_EQ(Read("save/GREEN.PRR"), "G1|\r\nG2|\r\nG3|\r\nG4|\r\nG5|\r\n");
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(gCollection.ProgressMarks[i], "");
    EXPECT_FALSE(Exists("save/GREEN.PRR.new"));
}

TEST_F(ProgressFiles, AnEmptyFileIsTreatedAsMissing) {
    WriteRaw("save/BLUE.PRR", "");
    ASSERT_EQ(Load("BLUE"), 0) << LastEndMessage();
    EXPECT_EQ(Read("save/BLUE.PRR"), "B1|\r\nB2|\r\nB3|\r\n");
}

TEST_F(ProgressFiles, LinesAreMatchedByPosition) {
    // Line 2 names G3 (marked), so neither position 2 nor G3 is marked; the
    // file has fewer lines than the collection and a line without a bar.
    Write("save/GREEN.PRR", {"G1|#", "G3|#", "G3", "G4|#"});
    gCollection.ProgressMarks[5] = "#";   // stale value from an earlier read
    ASSERT_EQ(Load("GREEN"), 0) << LastEndMessage();
    EXPECT_EQ(gCollection.ProgressMarks[1], "#");
    EXPECT_EQ(gCollection.ProgressMarks[2], "");
    EXPECT_EQ(gCollection.ProgressMarks[3], "G3");   // field 2 of a line without "|" is the whole line
    EXPECT_EQ(gCollection.ProgressMarks[4], "#");
    EXPECT_EQ(gCollection.ProgressMarks[5], "");
    // Reading never rewrites an existing file.
    EXPECT_EQ(Read("save/GREEN.PRR"), "G1|#\r\nG3|#\r\nG3\r\nG4|#\r\n");
}

TEST_F(ProgressFiles, ExtraLinesAreIgnoredAndSaveWritesTheCollectionsOrder) {
    Write("save/BLUE.PRR", {"B1|#", "B2|#", "B3|", "B4|#", "B5|#"});
    gCollection.CollectionName = "BLUE";
    ASSERT_EQ(RunHeadless([] {
                  LoadCollection("BLUE");
                  gCollection.ProgressMarks[3] = "#";
                  SaveProgress();
              }),
              0)
        << LastEndMessage();
    EXPECT_EQ(Read("save/BLUE.PRR"), "B1|#\r\nB2|#\r\nB3|#\r\n");
    EXPECT_FALSE(Exists("save/BLUE.PRR.new"));
}

TEST_F(ProgressFiles, AnInterruptedSaveLeavesTheOldFileWhole) {
    Write("save/GREEN.PRR", {"G1|#", "G2|#", "G3|", "G4|", "G5|"});
    gCollection.CollectionName = "GREEN";
    ASSERT_EQ(Load("GREEN"), 0);
    gCollection.ProgressMarks[3] = "#";
    FailNextReplaceBeforeRename(true);
    EXPECT_NE(RunHeadless([] { SaveProgress(); }), 0);
    EXPECT_EQ(Read("save/GREEN.PRR"), "G1|#\r\nG2|#\r\nG3|\r\nG4|\r\nG5|\r\n");
    // The next run reads the old marks.
    ASSERT_EQ(Load("GREEN"), 0) << LastEndMessage();
    EXPECT_EQ(gCollection.ProgressMarks[2], "#");
    EXPECT_EQ(gCollection.ProgressMarks[3], "");
    // And a save that completes replaces it.
    gCollection.ProgressMarks[3] = "#";
    ASSERT_EQ(RunHeadless([] { SaveProgress(); }), 0) << LastEndMessage();
    EXPECT_EQ(Read("save/GREEN.PRR"), "G1|#\r\nG2|#\r\nG3|#\r\nG4|\r\nG5|\r\n");
}

TEST_F(ProgressFiles, BrowseReadsAreReusedUntilProgressIsSaved) {
    ASSERT_EQ(RunHeadless([] { LoadBrowseCollection(2); }), 0) << LastEndMessage();
    EXPECT_EQ(gCollection.BrowseCollection, 2);
    EXPECT_EQ(gCollection.BrowseSize, 3);
    EXPECT_EQ(gCollection.BrowseLines[0], "Blue|Quorvel Team|");
    EXPECT_EQ(gCollection.BrowseLines[3], "B3||");
    EXPECT_TRUE(Exists("save/BLUE.PRR"));

    // Asked again for the same collection: the files are not read.
    Write("save/BLUE.PRR", {"B1|#"});
    ASSERT_EQ(RunHeadless([] { LoadBrowseCollection(2); }), 0);
    EXPECT_EQ(gCollection.BrowseMarks[1], "");

    // After a save the same collection is read again.
    gCollection.CollectionName = "GREEN";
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
    ASSERT_EQ(RunHeadless([] { LoadBrowseCollection(2); }), 0);
    EXPECT_EQ(gCollection.BrowseLines[4], "");   // nothing of the longer collection stays
}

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
        EXPECT_FALSE(Exists("save/BAD.PRR")) << c.label;
    }
    EXPECT_NE(Load("../GREEN"), 0);
    EXPECT_NE(LastEndMessage().find("collection name \"../GREEN\""), std::string::npos);
}

TEST_F(ProgressFiles, AMissingSaveFolderStopsTheGame) {
    std::filesystem::remove_all(root / "save");
    EXPECT_NE(Load("GREEN"), 0);
    EXPECT_NE(LastEndMessage().find(".\\save\\GREEN.PRR"), std::string::npos) << LastEndMessage();
    EXPECT_FALSE(Exists("save"));
}

}  // namespace

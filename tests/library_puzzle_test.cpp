// Reading the puzzle files and the index files.
#include "library/puzzle_format.h"
#include "library_test_support.h"
#include "state/library_tables.h"
#include "state/puzzle_record.h"

namespace {

using libtest::GameFolder;

// Checks the readers of puzzle files and index files by writing small data files into a game
// folder, running a reader under RunHeadless and then looking at the global records it filled.
// LoadPuzzle fills gPuzzle, while LoadPuzzleIndex and LoadPuzzleHeaders fill gLibrary, and the
// headers need the index to be loaded first. Bad data shows up as a nonzero status from
// RunHeadless, with the reason in LastEndMessage. The last test calls the name checks and the word
// line parser directly, without a folder.
class PuzzleFiles : public GameFolder {};

// Repeats one line n times to bring an index to its limit or one past it. Repeated names are no
// fault in an index, so the count alone decides the outcome.
std::vector<std::string> Lines(int n, const std::string& line) { return std::vector<std::string>(n, line); }

TEST_F(PuzzleFiles, LoadPuzzleFillsTheRecordAsTheLettersSay) {
    Write("PUZZLES/ONE.QVP", {"42|RIVER|HILLS|300|N|BRICK|extra", "0123956425", "info two", "info three",
                              "STONE|2,3|KHC", "   ", "", "TONE|1,4|PVU", "NOTES|4,2|XH", "ONSET|0,0|OU",
                              "SNOT|0,0|O", "TOES|7,1|KPC"});
    ASSERT_EQ(RunHeadless([] { LoadPuzzle("ONE"); }), 0) << LastEndMessage();
    const PuzzleRecord& p = gPuzzle;
    EXPECT_EQ(p.PuzzleDifficulty, "42");
    EXPECT_EQ(p.PuzzleName, "RIVER");
    EXPECT_EQ(p.PictureName, "HILLS");
    // The path is built from the name in the header's third field, with the folder put before it
    // and the extension after it.
    EXPECT_EQ(p.PicturePath, ".\\PICDATA\\HILLS.pic");
    EXPECT_EQ(p.TimeLimitText, "300");
    EXPECT_EQ(p.InvalidLimitText, "N");
    EXPECT_EQ(p.PatternName, "BRICK|extra");   // field 6 keeps the sixth "|"
    EXPECT_EQ(p.PuzzleHeaderLines[2], "info two");
    EXPECT_EQ(p.PuzzleHeaderLines[3], "info three");

    // Style "0123956425": back 01, board 2, char 4 unused, accent 9, frame 5, ...
    EXPECT_EQ(p.PuzzleBackColor, 1);
    EXPECT_EQ(p.BoardColor, 2);
    EXPECT_EQ(p.AccentColor, 9);
    EXPECT_EQ(p.FrameColor, 5);
    EXPECT_EQ(p.RackStyle, 6);
    // Characters 8, 9 and 10 of the style, "4", "2" and "5", give this field and the next two.
    EXPECT_EQ(p.BoardStylePref, 4);
    EXPECT_EQ(p.ColorScheme, 2);
    EXPECT_EQ(p.CellBorderStyle, 5);
    EXPECT_EQ(p.MarkColor, 0);

    // Blank lines take no index.
    ASSERT_EQ(p.WordCount, 6);
    EXPECT_EQ(p.Words[0], "STONE");
    EXPECT_EQ(p.Words[1], "TONE");
    EXPECT_EQ(p.WordType[0], "K");
    // An H in the letters gives direction 1 and a V gives 2; ONSET has neither and stays 0. In the
    // same way C gives rarity 1 and U gives 2.
    EXPECT_EQ(p.WordDir[0], 1);
    EXPECT_EQ(p.WordRarity[0], 1);
    EXPECT_EQ(p.WordRow[0], 2);
    EXPECT_EQ(p.WordCol[0], 3);
    EXPECT_EQ(p.WordType[1], "P");
    EXPECT_EQ(p.WordDir[1], 2);
    EXPECT_EQ(p.WordRarity[1], 2);
    EXPECT_EQ(p.WordType[3], "O");
    EXPECT_EQ(p.WordDir[3], 0);
    EXPECT_EQ(p.WordRarity[3], 2);
    EXPECT_EQ(p.WordType[4], "O");   // a single letter still counts when loading
    // "KP": the later letter decides the type, both count as board marks, and
    // the last word marked K is the key word.
    EXPECT_EQ(p.WordType[5], "P");
    EXPECT_EQ(p.KeyWord, "TOES");
    // STONE (K), TONE (P) and NOTES (X) give one each and TOES gives two for "KP", which makes 5
    // from four words. ONSET and SNOT, marked O, are the two bag words.
    EXPECT_EQ(p.BoardWordsTotal, 5);
    EXPECT_EQ(p.BagWordsTotal, 2);
    EXPECT_EQ(p.UncommonTotal, 2);   // bag words count as uncommon too
}

TEST_F(PuzzleFiles, ShortStyleLineAndMissingSchemeReadAsZeroAndThree) {
    // None of these styles reaches the ninth character, where the colour scheme stands, so the
    // default of 3 applies; the other fields that are cut off read as 0.
    for (const char* style : {"", "03", "03127", "0312x"}) {
        Write("PUZZLES/S.QVP", {"1|S|N|N|N|N", style, "", "", "ABCD|1,1|KH"});
        ASSERT_EQ(RunHeadless([] { LoadPuzzle("S"); }), 0) << LastEndMessage();
        EXPECT_EQ(gPuzzle.ColorScheme, 3) << style;
        EXPECT_EQ(gPuzzle.CellBorderStyle, 0) << style;
        EXPECT_EQ(gPuzzle.RackStyle, 0) << style;
    }
    // The record still holds the last style of the loop, "0312x": "03" is the back colour, "1" the
    // board, "2" is skipped and "x" stands where the accent belongs.
    EXPECT_EQ(gPuzzle.PuzzleBackColor, 3);
    EXPECT_EQ(gPuzzle.BoardColor, 1);
    EXPECT_EQ(gPuzzle.AccentColor, 0);   // "x" is not a digit
}

TEST_F(PuzzleFiles, LoadingASmallerPuzzleLeavesNothingOfTheLargerOne) {
    Write("PUZZLES/BIG.QVP", {"1|B|N|N|N|N", "0000000000", "", "", "AAAA|1,1|KHU", "BBB|2,2|PV", "CCC|3,3|OU"});
    Write("PUZZLES/SMALL.QVP", {"2|S|N|N|N|N", "0000000000", "", "", "DDD|4,4|O"});
    ASSERT_EQ(RunHeadless([] {
                  LoadPuzzle("BIG");
                  // Play state is set between the two loads, so the checks below prove that
                  // loading also clears what the puzzle file itself doesn't hold.
                  gPuzzle.WordFound[1] = 1;
                  gPuzzle.InvalidCount = 4;
                  LoadPuzzle("small");   // names match without regard to case
              }),
              0)
        << LastEndMessage();
    EXPECT_EQ(gPuzzle.WordCount, 1);
    EXPECT_EQ(gPuzzle.KeyWord, "");
    EXPECT_EQ(gPuzzle.InvalidCount, 0);
    EXPECT_EQ(gPuzzle.UncommonTotal, 0);
    // The small puzzle fills only index 0; indexes 1 and 2 held BBB and CCC and must be empty
    // again.
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(gPuzzle.Words[i], "");
        EXPECT_EQ(gPuzzle.WordType[i], "");
        EXPECT_EQ(gPuzzle.WordFound[i] + gPuzzle.WordDir[i] + gPuzzle.WordRow[i] + gPuzzle.WordRarity[i], 0);
    }
}

// The summary is the whole header line, extra fields included, followed by the board count and the
// bag count. It counts differently from LoadPuzzle, where a lone "O" is a bag word and "KP" counts
// twice.
TEST_F(PuzzleFiles, SummaryCountsByTheFirstLetterOfAtLeastTwo) {
    Write("PUZZLES/A.QVP", {"7|ALPHA|N|90|5|N|more", "01", "", "", "ONE|1,1|KH", "TWO|1,1|XV", "SIX|0,0|OC",
                            "TEN|0,0|O", "", "ZZZ|0,0|HP", "NIL|0,0|", "EON|0,0|OU|extra"});
    std::string summary;
    ASSERT_EQ(RunHeadless([&] { summary = SummarizePuzzle("A"); }), 0) << LastEndMessage();
    // ONE, TWO board; SIX and EON bag; "O" alone, "HP" and an empty field count nothing.
    EXPECT_EQ(summary, "7|ALPHA|N|90|5|N|more|2|2");
}

TEST_F(PuzzleFiles, IndexAndHeadersFollowTheIndexOrder) {
    Write("PUZZLES/ALLPUZ.DAT", {"B", "A"});
    Write("PUZZLES/ALLCOL.DAT", {"C_1"});
    Write("PUZZLES/A.QVP", {"5|A|N|N|N|N", "", "", "", "AB|1,1|KH"});
    Write("PUZZLES/B.QVP", {"6|B|N|N|N|N", "", "", "", "AB|1,1|OU", "CD|1,1|OU"});
    ASSERT_EQ(RunHeadless([] {
                  LoadPuzzleIndex();
                  LoadPuzzleHeaders();
              }),
              0)
        << LastEndMessage();
    EXPECT_EQ(gLibrary.PuzzleCount, 2);
    EXPECT_EQ(gLibrary.PuzzleFiles[1], "B");
    // B comes first because the index lists it first. Its two O words give 0 board and 2 bag,
    // while A's single K word gives 1 and 0.
    EXPECT_EQ(gLibrary.PuzzleHeaders[1], "6|B|N|N|N|N|0|2");
    EXPECT_EQ(gLibrary.PuzzleHeaders[2], "5|A|N|N|N|N|1|0");
    EXPECT_EQ(gLibrary.CollectionCount, 1);
    EXPECT_EQ(gLibrary.CollectionFiles[1], "C_1");
}

// Malformed or out-of-bounds data end the program with the file, the line and
// the fault, before anything is written.
struct BadData {
    const char* label;
    std::string file;                 // relative to the game folder
    std::vector<std::string> lines;
    std::string expected;             // part of the message
};

TEST_F(PuzzleFiles, MalformedDataStopWithFileLineAndFault) {
    std::vector<std::string> cases130 = {"1|T|N|N|N|N", "", "", ""};
    for (int i = 0; i < 130; ++i) cases130.push_back("ABC|1,1|O");
    const std::vector<BadData> cases = {
        {"word line without bars", "PUZZLES/P.QVP", {"1|T|N|N|N|N", "", "", "", "ABCD|1,1|KH", "ABC"},
         "P.QVP line 6: word line without its two \"|\""},
        {"word line without second bar", "PUZZLES/P.QVP", {"1|T|N|N|N|N", "", "", "", "", "ABC|1,1"},
         "P.QVP line 6: word line without its second \"|\""},
        {"word line without comma", "PUZZLES/P.QVP", {"1|T|N|N|N|N", "", "", "", "ABC|11|KH"},
         "P.QVP line 5: word line position \"11\" without its \",\""},
        {"header with four bars", "PUZZLES/P.QVP", {"1|T|N|N|N", "", "", "", "ABCD|1,1|KH"},
         "P.QVP line 1: header line has 4 of its five \"|\""},
        {"file too short", "PUZZLES/P.QVP", {"1|T|N|N|N|N", ""}, "P.QVP line 3: the puzzle file ends"},
        {"130 word lines", "PUZZLES/P.QVP", cases130, "P.QVP line 134: more than 129 word lines"},
        {"picture name with a folder", "PUZZLES/P.QVP", {"1|T|..\\X|N|N|N", "", "", ""},
         "P.QVP line 1: picture name \"..\\X\" names a folder"},
        {"pattern name with a slash", "PUZZLES/P.QVP", {"1|T|N|N|N|a/b", "", "", ""}, "pattern name \"a/b\""},
        {"picture name with a drive", "PUZZLES/P.QVP", {"1|T|C:X|N|N|N", "", "", ""}, "picture name \"C:X\""},
        {"key word of eight letters", "PUZZLES/P.QVP", {"1|T|N|N|N|N", "", "", "", "PAINT|0,0|OC", "PAINTERS|1,1|KHC"},
         "P.QVP line 6: key word \"PAINTERS\" has 8 letters; a key word has 4 to 7"},
        {"key word of three letters", "PUZZLES/P.QVP", {"1|T|N|N|N|N", "", "", "", "ART|1,1|KHC"},
         "P.QVP line 5: key word \"ART\" has 3 letters"},
        {"empty puzzle index", "PUZZLES/ALLPUZ.DAT", {}, ".\\PUZZLES\\ALLPUZ.DAT line 1: the index file is empty"},
        {"513 puzzles", "PUZZLES/ALLPUZ.DAT", Lines(513, "P"), ".\\PUZZLES\\ALLPUZ.DAT line 513: more than 512 puzzles"},
        {"129 collections", "PUZZLES/ALLCOL.DAT", Lines(129, "C"),
         ".\\PUZZLES\\ALLCOL.DAT line 129: more than 128 collections"},
        {"dot-dot in the index", "PUZZLES/ALLPUZ.DAT", {"P", ".."},
         ".\\PUZZLES\\ALLPUZ.DAT line 2: name \"..\" is not a plain file base name"},
        {"separator in the index", "PUZZLES/ALLCOL.DAT", {"..\\save\\C"}, "ALLCOL.DAT line 1: name \"..\\save\\C\""},
        {"blank line in the index", "PUZZLES/ALLPUZ.DAT", {"P", ""}, "ALLPUZ.DAT line 2: name \"\""},
    };
    for (const auto& c : cases) {
        // Every case starts from a good set of files, and c.file then replaces one of them, so the
        // expected fault is the only one present.
        Reset();
        Write("PUZZLES/ALLPUZ.DAT", {"P"});
        Write("PUZZLES/ALLCOL.DAT", {"C"});
        Write("PUZZLES/P.QVP", {"1|T|N|N|N|N", "", "", "", "ABCD|1,1|KH"});
        Write(c.file, c.lines);
        // The three readers run in the order index, headers, puzzle, and the first to meet the
        // fault ends the run. The expected text therefore doesn't depend on which of them finds
        // it.
        int status = RunHeadless([] {
            LoadPuzzleIndex();
            LoadPuzzleHeaders();
            LoadPuzzle("P");
        });
        EXPECT_NE(status, 0) << c.label;
        EXPECT_NE(LastEndMessage().find(c.expected), std::string::npos) << c.label << ": " << LastEndMessage();
        EXPECT_TRUE(std::filesystem::is_empty(root / "save")) << c.label;
    }
}

// Exactly at the limits that the test above exceeds by one: 129 words, 512 puzzles and 128
// collections.
TEST_F(PuzzleFiles, TheFormatsFullCapacityIsAccepted) {
    std::vector<std::string> puzzle = {"1|T|N|N|N|N", "", "", ""};
    for (int i = 0; i < 129; ++i) puzzle.push_back("W" + std::to_string(i) + "|0,0|OU");
    Write("PUZZLES/FULL.QVP", puzzle);
    Write("PUZZLES/ALLPUZ.DAT", Lines(512, "FULL"));
    Write("PUZZLES/ALLCOL.DAT", Lines(128, "C"));
    ASSERT_EQ(RunHeadless([] {
                  LoadPuzzleIndex();
                  LoadPuzzle("FULL");
              }),
              0)
        << LastEndMessage();
    EXPECT_EQ(gLibrary.PuzzleCount, 512);
    EXPECT_EQ(gLibrary.CollectionCount, 128);
    EXPECT_EQ(gPuzzle.WordCount, 129);
    // Words count from 0, so the 129th is at index 128, whereas puzzles and collections in
    // gLibrary count from 1.
    EXPECT_EQ(gPuzzle.Words[128], "W128");
    EXPECT_EQ(gPuzzle.UncommonTotal, 129);
}

TEST_F(PuzzleFiles, UnsafeNamesGivenToTheReadersAreRefused) {
    // The file exists, so names such as "../PUZZLES/P" and "P.QVP" have to be refused for their
    // form and not because nothing is found.
    Write("PUZZLES/P.QVP", {"1|T|N|N|N|N", "", "", ""});
    for (const char* name : {"../PUZZLES/P", "PUZZLES\\P", "", "P.QVP", "P Q"}) {
        EXPECT_NE(RunHeadless([&] { LoadPuzzle(name); }), 0) << name;
        EXPECT_NE(LastEndMessage().find("is not a plain file base name"), std::string::npos) << LastEndMessage();
        EXPECT_NE(RunHeadless([&] { SummarizePuzzle(name); }), 0) << name;
    }
}

TEST(PuzzleFormat, BaseNamesAndWordLines) {
    EXPECT_TRUE(IsPlainBaseName("Q001"));
    EXPECT_TRUE(IsPlainBaseName("first_steps-2"));
    EXPECT_FALSE(IsPlainBaseName("a.b"));
    // The two bytes at the end are an accented letter in UTF-8; such letters don't count as plain.
    EXPECT_FALSE(IsPlainBaseName("caf\xc3\xa9"));
    // Optional names may also be empty, which IsPlainBaseName refuses, as LoadPuzzle("") shows
    // above.
    EXPECT_TRUE(IsOptionalBaseName("N"));
    EXPECT_TRUE(IsOptionalBaseName(""));

    WordLine w;
    std::string why;
    // Spaces around a number are accepted, and the letters field is everything after the second
    // bar, further bars included.
    ASSERT_TRUE(ParseWordLine("TONE| 3 ,x12|PH|junk", w, why));
    EXPECT_EQ(w.row, 3);
    EXPECT_EQ(w.col, 0);   // no leading number reads as 0
    EXPECT_EQ(w.letters, "PH|junk");
    // A number that is too large fails the parse and leaves the reason in why, unlike text without
    // a leading number, which reads as 0.
    EXPECT_FALSE(ParseWordLine("TONE|99999,1|PH", w, why));
    EXPECT_NE(why.find("out of range"), std::string::npos);
}

}  // namespace

// The puzzle maker's checker: a small valid set passes, each broken fixture
// is reported with the right file and line, and the built qvmaker's exit
// status says whether there were problems.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "tools/qvmaker/checker.h"
#include "tools/qvmaker/words.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::vector<std::string>>;

// STONE across with TONE and NOTE down from it and NET across joining them,
// in white cells edged in black on a light cyan board under palette 6:
//   row 3  S T O N E
//   row 4    O   O
//   row 5    N E T
//   row 6    E   E
Files ValidSet() {
    return {
        {"ALLPUZ.DAT", {"PA"}},
        {"ALLCOL.DAT", {"COL"}},
        {"COL.qvc", {"Test Set|Quorvel Team|STAR", "PA|first|Hello[There"}},
        {"PA.QVP",
         {"18|STONES|N|N|5|N", "0010331364", "info", "info", "STONE|3,2|KHC", "TONE|3,3|PVC", "NOTE|3,5|XVC",
          "NET|5,3|PHC", "NOTES|0,0|OC", "ONE|0,0|OC", "TEN|0,0|OC", "SON|0,0|OU"}},
    };
}

// A game directory with the pack in PUZZLES and the icon the collection names.
fs::path FreshFolder() {
    // The caller gets the PUZZLES folder but owns the whole temporary game directory, so each test
    // ends by removing dir.parent_path(); removing dir alone would leave the icons behind.
    fs::path root = MakeTempGameDir();
    fs::create_directories(root / "PUZZLES");
    fs::create_directories(root / "icons");
    // The stream is a temporary that is closed at the end of this statement, so the icon is on
    // disk before any check runs. Its base name must stay the one in the third field of COL.qvc's
    // first line.
    std::ofstream(root / "icons" / "STAR.CGF") << "icon";
    return root / "PUZZLES";
}

// Writes each named file afresh and leaves all others in the folder alone. A file from an earlier
// call therefore stays on disk even when the new set lacks it; a test that needs a file gone must
// start from a new folder.
void WriteSet(const fs::path& dir, const Files& files, bool crlf = true) {
    for (const auto& [name, lines] : files) {
        // Binary mode writes the line ends just as given, which matters because the checker tells
        // CR LF from a bare LF.
        std::ofstream f(dir / name, std::ios::binary);
        for (const auto& l : lines) f << l << (crlf ? "\r\n" : "\n");
    }
}

// Gives one indented line per problem for failure messages, and an empty string for an empty list.
std::string Describe(const std::vector<Problem>& problems) {
    std::string s;
    for (const auto& p : problems) s += "  " + FormatProblem(p) + "\n";
    return s;
}

// This is the control for the broken cases: since the unbroken set yields no problem at all, what
// a broken copy reports comes from its one change. If the checker gains a rule that this set
// breaks, mend the set first.
TEST(QvmakerCheck, TheValidFixturePasses) {
    fs::path dir = FreshFolder();
    WriteSet(dir, ValidSet());
    std::vector<Problem> problems = CheckPaths({dir.string()}, {});
    EXPECT_TRUE(problems.empty()) << Describe(problems);
    fs::remove_all(dir.parent_path());
}

// One row of the table below. The change is made to a private copy of the valid set in memory,
// before anything is written to disk, so it may alter lines, add files or erase them.
struct Broken {
    const char* label;
    std::function<void(Files&)> breakIt;
    std::string file;   // where the problem must be reported
    // Counted from 1. A line of 0 stands for a problem of the file or pack as a whole, such as two
    // key words or a board that is not connected.
    int line;
    std::string what;   // part of the description
};

TEST(QvmakerCheck, BrokenFixturesAreReportedAtTheirFileAndLine) {
    auto setLine = [](const char* file, int line, std::string text) {
        return [=](Files& f) { f[file][line - 1] = text; };
    };
    // The new line lands after the last one, which gives the line to expect: 13 in PA.QVP, 3 in
    // COL.qvc and 2 in either index.
    auto addLine = [](const char* file, std::string text) { return [=](Files& f) { f[file].push_back(text); }; };
    // PB: PA's board rated `difficulty`, after PA in COL or alone in a
    // second collection COL2 whose entry has `message`.
    auto twoCollections = [](int difficulty, std::string message, bool second) {
        // PB keeps PA's whole board, so the rule on boards alike can report it too; the cases that
        // use this look only for the message about order, difficulty or wording.
        return [=](Files& f) {
            // Creating PB's entry while PA's is being read is fine in a std::map, where an
            // insertion leaves references to other elements valid.
            f["PB.QVP"] = f["PA.QVP"];
            // The whole header is replaced, so no limit set on PA carries over: PB has no time
            // limit and allows 5 invalid words, whatever PA's header says. A case that wants
            // another header for PB must set it after this function has run.
            f["PB.QVP"][0] = std::to_string(difficulty) + "|STONES|N|N|5|N";
            f["ALLPUZ.DAT"].push_back("PB");
            if (!second) {
                f["COL.qvc"].push_back("PB|second|" + message);
                return;
            }
            f["COL2.qvc"] = {"Second Set|Quorvel Team|STAR", "PB|first|" + message};
            // COL2 goes after COL in the index, and that is the menu order by which the checker
            // compares one collection with the next.
            f["ALLCOL.DAT"].push_back("COL2");
        };
    };
    // Each row gives a label, the change, the file, the line and a part of the message. The
    // contrast cases pin the ratio as text, such as 2.67 to 1, so a change to the palette or to
    // the colour-blindness figures shows up here. Two rows may share a style line and differ in
    // the message they seek.
    const std::vector<Broken> cases = {
        {"word line without second bar", setLine("PA.QVP", 6, "TONE|3,3PVC"), "PA.QVP", 6, "without its second \"|\""},
        {"word line without bars", setLine("PA.QVP", 9, "NOTES"), "PA.QVP", 9, "without its two \"|\""},
        {"position without comma", setLine("PA.QVP", 6, "TONE|33|PVC"), "PA.QVP", 6, "without its \",\""},
        {"position not a number", setLine("PA.QVP", 6, "TONE|3,C|PVC"), "PA.QVP", 6, "not two whole numbers"},
        {"header with four bars", setLine("PA.QVP", 1, "20|STONES|N|N|5"), "PA.QVP", 1, "header line has 4"},
        {"difficulty not a number", setLine("PA.QVP", 1, "hard|STONES|N|N|5|N"), "PA.QVP", 1, "difficulty"},
        {"time limit of 0", setLine("PA.QVP", 1, "20|STONES|N|0|5|N"), "PA.QVP", 1, "time limit"},
        {"lower-case name", setLine("PA.QVP", 1, "20|Stones|N|N|5|N"), "PA.QVP", 1, "small glyphs"},
        {"picture outside its folder", setLine("PA.QVP", 1, "20|STONES|..\\X|N|5|N"), "PA.QVP", 1, "picture name"},
        {"short style line", setLine("PA.QVP", 2, "01"), "PA.QVP", 2, "not ten digits"},
        {"colour scheme 7", setLine("PA.QVP", 2, "0020331373"), "PA.QVP", 2, "colour scheme 7 is outside 1 to 6"},
        {"colour scheme 0", setLine("PA.QVP", 2, "0020331303"), "PA.QVP", 2, "colour scheme 0 is outside 1 to 6"},
        {"difficulty the screens disagree on", setLine("PA.QVP", 1, "30|STONES|N|N|5|N"), "PA.QVP", 1,
         "called NORMAL (progress screen), NORMAL (free play) and EASY (side panel)"},
        {"difficulty the panel has no word for", setLine("PA.QVP", 1, "66|STONES|N|N|5|N"), "PA.QVP", 1,
         "nothing (side panel)"},
        {"name too long for the side panel", setLine("PA.QVP", 1, "20|BLUE STONES|N|N|5|N"), "PA.QVP", 1,
         "has 11 characters; the play screen's side panel shows 10"},
        {"missing picture", setLine("PA.QVP", 1, "20|STONES|HILLS|N|5|N"), "PA.QVP", 1, "no picture file PICDATA\\HILLS.pic"},
        {"missing pattern", setLine("PA.QVP", 1, "20|STONES|N|N|5|BRICK"), "PA.QVP", 1, "no picture file patdata\\BRICK.cgf"},
        {"key cells the colour of the board", setLine("PA.QVP", 2, "0030331360"), "PA.QVP", 2,
         "hidden cell of STONE at row 3, column 2 does not stand out from what lies around it (1.00 to 1; 3 to 1 needed)"},
        {"key cells flooded by the hub paint on a bare board", setLine("PA.QVP", 2, "0010231260"), "PA.QVP", 2,
         "hidden cell of STONE at row 3, column 2 does not stand out from what lies around it (1.00 to 1"},
        {"white cells on light red, under 3 to 1 for the green-blind", setLine("PA.QVP", 2, "0010231260"), "PA.QVP", 2,
         "hidden cell of TONE at row 3, column 3 does not stand out from what lies around it (2.67 to 1 under "
         "deuteranopia"},
        {"key cells of one brightness with the board", setLine("PA.QVP", 2, "0010331360"), "PA.QVP", 2,
         "hidden cell of STONE at row 3, column 2 does not stand out from what lies around it (1.23 to 1"},
        {"key cells black: their mark cannot be seen", setLine("PA.QVP", 2, "0010031364"), "PA.QVP", 2,
         "the mark of the hidden cells of STONE (colour 0) stands 1.00 to 1 on them"},
        {"background the colour of colour 3", setLine("PA.QVP", 2, "1510331364"), "PA.QVP", 2,
         "the circle and rack letters, revealed K and X words and the small texts (colours 0 and 3) stand 1.00 to 1"},
        {"letters dark grey on brown", setLine("PA.QVP", 2, "0610331354"), "PA.QVP", 2, "(colours 0 and 3) stand 2.03 to 1 under deuteranopia"},
        {"title the colour of the background", setLine("PA.QVP", 2, "1110331364"), "PA.QVP", 2,
         "the side panel's title (colour 1 on colour 0) and its letters stand 1.00 to 1"},
        {"title cyan on dark grey", setLine("PA.QVP", 2, "0810331334"), "PA.QVP", 2,
         "the side panel's title (colour 1 on colour 0) and its letters stand 2.41 to 1 under deuteranopia"},
        {"title light cyan on cyan, under 3 to 1 for the blue-blind", setLine("PA.QVP", 2, "0310331364"), "PA.QVP", 2,
         "the side panel's title (colour 1 on colour 0) and its letters stand 2.15 to 1 under tritanopia"},
        {"P letters light red on light cyan", setLine("PA.QVP", 2, "0010311364"), "PA.QVP", 2,
         "the letters of revealed P words (colour 2 on colour 1) stand 2.02 to 1 under deuteranopia"},
        {"board colour 0: the gauges vanish", setLine("PA.QVP", 2, "0000331364"), "PA.QVP", 2,
         "the side panel's board and bag gauges (colour 0) stand 1.00 to 1 on the side panel (colour 0"},
        {"board gauges red on dark grey", setLine("PA.QVP", 2, "0820331314"), "PA.QVP", 2,
         "the side panel's board and bag gauges (colour 2) stand 1.04 to 1 on the side panel"},
        {"board colour 0: the pause icons vanish", setLine("PA.QVP", 2, "0000331364"), "PA.QVP", 2,
         "the pause screen's icons, put on the board colour (colour 0), stand 1.00 to 1"},
        {"board colour 2: the pause icons light red on blue", setLine("PA.QVP", 2, "0820331314"), "PA.QVP", 2,
         "the pause screen's icons, put on the board colour (colour 2), stand 2.25 to 1 under protanopia"},
        {"frame colour 0: the panel frame vanishes", setLine("PA.QVP", 2, "0010301364"), "PA.QVP", 2,
         "the side panel's frame, clock gauge and invalid-word gauge (colour 0) stand 1.00 to 1"},
        {"frame colour 0: the legend outline vanishes", setLine("PA.QVP", 2, "0010301364"), "PA.QVP", 2,
         "the key legend's outline (colour 0) stand 1.00 to 1"},
        {"frame colour 0: the pause and bag frames vanish", setLine("PA.QVP", 2, "0010301364"), "PA.QVP", 2,
         "of the bag viewer and of the outcome screens (colour 0) stand 1.00 to 1"},
        {"gauge lost to protanopia", setLine("PA.QVP", 2, "0101231343"), "PA.QVP", 2,
         "the used part of the invalid-word gauge (colour 1) stand 1.11 to 1 under protanopia"},
        {"icons grey on light grey", setLine("PA.QVP", 2, "0710331364"), "PA.QVP", 2,
         "the side panel's icons stand 2.32 to 1 on the panel"},
        {"file ends early", [](Files& f) { f["PA.QVP"].resize(3); }, "PA.QVP", 4, "ends before"},
        {"unknown letter", setLine("PA.QVP", 6, "TONE|3,3|PVZC"), "PA.QVP", 6, "\"Z\", which means nothing"},
        {"kind letter not first", setLine("PA.QVP", 6, "TONE|3,3|VPC"), "PA.QVP", 6, "must start with its kind"},
        {"two kind letters", setLine("PA.QVP", 6, "TONE|3,3|PXVC"), "PA.QVP", 6, "exactly one of K, P, X and O"},
        {"no rarity", setLine("PA.QVP", 6, "TONE|3,3|PV"), "PA.QVP", 6, "exactly one of C and U"},
        {"lower-case word", setLine("PA.QVP", 10, "one|0,0|OC"), "PA.QVP", 10, "capitals"},
        {"two key words", setLine("PA.QVP", 8, "NET|5,3|KHC"), "PA.QVP", 0, "2 key words"},
        {"no key word", setLine("PA.QVP", 5, "STONE|3,2|PHC"), "PA.QVP", 0, "0 key words"},
        {"key of three letters", [](Files& f) { f["PA.QVP"] = {"1|T|N|N|N|N", "0101231343", "", "", "TEN|1,1|KHC"}; },
         "PA.QVP", 5, "TEN has 3 letters; the game refuses a key word outside 4 to 7 letters"},
        {"key of eight letters", setLine("PA.QVP", 5, "STONEMEN|3,2|KHC"), "PA.QVP", 5, "STONEMEN has 8 letters"},
        {"word not of the key's letters", addLine("PA.QVP", "TOTS|0,0|OC"), "PA.QVP", 13, "not made of the key"},
        {"word of two letters", addLine("PA.QVP", "ON|0,0|OC"), "PA.QVP", 13, "shorter than 3"},
        {"word listed twice", addLine("PA.QVP", "ONE|0,0|OU"), "PA.QVP", 13, "listed twice (first on line 10)"},
        {"board word off the board", setLine("PA.QVP", 8, "NET|5,18|PHC"), "PA.QVP", 8, "leaves the board"},
        {"board word in row 12", setLine("PA.QVP", 7, "NOTE|9,5|XVC"), "PA.QVP", 7, "leaves the board"},
        {"crossing letters disagree", setLine("PA.QVP", 7, "NOSE|3,5|XVC"), "PA.QVP", 8, "disagrees"},
        {"words touching end to end", addLine("PA.QVP", "SET|7,3|PHC"), "PA.QVP", 0, "the board spells TONES down"},
        {"words side by side", addLine("PA.QVP", "SON|2,3|XHU"), "PA.QVP", 0, "the board spells"},
        {"board not connected", addLine("PA.QVP", "SET|9,10|PHC"), "PA.QVP", 0, "one connected crossword"},
        {"board word without direction", setLine("PA.QVP", 8, "NET|5,3|PC"), "PA.QVP", 8, "neither across"},
        {"bag word with a position", setLine("PA.QVP", 9, "NOTES|2,2|OC"), "PA.QVP", 9, "carries a board position"},
        {"bag word placed across", setLine("PA.QVP", 9, "NOTES|0,0|OHC"), "PA.QVP", 9, "carries a board position"},
        {"130 word lines",
         [](Files& f) {
             for (int i = 0; i < 122; ++i) f["PA.QVP"].push_back("SON|0,0|OU");
         },
         "PA.QVP", 134, "more than 129 word lines"},
        {"index names a folder", setLine("ALLPUZ.DAT", 1, "..\\PA"), "ALLPUZ.DAT", 1, "not a plain file base name"},
        {"index names a missing puzzle", addLine("ALLPUZ.DAT", "PB"), "ALLPUZ.DAT", 2, "no file PB.QVP"},
        {"index lists a name twice", addLine("ALLPUZ.DAT", "pa"), "ALLPUZ.DAT", 2, "listed twice"},
        {"empty index", [](Files& f) { f["ALLCOL.DAT"].clear(); }, "ALLCOL.DAT", 1, "empty"},
        {"513 puzzles", [](Files& f) { f["ALLPUZ.DAT"].assign(513, "PA"); }, "ALLPUZ.DAT", 513, "more than 512"},
        {"129 collections", [](Files& f) { f["ALLCOL.DAT"].assign(129, "COL"); }, "ALLCOL.DAT", 129,
         "more than 128 collections"},
        {"collection entry of a missing puzzle", addLine("COL.qvc", "PZ|x|"), "COL.qvc", 3, "no puzzle file PZ.QVP"},
        {"collection entry without fields", addLine("COL.qvc", "PA"), "COL.qvc", 3, "needs three fields"},
        {"collection header without fields", setLine("COL.qvc", 1, "Test Set"), "COL.qvc", 1, "three fields"},
        {"missing icon", setLine("COL.qvc", 1, "Test Set|Quorvel Team|MOON"), "COL.qvc", 1, "no file icons\\MOON.CGF"},
        {"title too long", setLine("COL.qvc", 1, "Evening Meadows|Q|STAR"), "COL.qvc", 1,
         "has 15 characters; the outcome screens and the side panel show 13"},
        {"author too long", setLine("COL.qvc", 1, "Set|The Quorvel Team|STAR"), "COL.qvc", 1,
         "the collection-complete screen shows 12"},
        {"title and author too long together", setLine("COL.qvc", 1, "Harbor Lights|Quorvel Teams|STAR"), "COL.qvc", 1,
         "the progress screen's title block holds 25"},
        {"title the card cannot draw", setLine("COL.qvc", 1, "Test (Set)|Quorvel Team|STAR"), "COL.qvc", 1,
         "small glyphs cannot draw"},
        {"message of a clock before a puzzle without one", setLine("COL.qvc", 2, "PA|first|Watch the clock!"), "COL.qvc", 2,
         "speaks of a clock, but PA has no time limit"},
        {"message of no limits before a limited puzzle", setLine("COL.qvc", 2, "PA|first|No limits here."), "COL.qvc", 2,
         "promises no limits, but PA has an invalid-word limit"},
        {"message of the last puzzle before the first of two",
         [](Files& f) {
             // The message would be true of a collection's final entry. Listing PA a second time
             // makes this entry 1 of 2, and so the claim false, without needing another puzzle
             // file.
             f["COL.qvc"][1] = "PA|first|Last one: find the key word.";
             f["COL.qvc"].push_back("PA|again|");
         },
         "COL.qvc", 2, "speaks of the last puzzle, but this is entry 1 of 2"},
        {"message counting the wrong puzzles", setLine("COL.qvc", 2, "PA|first|Three puzzles to go"), "COL.qvc", 2,
         "speaks of 3 puzzles, but the collection has 1"},
        {"no collection index", [](Files& f) { f.erase("ALLCOL.DAT"); }, "PUZZLES", 0,
         "the pack has no ALLCOL.DAT"},
        {"no puzzle index", [](Files& f) { f.erase("ALLPUZ.DAT"); }, "PUZZLES", 0, "the pack has no ALLPUZ.DAT"},
        {"a board mostly that of another puzzle",
         [](Files& f) {
             // PB takes over all four board words of PA, well past the 40% mark. It is listed in
             // ALLPUZ.DAT but in no collection, and the comparison must cover it all the same.
             f["PB.QVP"] = f["PA.QVP"];
             f["PB.QVP"][4] = "STONE|3,2|KHC";
             f["ALLPUZ.DAT"].push_back("PB");
         },
         "PB.QVP", 0, "40% or more of its board words are those of PA"},
        {"key that is another collection key and a letter",
         [](Files& f) {
             // STONED is STONE and a D. It starts in the same cell and runs one column further, so
             // TONE, NOTE and NET still cross it correctly and the board itself stays sound.
             f["PB.QVP"] = {"20|STONED|N|N|5|N", "0010331364", "", "", "STONED|3,2|KHC", "TONE|3,3|PVC",
                            "NOTE|3,5|XVC", "NET|5,3|PHC"};
             f["ALLPUZ.DAT"].push_back("PB");
             // The entry makes STONED the key of a puzzle in a collection, like the STONE it is
             // compared with.
             f["COL.qvc"].push_back("PB|second|");
         },
         "PB.QVP", 0, "the key word STONED and the key word STONE of PA differ only by a letter or two"},
        {"difficulty falling within a collection", twoCollections(10, "", false), "COL.qvc", 3,
         "the difficulty falls from 18 (PA) to 10 (PB)"},
        {"a collection after the menu's ramp has passed it", twoCollections(10, "", true), "COL2.qvc", 2,
         "in menu order the collections do not continue one ramp: this one runs 10 to 10 after COL's 18 to 18"},
        {"longer key words that are not", twoCollections(30, "Longer key words ahead.", true), "COL2.qvc", 2,
         "speaks of longer key words, but they are 5.00 letters on average against 5.00"},
        {"the hardest puzzles that are not", twoCollections(10, "The hardest puzzles of all.", true), "COL2.qvc", 2,
         "speaks of the hardest puzzles, but COL goes up to 18 and this one to 10"},
        {"a difficulty that leaps up the ladder", twoCollections(50, "", false), "COL.qvc", 3,
         "the difficulty jumps from 18 (PA) to 50 (PB), 22 rungs of the difficulty ladder (at most 4)"},
        {"a clock that goes unsaid along the menu",
         [=](Files& f) {
             // PA gets a clock of 600 seconds. The next call gives PB a header without one and an
             // empty message, so the clock goes away between the two collections with nothing
             // said.
             f["PA.QVP"][0] = "18|STONES|N|600|5|N";
             twoCollections(18, "", true)(f);
         },
         "COL2.qvc", 2, "PB has no time limit, though the clock came with PA in menu order and no message says it goes"},
        {"a smaller board across the seam",
         [=](Files& f) {
             twoCollections(18, "", true)(f);
             f["PB.QVP"].erase(f["PB.QVP"].begin() + 7);
         },
         "COL2.qvc", 2, "its first board holds 3 words, fewer than the 4 of the last board of COL"},
        {"tighter limits that are the same",
         [=](Files& f) {
             // The header is set after the helper, which would otherwise overwrite it. PB now has
             // a clock, so the message is not refuted for want of one, but it still allows 5
             // invalid words, just as PA does, and so is no tighter.
             twoCollections(18, "Limits are tighter now.", true)(f);
             f["PB.QVP"][0] = "18|STONES|N|600|5|N";
         },
         "COL2.qvc", 2, "the message speaks of tighter limits, but they allow 5.0 invalid words"},
        {"the repeated-letter lesson on a key without one",
         setLine("COL.qvc", 2, "PA|first|Use a letter as often as[the key word holds it."), "COL.qvc", 2,
         "the message teaches that a letter counts as often as the key word holds it, but the key word STONE of PA "
         "repeats no letter"},
        {"a few invalid words that are nine", [](Files& f) {
             // Both halves are needed: the limit goes up to 9 in the header, and the message calls
             // that a few.
             f["PA.QVP"][0] = "20|STONES|N|N|9|N";
             f["COL.qvc"][1] = "PA|first|Only a few invalid words here.";
         }, "COL.qvc", 2, "speaks of a few invalid words, but PA allows 9"},
        {"a count of invalid words that is wrong", setLine("COL.qvc", 2, "PA|first|This one allows 6 invalid words."),
         "COL.qvc", 2, "speaks of 6 invalid words, but PA allows 5"},
        {"tighter limits before a puzzle without a clock", setLine("COL.qvc", 2, "PA|first|Limits are tighter now."),
         "COL.qvc", 2, "speaks of a clock, but PA has no time limit"},
        {"icon outside its folder", setLine("COL.qvc", 1, "T|A|../x"), "COL.qvc", 1, "icon name"},
        {"collection without entries", [](Files& f) { f["COL.qvc"].resize(1); }, "COL.qvc", 2, "no puzzle entry"},
        {"129 entries", [](Files& f) { f["COL.qvc"].resize(130, "PA|x|"); }, "COL.qvc", 130, "more than 128"},
        {"message of five lines", addLine("COL.qvc", "PA|x|a[b[c[d[e"), "COL.qvc", 3, "more than four"},
        {"message line too long", addLine("COL.qvc", "PA|x|" + std::string(37, 'A')), "COL.qvc", 3, "longer than 36"},
        {"message the glyphs cannot draw", addLine("COL.qvc", "PA|x|Don't!"), "COL.qvc", 3, "cannot draw"},
    };
    // Every case starts from a new copy of the set in a new folder, so neither a changed line nor
    // an extra file such as PB.QVP can reach the next case.
    for (const auto& c : cases) {
        Files files = ValidSet();
        c.breakIt(files);
        fs::path dir = FreshFolder();
        WriteSet(dir, files);
        std::vector<Problem> problems = CheckPaths({dir.string()}, {});
        bool found = false;
        if (c.file == std::string("PUZZLES")) {
            for (const auto& p : problems)
                found = found || (p.line == 0 && p.what.find(c.what) != std::string::npos);
            EXPECT_TRUE(found) << c.label << ": got\n" << Describe(problems);
            // The continue below skips the removal at the end of the loop, so the folder has to go
            // here.
            fs::remove_all(dir.parent_path());
            continue;
        }
        // File, line and text must all match in the same problem; the right words at the wrong
        // line do not count. Only the file's base name is compared, since the folder in front of
        // it is a temporary one.
        for (const auto& p : problems)
            found = found || (fs::path(p.file).filename() == c.file && p.line == c.line &&
                              p.what.find(c.what) != std::string::npos);
        // An EXPECT rather than an ASSERT lets the loop go on, so one run shows every case that
        // fails and each folder is still removed.
        EXPECT_TRUE(found) << c.label << ": expected " << c.file << ":" << c.line << " \"" << c.what << "\"; got\n"
                           << Describe(problems);
        fs::remove_all(dir.parent_path());
    }
}

// The fixture's words in a small index: the board and bag as listed, and
// what else STONE spells.
WordIndex FixtureWords(WordLists& lists) {
    // The number given with each word is its SCOWL size, as the messages in the next test show.
    // SON gets 50 and is the one word that the fixture lists with U.
    WordIndex index;
    for (const char* w : {"STONE", "TONE", "NOTE", "NET", "NOTES", "ONE", "TEN"}) AddWord(index, w, 10);
    AddWord(index, "SON", 50);
    MarkWords(index, lists);
    return index;
}

// One folder and one options object go through five checks: a clean index, an index and lists full
// of conflicts, a short clock, no invalid-word limit, and a British title. Each step builds on
// what the one before left behind, so their order matters.
TEST(QvmakerCheck, WordsAPlayerTypesAndWordsAnEditorStrikes) {
    fs::path dir = FreshFolder();
    WriteSet(dir, ValidSet());
    WordLists lists;
    WordIndex clean = FixtureWords(lists);
    CheckOptions options;
    // The options hold plain pointers to these locals, which must outlive the checks. It also
    // means that words added to an index or lists later are seen without setting the pointer
    // again.
    options.words = &clean;
    options.lists = &lists;
    std::vector<Problem> problems = CheckPaths({dir.string()}, options);
    EXPECT_TRUE(problems.empty()) << Describe(problems);

    // TONES is never accepted, and the puzzle has an invalid-word limit;
    // TOES is common and ONSET rarer, neither listed; NOTE is spelt the
    // British way only; STONE is a sensitive key.
    lists.neverAccepted.words = {"TONES"};
    // The lists are filled before MarkWords gets them together with the new index further down.
    lists.sensitiveKeys.words = {"STONE"};
    lists.neverOnBoard.words = {"NET"};
    WordIndex index;
    // STONE spells TONES and TOES, but PA lists neither; these are the two common words counted as
    // missing below. RAT is for PB's board.
    for (const char* w : {"STONE", "TONE", "NET", "NOTES", "ONE", "TEN", "TONES", "TOES", "RAT"}) AddWord(index, w, 10);
    // With these at size 35 and RAT at 10, 3 of PB's 4 board words are of the rarer size, the 75%
    // expected below, while PA's four are all at 10 and give 0%.
    for (const char* w : {"STARE", "TARE", "RATE"}) AddWord(index, w, 35);
    // The last argument marks the word as not an American spelling. The sized words above leave it
    // out.
    AddWord(index, "NOTE", 10, false);
    AddWord(index, "SON", 50);
    AddWord(index, "ONSET", 60);
    MarkWords(index, lists);
    // After PA in its collection, PB of mostly rarer board words.
    Files two = ValidSet();
    // The board has the same shape as PA's. STARE is crossed by TARE and RATE, both of size 35, so
    // none of its 5 letters is shown by a word of size 20 or below, and it is reported as a word
    // that may be left alone.
    two["PB.QVP"] = {"20|STARES|N|N|N|N", "0010331364", "", "", "STARE|3,2|KHC", "TARE|3,3|PVC", "RATE|3,5|XVC",
                     "RAT|5,3|PHC"};
    two["ALLPUZ.DAT"].push_back("PB");
    two["COL.qvc"].push_back("PB|second|");
    // PA.QVP is rewritten unchanged: its problems in this check come from the new index and lists,
    // not from its text.
    WriteSet(dir, two);
    options.words = &index;
    CheckFigures figures;
    problems = CheckPaths({dir.string()}, options, &figures);
    // Each text begins with the file's base name and line and is sought inside the formatted
    // problem, so the temporary folder in front does not matter. Problems beyond these nine are
    // let through.
    for (const char* what : {"PA.QVP:0: the key word spells TONES, which no puzzle accepts",
                             "PA.QVP:0: the common word TOES that the key word spells is not listed",
                             "PA.QVP:0: the word ONSET (SCOWL size 60) that the key word spells is not listed",
                             "PA.QVP:7: board word NOTE is not the American spelling",
                             "PA.QVP:5: key word STONE is on the sensitive-keys list",
                             "PA.QVP:8: board word NET is on the never-on-board list",
                             "COL.qvc:3: the share of board words from SCOWL size 35 jumps from 0% to 75% (PA to PB)",
                             "PB.QVP:1: difficulty 20 is not the rating of the puzzle's key, board and limits (19)",
                             "PB.QVP:5: board word STARE (SCOWL size 35) may be left alone: fewer than half its letters "
                             "are shown by crossing words of SCOWL 20 or below"}) {
        bool found = false;
        for (const auto& p : problems) found = found || FormatProblem(p).find(what) != std::string::npos;
        EXPECT_TRUE(found) << what << ": got\n" << Describe(problems);
    }
    // TONES and TOES make the 2. TONES is also the one blocked word, so it counts in both figures,
    // and ONSET is the rare one.
    EXPECT_EQ(figures.missingCommonWords, 2);
    EXPECT_EQ(figures.blockedCommonWords, 1);
    EXPECT_EQ(figures.rareWordsMissing, 1);

    // A clock shorter than the time model gives the four board words.
    Files timed = ValidSet();
    // 60 seconds is under the 76 that the message names, so the clock is reported on the header
    // line. PB.QVP from the set before is still in the folder, which is one reason to search for a
    // single message instead of counting problems.
    timed["PA.QVP"][0] = "20|STONES|N|60|5|N";
    WriteSet(dir, timed);
    problems = CheckPaths({dir.string()}, options);
    bool tooShort = false;
    for (const auto& p : problems)
        tooShort = tooShort || FormatProblem(p).find("PA.QVP:1: time limit of 60 s is below the 76 s the time model gives "
                                                     "its 4 board words") != std::string::npos;
    EXPECT_TRUE(tooShort) << Describe(problems);

    // Without an invalid-word limit a never-accepted word costs the player
    // nothing: it is counted, not reported.
    Files files = ValidSet();
    // The fifth field is the invalid-word limit; N in place of 5 takes it away. The list still
    // forbids TONES, so the limit alone decides whether the word is reported.
    files["PA.QVP"][0] = "20|STONES|N|N|N|N";
    WriteSet(dir, files);
    problems = CheckPaths({dir.string()}, options, &figures);
    for (const auto& p : problems) EXPECT_EQ(p.what.find("TONES"), std::string::npos) << FormatProblem(p);
    // The same figures object was passed to an earlier check that found 1. A sum of both checks
    // would be 2, so the figures must describe the last check alone.
    EXPECT_EQ(figures.blockedCommonWords, 1);

    // Titles spell the American way too.
    AddWord(index, "HARBOUR", 10, false);
    // With both spellings in the index, HARBOUR marked as not American and HARBOR as American, the
    // title can be told to be the British form. The index holds capitals while the title is in
    // mixed case, so the comparison must ignore case.
    AddWord(index, "HARBOR", 10);
    files["COL.qvc"][0] = "Harbour Set|Quorvel Team|STAR";
    WriteSet(dir, files);
    problems = CheckPaths({dir.string()}, options);
    bool found = false;
    for (const auto& p : problems)
        found = found || FormatProblem(p).find("COL.qvc:1: collection title \"Harbour Set\" spells HARBOUR the British way") !=
                             std::string::npos;
    EXPECT_TRUE(found) << Describe(problems);
    fs::remove_all(dir.parent_path());
}

// The order of search is the folder above the pack, then the fallback directories as listed. A
// directory is chosen for having a PICDATA folder, even an empty one; whether it holds the picture
// asked for is a separate question.
TEST(QvmakerCheck, PicturesComeFromTheFirstGameDirectoryThatHoldsThem) {
    fs::path dir = FreshFolder();
    Files files = ValidSet();
    files["PA.QVP"][0] = "20|STONES|HILLS|N|5|N";
    WriteSet(dir, files);
    // This directory gets a PICDATA folder without HILLS in it, so it is chosen as the game
    // directory and the picture is still reported as not found.
    fs::path game = dir.parent_path() / "elsewhere";
    fs::create_directories(game / "PICDATA");
    CheckOptions options;
    // The first fallback does not exist and must be passed over, not end the search.
    options.fallbackGameDirs = {(dir.parent_path() / "nowhere").string(), game.string()};
    std::vector<std::string> looked;
    EXPECT_EQ(FindGameDir(options, dir, looked), game.string());
    // The three are the folder above the pack, the fallback that does not exist and the one that
    // was chosen.
    EXPECT_EQ(looked.size(), 3u);
    // Found nowhere: the problem names every directory tried.
    std::vector<Problem> problems = CheckPaths({dir.string()}, options);
    bool found = false;
    for (const auto& p : problems)
        found = found || (p.what.find("no picture file PICDATA\\HILLS.pic in the game directory " + game.string()) !=
                              std::string::npos &&
                          p.what.find("(looked in " + dir.parent_path().string() + ", ") != std::string::npos);
    EXPECT_TRUE(found) << Describe(problems);
    // The folder above the pack comes first when it holds pictures.
    fs::create_directories(dir.parent_path() / "PICDATA");
    // Nothing but the new PICDATA folder has changed since the first call, so this shows that the
    // pack's own surroundings win over a fallback that would also do.
    EXPECT_EQ(FindGameDir(options, dir, looked), dir.parent_path().string());
    fs::remove_all(dir.parent_path());
}

// PA.QVP is rewritten with bare LF and its lines otherwise unchanged, then checked by its own
// path, so the line ends are the one thing that differs from the valid set.
TEST(QvmakerCheck, LineEndsMustBeCrLf) {
    fs::path dir = FreshFolder();
    Files files = ValidSet();
    WriteSet(dir, files);
    WriteSet(dir, {{"PA.QVP", files["PA.QVP"]}}, false);
    std::vector<Problem> problems = CheckPaths({(dir / "PA.QVP").string()}, {});
    // Stops the test before problems[0] is read from an empty list.
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0].line, 1);
    EXPECT_NE(problems[0].what.find("LF, not CR LF"), std::string::npos);
    fs::remove_all(dir.parent_path());
}

// Runs the built program through the shell and returns its exit status, dropping all it prints.
// The arguments are not quoted, so a path in them must have no spaces or shell characters.
int RunMaker(const std::string& args) {
    std::string cmd = std::string(QV_BINARY_DIR) + "/tools/qvmaker/qvmaker " + args + " > /dev/null 2>&1";
    int status = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code itself. A run that did not end by
    // exiting gives -1, which is neither of the values the tests expect, so a crash cannot pass
    // for a report of problems.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(QvmakerCheck, TheCommandsExitStatusTellsWhetherThereWereProblems) {
    fs::path dir = FreshFolder();
    Files files = ValidSet();
    WriteSet(dir, files);
    EXPECT_EQ(RunMaker("check --no-words " + dir.string()), 0);
    files["PA.QVP"][5] = "TONE|3,3PVC";
    WriteSet(dir, files);
    EXPECT_EQ(RunMaker("check --no-words " + dir.string()), 1);
    // A path that does not exist counts as a problem too, and must not pass as an empty, faultless
    // check.
    EXPECT_EQ(RunMaker("check --no-words " + (dir / "nothing.QVP").string()), 1);
    fs::remove_all(dir.parent_path());
}

// What is not a file is named for what it is in one line and never waited
// on: a named pipe given by name or standing in a pack folder, a folder
// named like a puzzle file, a device, and a word list that is a pipe.
TEST(QvmakerCheck, WhatIsNotAFileIsNamedAndNeverWaitedOn) {
    fs::path dir = FreshFolder();
    WriteSet(dir, ValidSet());
    // Opening a named pipe to read waits until some process opens it to write, and none does here.
    // A checker that opened it would hang, so it has to find out what the path is beforehand.
    ASSERT_EQ(0, ::mkfifo((dir / "X.QVP").c_str(), 0644));
    fs::create_directories(dir / "D.QVP");
    // Reading /dev/zero has no end, so this one would keep a reader busy for good. As a link it
    // also shows that the checker must judge the target and not the link.
    fs::create_symlink("/dev/zero", dir / "Z.QVP");
    struct Case {
        std::string path;
        std::string says;
        bool byName;   // a folder given by name is a pack to check
    };
    // D.QVP is marked false because a folder given by name is taken as a pack; its message is
    // expected only when the checker meets it inside the pack folder.
    const Case cases[] = {
        {(dir / "X.QVP").string(), "is a named pipe, not a file", true},
        {(dir / "D.QVP").string(), "is a folder, not a file", false},
        {(dir / "Z.QVP").string(), "is a device, not a file", true},
    };
    // None of the three names is in ALLPUZ.DAT, so the checker must look at the folder's own
    // contents to report them. One result serves all three cases below.
    std::vector<Problem> inFolder = CheckPaths({dir.string()}, {});
    for (const Case& c : cases) {
        std::vector<Problem> problems = CheckPaths({c.path}, {});
        if (c.byName) {
            // Exactly one problem: once the path is named for what it is, no complaints about its
            // contents may follow. The ASSERT also guards the read of problems[0].
            ASSERT_EQ(1u, problems.size()) << Describe(problems);
            EXPECT_EQ(c.path + ":0: " + c.says, FormatProblem(problems[0]));
        }
        bool listed = false;
        // The whole line is compared, not a part of it, so the path, the line of 0 and the wording
        // must all be right.
        for (const auto& p : inFolder) listed = listed || FormatProblem(p) == c.path + ":0: " + c.says;
        EXPECT_TRUE(listed) << Describe(inFolder);
    }
    // The command prints that one line and stops at once.
    std::string out = dir.parent_path().string() + "/out.txt";
    // If the program does wait on the pipe, timeout ends it after 20 seconds with status 124,
    // which fails the test for 1 below instead of hanging the run. The output file lies above the
    // pack folder, outside what is checked.
    std::string cmd = "timeout 20 " + std::string(QV_BINARY_DIR) + "/tools/qvmaker/qvmaker check --no-words " +
                      cases[0].path + " > " + out + " 2>/dev/null";
    int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    std::string printed = ReadHostFile(out), line = cases[0].path + ":0: " + cases[0].says + "\n";
    EXPECT_NE(std::string::npos, printed.find(line)) << printed;
    // The first and the last place of the path are the same when it is printed once. The check
    // above has already made sure that it is there, since two failed searches would be equal too.
    EXPECT_EQ(printed.find(cases[0].path), printed.rfind(cases[0].path)) << printed;
    WordList list;
    std::string why;
    EXPECT_FALSE(ReadWordList(cases[0].path, list, &why));
    // The word list reader gives its reason through the string, with the same wording as the
    // checker but without the line number.
    EXPECT_EQ(cases[0].path + " is a named pipe, not a file", why);
    fs::remove_all(dir.parent_path());
}

}  // namespace

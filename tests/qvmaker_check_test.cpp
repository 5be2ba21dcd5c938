// The puzzle maker's checker: a small valid set passes, each broken fixture
// is reported with the right file and line, and the built qvmaker's exit
// status says whether there were problems.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/test_support.h"
#include "tools/qvmaker/checker.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::vector<std::string>>;

// STONE across with TONE and NOTE down from it and NET across joining them:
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
         {"20|STONES|N|N|5|N", "0101231343", "info", "info", "STONE|3,2|KHC", "TONE|3,3|PVC", "NOTE|3,5|XVC",
          "NET|5,3|PHC", "NOTES|0,0|OC", "ONE|0,0|OC", "TEN|0,0|OC", "SON|0,0|OU"}},
    };
}

// A game directory with the pack in PUZZLES and the icon the collection names.
fs::path FreshFolder() {
    // The result is the PUZZLES folder and not the root above it, so a test cleans up by removing
    // parent_path(), which takes the icons folder along.
    fs::path root = MakeTempGameDir();
    fs::create_directories(root / "PUZZLES");
    fs::create_directories(root / "icons");
    // STAR is the third field of the header in COL.qvc, so without this file even the valid set
    // would be reported. The temporary stream closes at the end of the statement, which puts the
    // bytes on disk before the checker looks for them.
    std::ofstream(root / "icons" / "STAR.CGF") << "icon";
    return root / "PUZZLES";
}

// Writes one file per map entry. A name with no lines still gives an empty file, while a name
// erased from the map gives no file at all; the cases of an empty index and of no index depend on
// that difference. Files of the same name are overwritten and others in the folder stay, so a test
// can call this again to replace just part of a set.
void WriteSet(const fs::path& dir, const Files& files, bool crlf = true) {
    for (const auto& [name, lines] : files) {
        // Binary mode keeps the library from translating line ends, so the file holds exactly the
        // CR LF or LF chosen below.
        std::ofstream f(dir / name, std::ios::binary);
        for (const auto& l : lines) f << l << (crlf ? "\r\n" : "\n");
    }
}

// Used only as the failure message of an expectation, so that a failing test shows what the
// checker did report, one problem to a line.
std::string Describe(const std::vector<Problem>& problems) {
    std::string s;
    for (const auto& p : problems) s += "  " + FormatProblem(p) + "\n";
    return s;
}

// The baseline for the broken cases: since the untouched set gives no problems at all, whatever is
// reported after one edit comes from that edit.
TEST(QvmakerCheck, TheValidFixturePasses) {
    fs::path dir = FreshFolder();
    WriteSet(dir, ValidSet());
    std::vector<Problem> problems = CheckPaths({dir.string()}, {});
    EXPECT_TRUE(problems.empty()) << Describe(problems);
    fs::remove_all(dir.parent_path());
}

struct Broken {
    const char* label;
    // Edits the set in memory before it is written to disk. It gets a new copy for each case, so
    // it may change, add or erase files freely.
    std::function<void(Files&)> breakIt;
    // The bare file name, without a folder. The value "PUZZLES" is special: it marks a problem of
    // the pack as a whole, for which the loop below does not compare the file name.
    std::string file;   // where the problem must be reported
    // Counted from 1, as in an editor; 0 stands for a problem that belongs to no single line, such
    // as two key words or a board that is not connected.
    int line;
    // Matched as a substring, so the wording around it can change without breaking the case.
    std::string what;   // part of the description
};

TEST(QvmakerCheck, BrokenFixturesAreReportedAtTheirFileAndLine) {
    // Builds an edit that replaces one line, with the line counted from 1 to match the line field
    // of Broken. The line must already exist in the valid set, because the vector is indexed
    // without a bounds check, and a misspelt file name would create an empty entry to index into.
    auto setLine = [](const char* file, int line, std::string text) {
        // Captured by value because the edit runs later, in the loop, when the parameters of
        // setLine are gone. The file name is kept as a pointer, which holds because the callers
        // pass string literals.
        return [=](Files& f) { f[file][line - 1] = text; };
    };
    // Appends after the last line, which fixes the number to expect: 13 in PA.QVP with its 12
    // lines, 2 in ALLPUZ.DAT and 3 in COL.qvc.
    auto addLine = [](const char* file, std::string text) { return [=](Files& f) { f[file].push_back(text); }; };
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
        {"colour scheme 7", setLine("PA.QVP", 2, "0101231373"), "PA.QVP", 2, "colour scheme 7 is outside 1 to 6"},
        {"colour scheme 0", setLine("PA.QVP", 2, "0101231303"), "PA.QVP", 2, "colour scheme 0 is outside 1 to 6"},
        {"difficulty the screens disagree on", setLine("PA.QVP", 1, "30|STONES|N|N|5|N"), "PA.QVP", 1,
         "called NORMAL (progress screen), NORMAL (free play) and EASY (side panel)"},
        {"difficulty the panel has no word for", setLine("PA.QVP", 1, "66|STONES|N|N|5|N"), "PA.QVP", 1,
         "nothing (side panel)"},
        {"name too long for the side panel", setLine("PA.QVP", 1, "20|BLUE STONES|N|N|5|N"), "PA.QVP", 1,
         "has 11 characters; the play screen's side panel shows 10"},
        {"missing picture", setLine("PA.QVP", 1, "20|STONES|HILLS|N|5|N"), "PA.QVP", 1, "no sound file PICDATA\\HILLS.pic"},
        {"missing pattern", setLine("PA.QVP", 1, "20|STONES|N|N|5|BRICK"), "PA.QVP", 1, "no sound file patdata\\BRICK.cgf"},
        {"key cells the colour of the board", setLine("PA.QVP", 2, "0121231343"), "PA.QVP", 2,
         "hidden cell of STONE at row 3, column 2 does not stand out"},
        {"key cells flooded by the hub paint on a bare board", setLine("PA.QVP", 2, "0101231243"), "PA.QVP", 2,
         "hidden cell of STONE at row 3, column 2 does not stand out from the board behind it (0%"},
        {"key cells black: their mark cannot be seen", setLine("PA.QVP", 2, "0121031343"), "PA.QVP", 2,
         "the mark of the hidden cells of STONE (colour 0) cannot be seen"},
        {"background the colour of colour 3", setLine("PA.QVP", 2, "1501231343"), "PA.QVP", 2,
         "colours 0 and 3 look the same"},
        {"background the colour of colour 2", setLine("PA.QVP", 2, "1201231363"), "PA.QVP", 2,
         "the background (colour 0) looks the same as colour 2"},
        {"P letters on their own colour", setLine("PA.QVP", 2, "0701231333"), "PA.QVP", 2,
         "revealed P words cannot be read"},
        {"file ends early", [](Files& f) { f["PA.QVP"].resize(3); }, "PA.QVP", 4, "ends before"},
        {"unknown letter", setLine("PA.QVP", 6, "TONE|3,3|PVZC"), "PA.QVP", 6, "\"Z\", which means nothing"},
        {"kind letter not first", setLine("PA.QVP", 6, "TONE|3,3|VPC"), "PA.QVP", 6, "must start with its kind"},
        {"two kind letters", setLine("PA.QVP", 6, "TONE|3,3|PXVC"), "PA.QVP", 6, "exactly one of K, P, X and O"},
        {"no rarity", setLine("PA.QVP", 6, "TONE|3,3|PV"), "PA.QVP", 6, "exactly one of C and U"},
        {"lower-case word", setLine("PA.QVP", 10, "one|0,0|OC"), "PA.QVP", 10, "capitals"},
        {"two key words", setLine("PA.QVP", 8, "NET|5,3|KHC"), "PA.QVP", 0, "2 key words"},
        {"no key word", setLine("PA.QVP", 5, "STONE|3,2|PHC"), "PA.QVP", 0, "0 key words"},
        {"key of three letters", [](Files& f) { f["PA.QVP"] = {"1|T|N|N|N|N", "0101231343", "", "", "TEN|1,1|KHC"}; },
         "PA.QVP", 5, "not 4 to 7 letters"},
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
             // A full copy shares all its board words with PA. Adding the new key while reading
             // the old one is fine, as inserting into a std::map leaves references to other
             // entries valid.
             f["PB.QVP"] = f["PA.QVP"];
             f["PB.QVP"][4] = "STONE|3,2|KHC";
             // PB comes after PA in the index, and the case expects the likeness to be reported
             // against PB.QVP, naming PA as the puzzle it resembles.
             f["ALLPUZ.DAT"].push_back("PB");
         },
         "PB.QVP", 0, "its board words are mostly those of PA"},
        {"icon outside its folder", setLine("COL.qvc", 1, "T|A|../x"), "COL.qvc", 1, "icon name"},
        {"collection without entries", [](Files& f) { f["COL.qvc"].resize(1); }, "COL.qvc", 2, "no puzzle entry"},
        {"129 entries", [](Files& f) { f["COL.qvc"].resize(130, "PA|x|"); }, "COL.qvc", 130, "more than 128"},
        {"message of five lines", addLine("COL.qvc", "PA|x|a[b[c[d[e"), "COL.qvc", 3, "more than four"},
        {"message line too long", addLine("COL.qvc", "PA|x|" + std::string(37, 'A')), "COL.qvc", 3, "longer than 36"},
        {"message the glyphs cannot draw", addLine("COL.qvc", "PA|x|Don't!"), "COL.qvc", 3, "cannot draw"},
    };
    // Each case gets its own copy of the set and its own folder, so no edit carries over to the
    // next. One edit may cause several problems; the case passes when the expected one is among
    // them, and the others are ignored.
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
            // The continue skips the clean-up at the end of the loop, so this branch has to remove
            // its folder itself.
            fs::remove_all(dir.parent_path());
            continue;
        }
        // File, line and text must all match in the same problem; a right line in one and the
        // right text in another do not count. Only the last part of the path is compared, because
        // the folder differs from run to run.
        for (const auto& p : problems)
            found = found || (fs::path(p.file).filename() == c.file && p.line == c.line &&
                              p.what.find(c.what) != std::string::npos);
        // EXPECT and not ASSERT, so a failing case still reaches its clean-up and the cases after
        // it still run. The label tells which row of the table failed.
        EXPECT_TRUE(found) << c.label << ": expected " << c.file << ":" << c.line << " \"" << c.what << "\"; got\n"
                           << Describe(problems);
        fs::remove_all(dir.parent_path());
    }
}

TEST(QvmakerCheck, LineEndsMustBeCrLf) {
    fs::path dir = FreshFolder();
    Files files = ValidSet();
    WriteSet(dir, files);
    // Rewrites PA.QVP alone with the same lines ended by LF, so the line ends are the only
    // difference from the valid file.
    WriteSet(dir, {{"PA.QVP", files["PA.QVP"]}}, false);
    std::vector<Problem> problems = CheckPaths({(dir / "PA.QVP").string()}, {});
    // Has to be an ASSERT: the next lines read problems[0], which does not exist when the list is
    // empty.
    ASSERT_FALSE(problems.empty());
    // Looks at the first problem only, so the line-end complaint must come before any other the
    // checker might have for this file.
    EXPECT_EQ(problems[0].line, 1);
    EXPECT_NE(problems[0].what.find("LF, not CR LF"), std::string::npos);
    fs::remove_all(dir.parent_path());
}

// Runs the built program through the shell and returns its exit status, with its output thrown
// away. The arguments are pasted in unquoted, so a path among them must not contain spaces or
// characters special to the shell.
int RunMaker(const std::string& args) {
    std::string cmd = std::string(QV_BINARY_DIR) + "/tools/qvmaker/qvmaker " + args + " > /dev/null 2>&1";
    int status = std::system(cmd.c_str());
    // std::system returns a wait status and not the exit code itself, hence the macros. A run
    // ended by a signal gives -1, and a binary that was never built gives the shell's 127, so
    // neither can be taken for the 0 or 1 that the test expects.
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
    // A named path where no file exists counts as a problem too and gives the same status 1, so a
    // mistyped name cannot pass for a good puzzle.
    EXPECT_EQ(RunMaker("check --no-words " + (dir / "nothing.QVP").string()), 1);
    fs::remove_all(dir.parent_path());
}

}  // namespace

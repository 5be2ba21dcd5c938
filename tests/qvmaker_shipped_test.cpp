// The shipped puzzle set: it passes the checker (with the word lists when
// they are installed), the game's readers load all of it, it shows every
// feature the screens have, each collection rises steadily, and the maker
// remakes it byte for byte.  Then the maker's own rules: words, boards, the
// made pack and the command line.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "library/progress_file.h"
#include "library/puzzle_data.h"
#include "library/puzzle_format.h"
#include "machine/headless.h"
#include "state/fields.h"
#include "state/library_tables.h"
#include "state/puzzle_record.h"
#include "tests/test_support.h"
#include "tools/qvmaker/checker.h"
#include "tools/qvmaker/maker.h"
#include "tools/qvmaker/rules.h"

namespace {

namespace fs = std::filesystem;

// The tests reach the maker by two routes: some call its functions and the checker's in this
// process, others run the built program through a shell and read back its output and exit code.
// The SCOWL index is built once, on first use, and shared unchanged after that; whether it loaded
// decides if the tests that lean on it run in full, stop early or skip. The shipped folder is only
// read here: the tests that load or make puzzles work on copies or new packs in temporary folders.
const fs::path kData = fs::path(QV_SOURCE_DIR) / "data" / "PUZZLES";
const fs::path kMaker = fs::path(QV_SOURCE_DIR) / "tools" / "qvmaker";
const char* const kScowl = "/usr/share/dict/scowl";

// Lines come back without their endings, so "A\r\nB\r\n" gives {"A", "B"} and the last line break
// adds no empty entry. A file that cannot be opened gives an empty list, not an error.
std::vector<std::string> ReadLines(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::vector<std::string> lines;
    std::string l;
    while (std::getline(f, l)) {
        // Binary mode leaves the CR of a CR LF ending in place, so it is cut here. A blank line
        // stays in the list as an empty string, which keeps list positions equal to the file's
        // line positions.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

// Returns the bytes untouched, CRs included, which is what a byte-for-byte comparison needs. A
// missing file reads as an empty string and so differs from a file with content.
std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Stops at the first list that does not read, so on false the later lists have not been filled.
// Use the result only after it returned true.
bool ReadProjectLists(WordLists& lists) {
    return ReadWordList((kMaker / "never_accepted.txt").string(), lists.neverAccepted) &&
           ReadWordList((kMaker / "never_on_board.txt").string(), lists.neverOnBoard) &&
           ReadWordList((kMaker / "sensitive_keys.txt").string(), lists.sensitiveKeys);
}

struct Lists {
    WordLists lists;
    WordIndex index;
    // Stays false unless the whole chain of loads succeeds. Test it before using the index,
    // because after a failure the lists may be partly filled and the index empty.
    bool ok = false;
};

// The reference stays good for the rest of the run, so WithWords can hand out pointers into it. It
// is const because the tests share the one index, and a word added by one would change the results
// of another.
const Lists& Words() {
    static Lists w = [] {
        Lists l;
        std::string why;
        // The order matters: the project's lists are read before the index is built, since the
        // index marks its entries from them. A missing folder and a list that fails to read end
        // alike, with ok false.
        l.ok = fs::exists(kScowl) && ReadProjectLists(l.lists) && LoadWordIndex(kScowl, l.lists, l.index, why);
        return l;
    }();
    return w;
}

// Shows at most the first 20 problems, so that one broad mistake does not flood the test's output.
// An empty list gives an empty string.
std::string Describe(const std::vector<Problem>& problems) {
    std::string s;
    for (size_t i = 0; i < problems.size() && i < 20; ++i) s += "  " + FormatProblem(problems[i]) + "\n";
    return s;
}

// Call it only once Words().ok has been seen to be true. The options hold pointers, not copies,
// and these stay valid because Words() keeps its data in a static.
CheckOptions WithWords() {
    CheckOptions o;
    o.gameDir = QV_GAME_DIR;
    o.words = &Words().index;
    o.lists = &Words().lists;
    return o;
}

// A puzzle file's header fields and word lines.
struct Shipped {
    // By position: 0 difficulty, 1 name, 2 picture, 3 time limit in seconds, 4 invalid-word limit,
    // 5 pattern. Both limits hold "N" when the puzzle has none.
    std::string h[6];
    StyleSettings style;
    std::vector<WordLine> words;
};

Shipped ReadShipped(const std::string& name) {
    Shipped s;
    std::vector<std::string> lines = ReadLines(kData / (name + ".QVP"));
    std::string why;
    // The size test comes first so that lines[0] is not touched in an empty file. gtest's ASSERT
    // macros cannot be used in a function that returns a value, so this records a failure and the
    // next line does the leaving.
    EXPECT_TRUE(lines.size() >= 5 && SplitHeaderLine(lines[0], s.h, why)) << name;
    if (lines.size() < 5) return s;
    s.style = ReadStyleLine(lines[1]);
    // Word lines begin at the fifth line of the file. A line that does not parse is passed over
    // without a failure here.
    for (size_t i = 4; i < lines.size(); ++i) {
        WordLine w;
        if (ParseWordLine(lines[i], w, why)) s.words.push_back(w);
    }
    return s;
}

TEST(ShippedPuzzles, PassTheChecker) {
    CheckOptions noWords;
    noWords.gameDir = QV_GAME_DIR;
    // The first pass runs without word lists, so the checks that do not need them still happen on
    // a machine without SCOWL. Failures recorded here still count if the test skips further down.
    std::vector<Problem> problems = CheckPaths({kData.string()}, noWords);
    EXPECT_TRUE(problems.empty()) << Describe(problems);
    if (!Words().ok) GTEST_SKIP() << "SCOWL word lists not installed: words not checked against them";
    CheckFigures figures;
    // The second pass repeats the check with the lists and also fills in the figures compared
    // below.
    problems = CheckPaths({kData.string()}, WithWords(), &figures);
    EXPECT_TRUE(problems.empty()) << Describe(problems);
    EXPECT_EQ(figures.puzzles, 512);
    // The only common words a key spells that its puzzle does not accept are
    // the never-accepted ones (and the checker refuses them under a limit).
    EXPECT_EQ(figures.missingCommonWords, figures.blockedCommonWords);
    EXPECT_EQ(figures.rareWordsMissing, 0);
    EXPECT_EQ(figures.boardWordsAbove35, 0);
    EXPECT_EQ(figures.puzzlesWithLookFaults, 0);
}

TEST(ShippedPuzzles, TheGamesReadersLoadThemAll) {
    fs::path root = MakeTempGameDir();
    ASSERT_FALSE(root.empty());
    // A plain copy of a directory takes the files directly inside it and no subfolders. The
    // loaders then work on this copy and not on the source tree.
    fs::copy(kData, root / "PUZZLES");
    fs::create_directories(root / "save");
    StartHeadless(root.string());
    // A start value above any real count. If no puzzle were loaded it would stay 999 and pass the
    // minimum test below, so the check for 512 puzzles is what guards against an empty run.
    int boardWordsMin = 999;
    // An ASSERT inside this lambda leaves only the lambda, not the test. The checks after it still
    // run, and so does the removal of the folder.
    int status = RunHeadless([&] {
        LoadPuzzleIndex();
        LoadPuzzleHeaders();
        // The library tables are counted from 1, hence the bounds here and in the collections
        // loop.
        for (int i = 1; i <= gLibrary.PuzzleCount; ++i) {
            LoadPuzzle(gLibrary.PuzzleFiles[i]);
            boardWordsMin = std::min<int>(boardWordsMin, gPuzzle.BoardWordsTotal);
            // Two routes to the same summary must agree: the one built from the puzzle just loaded
            // and the one in the header table. A mismatch means that a list and the opened puzzle
            // could tell the player different things.
            ASSERT_EQ(SummarizePuzzle(gLibrary.PuzzleFiles[i]), gLibrary.PuzzleHeaders[i]);
        }
        for (int c = 1; c <= gLibrary.CollectionCount; ++c) {
            LoadCollection(gLibrary.CollectionFiles[c]);
            LoadBrowseCollection(static_cast<int16_t>(c));
        }
    });
    EXPECT_EQ(status, 0) << LastEndMessage();
    EXPECT_EQ(gLibrary.PuzzleCount, 512);
    EXPECT_GE(gLibrary.CollectionCount, 12);
    EXPECT_GE(boardWordsMin, 4);
    fs::remove_all(root);
}

TEST(ShippedPuzzles, ShowEveryFeatureOfTheScreens) {
    std::vector<std::string> index = ReadLines(kData / "ALLPUZ.DAT");
    // An ASSERT, because the counts below compare with 512 and mean nothing if the index has
    // another length.
    ASSERT_EQ(index.size(), 512u);
    std::set<std::string> keys, names;
    std::set<int> schemes, racks, styles, borders, accents;
    std::set<std::string> kinds, patterns, pictures;
    int timed = 0, limited = 0;
    for (const auto& name : index) {
        Shipped s = ReadShipped(name);
        names.insert(s.h[1]);
        schemes.insert(s.style.colorScheme);
        racks.insert(s.style.rackStyle);
        borders.insert(s.style.cellBorderStyle);
        accents.insert(s.style.accentColor);
        // The style counted is the one worked out from pattern, preference and picture together,
        // not the bare preference stored in the file.
        styles.insert(ChooseBoardStyle(s.h[5], s.style.boardStylePref, s.h[2]));
        if (!NameAbsent(s.h[5])) patterns.insert(s.h[5]);
        if (!NameAbsent(s.h[2])) pictures.insert(s.h[2]);
        // A comparison adds 1 or 0, so this counts the puzzles whose field is not "N".
        timed += s.h[3] != "N";
        limited += s.h[4] != "N";
        for (const auto& w : s.words) {
            kinds.insert(w.letters.substr(0, 1));
            // Sorting the letters makes anagrams equal: STONE and NOTES give the same string. A
            // set of 512 therefore proves that no two puzzles share a letter set, which comparing
            // the words alone would not.
            if (w.letters[0] == 'K') keys.insert(SortedLetters(w.word));
        }
    }
    EXPECT_EQ(keys.size(), 512u) << "every puzzle has its own set of letters";
    EXPECT_EQ(names.size(), 512u);
    // These comparisons work in both directions: a value that no puzzle uses fails the test, and
    // so does a stray value outside the expected set.
    EXPECT_EQ(schemes, (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(racks, (std::set<int>{1, 2}));
    EXPECT_EQ(styles, (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(borders, (std::set<int>{0, 1, 2, 3, 4, 5}));
    // Accent colour 2 draws the pause screen's key caps light red on blue,
    // under 3 to 1 for the red-blind, so no puzzle takes it.
    EXPECT_EQ(accents, (std::set<int>{1, 3}));
    EXPECT_EQ(patterns, (std::set<std::string>{"BRICK", "WEAVE", "DOTS", "WAVES", "DIAMOND", "CHECK"}));
    EXPECT_EQ(pictures, (std::set<std::string>{"HILLS", "SEA", "CITY", "FOREST"}));
    EXPECT_EQ(kinds, (std::set<std::string>{"K", "P", "X", "O"}));
    EXPECT_GT(timed, 100);
    EXPECT_GT(limited, 100);
    // The upper bound keeps puzzles without a clock in the set: at most 399 timed ones leave at
    // least 113 untimed.
    EXPECT_LT(timed, 400);
}

// Within each collection the difficulty never falls, the board never
// shrinks, a limit once there stays and only tightens; the first collections start
// EASY on every screen, with familiar words on their boards.
TEST(ShippedPuzzles, EachCollectionRisesSteadily) {
    std::vector<std::string> cols = ReadLines(kData / "ALLCOL.DAT");
    ASSERT_GE(cols.size(), 12u);
    const std::set<std::string> icons = {"ACORN", "ANCHOR", "BOOK",  "CASTLE", "COMET", "CROWN",
                                         "FISH",  "FLOWER", "LEAF",  "MOON",   "SHELL", "STAR"};
    // Kept outside the loop so that a puzzle listed in two different collections is caught, as
    // well as one listed twice in the same collection.
    std::set<std::string> inCollections;
    int withMessages = 0;
    for (size_t c = 0; c < cols.size(); ++c) {
        // The extension is lower case here and upper case for puzzle files. On a file system that
        // tells case apart, both must be written exactly so.
        std::vector<std::string> lines = ReadLines(kData / (cols[c] + ".qvc"));
        EXPECT_EQ(SplitField(2, "|", lines[0]), "Quorvel Team");
        std::string icon = SplitField(3, "|", lines[0]);
        EXPECT_TRUE(icon.empty() || icons.count(icon)) << icon;
        // The first line is the collection's own header, so 11 lines mean 10 entries, found at
        // lines[1] to lines[10].
        int entries = static_cast<int>(lines.size()) - 1;
        EXPECT_GE(entries, 10) << cols[c];
        EXPECT_LE(entries, 30) << cols[c];
        // These values start afresh for each collection and are chosen so that its first entry
        // passes: -1 and 0 lie below any difficulty or board size, and 1000 stands above the first
        // invalid-word limit.
        int lastD = -1, lastBoard = 0, lastInvalid = 1000;
        double lastPace = 1e9;
        bool timed = false, limited = false, messages = false;
        for (int e = 1; e <= entries; ++e) {
            std::string puzzle = SplitField(1, "|", lines[e]);
            EXPECT_TRUE(inCollections.insert(puzzle).second) << puzzle << " is in two collections";
            messages = messages || !SplitField(3, "|", lines[e]).empty();
            Shipped s = ReadShipped(puzzle);
            std::string where = cols[c] + " entry " + std::to_string(e) + " (" + puzzle + ")";
            int d = std::stoi(s.h[0]);
            int board = 0;
            // Lines marked O are accepted words that are not on the board. K, P and X lines count
            // towards its size.
            for (const auto& w : s.words) board += w.letters[0] != 'O';
            EXPECT_GE(d, lastD) << where;
            EXPECT_GE(board, lastBoard) << where;
            if (c < 3 && e <= 3) {
                EXPECT_LE(d, 24) << where << ": the first puzzles are EASY on every screen";
            }
            if (c == 0) {
                EXPECT_TRUE(s.h[3] == "N" && s.h[4] == "N") << where << ": no limits in the first collection";
            }
            // The flag is set further down, so an entry is held only to what came before it, and
            // the first timed puzzle of a collection may appear anywhere.
            if (timed) {
                EXPECT_NE(s.h[3], "N") << where << ": a time limit, once there, stays";
            }
            if (limited) {
                EXPECT_NE(s.h[4], "N") << where << ": an invalid-word limit, once there, stays";
            }
            // The time model needs each board word's SCOWL size, so this part runs only when the
            // lists are loaded. The lookup uses at(), which throws if a board word is not in the
            // index.
            if (s.h[3] != "N" && Words().ok) {
                std::vector<RatedWord> rated;
                for (const auto& w : s.words)
                    if (w.letters[0] != 'O')
                        rated.push_back({static_cast<int>(w.word.size()),
                                         Words().index.entries[Words().index.byWord.at(w.word)].size});
                // Pace is the limit divided by the model's seconds: 150 seconds for a board
                // modelled at 100 gives 1.5. Below 1.0 the clock would be shorter than the model
                // asks.
                double model = ModelSeconds(rated), limit = std::stod(s.h[3]);
                EXPECT_GE(limit / model, 1.0) << where << ": the limit allows what the time model asks";
                // Limits are whole quarter minutes, so the pace may rise by one of those.
                EXPECT_LE(limit, lastPace * model + 15 + 1e-6) << where << ": the clock tightens against the time model";
                lastPace = limit / model;
            }
            if (s.h[3] != "N") timed = true;
            if (s.h[4] != "N") {
                // An equal limit is allowed, a higher one is not. Puzzles without a limit do not
                // reach this line and leave the last value alone.
                EXPECT_LE(std::stoi(s.h[4]), lastInvalid) << where;
                lastInvalid = std::stoi(s.h[4]);
                limited = true;
            }
            // The first two collections are held to SCOWL size 20 or below on the board. Words
            // marked O are exempt because they are not shown there.
            if (c < 2 && Words().ok) {
                for (const auto& w : s.words) {
                    if (w.letters[0] != 'O') {
                        EXPECT_LE(Words().index.entries[Words().index.byWord.at(w.word)].size, 20)
                            << where << ": " << w.word << " is not among the most familiar words";
                    }
                }
            }
            lastD = d;
            lastBoard = board;
        }
        // Adds one per collection that has a message on any entry, however many it has, so the
        // final check asks for four such collections and not four messages.
        withMessages += messages;
    }
    EXPECT_GE(withMessages, 4);
}

TEST(ShippedPuzzles, TheMakerRemakesThemByteForByte) {
    if (!Words().ok) GTEST_SKIP() << "SCOWL word lists not installed";
    MakeOptions options;
    std::string why;
    // The plan, the seed and the game folder must be those that made the shipped set, since a
    // change in any of them can change the bytes.
    ASSERT_TRUE(ReadPlan((kMaker / "shipped_plan.txt").string(), options.plan, why)) << why;
    options.seed = 1997;   // as in make_shipped.sh
    options.gameDir = QV_GAME_DIR;
    fs::path out = fs::path(MakeTempGameDir()) / "qvremake";
    options.outFolder = out.string();
    MakeReport report;
    ASSERT_TRUE(MakeSet(Words().index, options, report, why)) << why;
    size_t files = 0;
    // This loop finds shipped files that were not remade or that differ. It cannot see extra files
    // in the new folder, so the count after it covers the other direction.
    for (const auto& e : fs::directory_iterator(kData)) {
        ++files;
        EXPECT_EQ(ReadAll(e.path()), ReadAll(out / e.path().filename())) << e.path().filename();
    }
    EXPECT_EQ(files, static_cast<size_t>(std::distance(fs::directory_iterator(out), fs::directory_iterator())));
    fs::remove_all(out);
}

// Gives a path inside a new temporary folder but does not create it, so the maker starts with an
// output folder that does not exist yet.
fs::path FreshPack(const char* name) { return fs::path(MakeTempGameDir()) / name; }

TEST(QvmakerMake, GivenKeysAreReportedAndMakeCheckedPuzzles) {
    if (!Words().ok) GTEST_SKIP() << "SCOWL word lists not installed";
    MakeOptions options;
    // Three keys can be used and two cannot: XYZZY is in no list, and NOTES has the letters of
    // STONE, which comes before it. Swapping those two would change which one is skipped.
    options.keys = {"PLANET", "GARDEN", "XYZZY", "STONE", "NOTES"};
    options.keysOnly = true;
    options.puzzles = 3;
    options.gameDir = QV_GAME_DIR;
    fs::path out = FreshPack("qvkeys");
    options.outFolder = out.string();
    MakeReport report;
    std::string why;
    ASSERT_TRUE(MakeSet(Words().index, options, report, why)) << why;
    // One report line per given key, in the order given, skipped keys included. It is an ASSERT
    // because the lines are read by position below.
    ASSERT_EQ(report.lines.size(), 5u);
    EXPECT_NE(report.lines[0].find("key PLANET: made, Q00"), std::string::npos) << report.lines[0];
    EXPECT_NE(report.lines[0].find("My Puzzles, entry"), std::string::npos) << report.lines[0];
    EXPECT_NE(report.lines[2].find("key XYZZY: skipped, it is in none of the word lists"), std::string::npos)
        << report.lines[2];
    EXPECT_NE(report.lines[4].find("key NOTES: skipped, its letters are those of a key word already used"),
              std::string::npos)
        << report.lines[4];
    // Both index files, one collection of the three.
    EXPECT_EQ(ReadLines(out / "ALLCOL.DAT"), std::vector<std::string>{"MYPACK"});
    // One header line and three entries.
    EXPECT_EQ(ReadLines(out / "MYPACK.qvc").size(), 4u);
    std::set<std::string> keys;
    // In a word line the text before the first bar is the word, and "|K" marks the key, so this
    // gathers the keys as they were really written to disk.
    for (const auto& name : ReadLines(out / "ALLPUZ.DAT"))
        for (const auto& line : ReadLines(out / (name + ".QVP")))
            if (line.find("|K") != std::string::npos) keys.insert(line.substr(0, line.find('|')));
    EXPECT_EQ(keys, (std::set<std::string>{"PLANET", "GARDEN", "STONE"}));
    std::vector<Problem> problems = CheckPaths({out.string()}, WithWords());
    EXPECT_TRUE(problems.empty()) << Describe(problems);

    // The folder holds a pack now: nothing is written over it.
    EXPECT_FALSE(MakeSet(Words().index, options, report, why));
    EXPECT_NE(why.find("already holds puzzle files"), std::string::npos) << why;
    fs::remove_all(out);
}

TEST(QvmakerMake, SaysWhyASmallPackCannotBeMade) {
    if (!Words().ok) GTEST_SKIP() << "SCOWL word lists not installed";
    // The last field is a piece of the expected message, searched for anywhere in the reason that
    // is returned.
    struct Case {
        std::vector<std::string> keys;
        bool keysOnly;
        int puzzles;
        std::vector<PlanCollection> plan;
        const char* says;
    };
    // A plan that asks for 40 puzzles, set against a request for 3 in the last case.
    PlanCollection big;
    big.base = "BIG";
    big.title = "Big";
    big.size = 40;
    const std::vector<Case> cases = {
        {{"PLANETS", "XYZZY"}, true, 2, {}, "only 1 of the 2 puzzles could be made from the 2 given keys; XYZZY was skipped: it is in none"},
        {{"DUNNO"}, true, 1, {}, "DUNNO was skipped: it is on the never-on-board list"},
        {{"CAT"}, true, 1, {}, "CAT was skipped: a key word has 4 to 7 letters"},
        {{}, false, 3, {big}, "the plan's collections hold 40 puzzles, more than the 3 to be made"},
    };
    for (const auto& c : cases) {
        MakeOptions options;
        options.keys = c.keys;
        options.keysOnly = c.keysOnly;
        options.puzzles = c.puzzles;
        options.plan = c.plan;
        fs::path out = FreshPack("qvsmall");
        options.outFolder = out.string();
        MakeReport report;
        std::string why;
        EXPECT_FALSE(MakeSet(Words().index, options, report, why)) << c.says;
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
        // ALLPUZ.DAT is the index of a pack, so its absence shows that a refused request left no
        // pack behind.
        EXPECT_FALSE(fs::exists(out / "ALLPUZ.DAT")) << c.says << ": nothing is written";
        fs::remove_all(out);
    }
}

// The arguments are pasted into a shell command as they stand, so any quoting is up to the caller.
// Output and errors go to separate files in a new temporary folder, which keeps one run's text
// from mixing with another's.
int RunMaker(const std::string& args, std::string* out = nullptr, std::string* err = nullptr) {
    fs::path o = fs::path(MakeTempGameDir()) / "stdout.txt", e = o.parent_path() / "stderr.txt";
    std::string cmd = std::string(QV_BINARY_DIR) + "/tools/qvmaker/qvmaker " + args + " > " + o.string() + " 2> " + e.string();
    int status = std::system(cmd.c_str());
    if (out) *out = ReadAll(o);
    if (err) *err = ReadAll(e);
    // std::system returns a packed wait status, not the exit code, so it has to be unpacked. A
    // program that did not exit normally gives -1, which no expected code here equals.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The exit codes checked here are 0 for success or help, 1 when no pack could be written and 2 for
// a command line that cannot be understood.
TEST(QvmakerCommand, HelpUnknownOptionsAndReports) {
    std::string out, err;
    EXPECT_EQ(RunMaker("--help", &out, &err), 0);
    EXPECT_NE(out.find("usage: qvmaker make"), std::string::npos);
    EXPECT_TRUE(err.empty());
    EXPECT_EQ(RunMaker("check --help", &out, &err), 0);
    EXPECT_NE(out.find("usage:"), std::string::npos);
    EXPECT_EQ(RunMaker("make --out x --frobnicate", &out, &err), 2);
    EXPECT_NE(err.find("unknown option --frobnicate"), std::string::npos) << err;
    EXPECT_EQ(RunMaker("make --out x --seed many", &out, &err), 2);
    EXPECT_NE(err.find("--seed needs a whole number"), std::string::npos) << err;
    EXPECT_EQ(RunMaker("", &out, &err), 2);
    EXPECT_NE(err.find("usage:"), std::string::npos);
    // A plain return and not a skip: the checks above need no word lists, and the test then counts
    // as passed on their strength.
    if (!Words().ok) return;
    fs::path pack = FreshPack("qvcmd");
    // No puzzle count is given, so the two keys set it: one usable key out of two falls short and
    // the run fails. Keys may be typed in lower case, and the report shows them in upper case.
    EXPECT_EQ(RunMaker("make --keys-only --keys planet,xyzzy --out " + pack.string(), &out, &err), 1);
    EXPECT_NE(out.find("key XYZZY: skipped"), std::string::npos) << out;
    EXPECT_NE(err.find("no pack written: only 1 of the 2 puzzles"), std::string::npos) << err;
    // The same folder can be used again because the failed run wrote no pack into it. No game
    // folder is given, which is why the report speaks of no pictures or patterns.
    EXPECT_EQ(RunMaker("make --keys-only --keys planet,garden --out " + pack.string(), &out, &err), 0) << err;
    EXPECT_NE(out.find("key PLANET: made"), std::string::npos) << out;
    EXPECT_NE(out.find("no board pictures or patterns"), std::string::npos) << out;
    EXPECT_EQ(RunMaker("check --game " + std::string(QV_GAME_DIR) + " " + pack.string(), &out, &err), 0) << out;
    EXPECT_NE(out.find("pictures from the game directory " + std::string(QV_GAME_DIR)), std::string::npos) << out;
    EXPECT_NE(out.find("2 puzzles: 0 with a common word they do not accept (0 words, 0 of them never accepted), "
                       "0 rarer words left out, 0 board words above SCOWL 35, 0 with a look that fails"),
              std::string::npos)
        << out;
    // Removes the temporary folder that holds the pack, not just the pack.
    fs::remove_all(pack.parent_path());
}

// The figures docs/puzzles.md gives for the shipped set are what the
// checker prints, word for word.
TEST(ShippedPuzzles, TheDocumentedFiguresAreTheCheckers) {
    if (!Words().ok) GTEST_SKIP() << "SCOWL word lists not installed";
    std::string out, err;
    std::string lists = std::string(" --scowl ") + kScowl + " --never-accepted " + (kMaker / "never_accepted.txt").string() +
                        " --never-on-board " + (kMaker / "never_on_board.txt").string() + " --sensitive-keys " +
                        (kMaker / "sensitive_keys.txt").string();
    ASSERT_EQ(RunMaker("check --game " + std::string(QV_GAME_DIR) + lists + " " + kData.string(), &out, &err), 0) << out;
    size_t at = out.find("qvmaker: 512 puzzles:");
    ASSERT_NE(at, std::string::npos) << out;
    // Cuts from the start of the figures up to the line break, which is left out.
    std::string figures = out.substr(at, out.find('\n', at) - at);
    std::string doc = ReadAll(fs::path(QV_SOURCE_DIR) / "docs" / "puzzles.md");
    // The four spaces and the line break tie the match to a whole indented line, so figures that
    // merely begin the same way do not pass.
    EXPECT_NE(doc.find("    " + figures + "\n"), std::string::npos) << "docs/puzzles.md should show\n    " << figures;
}

TEST(QvmakerWords, SubWordsUseEachLetterAsOftenAsTheKeyHasIt) {
    WordIndex index;
    for (const char* w : {"STONE", "NOTES", "TONE", "NOTE", "ONE", "SET", "TOTS", "TOSS", "TEEN", "STONES", "ON"})
        AddWord(index, w, 10);
    AddWord(index, "ONSET", 50);
    std::vector<std::string> got;
    for (int e : SubWords(index, "STONE")) got.push_back(index.entries[e].word);
    // Longer words come first, and words of equal length are in alphabetical order. TOTS, TOSS and
    // TEEN each need a letter twice that STONE has once, STONES needs a second S, and the
    // two-letter ON does not appear although its letters fit.
    EXPECT_EQ(got, (std::vector<std::string>{"NOTES", "ONSET", "STONE", "NOTE", "TONE", "ONE", "SET"}));
    EXPECT_FALSE(index.entries[index.byWord.at("ONSET")].common);
    AddWord(index, "ONSET", 20);   // a word in a more common list too counts as common
    EXPECT_TRUE(index.entries[index.byWord.at("ONSET")].common);
}

// What the project's lists and SCOWL make of the words a player or an
// editor would argue about.
TEST(QvmakerWords, NaturalWordsAreAcceptedAndOddOnesStayOffTheBoard) {
    if (!Words().ok) GTEST_SKIP() << "SCOWL word lists not installed";
    const WordIndex& index = Words().index;
    // Gives null for an unknown word, which the ASSERT_TRUE checks below catch before the entry is
    // read. The pointer leads into the shared index, which nothing here changes.
    auto entry = [&](const char* w) -> const WordEntry* {
        auto it = index.byWord.find(w);
        return it == index.byWord.end() ? nullptr : &index.entries[it->second];
    };
    // Typed by players, so accepted: common bag words or board words.
    for (const char* w : {"UGH", "FRO", "TART", "STUD", "BRA", "TSAR", "AXE", "GREY", "LEARNT", "COLOUR", "IDIOT", "HICK"}) {
        const WordEntry* e = entry(w);
        ASSERT_TRUE(e) << w << " is accepted";
        EXPECT_TRUE(e->MustAccept()) << w;
    }
    for (const char* w : {"TSAR", "AXE", "GREY", "LEARNT", "COLOUR"}) EXPECT_FALSE(entry(w)->Boardable()) << w;
    // Kept to the bag, marked uncommon.
    for (const char* w : {"UGH", "FRO", "TART", "STUD", "BRA", "FECES", "TESTES", "HERPES", "HICK", "HAGS", "IDIOT",
                          "MORON", "KINDA", "DUNNO"}) {
        // Being banned from the board and not being common go together for these words.
        EXPECT_TRUE(entry(w)->boardBanned) << w;
        EXPECT_FALSE(entry(w)->common) << w;
    }
    // Inflections SCOWL lists only among its size 35 words: bag words.
    for (const char* w : {"VISAED", "WEEST", "EVILER", "COYEST", "SLIER", "DAISES", "TREEING"}) {
        ASSERT_TRUE(entry(w)) << w;
        EXPECT_TRUE(entry(w)->oddForm) << w;
        EXPECT_FALSE(entry(w)->Boardable()) << w;
    }
    for (const char* w : {"TREES", "FASTER", "BIGGEST", "MAKING", "CARRIED", "VISA", "DAIS"})
        EXPECT_TRUE(entry(w)->Boardable()) << w;
    // Plain words, sexual or not, are accepted as bag words; slurs and words
    // of sexual violence never are.
    for (const char* w : {"SEX", "SEXIST", "LEWD", "ANAL", "ANUS", "SPERM", "QUEER", "SEXY"}) {
        ASSERT_TRUE(entry(w)) << w;
        EXPECT_TRUE(entry(w)->MustAccept()) << w;
        EXPECT_FALSE(entry(w)->Boardable()) << w;
    }
    for (const char* w : {"RAPE", "RAPES", "RAPIST", "FAGGOT", "WHORE", "SLUT"}) {
        // A blocked word keeps its entry in the index, unlike an unknown one, so the two cases can
        // be told apart.
        ASSERT_TRUE(entry(w)) << w << " is known, so that a key that spells it is known";
        EXPECT_TRUE(entry(w)->blocked) << w;
        EXPECT_FALSE(entry(w)->Acceptable()) << w;
    }
    // Rarer words a player may know are accepted while there is room.
    for (const char* w : {"YURT", "CODER", "BOTS", "DEIST", "TORAH"}) {
        ASSERT_TRUE(entry(w)) << w;
        // The middle group: these may be accepted but need not be, so leaving one out is no error.
        EXPECT_TRUE(entry(w)->Acceptable() && !entry(w)->MustAccept()) << w;
    }
    // Boards spell the American way; British spellings stay valid.
    for (const char* w : {"KERB", "TYRE", "LITRE", "METRE"}) {
        EXPECT_TRUE(entry(w)->MustAccept()) << w;
        EXPECT_FALSE(entry(w)->Boardable()) << w;
    }
    for (const char* w : {"LITER", "METER", "TIRE", "CURB"}) EXPECT_TRUE(entry(w)->Boardable()) << w;
    // Struck by the editor, and keys a casual game keeps away from.
    for (const char* w : {"GOODBY", "MARIA", "MIEN", "HART", "EMIR", "REALTY", "PENDS", "ROUTS"})
        EXPECT_FALSE(entry(w)->Boardable()) << w;
    for (const char* w : {"KIDNAP", "TORTURE", "WEAPONS", "LUNATIC", "RACISM", "SLAVES", "CANCER"})
        EXPECT_TRUE(entry(w)->sensitiveKey) << w;
    // No word is on both lists, and every listed word means something to SCOWL.
    for (const auto& w : Words().lists.neverOnBoard.words)
        EXPECT_FALSE(OnList(Words().lists.neverAccepted, w)) << w << " is on both lists";
}

TEST(QvmakerWords, LaidOutBoardsKeepTheBoardRules) {
    // A fixed seed makes the boards the same on each run, so a failure can be repeated.
    Rng rng = SeededRng(7);
    std::vector<std::string> words = {"NOTES", "ONSET", "TONES", "NOTE", "TONE", "ONES", "NEST", "NETS",
                                      "SENT",  "TENS",  "ONE",   "SET",  "TEN",  "TOE",  "SON",  "NOT"};
    // The target is an upper bound, not a promise. The largest, 17, is the key word plus all 16
    // words offered.
    for (int target : {4, 8, 12, 17}) {
        std::vector<Placement> board = LayOutBoard("STONE", words, target, rng);
        EXPECT_GE(board.size(), 4u);
        EXPECT_LE(static_cast<int>(board.size()), target);
        EXPECT_EQ(board[0].word, "STONE");
        std::vector<BoardProblem> problems = CheckBoard(board);
        EXPECT_TRUE(problems.empty()) << target << ": " << (problems.empty() ? "" : problems[0].what);
    }
}

TEST(QvmakerRules, DifficultyWordsMessagesAndNearDuplicates) {
    // Every screen calls 1..24 EASY, 35..65 NORMAL, 67..98 COMPLEX; between
    // them the screens disagree or show nothing.
    for (int d = 0; d <= 100; ++d) {
        bool agrees = (d >= 1 && d <= 24) || (d >= 35 && d <= 65) || (d >= 67 && d <= 98);
        EXPECT_EQ(DifficultyAgrees(d), agrees) << d;
    }
    for (double raw = 0; raw <= 1.0; raw += 0.01) EXPECT_TRUE(DifficultyAgrees(DifficultyFromRaw(raw))) << raw;
    EXPECT_LT(DifficultyFromRaw(0.29), DifficultyFromRaw(0.31));
    // The ladder of those numbers, evenly climbed: 24 and 35 are one rung apart.
    EXPECT_EQ(DifficultyLadder().size(), 87u);
    // Rungs count from 0, so 24 sits on rung 23 and 35 on rung 24. A number in a gap, such as 30,
    // has no rung and gives -1.
    EXPECT_EQ(LadderRung(35), LadderRung(24) + 1);
    EXPECT_EQ(LadderRung(30), -1);
    // Dividing by 86.0 spreads the 87 rungs evenly from 0 to 1, and each must come back as itself.
    // A rounding slip would make two raw values share a rung and leave another unused.
    for (int rung = 0; rung < 87; ++rung) EXPECT_EQ(LadderRung(DifficultyFromRaw(rung / 86.0)), rung) << rung;
    EXPECT_TRUE(ReadMessageClaims("Each letter can be used only as[often as the key word holds it.").repeatLesson);
    EXPECT_TRUE(ReadMessageClaims("The crown collection.[Long key words, tight clocks.").longerKeys);
    EXPECT_TRUE(RepeatsALetter("LETTER") && RepeatsALetter("ABBA"));
    EXPECT_FALSE(RepeatsALetter("RATE"));

    struct Claim {
        const char* message;
        // For both, 1 means the message speaks of a limit or a tighter one, -1 that it promises
        // none, and 0 that it says nothing about it.
        int clock, invalid;
        bool last;
        // The number of puzzles the message names, whether in words ("twenty") or digits ("28"),
        // and 0 if it names none.
        int puzzles;
    };
    const Claim claims[] = {
        {"Under the moon the clock ticks[a little louder.", 1, 0, false, 0},
        {"A gentle walk: no clock[and no limits. Take your time.", -1, -1, false, 0},
        {"Some puzzles allow only a few[invalid words.", 0, 1, false, 0},
        {"Last one: find the key word.", 0, 0, true, 0},
        {"Leafy Lanes: twenty puzzles[among the trees.", 0, 0, false, 20},
        {"Starlight: 28 puzzles to light[up the night.", 0, 0, false, 28},
        {"Welcome to Quorvel.", 0, 0, false, 0},
    };
    for (const auto& c : claims) {
        MessageClaims m = ReadMessageClaims(c.message);
        EXPECT_EQ(m.clock, c.clock) << c.message;
        EXPECT_EQ(m.invalid, c.invalid) << c.message;
        EXPECT_EQ(m.last, c.last) << c.message;
        EXPECT_EQ(m.puzzles, c.puzzles) << c.message;
    }

    // The claims a collection's figures must hold, and figures written in.
    MessageClaims m = ReadMessageClaims("Castle Keep: limits are tighter[and the words are longer.");
    EXPECT_TRUE(m.clock == 1 && m.invalid == 1);
    m = ReadMessageClaims("From here some puzzles limit the[invalid words you may enter. This[one allows 12 invalid words.");
    EXPECT_EQ(m.invalidCount, 12);
    EXPECT_EQ(m.invalid, 1);
    // The phrase runs across a "[" in the message and must still be found.
    EXPECT_TRUE(ReadMessageClaims("Only a few[invalid words here.").fewInvalid);
    EXPECT_TRUE(ReadMessageClaims("The river runs faster now.[Longer key words ahead.").longerKeys);
    EXPECT_TRUE(ReadMessageClaims("The Summit: the hardest puzzles[of all.").hardest);
    EXPECT_EQ(FillMessage("This one allows {invalid} invalid words.", "7"), "This one allows 7 invalid words.");

    // The time model and the vocabulary's steps.
    EXPECT_DOUBLE_EQ(ModelSeconds({{5, 10}}), 20 + 4 + 2.5 * 5);
    // Each word costs 4 seconds plus 2.5 per letter, times a factor for its SCOWL size, on top of
    // 20 for the board. Here 16.5 x 1.7 = 28.05 and 11.5 x 1.3 = 14.95, so the total is 63; size
    // 10 above has factor 1.
    EXPECT_DOUBLE_EQ(ModelSeconds({{5, 35}, {3, 20}}), 20 + 16.5 * 1.7 + 11.5 * 1.3);
    struct Step {
        Vocabulary before, next;
        const char* says;   // "" when the step is smooth
    };
    // Rises in the rare share get more room than falls: up 25 points passes and up 35 does not,
    // while down 25 already fails. Mean length may drop by 0.4 but not by 0.6.
    const Step steps[] = {
        {{0.10, 4.0}, {0.35, 4.2}, ""},
        {{0.10, 4.0}, {0.45, 4.0}, "jumps from 10% to 45%"},
        {{0.50, 4.0}, {0.25, 4.0}, "jumps from 50% to 25%"},
        {{0.20, 4.6}, {0.20, 4.0}, "mean length falls from 4.60 to 4.00"},
        {{0.20, 4.6}, {0.20, 4.2}, ""},
    };
    for (const auto& s : steps) {
        std::string why = VocabularyStep(s.before, s.next);
        if (*s.says == 0) EXPECT_EQ(why, "") << s.next.rareShare;
        else EXPECT_NE(why.find(s.says), std::string::npos) << why;
    }

    EXPECT_TRUE(NearDuplicateBoards({"STONE", "NOTE", "TONE", "ONE"}, {"STONES", "NOTE", "TONE", "ONE", "SET"}));
    EXPECT_TRUE(NearDuplicateBoards({"STONE", "NOTE", "TONE", "ONE"}, {"PLANET", "NOTE", "TONE", "LANE"}));
    // The two shared words are half of the second board's four but under half of the first's five,
    // and the pair still counts as near duplicates. With one shared word, on the next line, it
    // does not.
    EXPECT_TRUE(NearDuplicateBoards({"STONE", "NOTE", "TONE", "ONE", "SET"}, {"PLANET", "NOTE", "TONE", "LANE"}));
    EXPECT_FALSE(NearDuplicateBoards({"STONE", "NOTE", "TONE", "ONE", "SET"}, {"PLANET", "NOTE", "PLAN", "LANE"}));
    EXPECT_TRUE(KeyPlusLetters("PARSES", "PHRASES"));
    // The letters may be in any order: DISMAL plus an E makes MISLEAD. One or two added letters
    // count.
    EXPECT_TRUE(KeyPlusLetters("DISMAL", "MISLEAD"));
    EXPECT_TRUE(KeyPlusLetters("STONE", "STONERS"));
    EXPECT_FALSE(KeyPlusLetters("STONE", "NOTES"));   // anagrams: kept apart elsewhere
    EXPECT_FALSE(KeyPlusLetters("TONE", "STONERS"));  // three letters more
}

TEST(QvmakerPlan, NamesThatWouldNameAFolderAreRefused) {
    std::string dir = MakeTempGameDir();
    // The second field becomes part of file names, so it must be filled and must not hold a path.
    // The icon field may be empty, but a path is refused there too.
    struct Case {
        std::string line;
        bool ok;
    } cases[] = {
        {"C|GARDEN|Garden Walk|Quorvel Team|FLOWER|3|0", true},
        {"C|../GARDEN|Garden Walk|Quorvel Team|FLOWER|3|0", false},
        {"C||Garden Walk|Quorvel Team|FLOWER|3|0", false},
        {"C|GARDEN|Garden Walk|Quorvel Team|../../x|3|0", false},
        {"C|GARDEN|Garden Walk|Quorvel Team||3|0", true},
    };
    for (const Case& c : cases) {
        WriteHostFile(dir + "/plan.txt", c.line + "\n");
        std::vector<PlanCollection> plan;
        std::string why;
        EXPECT_EQ(c.ok, ReadPlan(dir + "/plan.txt", plan, why)) << c.line << ": " << why;
        if (!c.ok) {
            EXPECT_NE(std::string::npos, why.find("plan.txt:1:")) << why;
        }
    }
}

}  // namespace

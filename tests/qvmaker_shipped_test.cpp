// The shipped puzzle set: it passes the checker (with the word lists when
// they are installed), the game's readers load all of it, it shows every
// feature the screens have, and the maker remakes it byte for byte.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "library/puzzle_format.h"
#include "library/puzzle_library.h"
#include "machine/headless.h"
#include "machine/numform.h"
#include "render/helpers.h"
#include "tools/qvmaker/checker.h"
#include "tools/qvmaker/maker.h"
#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = fs::path(QV_SOURCE_DIR) / "data" / "PUZZLES";
const fs::path kMaker = fs::path(QV_SOURCE_DIR) / "tools" / "qvmaker";
const char* const kScowl = "/usr/share/dict/scowl";

std::vector<std::string> ReadLines(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::vector<std::string> lines;
    std::string l;
    while (std::getline(f, l)) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

struct WordLists {
    Blocklist blocklist;
    WordIndex index;
    bool ok = false;
};

const WordLists& Lists() {
    static WordLists w = [] {
        WordLists l;
        std::string why;
        l.ok = fs::exists(kScowl) && ReadBlocklist((kMaker / "blocklist.txt").string(), l.blocklist) &&
               LoadWordIndex(kScowl, l.blocklist, l.index, why);
        return l;
    }();
    return w;
}

std::string Describe(const std::vector<Problem>& problems) {
    std::string s;
    for (size_t i = 0; i < problems.size() && i < 20; ++i) s += "  " + FormatProblem(problems[i]) + "\n";
    return s;
}

TEST(ShippedPuzzles, PassTheChecker) {
    std::vector<Problem> problems = CheckPaths({kData.string()}, {});
    EXPECT_TRUE(problems.empty()) << Describe(problems);
    if (!Lists().ok) GTEST_SKIP() << "SCOWL word lists not installed: words not checked against them";
    CheckOptions withWords;
    withWords.words = &Lists().index;
    withWords.blocklist = &Lists().blocklist;
    problems = CheckPaths({kData.string()}, withWords);
    EXPECT_TRUE(problems.empty()) << Describe(problems);
}

TEST(ShippedPuzzles, TheGamesReadersLoadThemAll) {
    fs::path root = MakeTempGameDir();
    ASSERT_FALSE(root.empty());
    fs::copy(kData, root / "PUZZLES");
    fs::create_directories(root / "save");
    StartHeadless(root.string());
    int boardWordsMin = 999;
    int status = RunHeadless([&] {
        LoadPuzzleIndex();
        LoadPuzzleHeaders();
        for (int i = 1; i <= gLibrary.PuzzleCount; ++i) {
            LoadPuzzle(gLibrary.PuzzleFiles[i]);
            boardWordsMin = std::min<int>(boardWordsMin, gPuzzle.BoardWordsTotal);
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

// The board style the play screen will choose (pattern, preference, picture).
int BoardStyle(const std::string& pattern, int pref, const std::string& picture) {
    bool pat = !NameAbsent(pattern), pic = !NameAbsent(picture);
    if (!pat) return pref == 2 ? (pic ? 4 : 1) : (pic ? 5 : 2);
    return pref == 1 ? (pic ? 6 : 3) : 1;
}

TEST(ShippedPuzzles, ShowEveryFeatureOfTheScreens) {
    std::vector<std::string> index = ReadLines(kData / "ALLPUZ.DAT");
    ASSERT_EQ(index.size(), 512u);
    std::set<std::string> keys, names;
    std::set<int> schemes, racks, styles, borders;
    std::set<std::string> kinds, patterns, pictures;
    int timed = 0, limited = 0;
    for (const auto& name : index) {
        std::vector<std::string> lines = ReadLines(kData / (name + ".QVP"));
        ASSERT_GE(lines.size(), 8u) << name;
        std::string h[6], why;
        ASSERT_TRUE(SplitHeaderLine(lines[0], h, why)) << name;
        names.insert(h[1]);
        EXPECT_LE(h[1].size(), 10u) << name << " " << h[1];
        StyleSettings s = ReadStyleLine(lines[1]);
        schemes.insert(s.colorScheme);
        racks.insert(s.rackStyle);
        borders.insert(s.cellBorderStyle);
        styles.insert(BoardStyle(h[5], s.boardStylePref, h[2]));
        if (!NameAbsent(h[5])) patterns.insert(h[5]);
        if (!NameAbsent(h[2])) pictures.insert(h[2]);
        timed += h[3] != "N";
        limited += h[4] != "N";
        int d = static_cast<int>(LeadingNumber(h[0]));
        EXPECT_TRUE(d > 0 && d < 99 && d != 33 && d != 34 && d != 66) << name << " difficulty " << d;
        for (size_t i = 4; i < lines.size(); ++i) {
            WordLine w;
            ASSERT_TRUE(ParseWordLine(lines[i], w, why)) << name;
            kinds.insert(w.letters.substr(0, 1));
            if (w.letters[0] == 'K') keys.insert(SortedLetters(w.word));
        }
    }
    EXPECT_EQ(keys.size(), 512u) << "every puzzle has its own set of letters";
    EXPECT_EQ(names.size(), 512u);
    EXPECT_EQ(schemes, (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(racks, (std::set<int>{1, 2}));
    EXPECT_EQ(styles, (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(borders, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(patterns, (std::set<std::string>{"BRICK", "WEAVE", "DOTS", "WAVES", "DIAMOND", "CHECK"}));
    EXPECT_EQ(pictures, (std::set<std::string>{"HILLS", "SEA", "CITY", "FOREST"}));
    EXPECT_EQ(kinds, (std::set<std::string>{"K", "P", "X", "O"}));
    EXPECT_GT(timed, 50);
    EXPECT_GT(limited, 50);
    EXPECT_LT(timed, 400);
}

TEST(ShippedPuzzles, CollectionsRiseInDifficultyAndLimitsGrowWithThem) {
    std::vector<std::string> cols = ReadLines(kData / "ALLCOL.DAT");
    ASSERT_GE(cols.size(), 12u);
    const std::set<std::string> icons = {"ACORN", "ANCHOR", "BOOK",  "CASTLE", "COMET", "CROWN",
                                         "FISH",  "FLOWER", "LEAF",  "MOON",   "SHELL", "STAR"};
    std::set<std::string> inCollections;
    int withMessages = 0;
    double firstShare = -1, lastShare = -1;
    for (size_t c = 0; c < cols.size(); ++c) {
        std::vector<std::string> lines = ReadLines(kData / (cols[c] + ".qvc"));
        std::vector<std::string> head = {SplitField(1, "|", lines[0]), SplitField(2, "|", lines[0]),
                                         SplitField(3, "|", lines[0])};
        EXPECT_FALSE(head[0].empty());
        EXPECT_EQ(head[1], "Quorvel Team");
        EXPECT_LE(head[0].size() + head[1].size(), 25u) << "title and author fit the progress screen";
        EXPECT_TRUE(head[2].empty() || icons.count(head[2])) << head[2];
        int entries = static_cast<int>(lines.size()) - 1;
        EXPECT_GE(entries, 10) << cols[c];
        EXPECT_LE(entries, 30) << cols[c];
        int last = -1, withLimits = 0;
        bool messages = false;
        for (int e = 1; e <= entries; ++e) {
            std::string puzzle = SplitField(1, "|", lines[e]);
            EXPECT_TRUE(inCollections.insert(puzzle).second) << puzzle << " is in two collections";
            messages = messages || !SplitField(3, "|", lines[e]).empty();
            std::string header = ReadLines(kData / (puzzle + ".QVP"))[0];
            std::string h[6], why;
            ASSERT_TRUE(SplitHeaderLine(header, h, why));
            int d = std::stoi(h[0]);
            EXPECT_GT(d, last) << cols[c] << " entry " << e;
            last = d;
            withLimits += (h[3] != "N") + (h[4] != "N");
        }
        withMessages += messages;
        double share = withLimits / (2.0 * entries);
        if (c == 0) firstShare = share;
        lastShare = share;
    }
    EXPECT_EQ(firstShare, 0.0) << "no limits in the first collection";
    EXPECT_GT(lastShare, 0.3);
    EXPECT_GE(withMessages, 4);
}

TEST(ShippedPuzzles, TheMakerRemakesThemByteForByte) {
    if (!Lists().ok) GTEST_SKIP() << "SCOWL word lists not installed";
    MakeOptions options;
    std::string why;
    ASSERT_TRUE(ReadPlan((kMaker / "shipped_plan.txt").string(), options.plan, why)) << why;
    options.seed = 1997;   // as in make_shipped.sh
    fs::path out = fs::path(MakeTempGameDir()) / "qvremake";
    options.outFolder = out.string();
    ASSERT_TRUE(MakeSet(Lists().index, Lists().blocklist, options, why)) << why;
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(kData)) {
        ++files;
        EXPECT_EQ(ReadAll(e.path()), ReadAll(out / e.path().filename())) << e.path().filename();
    }
    EXPECT_EQ(files, static_cast<size_t>(std::distance(fs::directory_iterator(out), fs::directory_iterator())));
    fs::remove_all(out);
}

TEST(QvmakerMake, GivenKeysMakeCheckedPuzzles) {
    if (!Lists().ok) GTEST_SKIP() << "SCOWL word lists not installed";
    MakeOptions options;
    options.keys = {"PLANET", "GARDEN", "STONES"};
    options.keysOnly = true;
    options.puzzles = 3;
    fs::path out = fs::path(MakeTempGameDir()) / "qvkeys";
    options.outFolder = out.string();
    std::string why;
    ASSERT_TRUE(MakeSet(Lists().index, Lists().blocklist, options, why)) << why;
    std::set<std::string> keys;
    for (const auto& name : ReadLines(out / "ALLPUZ.DAT"))
        for (const auto& line : ReadLines(out / (name + ".QVP")))
            if (line.find("|K") != std::string::npos) keys.insert(line.substr(0, line.find('|')));
    EXPECT_EQ(keys, (std::set<std::string>{"PLANET", "GARDEN", "STONES"}));
    CheckOptions withWords;
    withWords.words = &Lists().index;
    withWords.blocklist = &Lists().blocklist;
    std::vector<Problem> problems = CheckPaths({out.string()}, withWords);
    EXPECT_TRUE(problems.empty()) << Describe(problems);
    options.keys = {"PLANETS", "XYZZY"};   // "XYZZY" spells too little to make a puzzle
    options.puzzles = 2;
    EXPECT_FALSE(MakeSet(Lists().index, Lists().blocklist, options, why));
    EXPECT_NE(why.find("only 1 of the 2 puzzles"), std::string::npos) << why;
    fs::remove_all(out);
}

TEST(QvmakerWords, SubWordsUseEachLetterAsOftenAsTheKeyHasIt) {
    WordIndex index;
    for (const char* w : {"STONE", "NOTES", "TONE", "NOTE", "ONE", "SET", "TOTS", "TOSS", "TEEN", "STONES", "ON"})
        AddWord(index, w, 10);
    AddWord(index, "ONSET", 50);
    std::vector<std::string> got;
    for (int e : SubWords(index, "STONE")) got.push_back(index.entries[e].word);
    EXPECT_EQ(got, (std::vector<std::string>{"NOTES", "ONSET", "STONE", "NOTE", "TONE", "ONE", "SET"}));
    EXPECT_FALSE(index.entries[index.byWord.at("ONSET")].common);
    AddWord(index, "ONSET", 20);   // a word in a more common list too counts as common
    EXPECT_TRUE(index.entries[index.byWord.at("ONSET")].common);

    Blocklist b;
    b.words = {"ONE"};
    b.prefixes = {"TOT"};
    EXPECT_TRUE(IsBlocked(b, "ONE"));
    EXPECT_TRUE(IsBlocked(b, "TOTS"));
    EXPECT_FALSE(IsBlocked(b, "ONES"));
}

TEST(QvmakerWords, LaidOutBoardsKeepTheBoardRules) {
    Rng rng = SeededRng(7);
    std::vector<std::string> words = {"NOTES", "ONSET", "TONES", "NOTE", "TONE", "ONES", "NEST", "NETS",
                                      "SENT",  "TENS",  "ONE",   "SET",  "TEN",  "TOE",  "SON",  "NOT"};
    for (int target : {4, 8, 12, 17}) {
        std::vector<Placement> board = LayOutBoard("STONE", words, target, rng);
        EXPECT_GE(board.size(), 4u);
        EXPECT_LE(static_cast<int>(board.size()), target);
        EXPECT_EQ(board[0].word, "STONE");
        std::vector<BoardProblem> problems = CheckBoard(board);
        EXPECT_TRUE(problems.empty()) << target << ": " << (problems.empty() ? "" : problems[0].what);
    }
}

}  // namespace

// Every shipped puzzle as the play screen draws it, with the game's own code,
// seen in normal vision and in the three simulated dichromacies: after the
// set-up and the first shuffle each hidden cell stands out from the pixels
// around it and shows its mark, each circle letter can be read at 3 to 1,
// no colour hides in the background, the side panel's frame and gauges
// show, and once typed each board word can be read on the board.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "play/board.h"
#include "state/library_tables.h"
#include "state/puzzle_record.h"
#include "tests/play_fixture.h"
#include "tools/qvmaker/visibility.h"

using namespace playtest;

namespace {

namespace fs = std::filesystem;

struct CellAt {
    int x, y, word;
};

std::vector<CellAt> BoardCells() {
    std::vector<CellAt> cells;
    const PuzzleRecord& p = gPuzzle;
    for (int i = 0; i < p.WordCount; ++i) {
        if (p.WordDir[i] != 1 && p.WordDir[i] != 2) continue;
        for (size_t k = 0; k < p.Words[i].size(); ++k) {
            int row = p.WordRow[i] + (p.WordDir[i] == 2 ? static_cast<int>(k) : 0);
            int col = p.WordCol[i] + (p.WordDir[i] == 1 ? static_cast<int>(k) : 0);
            cells.push_back({13 * col - 10, 16 * row - 14, i});
        }
    }
    return cells;
}

uint32_t Shown(int x, int y) { return ShownRgb(gScreen.pixels[y][x]); }

// Whether an 8x12 letter image put at (x, y) can be read: the pixels of the
// letter's strokes all show one colour, the others another, and the two
// differ.  The image itself tells which pixels are strokes.
bool LetterReadable(int x, int y, const ImageBlock& image) {
    std::set<uint32_t> stroke, ground;
    for (int dy = 0; dy < BlockHeight(image); ++dy)
        for (int dx = 0; dx < BlockWidth(image); ++dx)
            (BlockPixel(image, dx, dy) == 3 ? stroke : ground).insert(Shown(x + dx, y + dy));
    return stroke.size() == 1 && ground.size() == 1 &&
           ContrastRatio(*stroke.begin(), *ground.begin()) >= kLetterContrast &&
           ApartForAll(*stroke.begin(), *ground.begin());
}

// The hidden board just after set-up and the first shuffle.
void CheckHiddenBoard(const std::string& name, std::vector<std::string>& faults) {
    std::vector<CellAt> cells = BoardCells();
    std::vector<uint8_t> inCell(320 * 200, 0);
    for (const CellAt& c : cells)
        for (int y = c.y - 1; y <= c.y + 15; ++y)
            for (int x = c.x - 1; x <= c.x + 12; ++x) inCell[y * 320 + x] = 1;
    std::set<int> reported;
    for (const CellAt& c : cells) {
        if (reported.count(c.word)) continue;
        uint32_t fill = Shown(c.x, c.y);
        bool standsOut = true;
        for (int v = 0; v < kVisions; ++v)
            standsOut = standsOut && ShareStandingApart(c.x, c.y, fill, v, Shown, inCell) >= kStandOutShare;
        bool marked = ApartForAll(Shown(c.x + 5, c.y + 6), fill);
        if (!standsOut || !marked) {
            faults.push_back(name + ": hidden " + gPuzzle.Words[c.word] + (standsOut ? " shows no mark" : " does not stand out"));
            reported.insert(c.word);
        }
    }
    // The key-help labels and every panel text are drawn in colours 1 to 3
    // on colour 0.
    for (int c = 1; c <= 3; ++c)
        if (!ApartForAll(ShownRgb(0), ShownRgb(c))) faults.push_back(name + ": colour " + std::to_string(c) + " looks like colour 0");
    // The side panel's frame (x 259, between two icons) and the board
    // gauge's outline (y 59) against the panel inside them.
    if (!ApartForAll(Shown(259, 26), Shown(262, 26))) faults.push_back(name + ": the side panel's frame vanishes");
    if (!ApartForAll(Shown(295, 59), Shown(295, 57))) faults.push_back(name + ": the board gauge vanishes");
    const PlayState& s = gPlay;
    for (size_t b = 1; b <= gPuzzle.KeyWord.size(); ++b) {
        int d = s.CirclePerm[b];
        if (!LetterReadable(s.SlotX[b], s.SlotY[b], gAssets.keyLetterImage[d]))
            faults.push_back(name + ": circle letter " + std::to_string(b) + " cannot be read");
    }
}

// Every board word revealed (all but the last typed, the last drawn as the
// submission would draw it, so the puzzle stays on the screen).
void CheckRevealedBoard(const std::string& name, std::vector<std::string>& faults) {
    const PuzzleRecord& p = gPuzzle;
    std::set<std::string> reported;
    for (int i = 0; i < p.WordCount; ++i) {
        if (p.WordDir[i] != 1 && p.WordDir[i] != 2) continue;
        for (size_t k = 0; k < p.Words[i].size(); ++k) {
            int row = p.WordRow[i] + (p.WordDir[i] == 2 ? static_cast<int>(k) : 0);
            int col = p.WordCol[i] + (p.WordDir[i] == 1 ? static_cast<int>(k) : 0);
            size_t g = gPlay.GlyphLetters.find(p.Words[i][k]);
            if ((g == std::string::npos || !LetterReadable(13 * col - 8, 16 * row - 13, gAssets.keyLetterImage[g + 1])) &&
                reported.insert(p.Words[i]).second)
                faults.push_back(name + ": revealed " + p.Words[i] + " cannot be read");
        }
    }
}

std::vector<std::string> HostLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream f(path, std::ios::binary);
    std::string l;
    while (std::getline(f, l)) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    return lines;
}

class ShippedBoards : public PlayTest {};

TEST_F(ShippedBoards, EveryBoardCanBeSeenAndRead) {
    fs::path puzzles = fs::path(dir) / "PUZZLES";
    fs::remove_all(puzzles);
    fs::copy(fs::path(QV_SOURCE_DIR) / "data" / "PUZZLES", puzzles);
    gSettings.SoundOn = 0;
    std::vector<std::string> names;
    ASSERT_EQ(RunHeadless([&] {
                  LoadPuzzleIndex();
                  for (int i = 1; i <= gLibrary.PuzzleCount; ++i) names.push_back(gLibrary.PuzzleFiles[i]);
              }),
              0);
    ASSERT_EQ(names.size(), 512u);
    // Shots for people to look at: the first ten puzzles of the first
    // collection and the ten hardest of all (the index lists the puzzles
    // from the easiest).
    std::map<std::string, std::string> shots;
    std::vector<std::string> cols = HostLines(puzzles / "ALLCOL.DAT");
    ASSERT_FALSE(cols.empty());
    std::vector<std::string> first = HostLines(puzzles / (cols[0] + ".qvc"));
    for (size_t n = 1; n < first.size() && n <= 10; ++n) {
        std::string entry = first[n].substr(0, first[n].find('|'));
        shots[entry] = "first_" + std::to_string(n) + "_" + entry;
    }
    for (size_t i = names.size() - 10; i < names.size(); ++i) shots[names[i]] = "hardest_" + names[i];
    std::vector<std::string> faults;
    for (const std::string& name : names) {
        RunHeadless([&] { LoadPuzzle(name); });
        int last = -1;
        for (int i = 0; i < gPuzzle.WordCount; ++i)
            if (gPuzzle.WordType[i] != "O") last = i;
        ScriptCall([&] { CheckHiddenBoard(name, faults); });
        if (shots.count(name)) ScriptCall([this, &shots, name] { Shot("board_" + shots[name] + ".png"); });
        for (int i = 0; i < gPuzzle.WordCount; ++i)
            if (gPuzzle.WordType[i] != "O" && i != last) Type(gPuzzle.Words[i]);
        ScriptCall([&] {
            DrawWord(static_cast<int16_t>(last), 2);
            CheckRevealedBoard(name, faults);
        });
        if (shots.count(name)) ScriptCall([this, &shots, name] { Shot("board_" + shots[name] + "_found.png"); });
        EXPECT_EQ(kScriptEnded, Play()) << name << ": " << LastEndMessage();
        EXPECT_EQ(gPuzzle.BoardWordsFound, gPuzzle.BoardWordsTotal - 1) << name;
    }
    std::string all;
    for (size_t i = 0; i < faults.size() && i < 30; ++i) all += "  " + faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all;
}

}  // namespace

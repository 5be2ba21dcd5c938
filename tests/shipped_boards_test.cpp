// Every shipped puzzle as the play screen draws it, with the game's own code,
// judged on its pixels by the contrast ratio in normal vision and in the
// three simulated dichromacies, 3 to 1 or more everywhere: after the set-up
// and the first shuffle each hidden cell against every pixel around it and
// its mark on it, each circle letter, the side panel's title, frame, gauges
// and icons, the key legend's outline and key caps; and once typed each
// board word on the board.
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
// stand at 3 to 1 in every vision.  The image itself tells which pixels are
// strokes.
bool LetterReadable(int x, int y, const ImageBlock& image) {
    std::set<uint32_t> stroke, ground;
    for (int dy = 0; dy < BlockHeight(image); ++dy)
        for (int dx = 0; dx < BlockWidth(image); ++dx)
            (BlockPixel(image, dx, dy) == 3 ? stroke : ground).insert(Shown(x + dx, y + dy));
    return stroke.size() == 1 && ground.size() == 1 && Legible(*stroke.begin(), *ground.begin());
}

// The lowest contrast, in any vision, of an icon put at (x, y) between the
// pixels of its colour-3 outline and the pixels beside them that the icon
// leaves in colour 0 or that lie around it.
double IconOnScreen(int x, int y, const ImageBlock& icon) {
    int w = BlockWidth(icon), h = BlockHeight(icon);
    auto source = [&](int dx, int dy) { return dx < 0 || dy < 0 || dx >= w || dy >= h ? 0 : BlockPixel(icon, dx, dy) & 3; };
    double worst = 21;
    for (int dy = 0; dy < h; ++dy)
        for (int dx = 0; dx < w; ++dx) {
            if (source(dx, dy) != 3) continue;
            for (auto [ox, oy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                if (source(dx + ox, dy + oy) == 0)
                    worst = std::min(worst, WorstContrast(Shown(x + dx, y + dy), Shown(x + dx + ox, y + dy + oy)));
        }
    return worst;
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
            standsOut = standsOut && RingContrast(c.x, c.y, fill, v, Shown, inCell) >= kLeastContrast;
        bool marked = Legible(Shown(c.x + 5, c.y + 6), fill);
        if (!standsOut || !marked) {
            faults.push_back(name + ": hidden " + gPuzzle.Words[c.word] + (standsOut ? " shows no mark" : " does not stand out"));
            reported.insert(c.word);
        }
    }
    // The parts of the side panel and the key help, each against the
    // pixels beside it: the frame (x 259, between two icons), the title
    // (colour 1, centred on row 3), the board gauge's outline (y 59), the
    // bag gauge's (y 76), the clock gauge (y 29) and the invalid-word gauge
    // (y 44) when the puzzle has them, the key legend's outline (x 149) and
    // the ESC key cap's plate.
    struct Part {
        const char* what;
        int x, y, nx, ny;
        bool shown;
    };
    const PuzzleRecord& p = gPuzzle;
    int titleX = 261;
    while (titleX < 318 && gScreen.pixels[3][titleX] == 0) ++titleX;
    const Part parts[] = {
        {"the side panel's frame", 259, 26, 262, 26, true},
        {"the side panel's title", titleX, 3, titleX, 2, titleX < 318},
        {"the board gauge", 295, 59, 295, 57, true},
        {"the bag gauge", 295, 76, 295, 74, p.BagWordsTotal > 0},
        {"the clock gauge", 295, 29, 295, 27, p.TimeLimitText != "N"},
        {"the invalid-word gauge", 295, 44, 295, 42, p.InvalidLimitText != "N"},
        {"the key legend's outline", 149, 198, 146, 198, true},
        {"the ESC key cap", 1, 183, 0, 183, true},
    };
    for (const Part& part : parts)
        if (part.shown && !Legible(Shown(part.x, part.y), Shown(part.nx, part.ny)))
            faults.push_back(name + ": " + part.what + " stands under 3 to 1");
    const int icons[][3] = {{7, 260, 27}, {5, 260, 42}, {2, 260, 57}, {3, 260, 74}, {8, 260, 10}};
    for (const auto& icon : icons)
        if (IconOnScreen(icon[1], icon[2], gAssets.iconImage[icon[0]]) < kLeastContrast)
            faults.push_back(name + ": the side panel's icon " + std::to_string(icon[0]) + " stands under 3 to 1");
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

/*
 * Lays a key word and candidate words out as a crossword, and tests any set of placements against
 * the board rules. LayOutBoard runs TryLayout up to six times, keeps the fullest result and
 * centres it; TryLayout asks Fits about each start and records its choice with Put. CheckBoard
 * does not use Fits: it writes the words into a Grid with PlaceChecked, and CheckRuns and
 * Connected then read that grid, so the placing comes first. Chance comes from the caller's Rng,
 * whose draws must keep their number and order for a seed to give the same board.
 */
#include "tools/qvmaker/layout.h"

#include <algorithm>

uint64_t Rng::Next() {
    // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Rng::Below(int n) { return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }

Rng SeededRng(uint64_t seed) {
    Rng r;
    // Multiplying by an odd constant keeps different seeds on different states and sets
    // neighbouring seeds far apart; seed 0 starts from state 1.
    r.state = seed * 0x2545F4914F6CDD1Dull + 1;
    return r;
}

namespace {

struct Grid {
    char cell[kGridRows + 2][kGridCols + 2] = {};   // 0 = empty; 1-based with a margin
    uint8_t dirs[kGridRows + 2][kGridCols + 2] = {};  // bit 1 across, bit 2 down

    bool Inside(int r, int c) const { return r >= 1 && r <= kGridRows && c >= 1 && c <= kGridCols; }
    char At(int r, int c) const { return Inside(r, c) ? cell[r][c] : 0; }
};

void Step(int dir, int& dr, int& dc) {
    dr = dir == 2 ? 1 : 0;
    dc = dir == 1 ? 1 : 0;
}

// Number of crossings when the word fits at (r, c, dir), else -1.
int Fits(const Grid& g, const std::string& w, int r, int c, int dir) {
    int dr, dc;
    Step(dir, dr, dc);
    int n = static_cast<int>(w.size());
    int endR = r + dr * (n - 1), endC = c + dc * (n - 1);
    if (!g.Inside(r, c) || !g.Inside(endR, endC)) return -1;
    // The cell before the first letter and the one after the last must be empty, or the word would
    // run on into another: CAT beside an S would read CATS.
    if (g.At(r - dr, c - dc) || g.At(endR + dr, endC + dc)) return -1;
    int crossings = 0;
    for (int k = 0; k < n; ++k) {
        int rr = r + dr * k, cc = c + dc * k;
        char have = g.cell[rr][cc];
        if (have) {
            if (have != w[k] || (g.dirs[rr][cc] & dir)) return -1;
            // The cells beside a crossing are not tested, since the crossing word itself continues
            // there.
            ++crossings;
        } else {
            // the cells beside an empty cell must stay empty
            if (g.At(rr + dc, cc + dr) || g.At(rr - dc, cc - dr)) return -1;
        }
    }
    // 0 means the word fits but crosses nothing, which TryLayout turns down to keep the board in
    // one piece.
    return crossings;
}

void Put(Grid& g, const Placement& p) {
    int dr, dc;
    Step(p.dir, dr, dc);
    for (size_t k = 0; k < p.word.size(); ++k) {
        int rr = p.row + dr * static_cast<int>(k), cc = p.col + dc * static_cast<int>(k);
        g.cell[rr][cc] = p.word[k];
        g.dirs[rr][cc] |= static_cast<uint8_t>(p.dir);
    }
}

std::vector<Placement> TryLayout(const std::string& key, const std::vector<std::string>& candidates, int target,
                                 int keyDir, Rng& rng) {
    Grid g;
    std::vector<Placement> placed;
    int n = static_cast<int>(key.size());
    Placement first{key, 0, 0, keyDir};
    if (keyDir == 1) {
        // An across key starts in rows 4 to 7 and within one column of the middle: 7 letters give
        // 1 + 6 + (0 to 2) - 1, so columns 6 to 8.
        first.row = 4 + rng.Below(4);
        first.col = 1 + (kGridCols - n) / 2 + rng.Below(3) - 1;
    } else {
        first.row = 1 + (kGridRows - n) / 2;
        first.col = 7 + rng.Below(6);
    }
    Put(g, first);
    placed.push_back(first);
    for (const auto& w : candidates) {
        if (static_cast<int>(placed.size()) >= target) break;
        int best = -1, bestScore = -1;
        Placement bestAt;
        for (int dir = 1; dir <= 2; ++dir)
            for (int r = 1; r <= kGridRows; ++r)
                for (int c = 1; c <= kGridCols; ++c) {
                    int x = Fits(g, w, r, c, dir);
                    if (x <= 0) continue;
                    // Prefer many crossings, then a spot near the middle, then chance.
                    int dist = std::abs(2 * r + (dir == 2 ? static_cast<int>(w.size()) : 0) - (kGridRows + 1)) +
                               std::abs(2 * c + (dir == 1 ? static_cast<int>(w.size()) : 0) - (kGridCols + 1)) / 2;
                    // One more crossing outweighs everything else, since distance costs at most 60
                    // and chance adds at most 11. A 5-letter word down from row 4, column 10 has
                    // dist |8 + 5 - 12| + |20 - 20| / 2 = 1, so one crossing scores 97 to 108.
                    // Chance is drawn once for each spot that crosses, so the scan order is part
                    // of what a seed reproduces.
                    int score = x * 100 - dist * 3 + rng.Below(12);
                    if (score > bestScore) {
                        bestScore = score;
                        best = x;
                        bestAt = {w, r, c, dir};
                    }
                }
        // A candidate with no crossing spot is passed over and not tried again in this attempt,
        // even if later words would give it one.
        if (best > 0) {
            Put(g, bestAt);
            placed.push_back(bestAt);
        }
    }
    return placed;
}

void Centre(std::vector<Placement>& words) {
    int minR = kGridRows, maxR = 1, minC = kGridCols, maxC = 1;
    for (const auto& p : words) {
        int n = static_cast<int>(p.word.size());
        int endR = p.row + (p.dir == 2 ? n - 1 : 0), endC = p.col + (p.dir == 1 ? n - 1 : 0);
        minR = std::min(minR, p.row);
        maxR = std::max(maxR, endR);
        minC = std::min(minC, p.col);
        maxC = std::max(maxC, endC);
    }
    // All words move by the same amount, so crossings are kept. Words filling rows 2 to 6 are 5
    // high and move by (11 - 5) / 2 + 1 - 2 = 2, to rows 4 to 8; an odd spare row is left at the
    // bottom.
    int shiftR = (kGridRows - (maxR - minR + 1)) / 2 + 1 - minR;
    int shiftC = (kGridCols - (maxC - minC + 1)) / 2 + 1 - minC;
    for (auto& p : words) {
        p.row += shiftR;
        p.col += shiftC;
    }
}

}  // namespace

std::vector<Placement> LayOutBoard(const std::string& key, const std::vector<std::string>& candidates, int target,
                                   Rng& rng) {
    std::vector<Placement> best;
    for (int attempt = 0; attempt < 6; ++attempt) {
        int keyDir = (attempt % 3 == 2) ? 2 : 1;
        std::vector<std::string> order = candidates;
        // Later attempts stir words of equal length.
        if (attempt > 0)
            for (size_t i = 1; i < order.size(); ++i) {
                // Only neighbours of equal length change places, so the order of lengths the
                // caller chose stays as it was; i starts at 1, so j cannot go below 0.
                size_t j = i - static_cast<size_t>(rng.Below(2));
                if (order[j].size() == order[i].size()) std::swap(order[i], order[j]);
            }
        std::vector<Placement> got = TryLayout(key, order, target, keyDir, rng);
        // A tie keeps the earlier board, and so favours the unstirred order of attempt 0.
        if (got.size() > best.size()) best = got;
        if (static_cast<int>(best.size()) >= target) break;
    }
    Centre(best);
    return best;
}

namespace {

// Writes the words into the grid: each inside the board, crossing letters
// agreeing, no two words of one direction on one cell.  `inside` tells
// which words were written.
void PlaceChecked(const std::vector<Placement>& words, Grid& g, std::vector<bool>& inside,
                  std::vector<BoardProblem>& problems) {
    // owner[r][c][d-1]: the word covering the cell in direction d, or -1
    std::vector<int> owner((kGridRows + 2) * (kGridCols + 2) * 2, -1);
    for (size_t i = 0; i < words.size(); ++i) {
        const Placement& p = words[i];
        int dr, dc;
        Step(p.dir, dr, dc);
        int n = static_cast<int>(p.word.size());
        if (!g.Inside(p.row, p.col) || !g.Inside(p.row + dr * (n - 1), p.col + dc * (n - 1))) {
            problems.push_back({static_cast<int>(i), "board word " + p.word + " leaves the board (columns 1 to 19, rows 1 to 11)"});
            continue;
        }
        inside[i] = true;
        for (int k = 0; k < n; ++k) {
            int rr = p.row + dr * k, cc = p.col + dc * k;
            if (g.cell[rr][cc] && g.cell[rr][cc] != p.word[k])
                problems.push_back({static_cast<int>(i), "board word " + p.word + " disagrees with a crossing word at row " +
                                                             std::to_string(rr) + ", column " + std::to_string(cc)});
            // The index counts 21 columns to a row and two directions to a cell: row 2, column 3,
            // down is (2 * 21 + 3) * 2 + 1 = 91.
            int& own = owner[(rr * (kGridCols + 2) + cc) * 2 + p.dir - 1];
            // An overlap is reported once for each shared cell, and the later word takes the cell
            // over, so a third word is compared with the second.
            if (own >= 0 && own != static_cast<int>(i))
                problems.push_back({static_cast<int>(i), "board word " + p.word + " overlaps " + words[own].word});
            own = static_cast<int>(i);
            g.cell[rr][cc] = p.word[k];
        }
    }
}

// Every run of two or more letters in one direction is one placed word.
void CheckRuns(const std::vector<Placement>& words, const Grid& g, const std::vector<bool>& inside, int dir,
               std::vector<BoardProblem>& problems) {
    int dr, dc;
    Step(dir, dr, dc);
    for (int r = 1; r <= kGridRows; ++r)
        for (int c = 1; c <= kGridCols; ++c) {
            if (!g.cell[r][c] || g.At(r - dr, c - dc)) continue;   // not the start of a run
            std::string run;
            for (int rr = r, cc = c; g.At(rr, cc); rr += dr, cc += dc) run += g.cell[rr][cc];
            if (run.size() < 2) continue;
            bool matched = false;
            // Start, direction and length are enough for a match, because PlaceChecked has already
            // compared the letters. CAT with a stray S after it makes a run of 4 that no 3-letter
            // placement matches.
            for (size_t i = 0; i < words.size(); ++i)
                matched = matched || (inside[i] && words[i].dir == dir && words[i].row == r && words[i].col == c &&
                                      words[i].word.size() == run.size());
            if (!matched)
                problems.push_back({-1, std::string("the board spells ") + run + (dir == 1 ? " across" : " down") +
                                            " at row " + std::to_string(r) + ", column " + std::to_string(c) +
                                            ", which is no board word there (words touch)"});
        }
}

// All letters of the grid reached from one of them.
bool Connected(const Grid& g) {
    int cells = 0, startR = 0, startC = 0;
    for (int r = 1; r <= kGridRows; ++r)
        for (int c = 1; c <= kGridCols; ++c)
            if (g.cell[r][c]) {
                ++cells;
                if (!startR) startR = r, startC = c;
            }
    if (!cells) return true;
    bool seen[kGridRows + 2][kGridCols + 2] = {};
    std::vector<std::pair<int, int>> todo = {{startR, startC}};
    seen[startR][startC] = true;
    int reached = 0;
    while (!todo.empty()) {
        auto [r, c] = todo.back();
        todo.pop_back();
        ++reached;
        const int d[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (auto& s : d) {
            int nr = r + s[0], nc = c + s[1];
            if (g.At(nr, nc) && !seen[nr][nc]) {
                seen[nr][nc] = true;
                todo.push_back({nr, nc});
            }
        }
    }
    return reached == cells;
}

}  // namespace

std::vector<BoardProblem> CheckBoard(const std::vector<Placement>& words) {
    std::vector<BoardProblem> problems;
    Grid g;
    std::vector<bool> inside(words.size(), false);
    PlaceChecked(words, g, inside, problems);
    for (int dir = 1; dir <= 2; ++dir) CheckRuns(words, g, inside, dir, problems);
    if (!Connected(g)) problems.push_back({-1, "the board words do not form one connected crossword"});
    return problems;
}

std::vector<int> RareWordsLeftAlone(const std::vector<Placement>& board, const std::vector<int>& sizes) {
    auto cellsOf = [](const Placement& p) {
        std::vector<std::pair<int, int>> cells;
        for (size_t k = 0; k < p.word.size(); ++k)
            cells.push_back({p.row + (p.dir == 2 ? static_cast<int>(k) : 0), p.col + (p.dir == 1 ? static_cast<int>(k) : 0)});
        return cells;
    };
    std::vector<int> alone;
    for (size_t i = 0; i < board.size() && i < sizes.size(); ++i) {
        if (sizes[i] <= kFamiliarTop) continue;
        size_t shown = 0;
        for (const auto& cell : cellsOf(board[i])) {
            bool crossed = false;
            for (size_t j = 0; j < board.size() && j < sizes.size() && !crossed; ++j) {
                // Only familiar words in the other direction count, so a letter shared by two
                // rarer words is as good as unseen.
                if (j == i || sizes[j] > kFamiliarTop || board[j].dir == board[i].dir) continue;
                for (const auto& other : cellsOf(board[j])) crossed = crossed || other == cell;
            }
            shown += crossed;
        }
        // Doubling avoids rounding: 3 crossed letters of 7 give 6 < 7 and the word is listed, 4
        // give 8 and it is not; 3 of 6 is exactly half and passes.
        if (shown * 2 < board[i].word.size()) alone.push_back(static_cast<int>(i));
    }
    return alone;
}

// Laying board words out as a crossword on the 19 x 11 board, and the board
// rules the checker applies to any puzzle.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int kGridCols = 19;
constexpr int kGridRows = 11;

struct Placement {
    std::string word;
    int row = 0, col = 0;   // first letter, from 1
    int dir = 0;            // 1 across, 2 down
};

// A small deterministic generator (the same seed gives the same puzzles on
// every system, which the standard distributions do not promise).
struct Rng {
    uint64_t state = 0;
    uint64_t Next();
    int Below(int n);   // 0 .. n-1
};
Rng SeededRng(uint64_t seed);

// Places the key word and then as many of the candidates (tried in the order
// given) as fit, up to `target` board words in all, every new word crossing
// the board at least once and touching no other word.  Tries a few starts and
// keeps the fullest board; the result is centred on the board.
std::vector<Placement> LayOutBoard(const std::string& key, const std::vector<std::string>& candidates, int target,
                                   Rng& rng);

// The board rules for a set of placed words: each word inside columns 1..19
// and rows 1..11, crossing letters agree, every run of two or more letters
// across or down is exactly one placed word (so no two words touch side by
// side or end to end, and none overlaps another in its own direction), and
// all words form one connected crossword.  Each problem is described in
// `problems`, with the index of the word it concerns (-1 for the whole board).
struct BoardProblem {
    int word = -1;
    std::string what;
};
std::vector<BoardProblem> CheckBoard(const std::vector<Placement>& words);

// The rarer board words (SCOWL above size 20, `sizes` giving each word's)
// that no single word may decide: each must share at least half its letters
// with crossing familiar words (SCOWL 20 or below), so that when it is the
// last word left the board already shows half of it.  The indexes of those
// that do not.
constexpr int kFamiliarTop = 20;
std::vector<int> RareWordsLeftAlone(const std::vector<Placement>& board, const std::vector<int>& sizes);

// The loaded puzzle: its words, its header fields and its word counters.
#pragma once
#include <cstdint>
#include <string>

constexpr int kMaxWords = 129;          // word indices 0..128
// The most letters a key word has: one circle letter, letter image and rack
// cell each.
constexpr int kKeyLetters = 7;

struct PuzzleRecord {
    std::string Words[kMaxWords];
    std::string WordType[kMaxWords];    // "K", "P", "X", "O" or ""
    int16_t WordRarity[kMaxWords] = {}; // 1 common, 2 uncommon, 0 neither
    int16_t WordDir[kMaxWords] = {};    // 1 across, 2 down, 0 not on the board
    int16_t WordFound[kMaxWords] = {};
    int16_t WordRow[kMaxWords] = {};
    int16_t WordCol[kMaxWords] = {};
    int16_t WordCount = 0;
    std::string KeyWord;

    std::string PuzzleDifficulty, PuzzleName, PictureName, TimeLimitText, InvalidLimitText, PatternName;
    std::string PicturePath;
    int16_t PuzzleBackColor = 0, BoardColor = 0, AccentColor = 0, FrameColor = 0, MarkColor = 0;
    int16_t RackStyle = 0, BoardStylePref = 0, ColorScheme = 0, CellBorderStyle = 0;

    int16_t BoardWordsTotal = 0, BagWordsTotal = 0, UncommonTotal = 0;
    int16_t BoardWordsFound = 0, BagWordsFound = 0, UncommonFound = 0, InvalidCount = 0, DuplicateCount = 0;

    std::string PuzzleHeaderLines[4];
};

extern PuzzleRecord gPuzzle;

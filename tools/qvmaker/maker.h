// The puzzle maker: key words, their sub-words, the crossword, the difficulty
// and the files of a puzzle set.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/qvmaker/layout.h"
#include "tools/qvmaker/words.h"

struct MadeWord {
    std::string word;
    char kind = 'O';        // K, P, X or O
    bool common = true;
    int row = 0, col = 0, dir = 0;
};

struct MadePuzzle {
    std::string key;
    std::vector<MadeWord> words;   // key first, then the other board words, then the bag
    int boardWords = 0, bagWords = 0, uncommonWords = 0;
    int difficulty = 0;
    // Header and style
    std::string fileName, name, picture = "N", pattern = "N", timeLimit = "N", invalidLimit = "N";
    std::string style;      // the ten-character style line
};

// Difficulty 0 to 100 from the key's length, the numbers of board and bag words
// and the share of uncommon words (values the play screen shows no word for,
// 33, 34 and 66, are moved one step aside).
int RateDifficulty(int keyLength, int boardWords, int bagWords, int uncommonWords);

// Builds the puzzle of one key word, or returns false when the key spells
// too few common words or too many words for one puzzle, or the board holds
// fewer than 4 words.
bool MakePuzzle(const WordIndex& index, const std::string& key, int targetBoard, Rng& rng, MadePuzzle& out);

// The puzzle's file lines (CR LF is added when writing).
std::vector<std::string> PuzzleFileLines(const MadePuzzle& p, const std::string& infoLine);

struct PlanCollection {
    std::string base, title, author, icon;
    int size = 0;
    int tier = 0;                  // 0 easiest (no limits) .. 4 hardest
    std::vector<std::pair<int, std::string>> messages;   // entry (from 1) -> message
};

// Reads the collection plan: "C|base|title|author|icon|size|tier" lines and
// "M|entry|message" lines for the collection above them; "#" comments.
bool ReadPlan(const std::string& path, std::vector<PlanCollection>& out, std::string& whyNot);

struct MakeOptions {
    uint64_t seed = 1;
    int puzzles = 512;
    std::vector<std::string> keys;   // key words to use first (upper case)
    bool keysOnly = false;           // use only the given keys
    std::vector<PlanCollection> plan;
    std::string outFolder;           // receives ALLPUZ.DAT, ALLCOL.DAT, *.QVP, *.qvc
};

// Makes the whole set and writes its files; false (with the reason) on failure.
bool MakeSet(const WordIndex& index, const Blocklist& blocklist, const MakeOptions& options, std::string& whyNot);

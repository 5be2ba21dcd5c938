// The puzzle maker: key words, their sub-words, the crossword, the look, the
// limits and the difficulty of each puzzle, the collections of a plan, and
// the files of a puzzle pack.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/qvmaker/layout.h"
#include "tools/qvmaker/rules.h"
#include "tools/qvmaker/visibility.h"
#include "tools/qvmaker/words.h"

struct MadeWord {
    std::string word;
    char kind = 'O';        // K, P, X or O
    bool common = true;
    int row = 0, col = 0, dir = 0;
    int size = 10;          // SCOWL size
};

struct MadePuzzle {
    std::string key;
    std::vector<MadeWord> words;   // key first, then the other board words, then the bag
    int boardWords = 0, bagWords = 0, uncommonWords = 0;
    bool spellsBlocked = false;    // the key spells a never-accepted word: no invalid-word limit
    int difficulty = 0;
    // Header and style
    std::string fileName, name, picture = "N", pattern = "N", timeLimit = "N", invalidLimit = "N";
    std::string style;      // the ten-character style line
};

// The puzzle's rating (RawDifficulty of rules.h over its key, board and
// limits) and the difficulty written in its file.
double RawDifficulty(const MadePuzzle& p);
int RateDifficulty(const MadePuzzle& p);

// How a puzzle of a key word is to be made.
struct BoardRequest {
    int target = 8;          // board words wanted, the key included
    int sizeCap = 35;        // board words from SCOWL sizes up to this
    bool shortFirst = false; // short familiar words first (early puzzles), else long ones
    double rareShare = 0;    // the share of board words from SCOWL size 35 aimed at
};
// The board words of a made puzzle as the time model and the vocabulary see them.
std::vector<RatedWord> RatedBoard(const MadePuzzle& p);

// Builds the puzzle of one key word: the board and the bag, no look and no
// limits yet.  False, with the reason, when the key is not a word a board
// may hold, spells more words than one puzzle lists, or the board holds fewer
// than 4 words.
bool MakePuzzle(const WordIndex& index, const std::string& key, const BoardRequest& request, Rng& rng,
                MadePuzzle& out, std::string& whyNot);

// The puzzle's file lines (CR LF is added when writing).
std::vector<std::string> PuzzleFileLines(const MadePuzzle& p, const std::string& infoLine);

struct PlanCollection {
    std::string base, title, author, icon;
    int size = 0;
    int tier = 0;                  // 0 easiest (no limits) .. 4 hardest
    std::vector<std::pair<int, std::string>> messages;   // entry (from 1) -> message
    int line = 0;                  // of the plan file
};

// Reads the collection plan: "C|base|title|author|icon|size|tier" lines and
// "M|entry|message" lines for the collection above them; "#" comments.
bool ReadPlan(const std::string& path, std::vector<PlanCollection>& out, std::string& whyNot);

struct MakeOptions {
    uint64_t seed = 1;
    int puzzles = 512;
    std::vector<std::string> keys;   // key words to use first (upper case)
    bool keysOnly = false;           // use only the given keys
    std::vector<PlanCollection> plan;// empty: one collection of the puzzles made
    std::string outFolder;           // receives ALLPUZ.DAT, ALLCOL.DAT, *.QVP, *.qvc
    std::string gameDir;             // its PICDATA and patdata pictures may be used; "" none
};

struct MakeReport {
    std::vector<std::string> lines;  // one per given key, then notes on the pack
};

// Makes the whole pack and writes its files; false (with the reason) when
// the pack cannot be made as asked, in which case nothing is written.
bool MakeSet(const WordIndex& index, const MakeOptions& options, MakeReport& report, std::string& whyNot);

// The loaded puzzle, the library tables and the collection play state.
#pragma once
#include <cstdint>
#include <string>

constexpr int kMaxWords = 129;          // word indices 0..128
constexpr int kMaxPuzzles = 512;
constexpr int kMaxCollections = 128;
constexpr int kMaxCollectionEntries = 128;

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

struct LibraryTables {
    std::string PuzzleFiles[kMaxPuzzles + 1];      // 1-based
    int16_t PuzzleCount = 0;
    std::string PuzzleHeaders[kMaxPuzzles + 1];    // 1-based header summaries
    std::string CollectionFiles[kMaxCollections + 1];
    int16_t CollectionCount = 0;
};

struct CollectionState {
    std::string CollectionName;                     // empty in free play
    std::string CollectionInfo;
    std::string CollectionPuzzles[257];             // 1-based
    int16_t CollectionSize = 0;
    std::string ProgressMarks[257];                 // 1-based
    std::string CollectionPuzzleHeaders[257];       // 1-based header summaries of its puzzles
    int16_t CollectionIndex = 0;
    int16_t ProgressChoice = 0;
    int16_t BrowseCollection = 0;
    bool BrowseStale = false;                       // a SaveProgress ran since the browse read
    std::string BrowseLines[kMaxCollectionEntries + 1];   // 0 = header
    int16_t BrowseSize = 0;
    std::string BrowseMarks[kMaxCollectionEntries + 1];
};

extern PuzzleRecord gPuzzle;
extern LibraryTables gLibrary;
extern CollectionState gCollection;

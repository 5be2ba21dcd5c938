// The library tables: the puzzle and collection files the indexes name.
#pragma once
#include <cstdint>
#include <string>

constexpr int kMaxPuzzles = 512;
constexpr int kMaxCollections = 128;

struct LibraryTables {
    std::string PuzzleFiles[kMaxPuzzles + 1];      // 1-based
    int16_t PuzzleCount = 0;
    std::string PuzzleHeaders[kMaxPuzzles + 1];    // 1-based header summaries
    std::string CollectionFiles[kMaxCollections + 1];
    int16_t CollectionCount = 0;
};

extern LibraryTables gLibrary;

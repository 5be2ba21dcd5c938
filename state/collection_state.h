// The collection play state: the collection being played and the one the
// collections screen read last.
#pragma once
#include <cstdint>
#include <string>

// The most puzzles a collection file may list (the browse lists' bound).
constexpr int kMaxCollectionEntries = 128;
// Entries the collection being played has room for: CollectionPuzzles,
// ProgressMarks and their headers hold entries 1..256.
constexpr int kCollectionRoom = 256;

struct CollectionState {
    std::string CollectionName;                     // empty in free play
    std::string CollectionInfo;
    std::string CollectionPuzzles[kCollectionRoom + 1];    // 1-based
    int16_t CollectionSize = 0;
    std::string ProgressMarks[kCollectionRoom + 1];        // 1-based
    std::string CollectionPuzzleHeaders[kCollectionRoom + 1];   // 1-based header summaries of its puzzles
    int16_t CollectionIndex = 0;
    int16_t BrowseCollection = 0;
    bool BrowseStale = false;                       // a SaveProgress ran since the browse read
    std::string BrowseLines[kMaxCollectionEntries + 1];   // 0 = header
    int16_t BrowseSize = 0;
    std::string BrowseMarks[kMaxCollectionEntries + 1];
};

extern CollectionState gCollection;

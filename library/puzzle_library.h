// Readers of the puzzle, collection and index files and of the per-collection
// progress files.  They fill the shared puzzle record, the library tables and
// the collection play state (render/puzzle_record.h).  Malformed data end the
// program with a message naming the file, the line and what is wrong.
#pragma once
#include <cstdint>
#include <string>

#include "state/puzzle_record.h"

// ".\PUZZLES\ALLPUZ.DAT" into PuzzleFiles/PuzzleCount and ".\PUZZLES\ALLCOL.DAT"
// into CollectionFiles/CollectionCount.
void LoadPuzzleIndex();
// The header summary of every puzzle of PuzzleFiles into PuzzleHeaders.
void LoadPuzzleHeaders();
// A puzzle's header line, then "|" board words "|" bag words.
std::string SummarizePuzzle(const std::string& name);
// Fills the puzzle record from ".\PUZZLES\" + name + ".QVP", clears the screen
// and sets the puzzle's palette.
void LoadPuzzle(const std::string& name);

// The collection being played and its progress file (created when missing).
void LoadCollection(const std::string& name);
// Collection `index` of CollectionFiles into the browse lists; reuses the
// lists when they already hold it and no progress was saved since.
void LoadBrowseCollection(int16_t index);
// Rewrites the progress file of CollectionName from CollectionPuzzles and
// ProgressMarks; the old file stays whole until the new one is complete.
void SaveProgress();

// Readers of the puzzle and index files.  They fill the shared puzzle record
// and the library tables (state/puzzle_record.h).  Malformed data end the
// program with a message naming the file, the line and what is wrong.
#pragma once
#include <cstdint>
#include <string>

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

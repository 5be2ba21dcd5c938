/*
 * Gives the puzzle, library and collection tables static storage, outside any stack.
 */
#include "state/puzzle_record.h"

PuzzleRecord gPuzzle;
LibraryTables gLibrary;
CollectionState gCollection;

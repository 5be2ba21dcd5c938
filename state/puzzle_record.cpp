/*
 * Gives the shared puzzle record its single definition.
 */
#include "state/puzzle_record.h"

// Starts with empty words and zero counters.
PuzzleRecord gPuzzle;

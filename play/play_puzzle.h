// One loaded puzzle from its set-up to its outcome.
#pragma once
#include <cstdint>

enum class PlayOutcome : int16_t {
    Complete,       // every board word found (progress already saved in collection play)
    TimedOut,       // the time limit ran out
    LimitReached,   // the invalid-word limit was reached
    Switched,       // pause screen, key S
    Exit,           // pause screen, key X: the program ends
};

// Plays the puzzle LoadPuzzle has loaded.
PlayOutcome PlayPuzzle();

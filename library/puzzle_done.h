// Completing a puzzle of the collection being played.
#pragma once

// What the completion was.
struct PuzzleDone {
    bool first = false;   // the puzzle's mark was empty before
    bool last = false;    // it is the collection's last puzzle
};

// Marks puzzle CollectionIndex of the collection being played as done ("#")
// and saves the progress file, so that the mark is on the disk before the
// complete screen shows (closing the window on it keeps the mark).
PuzzleDone MarkPuzzleDone();

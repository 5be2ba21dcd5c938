/*
 * Completes the current puzzle of the collection: notes whether its mark was empty, overwrites the
 * mark, then saves the progress.
 */
#include "library/puzzle_done.h"

#include <string>

#include "library/progress_file.h"
#include "state/collection_state.h"

namespace {
const std::string kDoneMark = "#";   // a completed puzzle's progress mark
}  // namespace

PuzzleDone MarkPuzzleDone() {
    CollectionState& c = gCollection;
    int16_t index = c.CollectionIndex;
    PuzzleDone done;
    done.last = index >= c.CollectionSize;
    if (index >= 1 && index <= kCollectionRoom) {
        std::string& mark = c.ProgressMarks[index];
        // Read before the mark is set; afterwards it could not be empty.
        done.first = mark.empty();
        mark = kDoneMark;
    }
    SaveProgress();
    return done;
}

// The screens that end a puzzle: complete, collection complete, invalid-word
// limit exceeded and time expired.  Each waits for a key and returns.
#pragma once
#include <cstdint>

// What a completion was, in CompleteOutcome.
constexpr int16_t kCompleteFreePlay = 0;         // nothing to save
constexpr int16_t kCompleteInCollection = 1;     // a collection puzzle, more to come
constexpr int16_t kCompleteCollectionDone = 2;   // the collection's last puzzle

// The statistics of the completed puzzle; in collection play, as
// CompleteOutcome and FirstCompletion say (the completion has been marked
// and saved before).
void PuzzleCompleteScreen();
// Shown only when FirstCompletion is 1.
void CollectionCompleteScreen();
void LimitExceededScreen();
void TimeExpiredScreen();

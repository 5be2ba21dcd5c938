// The screens that end a puzzle: complete, collection complete, invalid-word
// limit exceeded and time expired.  Each waits for a key and returns.
#pragma once

void PuzzleCompleteScreen();
// Shown only when FirstCompletion is 1.
void CollectionCompleteScreen();
void LimitExceededScreen();
void TimeExpiredScreen();

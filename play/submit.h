// Judging the rack as a word: board word, key word, bag word, duplicate or
// invalid, with its counters, icon, sounds and side-panel updates.
#pragma once

enum class SubmitResult { Continue, Complete, LimitReached };

SubmitResult Submit();
// Puts result icon n in the result box.
void PutResultIcon(int n);

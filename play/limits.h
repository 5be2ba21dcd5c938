// The puzzle's time and invalid-word limits.  "N" means none; so does a
// limit of 0, as the browsers show it ("UNLIMITED"), so nothing divides by it.
#pragma once
#include "library/puzzle_format.h"
#include "state/puzzle_record.h"

inline bool HasTimeLimit() { return gPuzzle.TimeLimitText != "N" && LeadingInt16(gPuzzle.TimeLimitText) != 0; }
inline bool HasInvalidLimit() {
    return gPuzzle.InvalidLimitText != "N" && LeadingInt16(gPuzzle.InvalidLimitText) != 0;
}

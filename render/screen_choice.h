// What a screen of choices hands back to the screen or loop that opened it.
#pragma once
#include <cstdint>

struct ScreenChoice {
    bool back = true;     // left with Escape: nothing chosen
    int16_t index = 0;    // the entry chosen (from 1) when not back
};

inline ScreenChoice ChoseEntry(int16_t index) { return ScreenChoice{false, index}; }
inline ScreenChoice WentBack() { return ScreenChoice{}; }

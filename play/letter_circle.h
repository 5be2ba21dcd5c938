// The letter circle of the key word, its shuffle, and the rack of typed
// letters.
#pragma once
#include <cstdint>
#include <string>

// A random permutation of w (up to 7 letters); CirclePerm receives where each
// letter went.  While tracing the generator is not seeded, so a traced run
// shuffles the same way every time.
std::string ShuffleLetters(const std::string& w);
// Set-up: the letters in their slots and the painted hub.
void DrawCircle();
// After a shuffle: the letter images in their new slots.
void RedrawCircle();
// Empties the rack on the screen.
void ClearRack();
// Erases rack cell p (1..7).
void EraseRackCell(int16_t p);
// Draws letter image g (1..7) in rack cell p (1..7).
void DrawRackLetter(int16_t p, int16_t g);

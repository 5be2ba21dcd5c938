// Waiting for a key.
#pragma once
#include <cstdint>
#include <string>

#include "render/taps.h"

// Drops a key left pending by an earlier screen, then waits for a new one and
// returns its text (two characters for an extended key).  A tap anywhere is
// Enter: the screen waits for any key.
std::string WaitKey();
// The same for a screen that reads the keys of its areas: a tap on one is its
// key (and its item in *item when asked); a tap elsewhere is nothing.
std::string WaitKey(const TapAreas& areas, int16_t* item = nullptr);
// Waits for a key or a tap on one of the areas, as WaitKey does, but keeps
// a key typed ahead.
std::string NextKey(const TapAreas& areas, int16_t* item = nullptr);

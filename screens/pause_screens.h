// The screens the play loop opens over the play screen: the pause screen and
// the bag-word viewer.  Both only draw; the play loop saves and restores the
// play screen and owns the pause screen's keys.
#pragma once
#include <cstdint>

#include "render/taps.h"

constexpr int16_t kPausedCollection = 1;   // a collection is being played
constexpr int16_t kPausedFreePlay = 2;
// Draws the pause screen for kPausedCollection or kPausedFreePlay.
void GamePaused(int16_t mode);
// The pause screen's keys, each on its place in the key legend.
const TapAreas& PauseTapAreas();
// Lists the bag words found so far and returns after a key.
void BagWordsViewer();

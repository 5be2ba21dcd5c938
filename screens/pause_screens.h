// The screens the play loop opens over the play screen: the pause screen and
// the bag-word viewer.  Both only draw; the play loop saves and restores the
// play screen and owns the pause screen's keys.
#pragma once
#include <cstdint>

constexpr int16_t kPausedCollection = 1;   // a collection is being played
constexpr int16_t kPausedFreePlay = 2;
// Draws the pause screen for kPausedCollection or kPausedFreePlay.
void GamePaused(int16_t mode);
// Lists the bag words found so far and returns after a key.
void BagWordsViewer();

// The screens the play loop opens over the play screen: the pause screen and
// the bag-word viewer.  Both only draw; the play loop saves and restores the
// play screen and owns the pause screen's keys.
#pragma once
#include <cstdint>

// mode 1: a collection is being played; 2: free play.
void GamePaused(int16_t mode);
// Lists the bag words found so far and returns after a key.
void BagWordsViewer();

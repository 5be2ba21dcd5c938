// The benchmarks' start: the headless machine with the built game's folder,
// every record reset, the assets, glyphs and puzzle index loaded and the
// graphics screen open, as the game has them when its menu first shows.
#pragma once

#include "library/puzzle_data.h"
#include "machine/headless.h"
#include "machine/screen.h"
#include "render/assets.h"
#include "shell/game_reset.h"
#include "state/play_state.h"

inline void StartGameMachine() {
    StartHeadless(QV_GAME_DIR);
    ResetGameState();
    CreateAssetBlocks();
    CreatePlayBlocks();
    LoadGlyphSets();
    LoadPuzzleIndex();
    OpenGraphics();
}

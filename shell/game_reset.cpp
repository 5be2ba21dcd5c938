/*
 * Puts the shared game state back to its start values by assigning a newly constructed record to
 * each global. Members added to these records are reset with them, but a new global needs its own
 * line here.
 */
#include "shell/game_reset.h"

#include <algorithm>

#include "render/assets.h"
#include "screens/main_menu.h"
#include "state/collection_state.h"
#include "state/fields.h"
#include "state/game_state.h"
#include "state/library_tables.h"
#include "state/play_state.h"
#include "state/puzzle_record.h"
#include "state/settings.h"

void ResetGameState() {
    gSettings = Settings{};
    gGame = GameState{};
    gPuzzle = PuzzleRecord{};
    gLibrary = LibraryTables{};
    gCollection = CollectionState{};
    gPlay = PlayState{};
    std::fill(std::begin(fieldBuffer), std::end(fieldBuffer), std::string());
    gAssets = AssetBlocks{};
    // With 0 the next MainMenu call leaves the screen uncleared and draws no backdrop.
    gMenuEntered = 0;
}

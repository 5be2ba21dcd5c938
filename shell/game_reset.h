// Putting the whole game back as it stands when the program starts.
#pragma once

// Every record the rooms share to its start: the settings, the game-wide
// values (the trace switch and the session figures among them), the loaded
// puzzle, the library tables, the collection and play state, the field
// buffer, the asset blocks (not yet created) and the menu's first-time flag.
// The machine's own state (screen, keys, clock, files) is the host's.
void ResetGameState();

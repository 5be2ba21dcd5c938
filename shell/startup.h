#pragma once

// The game: start-up, then the game-select loop for the rest of the run.
void GameMain();

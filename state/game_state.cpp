/*
 * Defines the one gGame shared by everything that includes the header.
 */
#include "state/game_state.h"

GameState gGame;

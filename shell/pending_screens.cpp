// Screens whose own files are on their way: minimal forms so the game links.
#include <string>

#include "machine/keyboard.h"
#include "render/helpers.h"
#include "render/hud_items.h"
#include "screens/pause_screens.h"

void DrawHudItem(int16_t, std::string&) {}
void GamePaused(int16_t) {}
void BagWordsViewer() { WaitKey(); }

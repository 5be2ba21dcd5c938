#pragma once
#include <cstdint>

// 0 until the menu has been shown once.
extern int16_t gMenuEntered;

// The five top-level choices; `choice` receives the item picked with Enter.
void MainMenu(int16_t& choice);

#pragma once
#include <cstdint>

// 0 until the menu has been shown once.
extern int16_t gMenuEntered;

// The five top-level choices, in the menu's order; there is no going back.
enum class MenuChoice : int16_t { Collections = 1, FreePlay, Settings, Help, Quit };

// The item picked with Enter.
MenuChoice MainMenu();

// Whether the player can see the game: a minimised window or a hidden page
// is out of sight.  Hosts report it (host.h); the game pauses a puzzle when it
// goes, and the speaker stays quiet meanwhile.
#pragma once

// Whether the window or page is out of sight now.
bool WindowHidden();
// True once after each time the window or page went out of sight; taking it
// clears it.
bool TakeWindowHidden();

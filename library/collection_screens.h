// Collection play: the collections screen, the progress screen of one
// collection and the pre-puzzle messages.
#pragma once
#include <string>

#include "render/screen_choice.h"

// The chosen collection (its index in CollectionFiles), or back on Escape.
ScreenChoice CollectionsScreen();
// The chosen open puzzle of the collection CollectionName names
// (1..CollectionSize), or back on Escape (to the collections screen).
ScreenChoice ProgressScreen();
// Shows the selected puzzle's message (up to four lines separated by "[")
// over the progress screen and waits for a key; a message of nothing but "["
// shows nothing and does not wait.
void PrePuzzleMessage(const std::string& message);

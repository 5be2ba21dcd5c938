// Collection play: the collections screen, the progress screen of one
// collection and the pre-puzzle messages.
#pragma once
#include <string>

// Sets CollectionName to the chosen collection, or to "" on Escape.
void CollectionsScreen();
// Sets ProgressChoice: the chosen open puzzle (1..CollectionSize), or -2 on
// Escape (back to the collections screen).
void ProgressScreen();
// Shows the selected puzzle's message (up to four lines separated by "[")
// over the progress screen and waits for a key; a message of nothing but "["
// shows nothing and does not wait.
void PrePuzzleMessage(const std::string& message);

// Collection play: the collections screen, the progress screen of one
// collection and the pre-puzzle messages.
#pragma once

// Sets CollectionName to the chosen collection, or to "" on Escape.
void CollectionsScreen();
// Sets ProgressChoice: the chosen open puzzle (1..CollectionSize), or -2 on
// Escape (back to the collections screen).
void ProgressScreen();
// Shows the selected puzzle's message, entry 3 of fieldBuffer (up to four
// lines separated by "["), over the progress screen and waits for a key.
void PrePuzzleMessage();

// Waiting for a key.
#pragma once
#include <string>

// Drops a key left pending by an earlier screen, then waits for a new one and
// returns its text (two characters for an extended key).
std::string WaitKey();

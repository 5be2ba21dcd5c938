// What the web host adds to the machine layer: the player's files are kept
// in the browser's storage, written through whenever the game has finished
// writing a file (closed or renamed it into place) or deleted one.
#pragma once
#include <string>

void WebFileSaved(const std::string& hostPath);
void WebFileRemoved(const std::string& hostPath);

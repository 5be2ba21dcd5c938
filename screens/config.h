// The configuration file ".\QUORVEL.CFG" and the quick setup that makes it.
#pragma once

// The configuration file's name.
extern const char* const kConfigFile;

void ReadConfig();
void WriteConfig();
// Asks the four questions, writes the file and ends the program.
[[noreturn]] void QuickSetup();

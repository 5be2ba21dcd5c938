// tindrel: the picture converter delivered beside the game.
#include "converter/tindrel.h"
#include "machine/system.h"

int main(int argc, char** argv) { return RunProgram(argc, argv, &TindrelMain, false); }

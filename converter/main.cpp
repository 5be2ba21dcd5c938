// tindrel: the picture converter delivered beside the game.
#include "converter/tindrel.h"
#include "machine/system.h"

int main(int argc, char** argv) {
    ProgramSetup setup;
    setup.windowTitle = "tindrel";   // its preview, when there is a display
    setup.keepsTrailingBlanks = true;  // scripts compare the report
    setup.usage = TindrelUsage();
    setup.version = "tindrel (Quorvel) " QUORVEL_VERSION "\n";
    return RunProgram(argc, argv, &TindrelMain, setup);
}

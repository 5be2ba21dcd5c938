/*
 * Describes the window and sound needs and hands GameMain to RunProgram, whose result becomes the
 * exit status.
 */
#include "machine/system.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    ProgramSetup setup;
    setup.windowTitle = "Quorvel";
    setup.needsDisplay = true;
    setup.keepsLastScreen = true;
    setup.usesSound = true;
    return RunProgram(argc, argv, &GameMain, setup);
}

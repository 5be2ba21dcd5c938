/*
 * Describes the program to the machine layer and hands over control. The setup record must be
 * complete before RunProgram is called, which receives it together with GameMain and whose result
 * becomes the exit status.
 */
#include "machine/system.h"
#include "shell/startup.h"

#ifdef QV_WINDOW_ICON
// The desktop icon's drawing, built in by the build (tools/install/make_icon).
extern const int kWindowIconSize;
// Declared only when the build defines QV_WINDOW_ICON; the same test in main guards the uses, so a
// build without the drawing still links.
extern const uint32_t kWindowIcon[];
#endif

int main(int argc, char** argv) {
    ProgramSetup setup;
    setup.windowTitle = "Quorvel";
    setup.needsDisplay = true;
    setup.keepsLastScreen = true;
    setup.usesSound = true;
    setup.namesGameFolder = true;
    setup.usage =
        "usage: quorvel [/T]\n"
        "       quorvel --help | -h | --version\n"
        "\n"
        "Quorvel, a cross-word anagram puzzle game on a four-colour CGA screen.\n"
        "/T writes a trace of the run to TRACE.TXT; any other command line is ignored.\n"
        "\n"
        "The game reads its data and keeps its files (QUORVEL.CFG, the progress files\n"
        "in save/, TRACE.TXT and the F12 screenshots SHOTnnnn.PNG) in its game folder,\n"
        "the folder it is started in: build/game in a source tree.  The installed\n"
        "command quorvel plays in your own game folder, $XDG_DATA_HOME/quorvel\n"
        "(~/.local/share/quorvel), made on the first start.  Without QUORVEL.CFG the\n"
        "quick setup asks four questions, writes it and ends; start the game again\n"
        "to play.  See quorvel(6).\n";
    // The macro is joined to the literals on both sides, so the build must define QUORVEL_VERSION
    // as a string literal.
    setup.version = "Quorvel " QUORVEL_VERSION "\n";
#ifdef QV_WINDOW_ICON
    setup.windowIcon = kWindowIcon;
    setup.windowIconSize = kWindowIconSize;
#endif
    return RunProgram(argc, argv, &GameMain, setup);
}

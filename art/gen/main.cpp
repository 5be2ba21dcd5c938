// artgen GAMEDIR: draws the game's pictures into the game directory.
#include <cstdio>

#include "art/gen/art.h"
#include "machine/files.h"
#include "machine/program_end.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen GAMEDIR\n");
        return 2;
    }
    // Must come before the generators, which save under names relative to the root.
    SetGameRoot(argv[1]);
    try {
        MakeTitleBanner();
        MakeMenuBand();
        MakeStopScreen();
        MakeTimerScreen();
        MakeCelebration();
        MakeGarland();
        MakeBoardPictures();
    } catch (const ProgramEnd& e) {
        // One failure skips the remaining generators, while pictures already saved stay. Code 1
        // differs from the 2 for wrong usage.
        std::fprintf(stderr, "artgen: %s\n", e.message.c_str());
        return 1;
    }
    return 0;
}

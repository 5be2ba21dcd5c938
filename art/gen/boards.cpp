// Board pictures: quiet scenes put behind the board.
#include "art/gen/art.h"
#include "art/gen/canvas.h"

void MakeBoardPictures() {
    for (const char* name : {"HILLS", "SEA", "CITY", "FOREST"})
        SaveCanvas(MakeCanvas(320, 200), std::string(".\\PICDATA\\") + name + ".pic");
}

// Pictures of the outcome screens: the stop and time-out backgrounds, the
// collection celebration and the puzzle-complete garland.
#include "art/gen/art.h"
#include "art/gen/canvas.h"
#include "art/gen/lettering.h"

void MakeStopScreen() { SaveCanvas(MakeCanvas(320, 200), ".\\assets\\STOP.PIC"); }
void MakeTimerScreen() { SaveCanvas(MakeCanvas(320, 200), ".\\assets\\TIMER1.PIC"); }
void MakeCelebration() { SaveCanvas(MakeCanvas(320, 200), ".\\assets\\COLFIN.PIC"); }
void MakeGarland() { SaveCanvas(MakeCanvas(120, 100), ".\\assets\\lev.PIC"); }

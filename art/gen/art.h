// The picture generators: each draws its pictures and saves them below the
// game directory (the game root must be set first).
#pragma once

void MakeTitleBanner();      // assets\GS1.CGA
void MakeMenuBand();         // assets\GS2.CGA
void MakeStopScreen();       // assets\STOP.PIC
void MakeTimerScreen();      // assets\TIMER1.PIC
void MakeCelebration();      // assets\COLFIN.PIC
void MakeGarland();          // assets\lev.PIC
void MakeBoardPictures();    // PICDATA\*.pic

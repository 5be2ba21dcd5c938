// What the collections screen, the progress screen and the pre-puzzle message
// share: the progress figures of a collection and small text in both looks.
#pragma once
#include <cstdint>
#include <string>

#include "render/taps.h"

// How many of marks 1..size are "#".
int16_t CountDone(const std::string* marks, int16_t size);
// The whole-number part of done / size x 100, in single precision.
int16_t ProgressPercent(int16_t done, int16_t size);
// Puzzle i may be played: it is the first, or it or the one before is done.
bool PuzzleOpen(const std::string* marks, int16_t i);

// Plain look: DrawSmallText; coloured look: DrawColorText in fg on bg.
void DrawLookText(std::string text, float x, float y, float fg, float bg);

// The "PGUP" and "PGDN" labels at x 298 beside a scroll track: in the plain
// look small text at plainUpY and plainDownY; in the coloured look at upY
// and downY in 2 on 3, each in a box one pixel around it in colour 3.
void DrawPageLabels(bool plain, float plainUpY, float plainDownY, float upY, float downY);
// Adds the page labels' places (drawn by DrawPageLabels at upY and downY)
// as taps for PgUp and PgDn.
void AddPageTaps(TapAreas& areas, float upY, float downY);

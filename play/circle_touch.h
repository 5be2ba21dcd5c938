// The play screen by pointer: taps and swipes on the letter circle, taps on
// the key legend.  Each is turned into the keys the play loop already reads.
#pragma once
#include <string>
#include <vector>

#include "render/taps.h"

// The play screen's keys, each with its place on the key legend.
const TapAreas& PlayTapAreas();
// The next key the pointer asks for ("" when none): a legend item's key; a
// circle letter as it is tapped or a swipe enters it; at a swipe's release,
// Enter for three letters or more, else a back-space for each letter the
// swipe put in the rack.  The swipe's path is drawn over the circle.
std::string CircleTouchKey();
// A key came from the keyboard, or the screen is left: a swipe under way
// ends where it is (its letters stay) and its path is wiped.
void EndCircleSwipe();
// Sets up for a new puzzle: no swipe under way.
void ResetCircleTouch();
// The circle's letters in their order round it (clockwise from the top) and,
// for each, whether it is used up in the rack.
void CircleLettersInOrder(std::string& letters, std::vector<bool>& used);

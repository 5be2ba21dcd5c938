// Big drawn letters for titles and signs: each letter is a skeleton of
// strokes inside a w x h box, painted with a round pen.
#pragma once
#include <string>
#include <vector>

#include "art/gen/canvas.h"

// Skeleton of one capital (those the art uses: C E L O P Q R S T U V).
std::vector<Stroke> LetterStrokes(char letter, float x, float y, float w, float h);
// Skeleton of a word, letters w wide with gap between their boxes.
std::vector<Stroke> WordStrokes(const std::string& word, float x, float y, float w, float h, float gap);
// Width of a word's boxes laid out as WordStrokes does.
float WordWidth(const std::string& word, float w, float gap);

struct LetterStyle {
    float pen;            // radius of the pen
    int face;             // colour of the letters
    int edge;             // outline colour (-1: none)
    float edgeWidth;
    int shadow;           // colour of the drop shadow (-1: none)
    float shadowDx, shadowDy;
};

// Paints the strokes: shadow first, then the outline round letters and
// shadow, then the face.
void PaintLetters(Canvas& c, const std::vector<Stroke>& strokes, const LetterStyle& style);

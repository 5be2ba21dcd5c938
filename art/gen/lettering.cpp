/*
 * Builds letters as line skeletons and colours pixels by their distance from them. WordStrokes
 * places the letters one after another, narrowing and advancing by the same WidthShare that
 * WordWidth sums, so a word centred by WordWidth fits its strokes. PaintLetters then scans the
 * whole canvas; the pen, outline and shadow reach beyond the letter boxes, so callers must leave
 * room around them.
 */
#include "art/gen/lettering.h"

#include <cmath>

// Narrow letters take this share of the standard width.
static float WidthShare(char letter) {
    switch (letter) {
        case 'E': case 'L': return 0.86f;
        case 'T': return 0.92f;
        default: return 1.0f;
    }
}

std::vector<Stroke> LetterStrokes(char letter, float x, float y, float w, float h) {
    w *= WidthShare(letter);
    // u and v run from 0 to 1 across the already narrowed box, so shapes scale with w and h.
    auto P = [&](float u, float v) { return Pt{x + u * w, y + v * h}; };
    auto ArcAt = [&](float cu, float cv, float ru, float rv, float a0, float a1) {
        std::vector<Pt> pts = Arc(x + cu * w, y + cv * h, ru * w, rv * h, a0, a1, 28);
        return Stroke{pts};
    };
    switch (letter) {
        case 'O': return {ArcAt(0.5f, 0.5f, 0.5f, 0.5f, 0, 360)};
        case 'Q': return {ArcAt(0.5f, 0.5f, 0.5f, 0.5f, 0, 360), Stroke{{P(0.58f, 0.70f), P(1.02f, 1.04f)}}};
        case 'C': return {ArcAt(0.54f, 0.5f, 0.5f, 0.5f, 45, 315)};
        case 'U': {
            Stroke s{{P(0, 0), P(0, 0.6f)}};
            // Angles grow downwards on screen, so going from 180 to 0 passes 90 and dips below,
            // joining the left stem to the right one.
            Stroke bottom = ArcAt(0.5f, 0.6f, 0.5f, 0.4f, 180, 0);
            s.pts.insert(s.pts.end(), bottom.pts.begin(), bottom.pts.end());
            s.pts.push_back(P(1, 0));
            return {s};
        }
        case 'R': {
            Stroke bowl{{P(0, 1), P(0, 0), P(0.55f, 0)}};
            Stroke round = ArcAt(0.55f, 0.25f, 0.42f, 0.25f, -90, 90);
            bowl.pts.insert(bowl.pts.end(), round.pts.begin(), round.pts.end());
            bowl.pts.push_back(P(0, 0.5f));
            return {bowl, Stroke{{P(0.5f, 0.5f), P(1, 1)}}};
        }
        case 'P': {
            Stroke bowl{{P(0, 1), P(0, 0), P(0.55f, 0)}};
            Stroke round = ArcAt(0.55f, 0.26f, 0.42f, 0.26f, -90, 90);
            bowl.pts.insert(bowl.pts.end(), round.pts.begin(), round.pts.end());
            bowl.pts.push_back(P(0, 0.52f));
            return {bowl};
        }
        case 'V': return {Stroke{{P(0, 0), P(0.5f, 1), P(1, 0)}}};
        case 'E': return {Stroke{{P(1, 0), P(0, 0), P(0, 1), P(1, 1)}}, Stroke{{P(0, 0.5f), P(0.8f, 0.5f)}}};
        case 'L': return {Stroke{{P(0, 0), P(0, 1), P(1, 1)}}};
        case 'T': return {Stroke{{P(0, 0), P(1, 0)}}, Stroke{{P(0.5f, 0), P(0.5f, 1)}}};
        case 'S': {
            // The upper arc runs backwards over the top and left to the middle, where the lower
            // arc starts and turns right, down and round to the left.
            Stroke top = ArcAt(0.5f, 0.26f, 0.46f, 0.26f, -20, -270);
            Stroke low = ArcAt(0.5f, 0.74f, 0.48f, 0.26f, -90, 160);
            top.pts.insert(top.pts.end(), low.pts.begin(), low.pts.end());
            return {top};
        }
        // An unlisted character gives no strokes, yet WordStrokes and WordWidth still allow it a
        // full width.
        default: return {};
    }
}

float WordWidth(const std::string& word, float w, float gap) {
    float total = 0;
    // The gap is added only between letters. "STOP" at w 19 and gap 5 gives 19 + 17.48 + 19 + 19 +
    // 15 = 89.48.
    for (size_t i = 0; i < word.size(); ++i) total += w * WidthShare(word[i]) + (i + 1 < word.size() ? gap : 0);
    return total;
}

std::vector<Stroke> WordStrokes(const std::string& word, float x, float y, float w, float h, float gap) {
    std::vector<Stroke> all;
    for (char ch : word) {
        std::vector<Stroke> s = LetterStrokes(ch, x, y, w, h);
        all.insert(all.end(), s.begin(), s.end());
        x += w * WidthShare(ch) + gap;
    }
    return all;
}

void PaintLetters(Canvas& c, const std::vector<Stroke>& strokes, const LetterStyle& style) {
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            float fx = static_cast<float>(x), fy = static_cast<float>(y);
            float face = StrokeDistance(strokes, fx, fy);
            // The shadow is no nearer than face less its shift, so beyond this bound nothing could
            // be painted and the second distance is saved.
            if (face > style.pen + style.edgeWidth + std::fabs(style.shadowDx) + std::fabs(style.shadowDy) + 2) continue;
            // Moving the sample point back by the shift equals moving the letters forward.
            float shade = style.shadow >= 0 ? StrokeDistance(strokes, fx - style.shadowDx, fy - style.shadowDy) : 1e9f;
            float body = std::fmin(face, shade);
            // The order of tests sets the layering: face over shadow, shadow over outline. Other
            // pixels keep what was there.
            if (face <= style.pen) Put(c, x, y, style.face);
            else if (shade <= style.pen) Put(c, x, y, style.shadow);
            else if (style.edge >= 0 && body <= style.pen + style.edgeWidth) Put(c, x, y, style.edge);
        }
}

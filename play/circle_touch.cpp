/*
 * Turns pointer events into key strings that CircleTouchKey hands out one at a time. A press
 * either starts a swipe on the circle or arms a legend item; moves add letters, and the release
 * decides whether the word is submitted, taken back or left. During a swipe the path is painted
 * over the circle, and gUnder holds the clean picture used to redraw and finally wipe it. The slot
 * positions come from gPlay, so the letter circle must have been drawn first.
 */
#include "play/circle_touch.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "machine/keyboard.h"
#include "machine/pointer.h"
#include "machine/screen.h"
#include "render/assets.h"
#include "state/play_state.h"
#include "state/puzzle_record.h"

namespace {

// The circle's part of the screen, kept while a swipe draws over it.
constexpr int kAreaX0 = 250, kAreaY0 = 104, kAreaX1 = 319, kAreaY1 = 176;
// The hub centre has to match the point DrawCircle paints round, or touches and the clockwise
// order would be measured from the wrong place.
constexpr int kHubX = 285, kHubY = 140;
constexpr int kLetterW = 8, kLetterH = 12;   // a letter image's size
constexpr int kReach = 2;                    // a letter takes a touch this far round it

struct Swipe {
    bool on = false;
    std::vector<int> slots;      // the slots entered, in order
    // Rack length at the press, from which Finish works out how many letters the swipe really
    // added.
    size_t rackAtStart = 0;
    int fingerX = 0, fingerY = 0;
};

Swipe gSwipe;
ImageBlock gUnder;               // the circle as it was before the swipe
bool gLegendPress = false;
int gLegendX = 0, gLegendY = 0;
// Filled by Enter, Finish and legend taps; emptied from the front, so letters come out before the
// Enter or back-spaces that follow them.
std::deque<std::string> gKeys;   // keys asked for and not yet handed over

int Letters() { return std::min<int>(static_cast<int>(gPlay.CircleLetters.size()), 7); }

int CentreX(int slot) { return gPlay.SlotX[slot] + kLetterW / 2; }
int CentreY(int slot) { return gPlay.SlotY[slot] + kLetterH / 2; }

// The letter shown in slot b (1-based).
char SlotLetter(int b) {
    // CirclePerm gives a 1-based image number, which is also the letter's place in GlyphLetters; a
    // number outside that string yields a blank.
    int image = gPlay.CirclePerm[b];
    if (image < 1 || image > static_cast<int>(gPlay.GlyphLetters.size())) return ' ';
    return gPlay.GlyphLetters[image - 1];
}

int SlotAt(int x, int y) {
    for (int b = 1; b <= Letters(); ++b) {
        int sx = gPlay.SlotX[b], sy = gPlay.SlotY[b];
        // The far edges are exclusive: a slot at x 281 takes touches from 279 to 290.
        if (x >= sx - kReach && x < sx + kLetterW + kReach && y >= sy - kReach && y < sy + kLetterH + kReach) return b;
    }
    return 0;
}

bool InCircle(int x, int y) {
    int dx = x - kHubX, dy = y - kHubY;
    // Comparing squares avoids a root. A press between the letters also counts, so a swipe may
    // start with no slot entered.
    return dx * dx + dy * dy <= 36 * 36 || SlotAt(x, y) != 0;
}

// The line colour: the one the hub is not painted in.
int PathColour() { return gPuzzle.AccentColor == 3 ? 1 : 3; }

// Thickens the line with a second stroke one pixel across its main direction: below a mostly flat
// line, to the right of a steep one.
void ThickLine(int x1, int y1, int x2, int y2) {
    int c = PathColour();
    DrawLine(x1, y1, x2, y2, c);
    if (std::abs(x2 - x1) >= std::abs(y2 - y1)) DrawLine(x1, y1 + 1, x2, y2 + 1, c);
    else DrawLine(x1 + 1, y1, x2 + 1, y2, c);
}

void DrawPath() {
    // Starting from the clean picture each time removes the previous path, including its loose end
    // at the finger.
    PutBlock(kAreaX0, kAreaY0, gUnder, PUT_PSET);
    const std::vector<int>& s = gSwipe.slots;
    if (s.empty()) return;
    for (size_t i = 1; i < s.size(); ++i) ThickLine(CentreX(s[i - 1]), CentreY(s[i - 1]), CentreX(s[i]), CentreY(s[i]));
    // The limits stop one pixel short of the far edges because ThickLine's second stroke lands one
    // further; outside the saved area it would never be wiped.
    int fx = std::clamp(gSwipe.fingerX, kAreaX0, kAreaX1 - 1), fy = std::clamp(gSwipe.fingerY, kAreaY0, kAreaY1 - 1);
    ThickLine(CentreX(s.back()), CentreY(s.back()), fx, fy);
    // The letters stay on top of the path, those entered lit.
    for (int b = 1; b <= Letters(); ++b) {
        int image = gPlay.CirclePerm[b];
        if (image < 1 || image > 7) continue;
        bool entered = std::find(s.begin(), s.end(), b) != s.end();
        // PUT_PRESET is how RedrawCircle shows letters, so PUT_PSET makes the entered ones stand
        // out in reverse.
        PutBlock(gPlay.SlotX[b], gPlay.SlotY[b], gAssets.keyLetterImage[image], entered ? PUT_PSET : PUT_PRESET);
    }
}

void Enter(int slot) {
    // Slot 0 means no letter was hit. A slot counts once per swipe, so going back over a letter
    // neither repeats nor removes it.
    if (slot == 0 || std::find(gSwipe.slots.begin(), gSwipe.slots.end(), slot) != gSwipe.slots.end()) return;
    gSwipe.slots.push_back(slot);
    gKeys.push_back(std::string(1, SlotLetter(slot)));
}

void Start(int x, int y) {
    if (gUnder.bytes.empty()) gUnder = MakeBlock(BlockBytes(kAreaX1 - kAreaX0 + 1, kAreaY1 - kAreaY0 + 1));
    // The copy must be taken before any path is drawn; Take ends an earlier swipe first so that
    // its path is not saved as background.
    GetBlock(kAreaX0, kAreaY0, kAreaX1, kAreaY1, gUnder);
    gSwipe = Swipe();
    gSwipe.on = true;
    gSwipe.rackAtStart = gPlay.Rack.size();
    gSwipe.fingerX = x;
    gSwipe.fingerY = y;
    Enter(SlotAt(x, y));
}

void Finish() {
    size_t letters = gSwipe.slots.size();
    // Counts by rack growth, not by slots: if two slots were entered but the rack grew by one, one
    // back-space is sent. The comparison keeps the unsigned subtraction from wrapping when the
    // rack has shrunk.
    size_t typed = gPlay.Rack.size() > gSwipe.rackAtStart ? gPlay.Rack.size() - gSwipe.rackAtStart : 0;
    EndCircleSwipe();
    if (letters >= 3) gKeys.push_back("\r");
    else if (letters == 2) gKeys.insert(gKeys.end(), typed, "\b");   // one letter is a tap: it stays
}

void Take(const PointerEvent& e) {
    if (e.kind == PointerKind::Press) {
        EndCircleSwipe();
        gLegendPress = false;
        if (InCircle(e.x, e.y)) {
            Start(e.x, e.y);
        } else if (TapAreaAt(PlayTapAreas(), e.x, e.y)) {
            gLegendPress = true;
            gLegendX = e.x;
            gLegendY = e.y;
        }
        return;
    }
    if (gSwipe.on) {
        gSwipe.fingerX = e.x;
        gSwipe.fingerY = e.y;
        if (e.kind == PointerKind::Move) Enter(SlotAt(e.x, e.y));
        if (e.kind == PointerKind::Release) Finish();
        return;
    }
    if (e.kind == PointerKind::Release && gLegendPress) {
        gLegendPress = false;
        const TapArea* at = TapAreaAt(PlayTapAreas(), gLegendX, gLegendY);
        // Both lookups search the same static table, so equal pointers mean the same item; sliding
        // off it before the release cancels the tap.
        if (at && at == TapAreaAt(PlayTapAreas(), e.x, e.y)) gKeys.push_back(at->key);
    }
}

}  // namespace

const TapAreas& PlayTapAreas() {
    static const TapAreas kAreas = {
        {1, 178, 45, 188, "\x1b", "Pause"},
        {1, 189, 45, 199, ExtKey(kScanF1), "Help"},
        {46, 178, 98, 188, ExtKey(kScanLeft), "Bag"},
        {46, 189, 98, 199, ExtKey(kScanUp), "Shuffle"},
        {99, 178, 148, 188, ExtKey(kScanF2), "Mute"},
        {99, 189, 148, 199, "\r", "Submit"},
        PadKey("\b", "Back"),
    };
    return kAreas;
}

std::string CircleTouchKey() {
    PointerEvent e;
    // Pointer events wait until the queued keys are gone. This lets the caller put each letter in
    // the rack before a release makes Finish measure it.
    while (gKeys.empty() && ReadPointer(e)) {
        Take(e);
        if (gSwipe.on) DrawPath();
    }
    if (gKeys.empty()) return "";
    std::string k = gKeys.front();
    gKeys.pop_front();
    return k;
}

void EndCircleSwipe() {
    if (!gSwipe.on) return;
    gSwipe.on = false;
    // Puts back the whole area as it was at the press, so call this before redrawing the circle,
    // or the new letters are overwritten.
    PutBlock(kAreaX0, kAreaY0, gUnder, PUT_PSET);
}

void ResetCircleTouch() {
    // Drops the swipe without touching the screen, where EndCircleSwipe would paint the old circle
    // back.
    gSwipe = Swipe();
    gLegendPress = false;
    gKeys.clear();
}

void CircleLettersInOrder(std::string& letters, std::vector<bool>& used) {
    std::vector<std::pair<double, int>> round;
    for (int b = 1; b <= Letters(); ++b)
        round.push_back({std::atan2(CentreX(b) - kHubX, kHubY - CentreY(b)), b});
    // The angle is 0 at the top and grows clockwise, but the left half comes out negative and
    // needs a full turn added. With four letters the slots sort as 1, 3, 4, 2.
    for (auto& r : round)
        if (r.first < 0) r.first += 2 * 3.14159265358979;
    std::sort(round.begin(), round.end());
    letters.clear();
    used.clear();
    std::string rack = gPlay.Rack;
    for (auto& r : round) {
        char c = SlotLetter(r.second);
        letters += c;
        size_t at = rack.find(c);
        used.push_back(at != std::string::npos);
        // Taking each match out of the copy handles double letters: with two E's in the circle and
        // one in the rack, just the first E clockwise is marked used.
        if (at != std::string::npos) rack.erase(at, 1);
    }
}

/*
 * Turns pointer presses and releases into the keys a screen reads. A press is just remembered; its
 * release makes a tap when both points find the same area, and InKeyOrTap then returns that area's
 * key as if it had been typed. The remembered press outlives the call, so a press read in one call
 * can be completed by a release read in a later one, even with another list of areas.
 */
#include "render/taps.h"

#include "machine/keyboard.h"
#include "machine/pointer.h"
#include "machine/screen_keys.h"

namespace {

bool gPressed = false;     // a press was read and its release is to come
int16_t gPressX = 0, gPressY = 0;

bool Holds(const TapArea& a, int x, int y) { return x >= a.x0 && x <= a.x1 && y >= a.y0 && y <= a.y1; }

}  // namespace

// The default corners, with x1 = -1 left of x0 = 0, hold no point, so no tap can find this entry.
TapArea PadKey(const std::string& key, const std::string& label) {
    TapArea a;
    a.key = key;
    a.label = label;
    return a;
}

TapArea AnyTap(const std::string& key, const std::string& label) {
    TapArea a{0, 0, 319, 199, key, label};
    return a;
}

TapArea ItemArea(int x0, int y0, int x1, int y1, int16_t item, const std::string& key) {
    TapArea a{static_cast<int16_t>(x0), static_cast<int16_t>(y0), static_cast<int16_t>(x1), static_cast<int16_t>(y1), key, ""};
    a.item = item;
    return a;
}

TapArea RowArea(int row, int16_t item, const std::string& key) {
    // Rows 10 and 12 give y 68..83 and 84..99, which meet exactly; adjacent rows overlap by eight
    // pixels, where the area listed first wins.
    return ItemArea(0, (row - 1) * 8 - 4, 319, row * 8 + 3, item, key);
}

void AddListKeys(TapAreas& areas, bool sideways, bool pages, const std::string& back) {
    areas.push_back(PadKey(ExtKey(kScanUp), "Up"));
    areas.push_back(PadKey(ExtKey(kScanDown), "Down"));
    if (sideways) {
        areas.push_back(PadKey(ExtKey(kScanLeft), "Left"));
        areas.push_back(PadKey(ExtKey(kScanRight), "Right"));
    }
    if (pages) {
        areas.push_back(PadKey(ExtKey(kScanPgUp), "Page up"));
        areas.push_back(PadKey(ExtKey(kScanPgDn), "Page down"));
    }
    areas.push_back(PadKey("\r", "Enter"));
    if (!back.empty()) areas.push_back(PadKey("\x1b", back));
}

// The result points into `areas` and is good until that list changes. A narrow area must be listed
// before one that covers it, such as AnyTap's.
const TapArea* TapAreaAt(const TapAreas& areas, int x, int y) {
    for (const TapArea& a : areas)
        if (Holds(a, x, y)) return &a;
    return nullptr;
}

void ShowTapKeys(const TapAreas& areas, const std::string& letters, const std::vector<bool>& used) {
    ScreenKeys keys;
    for (const TapArea& a : areas) {
        if (a.label.empty()) continue;
        ScreenKey k{a.key, a.label};
        bool told = false;
        for (const ScreenKey& t : keys.actions) told = told || t == k;
        if (!told) keys.actions.push_back(k);
    }
    keys.letters = letters;
    keys.used = used;
    ShowScreenKeys(keys);
}

namespace {

// Takes one event: the area tapped when it is the release of a press in the
// same area, else nullptr.
const TapArea* TakeEvent(const PointerEvent& e, const TapAreas& areas) {
    if (e.kind == PointerKind::Press) {
        gPressed = true;
        gPressX = e.x;
        gPressY = e.y;
    } else if (e.kind == PointerKind::Release && gPressed) {
        gPressed = false;
        // Both points are looked up in the same list, so equal pointers mean the same area; a drag
        // from one area to another gives nothing.
        const TapArea* at = TapAreaAt(areas, gPressX, gPressY);
        if (at && at == TapAreaAt(areas, e.x, e.y)) return at;
    }
    return nullptr;
}

}  // namespace

// With an empty list no release can match, yet gPressed still follows the events.
void DropPendingTaps() {
    PointerEvent e;
    while (ReadPointer(e)) TakeEvent(e, {});
}

std::string InKeyOrTap(const TapAreas& areas, int16_t* item) {
    std::string k = InKey();
    // A typed key comes first: pointer events stay queued for a later call and *item is left as it
    // was.
    if (!k.empty()) return k;
    PointerEvent e;
    while (ReadPointer(e)) {
        if (const TapArea* at = TakeEvent(e, areas)) {
            if (item) *item = at->item;
            return at->key;
        }
    }
    return "";
}

#include "render/taps.h"

#include "machine/keyboard.h"
#include "machine/pointer.h"
#include "machine/screen_keys.h"

namespace {

bool gPressed = false;     // a press was read and its release is to come
int16_t gPressX = 0, gPressY = 0;

bool Holds(const TapArea& a, int x, int y) { return x >= a.x0 && x <= a.x1 && y >= a.y0 && y <= a.y1; }

}  // namespace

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

std::string InKeyOrTap(const TapAreas& areas, int16_t* item) {
    std::string k = InKey();
    if (!k.empty()) return k;
    PointerEvent e;
    while (ReadPointer(e)) {
        if (e.kind == PointerKind::Press) {
            gPressed = true;
            gPressX = e.x;
            gPressY = e.y;
        } else if (e.kind == PointerKind::Release && gPressed) {
            gPressed = false;
            const TapArea* at = TapAreaAt(areas, gPressX, gPressY);
            if (at && at == TapAreaAt(areas, e.x, e.y)) {
                if (item) *item = at->item;
                return at->key;
            }
        }
    }
    return "";
}

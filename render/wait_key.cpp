#include "render/wait_key.h"

#include "machine/keyboard.h"

std::string WaitKey() { return WaitKey({AnyTap("\r", "Continue")}); }

std::string WaitKey(const TapAreas& areas, int16_t* item) {
    // A key or a tap left pending by an earlier screen is dropped.
    DropPendingKey();
    DropPendingTaps();
    return NextKey(areas, item);
}

std::string NextKey(const TapAreas& areas, int16_t* item) {
    ShowTapKeys(areas);
    for (;;) {
        std::string k = InKeyOrTap(areas, item);
        if (!k.empty()) return k;
    }
}

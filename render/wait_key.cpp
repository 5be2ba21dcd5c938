#include "render/wait_key.h"

#include "machine/keyboard.h"

std::string WaitKey() { return WaitKey({AnyTap("\r", "Continue")}); }

std::string WaitKey(const TapAreas& areas, int16_t* item) {
    ShowTapKeys(areas);
    DropPendingKey();  // a key left pending by an earlier screen is dropped
    for (;;) {
        std::string k = InKeyOrTap(areas, item);
        if (!k.empty()) return k;
    }
}

#include "render/wait_key.h"

#include "machine/keyboard.h"

std::string WaitKey() {
    DropPendingKey();  // a key left pending by an earlier screen is dropped
    for (;;) {
        std::string k = InKey();
        if (!k.empty()) return k;
    }
}

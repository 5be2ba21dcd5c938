#include "render/helpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "machine/files.h"
#include "machine/keyboard.h"
#include "machine/program_end.h"
#include "machine/screen.h"
#include "state/settings.h"

void SetPalette(int16_t& paletteNo, int16_t& background) {
    OpenWithCgaPalette(paletteNo, background, gSettings.CGAMode == 1);
}

void FileExists(const std::string& name, int16_t& result) { result = static_cast<int16_t>(HostFileExists(name)); }

int16_t FileExists(const std::string& name) { return static_cast<int16_t>(HostFileExists(name)); }

std::string WaitKey() {
    DropPendingKey();  // a key left pending by an earlier screen is dropped
    for (;;) {
        std::string k = InKey();
        if (!k.empty()) return k;
    }
}

int16_t CeilDiv(float a, float b) {
    if (b == 0) FatalError("Division by zero");
    float q = a / b;
    double up = q == std::floor(q) ? q : std::floor(q) + 1.0;
    // A 16-bit result cannot hold more, as the platform says.
    if (!(up >= -32768.0 && up <= 32767.0)) FatalError("Overflow");
    return static_cast<int16_t>(up);
}

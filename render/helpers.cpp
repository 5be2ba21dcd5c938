#include "render/helpers.h"

#include <cmath>

#include "machine/files.h"
#include "machine/keyboard.h"
#include "machine/program_end.h"
#include "machine/screen.h"
#include "screens/settings.h"

std::string fieldBuffer[kFieldBufferSize];

struct PaletteRow {
    int colours[3];     // display colours of colours 1, 2, 3 (palette mapping)
    int selectOffset;   // added to the background for the colour-select register
    bool mode5;         // mode-control 2Eh
};

static const PaletteRow kPalettes[7] = {
    {{0, 0, 0}, 0, false},    {{2, 4, 6}, 0, false},     {{10, 12, 14}, 16, false}, {{3, 5, 7}, 32, false},
    {{11, 13, 15}, 48, false}, {{3, 4, 7}, 32, true},    {{11, 12, 15}, 16, true},
};

void SetPalette(int16_t& paletteNo, int16_t& background) {
    if (background < 0) background = 0;
    if (background > 15) background = 15;
    if (paletteNo < 1) paletteNo = 1;
    if (paletteNo > 6) paletteNo = 6;
    // Switching to the two-colour mode and back clears the screen and starts
    // the adapter's palette afresh.
    OpenGraphics();
    const PaletteRow& row = kPalettes[paletteNo];
    if (gSettings.CGAMode == 1) {
        MapColor(0, background);
        for (int i = 0; i < 3; ++i) MapColor(i + 1, row.colours[i]);
    } else {
        WriteColorSelect(background + row.selectOffset);
        if (row.mode5) WriteModeControl(0x2E);
    }
}

void SetPalette(float& paletteNo, float& background) {
    int16_t p = static_cast<int16_t>(std::lround(paletteNo)), b = static_cast<int16_t>(std::lround(background));
    SetPalette(p, b);
    paletteNo = p;
    background = b;
}

void FileExists(const std::string& name, int16_t& result) { result = static_cast<int16_t>(HostFileExists(name)); }

int16_t FileExists(const std::string& name) { return static_cast<int16_t>(HostFileExists(name)); }

std::string WaitKey() {
    InKey();  // a key left pending by an earlier screen is dropped
    for (;;) {
        std::string k = InKey();
        if (!k.empty()) return k;
    }
}

int16_t CeilDiv(float a, float b) {
    if (b == 0) FatalError("Division by zero");
    float q = a / b;
    if (q == std::floor(q)) return static_cast<int16_t>(q);
    return static_cast<int16_t>(std::floor(q) + 1);
}

std::string SplitField(int16_t k, const std::string& separator, const std::string& text) {
    if (text.empty()) return "";
    char sep = separator.empty() ? '\0' : separator[0];
    size_t first = text.find(sep);
    if (first == std::string::npos) return text;
    int n = 0;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(sep, start);
        std::string field = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
        ++n;
        // Fields beyond the buffer's room are dropped rather than overflow it.
        if (n < kFieldBufferSize) fieldBuffer[n] = field;
        if (at == std::string::npos) break;
        start = at + 1;
    }
    if (k >= 1 && k <= n && k < kFieldBufferSize) return fieldBuffer[k];
    return "";
}

#include "render/helpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "machine/files.h"
#include "machine/keyboard.h"
#include "machine/program_end.h"
#include "machine/screen.h"
#include "render/settings.h"

std::string fieldBuffer[kFieldBufferSize];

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

namespace {

// The one field splitter: every field of text between the separators, in
// order.  A text without the separator is one field.
std::vector<std::string> SplitFields(const std::string& text, char separator) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        fields.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return fields;
        start = at + 1;
    }
}

}  // namespace

std::string LineField(const std::string& line, int k, char separator) {
    std::vector<std::string> fields = SplitFields(line, separator);
    return k >= 1 && static_cast<size_t>(k) <= fields.size() ? fields[k - 1] : "";
}

std::string SplitField(int16_t k, const std::string& separator, const std::string& text) {
    if (text.empty()) return "";
    char sep = separator.empty() ? '\0' : separator[0];
    std::vector<std::string> fields = SplitFields(text, sep);
    if (fields.size() == 1) return text;
    // Fields beyond the buffer's room are dropped rather than overflow it.
    size_t kept = std::min(fields.size(), static_cast<size_t>(kFieldBufferSize - 1));
    for (size_t n = 1; n <= kept; ++n) fieldBuffer[n] = fields[n - 1];
    if (k >= 1 && static_cast<size_t>(k) <= kept) return fieldBuffer[k];
    return "";
}

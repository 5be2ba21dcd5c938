#include "state/fields.h"

#include <algorithm>
#include <vector>

std::string fieldBuffer[kFieldBufferSize];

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

#include "state/fields.h"

std::string fieldBuffer[kFieldBufferSize];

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

std::string LineField(const std::string& line, int k) {
    size_t start = 0;
    for (int f = 1; f < k; ++f) {
        size_t bar = line.find('|', start);
        if (bar == std::string::npos) return "";
        start = bar + 1;
    }
    size_t bar = line.find('|', start);
    return line.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
}

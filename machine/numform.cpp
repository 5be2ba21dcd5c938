/*
 * Turns single-precision values into the platform's number text and reads numbers back from text.
 * NumText does the formatting, from seven rounded digits and a decimal exponent; the other two
 * writers only add or trim blanks around it. LeadingNumber stops before an exponent, so " 1E+07"
 * reads back as 1.
 */
#include "machine/numform.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "machine/case_and_blanks.h"

// Single precision shows at most seven significant digits.
std::string NumText(float value) {
    // Negative zero compares equal to zero too, so it never shows a minus sign.
    if (value == 0.0f || std::isnan(value)) return " 0";
    std::string sign = value < 0 ? "-" : " ";
    double v = std::fabs(static_cast<double>(value));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.6e", v);   // d.dddddde[+-]xx
    std::string mant(buf, buf + 8);              // d.dddddd
    // Offset 9 is the exponent's sign, so 0.05 gives exp = -2.
    int exp = std::atoi(buf + 9);
    std::string digits = mant.substr(0, 1) + mant.substr(2);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out;
    if (exp >= 7 || exp < -8) {
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
        out += e;
    } else if (exp >= 0) {
        if (static_cast<int>(digits.size()) <= exp + 1) {
            // 1200 has the digits "12" and exp 3, so two zeros are put back.
            out = digits + std::string(exp + 1 - digits.size(), '0');
        } else {
            out = digits.substr(0, exp + 1) + "." + digits.substr(exp + 1);
        }
    } else {
        // Below 1: fixed form while it fits in the digits single precision shows.
        if (static_cast<int>(digits.size()) - exp - 1 > 8) {
            // The fixed form would need more than eight places: 1.234567E-03 needs nine, .0125
            // only four.
            out = digits.substr(0, 1);
            if (digits.size() > 1) out += "." + digits.substr(1);
            char e[16];
            std::snprintf(e, sizeof e, "E-%02d", -exp);
            out += e;
        } else {
            out = "." + std::string(-exp - 1, '0') + digits;
        }
    }
    return sign + out;
}

std::string NumPrintText(float value) { return NumText(value) + " "; }

std::string DecimalText(float value) { return TrimBlanks(NumText(value)); }

float LeadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    size_t digitsAt = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    }
    // No digit was taken: nothing but a sign, a point or both.
    if (i == digitsAt || (i == digitsAt + 1 && text[digitsAt] == '.')) return 0.0f;
    return std::strtof(text.substr(start, i - start).c_str(), nullptr);
}

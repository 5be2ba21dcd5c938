/*
 * Trims only the space character, not tabs, and changes letter case byte by byte.
 */
#include "machine/case_and_blanks.h"

#include <cctype>

std::string TrimBlanks(const std::string& text) {
    size_t a = text.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    size_t b = text.find_last_not_of(' ');
    return text.substr(a, b - a + 1);
}

std::string UpperCase(std::string text) {
    // Without the unsigned cast a byte above 127 could reach toupper as a negative number, which
    // it does not accept.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string LowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

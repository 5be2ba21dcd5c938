// Letter case and blanks of a text.
#pragma once
#include <string>

// Text with leading and trailing blanks removed.
std::string TrimBlanks(const std::string& text);
std::string UpperCase(std::string text);
std::string LowerCase(std::string text);

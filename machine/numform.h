// The platform's number form: single-precision text with a sign position in
// front (a blank, or "-"), at most seven significant digits, no trailing
// zeros, no zero before the point (" .5"), exponent form beyond seven digits.
#pragma once
#include <string>

std::string NumText(float value);        // " 5.76", "-3", " 1E+07"
std::string NumPrintText(float value);   // as printed or written: NumText + " "
// As decimal text without blanks: NumText without its sign blank ("5", "-3").
std::string DecimalText(float value);
// The leading-number rule: blanks skipped, an optional sign and digits (with
// an optional fraction) taken up to the first character that does not fit;
// no number reads as 0.
float LeadingNumber(const std::string& text);

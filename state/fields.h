// Splitting a line of text into its fields.
#pragma once
#include <cstdint>
#include <string>

constexpr int kFieldBufferSize = 257;   // indices 0..256, filled from 1
extern std::string fieldBuffer[kFieldBufferSize];

// Field k (from 1) of text split at the separator's first character; the
// fields go into fieldBuffer from entry 1 as well.  A text without the
// separator is returned whole (for any k) and leaves fieldBuffer alone.
std::string SplitField(int16_t k, const std::string& separator, const std::string& text);

// Field k (from 1) of a line split at the separator, leaving fieldBuffer
// alone.  A line without the separator is all field 1; a field past the last
// is "".
std::string LineField(const std::string& line, int k, char separator = '|');

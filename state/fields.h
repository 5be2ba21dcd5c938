// Splitting a line of text into its fields.
#pragma once
#include <cstdint>
#include <string>

constexpr int kFieldBufferSize = 257;   // indices 0..256, filled from 1
extern std::string fieldBuffer[kFieldBufferSize];

std::string SplitField(int16_t k, const std::string& separator, const std::string& text);

// Field k (from 1) of a "|"-separated line, leaving fieldBuffer alone.  A
// line without "|" is all field 1; a field past the last is "".
std::string LineField(const std::string& line, int k);

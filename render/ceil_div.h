// Rounding a quotient up, for counting pages.
#pragma once
#include <cstdint>

// a / b rounded up to a whole number; b = 0, or a result beyond 16 bits,
// ends the program.
int16_t CeilDiv(float a, float b);

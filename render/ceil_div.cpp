#include "render/ceil_div.h"

#include <cmath>

#include "machine/program_end.h"

int16_t CeilDiv(float a, float b) {
    if (b == 0) FatalError("Division by zero");
    float q = a / b;
    double up = q == std::floor(q) ? q : std::floor(q) + 1.0;
    // A 16-bit result cannot hold more, as the platform says.
    if (!(up >= -32768.0 && up <= 32767.0)) FatalError("Overflow");
    return static_cast<int16_t>(up);
}

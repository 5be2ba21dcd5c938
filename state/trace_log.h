#pragma once
#include <string>

// Appends one time-stamped line to "TRACE.TXT" while TraceOn is 1; does
// nothing otherwise.
void TraceLog(const std::string& message);

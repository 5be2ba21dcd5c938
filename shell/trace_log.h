#pragma once
#include <string>

// Appends one time-stamped line to "TRACE.TXT".  Callers test TraceOn first.
void TraceLog(const std::string& message);

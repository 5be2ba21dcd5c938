// Whether a file stands at a name.
#pragma once
#include <cstdint>
#include <string>

// 1 when a file (hidden ones too) stands at the DOS name, 0 for a folder or
// nothing.
int16_t FileExists(const std::string& name);

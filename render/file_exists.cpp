/*
 * Narrows the answer of HostFileExists to the 16-bit result callers compare with 1.
 */
#include "render/file_exists.h"

#include "machine/files.h"

int16_t FileExists(const std::string& name) { return static_cast<int16_t>(HostFileExists(name)); }

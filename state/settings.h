// The player's settings, read from and written to ".\QUORVEL.CFG".
#pragma once
#include <cstdint>
#include <string>

struct Settings {
    std::string ConfigMarker;
    int16_t SoundOn = 0;
    int16_t ConfigReserved = 0;
    int16_t FancyColorsOff = 0;
    int16_t PrePuzzleMessages = 0;
    int16_t CGAMode = 0;
};

extern Settings gSettings;

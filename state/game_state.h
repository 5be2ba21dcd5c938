// Game-wide values of the shell.
#pragma once
#include <cstdint>
#include <string>

struct GameState {
    int16_t TraceOn = 0;        // 1 with the "/T" switch
    std::string BuildId;        // "101"
    int32_t SessionSecs = 0;    // seconds played in this run, never reset (past 32 767 too)
    int32_t SessionWords = 0;   // valid words found in this run, never reset (past 32 767 too)
};

extern GameState gGame;

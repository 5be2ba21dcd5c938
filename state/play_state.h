// The play state of the puzzle being played: set up by PlayPuzzle for every
// puzzle, read by the side panel, the pause and bag screens and the outcomes.
#pragma once
#include <cstdint>
#include <string>

#include "machine/image_block.h"
#include "state/puzzle_record.h"

constexpr size_t kPanelSaveCapacity = 2052;    // PanelSave, InfoPanelSave
constexpr size_t kRackCellCapacity = 72;       // each RackCellSave block

struct PlayState {
    int16_t BoardStyle = 1;
    std::string CircleLetters;        // latest shuffle of KeyWord
    std::string GlyphLetters;         // first shuffle: keyLetterImage i shows its letter i
    int16_t CirclePerm[kKeyLetters + 1] = {};   // 1..7: circle position that received letter j
    int16_t SlotX[kKeyLetters + 1] = {}, SlotY[kKeyLetters + 1] = {};
    std::string Rack;
    int16_t StartPrompt = 0;
    int32_t ElapsedSecs = 0;
    int16_t LastSecond = 0;
    int16_t TimeLimitSecs = 0;
    int32_t FinishSecs = 0;
    int32_t KeyWordSecs = 0;         // 0 until the key word is found
    ImageBlock PanelSave;
    ImageBlock InfoPanelSave;
    ImageBlock RackCellSave[kKeyLetters];
    int16_t CompleteOutcome = 0;      // 0 free play, 1 collection, 2 its last puzzle
    int16_t FirstCompletion = 0;
};

extern PlayState gPlay;

// Creates the play-screen blocks with their fixed capacities (start-up).
void CreatePlayBlocks();

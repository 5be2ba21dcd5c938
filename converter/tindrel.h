// tindrel: turns a four-colour 8-bit bitmap into one of the game's picture
// files and reports the CGA palette its colours match.
//
//   tindrel example.bmp example.pic StartX StartY EndX EndY
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "converter/bitmap.h"

// The converter's own state (it shares none with the game).
struct ConverterState {
    std::vector<ColorRgb> distinctColors;  // in order of first occurrence in the palette
    int16_t colorCount = 0;
    int16_t detectedPalette = 0;           // 1..6, 0 when none matched
    // Whether the picture is previewed before the report: -1 when a display
    // is available, 0 never, 1 always (headless runs script the key).
    int16_t previewChoice = -1;
};

extern ConverterState gConverter;

// Field n (from 1) of text split at every separator; see the usage in
// RunConverter.  A text without the separator is one field for any n.
std::string GetField(int16_t n, const std::string& separator, const std::string& text);

// The usage text, a line end after each line (for --help; the converter
// prints it on its screen for "/?" or an empty command line).
std::string TindrelUsage();

// The CGA palette statement tindrel reports for palette 1..6.
std::string PaletteStatement(int16_t paletteNo);

// Runs the converter on a command line (the text after the program name).
// Ends the program with status 1 on an error.
void RunConverter(const std::string& commandLine);

// The program's entry: RunConverter on the process's command line.
void TindrelMain();

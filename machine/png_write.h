// PNG files of pixels the programs and tools have drawn.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Writes width x height pixels, rows top to bottom, each pixel `channels`
// bytes: 3 for RGB, 4 for RGBA.  False when the file cannot be written.
bool WritePng(const std::string& hostPath, int width, int height, int channels, const std::vector<uint8_t>& pixels);
// The same PNG as bytes in memory.
bool EncodePng(int width, int height, int channels, const std::vector<uint8_t>& pixels, std::string& out);

// F12: the screen as shown saved as the first free ".\SHOTnnnn.PNG" of the
// game's folder, as a new file (written under a name of its own, synced,
// renamed into place; never through a link, never over anything).  Returns
// "" when saved (savedAs receives the name), else the one line that says why
// not; nothing is left behind then.
std::string SaveScreenshot(std::string& savedAs);
// Writes the screen in its shown colours as a PNG: 320x200 for the graphics
// screen, 640x200 for the text screen (the window's screenshots and tests).
bool SaveScreenPng(const std::string& hostPath);
// Writes the screen in its shown colours with each pixel a factor x factor
// square (a screenshot for people to look at).
bool SaveScreenPngEnlarged(const std::string& hostPath, int factor);

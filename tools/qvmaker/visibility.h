// What a puzzle's style line leaves on the screen: the backdrop that each
// board style really draws behind the cells (after the hub paint of the
// letter circle), the hidden cells over it, and whether the cells, the circle
// letters and the revealed words can be seen in the colours the palette
// shows.  The maker chooses looks with it and the checker reports with it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "library/puzzle_format.h"
#include "machine/image_block.h"
#include "tools/qvmaker/layout.h"

// The pictures, patterns and icons of a game directory (its PICDATA, patdata
// and icons folders), looked up without regard to case and read once.
struct ArtFiles {
    std::string gameDir;   // empty: no art known
    // The block of a picture or pattern, or null when the file is missing or
    // unsound.
    const ImageBlock* Picture(const std::string& name);
    const ImageBlock* Pattern(const std::string& name);
    bool HasIcon(const std::string& name);
    // One of the game's 16x16 icons (assets\\16x16_n.cg3); null when missing.
    const ImageBlock* GameIcon(int n);
    // The file of a game folder ("icons", "PICDATA", "patdata") with this
    // name, matched without regard to case; "" when there is none.
    std::string Find(const std::string& folder, const std::string& fileName);

private:
    std::map<std::string, std::shared_ptr<ImageBlock>> blocks_;
    std::map<std::string, std::map<std::string, std::string>> folders_;
    const ImageBlock* Load(const std::string& folder, const std::string& fileName, size_t capacity);
};

// The board style the play screen chooses (1..6) from the pattern and
// picture names and the style line's board style preference.
int ChooseBoardStyle(const std::string& pattern, int pref, const std::string& picture);

// The display colour (0xRRGGBB) of colour 0..3 under the puzzle's palette.
uint32_t ShownColour(const StyleSettings& style, int colour);
// Two display colours a player can tell apart.
bool Distinct(uint32_t a, uint32_t b);

// The contrast ratio of two display colours (1 to 21) by their relative
// luminance; letters and hidden cells need kLetterContrast or more.
double ContrastRatio(uint32_t a, uint32_t b);
constexpr double kLetterContrast = 3.0;

// The ways of seeing a screen the looks are checked in: normal vision and
// the three dichromacies, simulated with the matrices of Machado, Oliveira
// and Fernandes (2009) at full severity on linear RGB.
enum Vision { kNormalVision, kProtanopia, kDeuteranopia, kTritanopia, kVisions };
const char* VisionName(int vision);
uint32_t SeenAs(uint32_t rgb, int vision);
// Two display colours told apart in every one of the visions; the first
// vision that merges them in `merged` (kNormalVision when none does).
bool ApartForAll(uint32_t a, uint32_t b, int* merged = nullptr);
// A hidden cell's fill and a pixel around it in one vision: at the letter
// contrast in normal vision, told apart in a simulated one.
bool StandsApart(uint32_t a, uint32_t b, int vision);
// The share of the pixels on the ring just outside the cell at (cx, cy)
// that stand apart from its fill in one vision, leaving out the pixels
// `covered` (320 x 200) marks; 1 when there are none.
double ShareStandingApart(int cx, int cy, uint32_t fill, int vision, const std::function<uint32_t(int, int)>& shown,
                          const std::vector<uint8_t>& covered);

struct BoardWord {
    Placement at;   // word, first cell and direction
    char kind = 'P';
};

struct LookFault {
    int word = -1;   // index into the board words; -1 for the puzzle as a whole
    std::string what;
};

// Every way the puzzle's look fails a player, in normal vision and in each
// simulated dichromacy: hidden cells that do not stand out from the backdrop
// around them or whose mark cannot be seen, circle and rack letters and
// revealed words below the letter contrast or merged, a background colour
// that hides the texts drawn in one of the others, and any part of a screen
// the style colours reach (gauges, frames, legend, rack box, pause icons,
// bag viewer, outcome frames) drawn in the colour it stands on.
std::vector<LookFault> LookFaults(const StyleSettings& style, const std::string& picture, const std::string& pattern,
                                  const std::vector<BoardWord>& words, ArtFiles& art);

// The parts of the screens beyond the board that the style colours draw,
// each against what it is drawn on; what vanishes for whom.
std::vector<LookFault> VanishingParts(const StyleSettings& style, ArtFiles& art);

// Share of the pixels around a cell (outside every cell) that must show a
// colour other than the cell's own.
constexpr double kStandOutShare = 0.7;

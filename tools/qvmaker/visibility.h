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

// The contrast ratio of two display colours (1 to 21) by their relative
// luminance (WCAG 2.1).  Every part a player must see (letters, cells and
// their marks, gauges, frames, icons, texts) stands at kLeastContrast or more
// against what lies around it, in every vision.
double ContrastRatio(uint32_t a, uint32_t b);
constexpr double kLeastContrast = 3.0;

// The ways of seeing a screen the looks are checked in: normal vision and
// the three dichromacies, simulated with the matrices of Machado, Oliveira
// and Fernandes (2009) at full severity on linear RGB.
enum Vision { kNormalVision, kProtanopia, kDeuteranopia, kTritanopia, kVisions };
const char* VisionName(int vision);
uint32_t SeenAs(uint32_t rgb, int vision);
// The contrast ratio of two display colours as one vision sees them.
double ContrastIn(uint32_t a, uint32_t b, int vision);
// The lowest contrast ratio of two display colours over the four visions,
// and (in `vision`) the vision that gives it.
double WorstContrast(uint32_t a, uint32_t b, int* vision = nullptr);
// At kLeastContrast or more in every vision.
bool Legible(uint32_t a, uint32_t b, int* vision = nullptr);
// The lowest contrast, in one vision, between a hidden cell's fill (its
// top-left pixel at cx, cy; 12 x 15 pixels) and the ring of pixels just
// outside it.  Where a ring pixel shows the fill's own colour (a border in
// the cell's colour), the cell reaches that far and the pixel beyond it is
// taken, unless it lies in another cell or its border (`inCell`, 320 x 200,
// marks those): cells side by side are told apart by their marks.  Pixels
// off the screen are left out; 21 when none is left.
double RingContrast(int cx, int cy, uint32_t fill, int vision, const std::function<uint32_t(int, int)>& shown,
                    const std::vector<uint8_t>& inCell);
// "2.54 to 1 under deuteranopia", "1.00 to 1".
std::string RatioText(double ratio, int vision);

struct BoardWord {
    Placement at;   // word, first cell and direction
    char kind = 'P';
};

struct LookFault {
    int word = -1;   // index into the board words; -1 for the puzzle as a whole
    std::string what;
};

// Every way the puzzle's look fails a player, in normal vision and in each
// simulated dichromacy, each judged by its contrast ratio against what lies
// around it: hidden cells against the pixels around them and their marks on
// them, circle and rack letters, revealed words, the side panel's title and
// texts, and every part of a screen the style colours reach (gauges, frames,
// legend, rack box, key caps, icons, bag viewer, outcome frames).
std::vector<LookFault> LookFaults(const StyleSettings& style, const std::string& picture, const std::string& pattern,
                                  const std::vector<BoardWord>& words, ArtFiles& art);

// The parts of the screens beyond the board that the style colours draw,
// each against what it is drawn on; what falls under the contrast for whom.
std::vector<LookFault> VanishingParts(const StyleSettings& style, ArtFiles& art);


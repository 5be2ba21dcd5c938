// What a puzzle's style line leaves on the screen: the backdrop that each
// board style really draws behind the cells (after the hub paint of the
// letter circle), the hidden cells over it, and whether the cells, the circle
// letters and the revealed words can be seen in the colours the palette
// shows.  The maker chooses looks with it and the checker reports with it.
#pragma once
#include <cstdint>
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

struct BoardWord {
    Placement at;   // word, first cell and direction
    char kind = 'P';
};

struct LookFault {
    int word = -1;   // index into the board words; -1 for the puzzle as a whole
    std::string what;
};

// Every way the puzzle's look fails a player: hidden cells that do not stand
// out from the backdrop around them or whose mark cannot be seen, circle and
// rack letters that cannot be read, revealed words that cannot be read, and
// a background colour that hides the texts drawn in one of the others.
std::vector<LookFault> LookFaults(const StyleSettings& style, const std::string& picture, const std::string& pattern,
                                  const std::vector<BoardWord>& words, ArtFiles& art);

// Share of the pixels around a cell (outside every cell) that must show a
// colour other than the cell's own.
constexpr double kStandOutShare = 0.7;

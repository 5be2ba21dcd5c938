// A puzzle with its picture and pattern, played with fuzzed keys (parts: the
// puzzle file, PICDATA\FUZZ.pic, patdata\FUZZ.cgf, the keys).  The keys'
// first byte chooses free play (even) or collection play (odd).  Free play
// writes nothing; collection play adds at most its own mark to the progress
// file; every pixel shown is a colour 0 to 3.
#include "fuzz/fuzz_support.h"
#include "library/progress_file.h"
#include "library/puzzle_data.h"
#include "machine/headless.h"
#include "machine/keyboard.h"
#include "machine/screen.h"
#include "play/play_puzzle.h"
#include "render/assets.h"
#include "state/collection_state.h"
#include "state/play_state.h"

namespace {

// One key for each byte: printable characters as they are (letters in both
// cases), a few control keys, the extended keys, and pauses of virtual time
// that let a time limit run out and the pause screen's idle minute pass.
void ScriptFuzzedKeys(const std::string& keys) {
    static const int kScans[] = {kScanF1, kScanF2, kScanF3, kScanUp, kScanPgUp, kScanLeft,
                                 kScanRight, kScanDown, kScanPgDn, kScanHome, kScanEnd};
    for (size_t i = 1; i < keys.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(keys[i]);
        if (b >= 32 && b < 127) ScriptKey(std::string(1, static_cast<char>(b)));
        else if (b == '\r' || b == 8 || b == 27) ScriptKey(std::string(1, static_cast<char>(b)));
        else if (b >= 0x80 && b < 0x80 + sizeof kScans / sizeof kScans[0]) ScriptKey(ExtKey(kScans[b - 0x80]));
        else if (b >= 0xF0) ScriptWaitSecs(4.0 * (b - 0xEF));
        else ScriptWaitPolls(b);
    }
}

bool PixelsAreColours() {
    for (const auto& row : gScreen.pixels)
        for (uint8_t p : row)
            if (p > 3) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    Reset(true);
    std::vector<std::string> part = Parts(data, size, 4);
    Put("PUZZLES/FUZZ.QVP", part[0]);
    Put("PICDATA/FUZZ.pic", part[1]);
    Put("patdata/FUZZ.cgf", part[2]);
    bool collection = !part[3].empty() && (static_cast<unsigned char>(part[3][0]) & 1);
    if (collection) {
        Put("PUZZLES/ROAD.qvc", "Road|Fuzz|\r\nFUZZ||\r\n");
        Put("save/ROAD.PRR", "FUZZ|\r\n");
    }
    if (Run([] {
            LoadGlyphSets();
            LoadPuzzle("FUZZ");
        }) != 0)
        return 0;
    if (collection) {
        if (Run([] { LoadCollection("ROAD"); }) != 0) return 0;
        gCollection.CollectionName = "ROAD";
        gCollection.CollectionIndex = 1;
    }
    std::map<std::string, std::string> before = Files();
    ScriptFuzzedKeys(part[3]);
    Run([] {
        CreatePlayBlocks();
        OpenGraphics();
        PlayPuzzle();
    });
    Require(PixelsAreColours(), "every pixel is a colour 0 to 3");
    Require(!TempLeft(), "no new file is left behind");
    std::map<std::string, std::string> after = Files();
    if (collection) {
        std::string marks = after["save/ROAD.PRR"];
        Require(marks == "FUZZ|\r\n" || marks == "FUZZ|#\r\n", "collection play adds only its mark");
        after["save/ROAD.PRR"] = before["save/ROAD.PRR"];
    }
    Require(after == before, "play writes no other file");
    return 0;
}

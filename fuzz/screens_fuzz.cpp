// The collections screen and the progress screen over fuzzed files (parts:
// ALLCOL.DAT, ROAD.qvc, ROAD.PRR, icons\FUZZ.CGF, the keys), with the puzzle
// files of the fixture.  The screens only read: a progress file that has
// lines is never rewritten, a collection without one gets one unmarked line
// per puzzle, no other file changes, and every pixel is a colour 0 to 3.
#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "library/collection_screens.h"
#include "library/puzzle_data.h"
#include "machine/files.h"
#include "machine/headless.h"
#include "machine/keyboard.h"
#include "machine/screen.h"
#include "render/assets.h"
#include "state/collection_state.h"
#include "state/library_tables.h"
#include "state/settings.h"

namespace {

void ScriptFuzzedKeys(const std::string& keys) {
    static const int kScans[] = {kScanUp, kScanDown, kScanLeft, kScanRight, kScanPgUp, kScanPgDn, kScanF1};
    for (unsigned char b : keys) {
        if (b >= 0x80 && b < 0x80 + sizeof kScans / sizeof kScans[0]) ScriptKey(ExtKey(kScans[b - 0x80]));
        else if (b >= 0xF0) ScriptWaitPolls(b - 0xEF);
        else ScriptKey(std::string(1, static_cast<char>(b)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    Reset(true);
    std::vector<std::string> part = Parts(data, size, 5);
    Put("PUZZLES/ALLPUZ.DAT", "FIRST\r\nSECOND\r\n");
    Put("PUZZLES/FIRST.QVP", "1|First|N|N|N|N\r\n0\r\n\r\n\r\nDOG|1,1|KHC\r\nGOD|1,1|PVC\r\n");
    Put("PUZZLES/SECOND.QVP", "2|Second|N|N|N|N\r\n0\r\n\r\n\r\nCAT|1,1|KHC\r\nACT|1,1|PVC\r\n");
    Put("PUZZLES/ALLCOL.DAT", part[0]);
    Put("PUZZLES/ROAD.qvc", part[1]);
    if (!part[2].empty()) Put("save/ROAD.PRR", part[2]);
    std::filesystem::create_directories(GameRoot() + "/icons");
    Put("icons/FUZZ.CGF", part[3]);
    gSettings.PrePuzzleMessages = 1;
    if (Run([] {
            LoadGlyphSets();
            LoadPuzzleIndex();
            LoadPuzzleHeaders();
        }) != 0)
        return 0;
    std::map<std::string, std::string> before = Files();
    ScriptFuzzedKeys(part[4]);
    Run([] {
        OpenGraphics();
        for (;;) {
            ScreenChoice chosen = CollectionsScreen();
            if (chosen.back) return;
            gCollection.CollectionName = gLibrary.CollectionFiles[chosen.index];
            ProgressScreen();
        }
    });
    for (const auto& row : gScreen.pixels)
        for (uint8_t p : row) Require(p <= 3, "every pixel is a colour 0 to 3");
    Require(!TempLeft(), "no new file is left behind");
    std::map<std::string, std::string> after = Files();
    for (const auto& [name, bytes] : after) {
        auto was = before.find(name);
        if (was != before.end()) {
            Require(was->second.empty() || was->second == bytes, "a file with lines is never rewritten");
            continue;
        }
        // Only progress files are made, each of unmarked lines.
        Require(name.compare(0, 5, "save/") == 0, "only progress files are made");
        size_t at = 0;
        while (at < bytes.size()) {
            size_t end = bytes.find("\r\n", at);
            Require(end != std::string::npos && end > at && bytes[end - 1] == '|', "a new progress file is unmarked");
            at = end + 2;
        }
    }
    for (const auto& [name, bytes] : before) Require(after.count(name) == 1, "no file is removed");
    return 0;
}

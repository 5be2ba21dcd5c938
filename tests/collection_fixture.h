// A game folder with the real art and a made-up library of collections, the
// screen open in the game's colours, and readers of what the screens draw.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/collection_screens.h"
#include "library/puzzle_data.h"
#include "machine/headless.h"
#include "machine/png_write.h"
#include "machine/screen.h"
#include "render/assets.h"
#include "render/palette.h"
#include "render/text_renderers.h"
#include "shell/game_reset.h"
#include "state/collection_state.h"
#include "state/library_tables.h"
#include "state/play_state.h"
#include "state/settings.h"
#include "tests/library_test_support.h"
#include "tests/small_text_reader.h"
#include "tests/test_support.h"

namespace colltest {

// n characters of small text from (x, y) in colour `on`, trailing blanks removed.
inline std::string SmallTextAt(int x, int y, int n, int on = 3) {
    std::string s = screenread::ReadSmall(x, y, n, on);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

using screenread::CountOf;
using screenread::GridRow;

// A puzzle of the made-up library: its header fields and a small board.
struct MadeUpPuzzle {
    std::string name;
    std::string difficulty = "10";
    std::string title = "STONE HILL";
    std::string time = "N";
    std::string invalid = "N";
};

class CollectionScreens : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        dir = MakeGameFixture(true);
        StartHeadless(dir);
        ResetGameState();
        gSettings.FancyColorsOff = 0;
        gSettings.PrePuzzleMessages = 1;
        CreateAssetBlocks();
        LoadGlyphSets();
        OpenGraphics();
        int16_t palette = 6, background = 1;
        SetPalette(palette, background);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void Write(const std::string& rel, const std::vector<std::string>& lines) { WriteHostFile(dir + "/" + rel, libtest::JoinLines(lines)); }
    std::string Read(const std::string& rel) { return ReadHostFile(dir + "/" + rel); }
    bool Exists(const std::string& rel) { return HostExists(dir + "/" + rel); }

    void WritePuzzle(const MadeUpPuzzle& p) {
        Write("PUZZLES/" + p.name + ".QVP",
              {p.difficulty + "|" + p.title + "|N|" + p.time + "|" + p.invalid + "|N", "0113113133", "", "",
               "STONE|2,2|KHC", "NOTE|1,4|PVC", "ONE|4,2|PHC", "TONE|2,5|XVC", "NOTES|0,0|OU"});
    }
    // A collection file of the named puzzles (messages after a "|" each).
    void WriteCollection(const std::string& name, const std::string& header, const std::vector<std::string>& entries) {
        std::vector<std::string> lines = {header};
        for (const auto& e : entries) lines.push_back(e);
        Write("PUZZLES/" + name + ".qvc", lines);
    }
    // The index files, then the tables as start-up reads them.
    void LoadLibrary(const std::vector<std::string>& collections, const std::vector<std::string>& puzzles) {
        Write("PUZZLES/ALLCOL.DAT", collections);
        Write("PUZZLES/ALLPUZ.DAT", puzzles);
        ASSERT_EQ(0, RunHeadless([] {
                      LoadPuzzleIndex();
                      LoadPuzzleHeaders();
                  }))
            << LastEndMessage();
    }
    void Shot(const std::string& name) { SaveScreenPng(ShotPath(name)); }
};

}  // namespace colltest

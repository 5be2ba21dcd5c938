// A game folder with the built art and a puzzle of the test's own, the
// machine started headless, and PlayPuzzle run under a script of keys.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/puzzle_data.h"
#include "machine/headless.h"
#include "machine/keyboard.h"
#include "machine/png_write.h"
#include "machine/screen.h"
#include "machine/sound.h"
#include "play/play_puzzle.h"
#include "render/assets.h"
#include "shell/game_reset.h"
#include "state/collection_state.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/puzzle_record.h"
#include "state/settings.h"
#include "tests/test_support.h"

namespace playtest {

const std::string kUp = ExtKey(kScanUp), kLeft = ExtKey(kScanLeft), kRight = ExtKey(kScanRight),
                  kF1 = ExtKey(kScanF1), kF2 = ExtKey(kScanF2), kF3 = ExtKey(kScanF3), kEnter = "\r",
                  kEsc = "\x1b", kBack = "\b";

// LETTER with board words across and down, a crossing, and bag words.
inline std::string LetterPuzzle(const std::string& header = "20|Letter Box|N|N|N|N",
                                const std::string& style = "0123121431") {
    return header + "\r\n" + style + "\r\nline one\r\nline two\r\n"
           "LETTER|2,2|KHC\r\nLET|1,3|PVC\r\nTREE|4,1|XHC\r\nRELET|1,7|PVU\r\nTEL|0,0|OC\r\nLEER|0,0|OU\r\n";
}

// Types a word and submits it.
inline void Type(const std::string& word) {
    ScriptKeys(word);
    ScriptKey(kEnter);
}

// The key that leaves a complete screen, typed once its statistics have been
// seen: keys typed in its first moment are taken for the play screen's.
inline void LeaveCompleteScreen() {
    ScriptWaitSecs(0.5);
    ScriptKeys(" ");
}

class PlayTest : public ::testing::Test {
protected:
    std::string dir;
    PlayOutcome outcome = PlayOutcome::Exit;
    bool returned = false;

    void SetUp() override {
        dir = MakeGameFixture(true);
        StartHeadless(dir);
        ResetGameState();
        gSettings.SoundOn = 1;
        CreateAssetBlocks();
        CreatePlayBlocks();
        LoadGlyphSets();
        OpenGraphics();
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Writes PUZZLES\NAME.QVP and loads it.
    void Load(const std::string& text, const std::string& name = "TESTPUZ") {
        WriteHostFile(dir + "/PUZZLES/" + name + ".QVP", text);
        LoadPuzzle(name);
    }
    // Plays the loaded puzzle until it returns or the script runs out.
    int Play() {
        returned = false;
        return RunHeadless([this] {
            outcome = PlayPuzzle();
            returned = true;
        });
    }
    int Pixel(int x, int y) const { return gScreen.pixels[y][x]; }
    void Shot(const std::string& name) { SaveScreenPng(ShotPath(name)); }
};

}  // namespace playtest

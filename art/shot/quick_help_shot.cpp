// qhshot GAMEDIR PUZZLE.QVP [SCREENSHOT.PNG]: shoots the quick help's
// picture, assets\qh.cga, and when asked the whole play screen as a PNG
// enlarged three times (the screenshot that software centres show).
//
// The game itself plays the given puzzle on the headless machine, in a
// scratch folder that holds the built assets and that one puzzle: a few
// words are found, a bag word and a wrong guess entered, letters typed into
// the rack, and the clock left running a while.  The play screen is then
// taken as it stands, with the result box showing a found word's icon and
// the places where the quick help writes its labels cleared.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "library/puzzle_data.h"
#include "machine/files.h"
#include "machine/headless.h"
#include "machine/keyboard.h"
#include "machine/png_write.h"
#include "machine/program_end.h"
#include "machine/screen.h"
#include "picture/picture_file.h"
#include "play/play_puzzle.h"
#include "play/submit.h"
#include "render/assets.h"
#include "shell/game_reset.h"
#include "state/collection_state.h"
#include "state/play_state.h"
#include "state/settings.h"

namespace fs = std::filesystem;

namespace {

// Where the quick help clears a box for each of its labels.
struct Room {
    int x1, y1, x2, y2;
};
const Room kLabelRoom[7] = {{84, 2, 136, 21},   {165, 103, 245, 123}, {186, 154, 245, 175}, {137, 140, 210, 147},
                            {10, 151, 71, 172}, {177, 2, 245, 40},    {109, 48, 210, 60}};

void Type(const std::string& word) {
    ScriptKeys(word);
    ScriptKey("\r");
}

bool ShootPlayScreen(const std::string& screenshot) {
    bool shot = false;
    for (const char* word : {"DEAR", "READ", "RANGE", "ERA", "RADEN", "RED", "NEAR", "EARN"}) Type(word);
    ScriptWaitSecs(47);
    ScriptKeys("GRA");
    ScriptWaitPolls(20);
    ScriptCall([&] {
        PutResultIcon(2);
        if (!screenshot.empty() && !SaveScreenPngEnlarged(screenshot, 3)) return;
        for (const Room& r : kLabelRoom) FillBox(r.x1, r.y1, r.x2, r.y2, 0);
        ImageBlock screen = MakeBlock(BlockBytes(kScreenW, kScreenH));
        GetBlock(0, 0, kScreenW - 1, kScreenH - 1, screen);
        SavePicture(".\\assets\\qh.cga", screen);
        shot = true;
    });
    int status = RunHeadless([] {
        ResetGameState();
        gSettings.SoundOn = 0;
        gCollection.CollectionName = "GARDEN";
        gCollection.CollectionInfo = "Garden Walks|Quorvel";
        CreateAssetBlocks();
        CreatePlayBlocks();
        LoadGlyphSets();
        OpenGraphics();
        LoadPuzzle("QHSHOT");
        PlayPuzzle();
    });
    if (!shot) std::fprintf(stderr, "qhshot: the play screen ended early (%d): %s\n", status, LastEndMessage().c_str());
    return shot;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: qhshot GAMEDIR PUZZLE.QVP [SCREENSHOT.PNG]\n");
        return 2;
    }
    fs::path game = fs::absolute(argv[1]);
    std::string screenshot = argc == 4 ? fs::absolute(argv[3]).string() : "";
    fs::path scratch = fs::temp_directory_path() / ("qhshot." + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch / "PUZZLES");
    fs::create_directory_symlink(game / "assets", scratch / "assets");
    fs::copy_file(argv[2], scratch / "PUZZLES" / "QHSHOT.QVP");
    StartHeadless(scratch.string());
    bool shot = ShootPlayScreen(screenshot);
    fs::remove_all(scratch, ec);   // the link goes, not the assets
    return shot ? 0 : 1;
}

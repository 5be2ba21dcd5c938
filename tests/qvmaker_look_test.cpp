// The checker's model of the screens against the game's own drawing: the
// pause screen's icons, put in AND mode on the board colour, show exactly
// when the checker says they do, and the side panel's board gauge and frame
// vanish exactly when it says they do.
#include <string>
#include <vector>

#include "render/hud_items.h"
#include "render_fixture.h"
#include "screens/pause_screens.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/puzzle_record.h"
#include "state/settings.h"
#include "tools/qvmaker/visibility.h"

using renderfix::RenderTest;

namespace {

class LookModel : public RenderTest {};

// Whether the checker says the part vanishes in normal vision (what the
// drawn colour numbers show; the simulations are the checker's own).
bool Says(const std::vector<LookFault>& faults, const std::string& what) {
    for (const auto& f : faults)
        if (f.what.find(what) != std::string::npos && f.what.find(" under ") == std::string::npos) return true;
    return false;
}

StyleSettings StyleOf(int board, int frame) {
    StyleSettings st;
    st.backColor = 1;
    st.boardColor = static_cast<int16_t>(board);
    st.accentColor = 3;
    st.frameColor = static_cast<int16_t>(frame);
    st.rackStyle = 2;
    st.colorScheme = 6;
    return st;
}

void UsePuzzleColours(int board, int frame) {
    gPuzzle = PuzzleRecord();
    gPuzzle.BoardColor = static_cast<int16_t>(board);
    gPuzzle.FrameColor = static_cast<int16_t>(frame);
    gPuzzle.AccentColor = 3;
    gPuzzle.PuzzleBackColor = 1;
    gSettings = Settings();
    gSettings.FancyColorsOff = 0;
}

TEST_F(LookModel, PauseIconsShowWhenTheCheckerSaysTheyDo) {
    ArtFiles art;
    art.gameDir = root;
    for (int board = 0; board <= 3; ++board) {
        UsePuzzleColours(board, 2);
        GamePaused(1);
        // The first icon (x 35 + 7, y 140) against the fill beside it.
        int fill = GetPoint(37, 138), differ = 0;
        for (int y = 140; y < 156; ++y)
            for (int x = 42; x < 58; ++x) differ += GetPoint(x, y) != fill;
        bool shows = differ > 0;
        bool vanishes = Says(VanishingParts(StyleOf(board, 2), art), "the pause screen's icons");
        EXPECT_NE(shows, vanishes) << "board colour " << board << ": " << differ << " icon pixels differ";
    }
}

TEST_F(LookModel, PanelFrameAndGaugesVanishWhenTheCheckerSaysTheyDo) {
    ArtFiles art;
    for (int colour = 0; colour <= 3; ++colour) {
        UsePuzzleColours(colour, colour);
        OpenGraphics();
        std::string none;
        DrawHudItem(0, none);
        std::string full = "100";
        DrawHudItem(8, full);
        bool frameShows = GetPoint(259, 26) != GetPoint(262, 26);
        bool gaugeShows = GetPoint(295, 59) != GetPoint(295, 57);
        std::vector<LookFault> faults = VanishingParts(StyleOf(colour, colour), art);
        EXPECT_NE(frameShows, Says(faults, "the side panel's frame")) << colour;
        EXPECT_NE(gaugeShows, Says(faults, "board and bag gauges")) << colour;
    }
}

}  // namespace

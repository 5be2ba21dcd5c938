// The checker's model of the screens against the game's own drawing: the
// pause screen's icons, put in AND mode on the board colour, show exactly
// when the checker says they do, and the side panel's board gauge and frame
// vanish exactly when it says they do.  Its contrast ratio and its
// simulations of colour blindness against published figures.
#include <cmath>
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

// WCAG 2.1's figures (#767676 is the lightest grey at 4.5 to 1 on white),
// and the matrices of Machado, Oliveira and Fernandes (2009) at severity 1
// as they published them (to three decimals): a primary colour seen in a
// dichromacy is the matrix column of its channel, gamma-encoded.
TEST(LookContrast, RatioAndSimulationsKeepThePublishedFigures) {
    EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0x000000), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(0x767676, 0xFFFFFF), 4.54, 0.01);
    EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0x767676), 4.54, 0.01);
    EXPECT_NEAR(ContrastRatio(0x777777, 0xFFFFFF), 4.48, 0.01);
    const double published[3][3][3] = {
        {{0.152, 1.053, -0.205}, {0.115, 0.786, 0.099}, {-0.004, -0.048, 1.052}},   // protanopia
        {{0.367, 0.861, -0.228}, {0.280, 0.673, 0.047}, {-0.012, 0.043, 0.969}},    // deuteranopia
        {{1.256, -0.077, -0.179}, {-0.078, 0.931, 0.148}, {0.005, 0.691, 0.304}},   // tritanopia
    };
    auto encoded = [](double linear) {
        linear = std::fmin(1.0, std::fmax(0.0, linear));
        double v = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
        return static_cast<int>(std::lround(v * 255));
    };
    const uint32_t primaries[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    for (int v = kProtanopia; v <= kTritanopia; ++v) {
        for (int channel = 0; channel < 3; ++channel) {
            uint32_t seen = SeenAs(primaries[channel], v);
            for (int row = 0; row < 3; ++row) {
                int got = static_cast<int>((seen >> (16 - 8 * row)) & 255);
                EXPECT_NEAR(got, encoded(published[v - 1][row][channel]), 2)
                    << VisionName(v) << ", primary " << channel << ", channel " << row;
            }
        }
        // Every row sums to 1: white and the greys stay what they are.
        EXPECT_EQ(SeenAs(0xFFFFFF, v), 0xFFFFFFu) << VisionName(v);
        EXPECT_EQ(SeenAs(0x555555, v), 0x555555u) << VisionName(v);
    }
    EXPECT_EQ(SeenAs(0xAA5500, kNormalVision), 0xAA5500u);
    // Light red on blue stands at 4.3 to 1 in normal vision and under 3 to
    // 1 for the red-blind, to whom the red is darker: the worst vision decides.
    int vision = kNormalVision;
    EXPECT_GT(ContrastRatio(0xFF5555, 0x0000AA), 4.0);
    EXPECT_LT(WorstContrast(0xFF5555, 0x0000AA, &vision), 3.0);
    EXPECT_EQ(vision, kProtanopia);
    EXPECT_FALSE(Legible(0xFF5555, 0x0000AA));
    EXPECT_TRUE(Legible(0xFFFFFF, 0x0000AA));
}

}  // namespace

/*
 * Shows the screens that end a puzzle: solved, whole collection solved, or failed by time or
 * invalid words. Each draws its picture and texts from the puzzle, play and collection state, then
 * waits for a key. The collection and failure screens restore the standard palette and backdrop
 * before returning, while PuzzleCompleteScreen leaves its picture standing. An empty
 * CollectionName means free play, and FancyColorsOff selects plain printed text in place of the
 * coloured renderers. Pictures pass through the shared pictureBuffer, so each load replaces the
 * one before.
 */
#include "play/outcome_screens.h"

#include <cstdint>
#include <string>

#include "machine/case_and_blanks.h"
#include "machine/keyboard.h"
#include "machine/numform.h"
#include "machine/screen.h"
#include "machine/sound.h"
#include "picture/picture_file.h"
#include "play/limits.h"
#include "render/assets.h"
#include "render/file_exists.h"
#include "render/palette.h"
#include "render/text_renderers.h"
#include "render/wait_key.h"
#include "state/collection_state.h"
#include "state/fields.h"
#include "state/play_state.h"
#include "state/puzzle_record.h"
#include "state/settings.h"

namespace {

// Used on entering the puzzle screen and on leaving the others, whose pictures may have been shown
// in different colours.
void StandardPalette() {
    int16_t palette = 6, background = 1;
    SetPalette(palette, background);
}

void PrintAt(int row, int col, const std::string& text, bool lineEnd = false) {
    Locate(row, col);
    PrintText(text, lineEnd);
}

// " 2m 5s": whole minutes and the rest of the seconds, each with its sign blank.
std::string MinutesSeconds(int secs) { return NumText(secs / 60) + "m" + NumText(secs % 60) + "s"; }

void PutIcon(float x, float y, int n) { PutBlock(x, y, gAssets.iconImage[n], PUT_PSET); }

// The icons of the statistics box and its rows 7 to 15.  The icons stand
// left of column 11, so rows and icons never touch, whichever comes first.
void Statistics() {
    const PuzzleRecord& p = gPuzzle;
    PutIcon(63, 42, 8);
    PutIcon(63, 59, 7);
    PutIcon(63, 76, 4);
    PutIcon(63, 93, 5);
    PutIcon(63, 108, 3);
    PrintAt(7, 11, p.PuzzleName);
    // FinishSecs is time used, so with a limit it is subtracted: a limit of 300 and a finish at
    // 175 leave 125, shown as " 2m 5s". A limit of 0 counts as none and shows the time taken.
    if (HasTimeLimit()) {
        PrintAt(9, 11, "Time Remaining:" + MinutesSeconds(gPlay.TimeLimitSecs - gPlay.FinishSecs));
    } else {
        PrintAt(9, 11, "Time Taken:" + MinutesSeconds(gPlay.FinishSecs));
    }
    PrintAt(11, 11, "Keyword found:" + MinutesSeconds(gPlay.KeyWordSecs));
    PrintAt(13, 11, "Invalid words:" + NumText(p.InvalidCount), true);
    PrintAt(15, 11, "Bag words:" + NumText(p.BagWordsFound) + " of" + NumText(p.BagWordsTotal), true);
}

// Draws the prompt but does not wait; the callers drop early keys first and then read one.
void KeyCapLine() {
    float x = 180, y = 179;
    DrawFramedText("KEY", x, y, 3, 2);
    std::string caption = "ANY KEY TO GO TO MENU";
    DrawSmallText(caption, 205, 182);
}

// Keys typed before the complete screen showed, or a moment after (a second
// Enter on the last word, keys typed during its reveal), were meant for the
// play screen: the statistics stay until a key typed once they are seen.  The
// moment is shorter than anyone takes to see a new screen and answer it.
void DropTypedAhead() {
    constexpr float kTypedAheadSecs = 0.25f;
    DropKeysFor(kTypedAheadSecs);
}

void PutPictureIfThere(const std::string& file, float x, float y, int mode) {
    // LoadPicture ends the program when a file is missing, so this test is what makes the picture
    // optional. A damaged file that exists still ends it.
    if (FileExists(file) != 1) return;
    LoadPicture(file, gAssets.pictureBuffer);
    PutBlock(x, y, gAssets.pictureBuffer, mode);
}

}  // namespace

void PuzzleCompleteScreen() {
    PuzzleRecord& p = gPuzzle;
    CollectionState& c = gCollection;
    // Decides between the two layouts below; the headline, box and tune are common to both.
    bool collection = !c.CollectionName.empty();
    if (gSettings.SoundOn == 1) PlayTune("MBT160O1L8CDEDCDL4ECC");
    StandardPalette();
    PrintAt(4, 13, "PUZZLE COMPLETE!");
    DrawBox(60, 40, 260, 140, p.FrameColor);

    if (collection) {
        int16_t index = c.CollectionIndex;
        // The decoration appears the first time a puzzle is completed, and is skipped quietly if
        // its file is absent.
        if (gPlay.FirstCompletion == 1 && FileExists(".\\assets\\lev.PIC") == 1) {
            // Must come before the load: LoadPicture refuses a picture larger than its block, and
            // enlarging raises the room from 20068 to 20248 bytes.
            EnlargePictureBuffer();
            LoadPicture(".\\assets\\lev.PIC", gAssets.pictureBuffer);
            // XOR mixes the picture with the headline and box already drawn instead of covering
            // them. The icons and statistics come afterwards so that they lie on top.
            PutBlock(200, 0, gAssets.pictureBuffer, PUT_XOR);
            PutBlock(0, 100, gAssets.pictureBuffer, PUT_XOR);
        }
        PutIcon(1, 1, 8);
        std::string title = UpperCase(SplitField(1, "|", c.CollectionInfo));
        std::string author = UpperCase(SplitField(2, "|", c.CollectionInfo));
        // The number given to FitSmallText is the x where the text will start, so the two must be
        // changed together.
        DrawColorText(FitSmallText(title + " BY " + author, 20), 20, 3, 1, 0);
        Statistics();
        PrintAt(17, 9, "Uncommon Words:" + NumPrintText(p.UncommonFound) + "of" + NumPrintText(p.UncommonTotal));
        // Index + 1 is not checked against the list here, so the caller must set this outcome only
        // when another puzzle follows.
        if (gPlay.CompleteOutcome == kCompleteInCollection) {
            std::string next = "NEXT PUZZLE:" + SplitField(2, "|", c.CollectionPuzzleHeaders[index + 1]);
            next = FitSmallText(next, 150);
            if (gSettings.FancyColorsOff == 1) DrawColorText(next, 150, 150, 1, 0);
            else DrawSmallText(next, 150, 150);
        }
        KeyCapLine();
        // Has to follow the last drawing step and precede the wait; earlier, keys typed while the
        // screen was being built would still close it.
        DropTypedAhead();
        WaitKey();
        return;
    }

    PutIcon(1, 1, 8);
    DrawColorText("FREE PLAY", 20, 3, 1, 0);
    Statistics();
    // Free play prints fixed zeros here; the uncommon-word counts in gPuzzle are used for
    // collections alone.
    PrintAt(17, 9, "Uncommon Words: 0 of 0");
    KeyCapLine();
    DropTypedAhead();
    // The key itself is ignored, since anything that ends the wait leaves the screen.
    NextKey({AnyTap("\r", "Continue")});
}

void CollectionCompleteScreen() {
    // On a repeat completion this returns at once, with no key wait and no change to palette or
    // screen.
    if (gPlay.FirstCompletion != 1) return;
    int16_t palette = 2, background = 0;
    SetPalette(palette, background);
    PutPictureIfThere(".\\assets\\COLFIN.PIC", 0, 0, PUT_PSET);
    std::string title = SplitField(1, "|", gCollection.CollectionInfo);
    std::string author = SplitField(2, "|", gCollection.CollectionInfo);
    if (gSettings.FancyColorsOff == 1) {
        PrintAt(2, 9, "! Collection Complete !");
        PrintAt(5, 23, "CONGRATULATIONS!");
        PrintAt(10, 22, "You have completed");
        PrintAt(11, 22, "all puzzles of:");
        // FitCells gets the column the text starts in. On this 40-column screen, column 25 leaves
        // 16 cells and column 21 leaves 20, so moving a text means changing both numbers.
        PrintAt(13, 25, FitCells(title, 25));
        PrintAt(14, 21, FitCells(" BY " + author, 21));
        PrintAt(24, 24, "Any key to");
        PrintAt(25, 24, "return to menu");
    } else {
        DrawCellText("! Collection Complete !", 2, 9, 2, 3);
        DrawCellText("CONGRATULATIONS!", 7, 23, 0, 1);
        DrawCellText("You have completed", 10, 22, 0, 3);
        DrawCellText("all puzzles from:", 11, 22, 0, 3);
        DrawCellText(FitCells(title, 25), 13, 25, 0, 1);
        DrawCellText(FitCells(" BY " + author, 25), 14, 25, 0, 1);
        DrawCellText("Any key to", 24, 24, 0, 2);
        DrawCellText("return to menu", 25, 24, 0, 2);
    }
    // The palette changes after the key, so the picture keeps its own colours for as long as it is
    // seen.
    WaitKey();
    StandardPalette();
    DrawBackdrop(1);
}

namespace {

// Common body of both failure screens; limit chooses the wording, and the caller supplies the
// matching picture.
void FailureScreen(const std::string& picture, bool limit) {
    ClearScreen();
    PutPictureIfThere(picture, 0, 0, PUT_PSET);
    // Blanks a strip for the headline over the picture. Text row 2 covers y 8 to 15, so the strip
    // leaves a small margin above and below.
    FillBox(45, 5, 275, 17, 0);
    // CollectionInfo is read only inside a collection; free play gets a fixed title.
    std::string title =
        gCollection.CollectionName.empty() ? "FREE PLAY" : SplitField(1, "|", gCollection.CollectionInfo);
    title = FitCells(title, 28);
    std::string name = FitCells(gPuzzle.PuzzleName, 28);
    bool plain = gSettings.FancyColorsOff == 1;
    // Takes two positions because the plain and coloured layouts differ in places: the title is on
    // row 11 when plain and row 10 when coloured.
    auto text = [plain](const std::string& t, int plainRow, int plainCol, int row, int col, int fg, int bg) {
        if (plain) PrintAt(plainRow, plainCol, t);
        else DrawCellText(t, row, col, fg, bg);
    };
    if (limit) {
        text(" L I M I T  E X C E E D E D ", 2, 6, 2, 7, 2, 0);
        text(title, 11, 28, 10, 28, 1, 0);
        text("Invalid Words", 12, 26, 12, 26, 2, 0);
        text("Limit Exceeded", 13, 25, 13, 25, 2, 0);
        text(name, 16, 28, 16, 28, 1, 0);
    } else {
        text("!  T I M E  E X P I R E D  !", 2, 7, 2, 7, 2, 0);
        text(title, 11, 28, 10, 28, 1, 0);
        text("FAILED", 12, 28, 12, 28, 2, 0);
        text(name, 14, 28, 14, 28, 1, 0);
    }
    PrintAt(22, 27, "Press a key");
    // The trailing blanks make this as long as the line above, 11 cells, so both cover the same
    // width of the picture.
    PrintAt(23, 27, "to exit..  ");
    WaitKey();
    StandardPalette();
    DrawBackdrop(1);
}

}  // namespace

// If the picture file is absent, the screen still appears with its texts on the cleared
// background.
void LimitExceededScreen() { FailureScreen(".\\assets\\STOP.PIC", true); }
void TimeExpiredScreen() { FailureScreen(".\\assets\\TIMER1.PIC", false); }

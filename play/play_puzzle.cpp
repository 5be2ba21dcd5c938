// The play screen: set-up, the start of play, the play loop with its clock
// step and key step, the pause screen's keys, and where each outcome goes.
#include "play/play_puzzle.h"

#include <cmath>
#include <string>
#include <vector>

#include "library/puzzle_done.h"
#include "library/puzzle_format.h"
#include "machine/case_and_blanks.h"
#include "machine/keyboard.h"
#include "machine/numform.h"
#include "machine/screen.h"
#include "machine/sound.h"
#include "machine/timer.h"
#include "machine/visibility.h"
#include "picture/picture_file.h"
#include "play/board.h"
#include "play/circle_touch.h"
#include "play/letter_circle.h"
#include "play/limits.h"
#include "play/outcome_screens.h"
#include "play/submit.h"
#include "render/assets.h"
#include "render/file_exists.h"
#include "render/hud_items.h"
#include "render/palette.h"
#include "render/text_renderers.h"
#include "screens/help_screens.h"
#include "screens/pause_screens.h"
#include "screens/time_waster.h"
#include "state/collection_state.h"
#include "state/fields.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/puzzle_record.h"
#include "state/settings.h"
#include "state/trace_log.h"

namespace {

const std::string kEsc = "\x1b";

void KeyCap(const std::string& text, float x, float y) { DrawFramedText(text, x, y, 3, 2); }

void Caption(std::string text, float x, float y) { DrawSmallText(text, x, y); }

// ---- Set-up -------------------------------------------------------------

void SidePanel() {
    // The frame goes first, because its item erases the whole inside of the panel, which the other
    // items then draw into.
    PuzzleRecord& p = gPuzzle;
    DrawHudItem(kHudFrame, "");
    DrawHudItem(kHudBagCount, "");
    if (p.BagWordsTotal > 0) DrawHudItem(kHudBagGauge, "");
    DrawHudItem(kHudBoardCount, "");
    DrawHudItem(kHudBoardGauge, "");
    if (HasInvalidLimit()) {
        // The text counts down: with a limit of 5 and an InvalidCount of 2 it reads "3 REMAIN".
        // Without a limit the plain count is shown instead.
        DrawHudItem(kHudInvalidText, DecimalText(static_cast<float>(LeadingInt16(p.InvalidLimitText) - p.InvalidCount)) + " REMAIN");
        DrawHudItem(kHudInvalidGauge, "0");
    } else {
        DrawHudItem(kHudInvalidText, DecimalText(p.InvalidCount));
    }
    if (HasTimeLimit()) {
        TraceLog("SUI Update: Timer");
        DrawHudItem(kHudTimeGauge, "INIT");
    }
    DrawHudItem(kHudNameIcon, "");
    DrawHudItem(kHudPuzzleName, p.PuzzleName);
    if (!gCollection.CollectionName.empty()) DrawHudItem(kHudTitle, SplitField(1, "|", gCollection.CollectionInfo));
    else DrawHudItem(kHudTitle, "FREE PLAY");
}

void KeyHelpPanel() {
    FillBox(0, 178, 148, 199, 0);
    DrawLine(0, 177, 148, 177, gPuzzle.FrameColor);
    DrawLine(149, 177, 149, 199, gPuzzle.FrameColor);
    KeyCap("ESC", 1, 179);
    Caption("MENU", 20, 181);
    KeyCap("F1", 1, 190);
    Caption("HELP", 15, 192);
    KeyCap("-", 47, 179);
    // The "-" only gives the cap the width of one character; the icon is then put over the dash.
    // The other caps below that show an icon work the same way.
    PutBlock(48, 181, gAssets.tinyIcon[4], PUT_PRESET);
    Caption("VIEW BAG", 58, 181);
    KeyCap("-", 47, 190);
    PutBlock(48, 192, gAssets.tinyIcon[1], PUT_PRESET);
    Caption("SHUFFLE", 58, 192);
    KeyCap("F2", 100, 179);
    // The caption names what F2 will do, not the present state. ToggleSound redraws it at this
    // same place, so the two positions must stay equal.
    Caption(gSettings.SoundOn == 1 ? "MUTE" : "UNMUTE", 115, 181);
    KeyCap("-", 100, 190);
    KeyCap("-", 110, 190);
    PutBlock(101, 192, gAssets.tinyIcon[3], PUT_PRESET);
    PutBlock(111, 192, gAssets.tinyIcon[2], PUT_PRESET);
    Caption("SUBMIT", 122, 192);
}

// Picks the style number that DrawBoardBackground draws. A pattern counts only with BoardStylePref
// 1 (6 with a picture, 3 without); with another preference it gives style 1, which draws nothing.
// Without a pattern, preference 2 gives 4 for a picture or 1 for none, and the other preferences
// give 5 or 2.
int16_t ChooseBoardStyle() {
    const PuzzleRecord& p = gPuzzle;
    bool pattern = !NameAbsent(p.PatternName);
    bool picture = !NameAbsent(p.PictureName);
    if (!pattern) {
        if (p.BoardStylePref == 2) return picture ? 4 : 1;
        return picture ? 5 : 2;
    }
    if (p.BoardStylePref == 1) return picture ? 6 : 3;
    return 1;
}

// Puts the puzzle's picture at (0,0) in OR mode; false when it is not there.
bool PutBoardPicture() {
    if (FileExists(gPuzzle.PicturePath) != 1) return false;
    // This overwrites pictureBuffer, the block SaveScreen also uses, so it must not run while a
    // saved screen is still wanted.
    LoadPicture(gPuzzle.PicturePath, gAssets.pictureBuffer);
    PutBlock(0, 0, gAssets.pictureBuffer, PUT_OR);
    return true;
}

void DrawBoardBackground(int16_t style) {
    switch (style) {
        case 2: FillBox(1, 1, 249, 175, gPuzzle.BoardColor); break;
        case 3: DrawPattern(); break;
        case 4: PutBoardPicture(); break;
        case 5:
            if (PutBoardPicture()) FillBox(1, 1, 249, 175, gPuzzle.BoardColor);
            break;
        case 6:
            PutBoardPicture();
            DrawPattern();
            break;
        default: break;
    }
}

// Draws both panels first, saves them, draws the board background and puts the panels back,
// because a picture or pattern can reach beyond the board. The playfield comes last, on top of the
// finished background.
void SetUp() {
    PlayState& s = gPlay;
    TraceLog("Starting the Puzzle");
    TraceLog("SUI Update");
    SidePanel();
    TraceLog("Load Info Panel");
    KeyHelpPanel();
    GetBlock(0, 177, 149, 199, s.InfoPanelSave);
    TraceLog("SUI GET");
    GetBlock(259, 1, 319, 91, s.PanelSave);
    TraceLog("Set up Puzzle HUD");
    // The order is fixed before the images load, because LoadKeyLetters fills the image blocks in
    // this order.
    s.CircleLetters = ShuffleLetters(gPuzzle.KeyWord);
    LoadKeyLetters(s.CircleLetters);
    TraceLog("Draw HUD");
    DrawCircle();
    TraceLog("Figure out Board Style");
    s.BoardStyle = ChooseBoardStyle();
    TraceLog("Use Board Style:" + NumText(s.BoardStyle));
    DrawBoardBackground(s.BoardStyle);
    TraceLog("SUI PUT");
    PutBlock(259, 1, s.PanelSave, PUT_PSET);
    PutBlock(0, 177, s.InfoPanelSave, PUT_PSET);
    // GlyphLetters keeps the order in which the letter images were loaded. Later shuffles change
    // only CircleLetters, so TypeKey looks images up here and no image has to be loaded again.
    s.GlyphLetters = s.CircleLetters;
    DrawPlayfield();
    TraceLog("Playfield is now ready");
}

void StartOfPlay() {
    PlayState& s = gPlay;
    // The time of day stands in ElapsedSecs only for the trace line below; the field is set back
    // to 0 before play begins.
    s.ElapsedSecs = static_cast<int32_t>(std::nearbyint(Timer()));
    s.FinishSecs = 0;
    s.KeyWordSecs = 0;
    TraceLog("Initial timer is: " + NumText(static_cast<float>(s.ElapsedSecs)));
    DrawCellText("Start Typing!", 24, 28, 2, 3);
    // While this is 1 the prompt is still in the rack area; the next key that TypeKey accepts with
    // room in the rack clears it.
    s.StartPrompt = 1;
    PutResultIcon(1);
    s.Rack.clear();
    ResetCircleTouch();
    TakeWindowHidden();   // a window hidden before the puzzle began
    s.ElapsedSecs = 0;
    // Taken at the end of the set-up, so that the seconds spent loading and drawing are not
    // counted as play.
    s.LastSecond = SecondsOfMinute();
    s.TimeLimitSecs = HasTimeLimit() ? LeadingInt16(gPuzzle.TimeLimitText) : 0;
}

// ---- The play loop ------------------------------------------------------

void ShufflePoint() {
    PlayState& s = gPlay;
    // Runs before the first clock step as well as on the Up key, so the order drawn by SetUp is
    // replaced as soon as play starts.
    s.CircleLetters = ShuffleLetters(gPuzzle.KeyWord);
    RedrawCircle();
    TraceLog("Timer should start counting " + NumText(static_cast<float>(s.ElapsedSecs)) + NumText(s.LastSecond));
}

// One counted second at most per call.  True when the time limit is reached.
bool ClockStep() {
    PlayState& s = gPlay;
    int16_t now = SecondsOfMinute();
    // Only a change of second is seen, not its size. Going from 59 to 0 counts one second, and so
    // does returning from a help screen that stayed open for 25.
    if (now != s.LastSecond) {
        ++s.ElapsedSecs;
        // Unlike ElapsedSecs, this total is not reset by StartOfPlay, so it runs on from puzzle to
        // puzzle.
        ++gGame.SessionSecs;
        if (HasTimeLimit()) {
            DrawHudItem(kHudTimeText, DecimalText(static_cast<float>(s.TimeLimitSecs - s.ElapsedSecs)));
            // With a limit of 120 and 30 seconds gone, the text gets 90 and the gauge gets 25, the
            // percentage used.
            DrawHudItem(kHudTimeGauge, DecimalText(static_cast<float>(s.ElapsedSecs) / static_cast<float>(s.TimeLimitSecs) * 100.0f));
            if (s.TimeLimitSecs - s.ElapsedSecs <= 0) return true;
        } else {
            DrawHudItem(kHudTimeText, DecimalText(static_cast<float>(s.ElapsedSecs)));
        }
    }
    s.LastSecond = now;
    return false;
}

// There is one buffer, so saves cannot be nested, and any picture loaded into it before the
// restore destroys the saved screen.
void SaveScreen() { GetBlock(0, 0, 319, 199, gAssets.pictureBuffer); }

void RestoreScreen() {
    // The palette call must come first: it clears the screen, and an XOR put gives back the saved
    // picture only over a blank one.
    SetPalette(gPuzzle.ColorScheme, gPuzzle.PuzzleBackColor);
    PutBlock(0, 0, gAssets.pictureBuffer, PUT_XOR);
}

// What one key step asks of the loop in PlayPuzzle. Next goes round normally, Shuffle reorders the
// circle first, and KeyAgain goes round without a clock step. The others end the puzzle.
enum class Step { Next, Shuffle, KeyAgain, Complete, Limit, Switched, Exit };

// Shows the pause screen until X, S, Esc or B is pressed. ClockStep does not run meanwhile, so the
// puzzle clock stands still. The play screen is saved once, before the loop, so that drawing the
// pause screen again after TimeWaster does not replace the saved copy.
Step Pause() {
    bool collection = !gCollection.CollectionName.empty();
    SaveScreen();
    for (;;) {
        if (collection) {
            int16_t palette = 6, background = 1;
            SetPalette(palette, background);
            GamePaused(kPausedCollection);
        } else {
            GamePaused(kPausedFreePlay);
        }
        int16_t remembered = SecondsOfMinute();
        int idle = 0;
        std::string k;
        bool wasted = false;
        ShowTapKeys(PauseTapAreas());
        for (;;) {
            k = InKeyOrTap(PauseTapAreas());
            int16_t now = SecondsOfMinute();
            if (now != remembered) {
                // Counts changes of the second, so 60 of them make about a minute without a key.
                ++idle;
                remembered = now;
            }
            if (!k.empty()) {
                k = UpperCase(k);
                if (k == "X" || k == "S" || k == kEsc || k == "B") break;
                idle = 0;   // any other key: the idle count starts again
                remembered = SecondsOfMinute();
                continue;
            }
            if (idle >= 60) {
                TimeWaster();
                wasted = true;
                break;
            }
        }
        // Goes back to draw the pause screen again, with a fresh idle count.
        if (wasted) continue;
        if (k == "X") return Step::Exit;
        if (k == "S") {
            ClearScreen();
            if (collection) {
                Locate(1, 1);
                PrintText("Please Wait..", false);
            }
            // This loads the backdrop into pictureBuffer and so loses the saved play screen, which
            // is no longer needed because play does not resume.
            DrawBackdrop(1);
            return Step::Switched;
        }
        if (k == kEsc) {
            SetPalette(gPuzzle.ColorScheme, gPuzzle.PuzzleBackColor);
        } else {
            // Only B is left here. After the viewer, play resumes directly instead of returning to
            // the pause screen.
            BagWordsViewer();
            SetPalette(gPuzzle.ColorScheme, gPuzzle.PuzzleBackColor);
            PutBlock(0, 0, gAssets.pictureBuffer, PUT_XOR);
        }
        // The screen must be blank before the put below; after B the picture is already there, and
        // a second XOR would wipe it out.
        ClearScreen();
        PutBlock(0, 0, gAssets.pictureBuffer, PUT_XOR);
        return Step::KeyAgain;
    }
}

void ToggleSound() {
    float x = 100, y = 179;
    if (gSettings.SoundOn == 1) {
        gSettings.SoundOn = 0;
        StopSound();
        DrawFramedText("F2", x, y, 3, 2);
        Caption("UNMUTE", 115, 181);
    } else {
        gSettings.SoundOn = 1;
        DrawFramedText("F2", x, y, 3, 2);
        // The blanks make the text seven characters long, enough to reach past the six of "UNMUTE"
        // that it replaces.
        Caption("MUTE   ", 115, 181);
    }
}

// A letter key (or any other key) with room in the rack.
void TypeKey(std::string k) {
    PlayState& s = gPlay;
    const PuzzleRecord& p = gPuzzle;
    if (s.Rack.size() >= p.KeyWord.size()) return;
    // This box and the start prompt are cleared before the key is judged, so a key that turns out
    // not to be a usable letter clears them too.
    FillBox(196, 182, 212, 198, 0);
    if (s.StartPrompt == 1) {
        if (p.RackStyle == 2) PutBlock(213, 183, s.PanelSave, PUT_PSET);
        else if (p.RackStyle == 1) FillBox(215, 181, 319, 199, p.FrameColor);
        s.StartPrompt = 0;
    }
    k = UpperCase(k);
    if (k.size() != 1) return;   // an extended key is never a letter
    char c = k[0];
    size_t inRack = 0, inKey = 0;
    for (char r : s.Rack) inRack += r == c;
    for (char w : p.KeyWord) inKey += w == c;
    // A letter may be used as often as the key word has it. With LETTERS, a third T is refused (2
    // >= 2), and so is a letter the word lacks (0 >= 0).
    if (inRack >= inKey) return;
    s.Rack += c;
    size_t at = s.GlyphLetters.find(c);
    // Image numbers start at 1: with GlyphLetters "STARING", R is found at 3 and drawn from image
    // 4.
    DrawRackLetter(static_cast<int16_t>(s.Rack.size()), static_cast<int16_t>(at == std::string::npos ? 0 : at + 1));
}

// Tells the host the play screen's keys and the circle's letters.
void ShowPlayKeys() {
    std::string letters;
    std::vector<bool> used;
    CircleLettersInOrder(letters, used);
    ShowTapKeys(PlayTapAreas(), letters, used);
}

// Handles at most one key and tells PlayPuzzle how to go on. A hidden window is dealt with before
// any key, then gestures, then the keyboard.
Step KeyStep() {
    PlayState& s = gPlay;
    ShowPlayKeys();
    if (TakeWindowHidden()) {
        EndCircleSwipe();
        return Pause();   // out of sight: the clock stops as for Esc
    }
    std::string k = CircleTouchKey();   // the keys a gesture asks for come first
    if (k.empty()) {
        k = InKey();
        // A real key ends a swipe in progress, so the two kinds of input do not mix in one word.
        if (!k.empty()) EndCircleSwipe();
        else k = CircleTouchKey();
    }
    if (k == kEsc) return Pause();
    // F1 and F3 do not return after their screens. The key runs on to TypeKey, which drops it as
    // no letter, though with room in the rack it first clears the box and prompt.
    if (k == ExtKey(kScanF1)) {
        SaveScreen();
        QuickHelp();
        RestoreScreen();
    }
    if (k == ExtKey(kScanF3)) {
        SaveScreen();
        PuzzleListing();
        RestoreScreen();
    }
    if (k == ExtKey(kScanLeft)) {
        SaveScreen();
        BagWordsViewer();
        RestoreScreen();
        return Step::KeyAgain;
    }
    if (k.empty()) return Step::Next;
    if (k == "\b") {
        if (!s.Rack.empty()) {
            // The cell number is the rack's size, so the cell must be erased before the letter is
            // removed.
            EraseRackCell(static_cast<int16_t>(s.Rack.size()));
            s.Rack.pop_back();
        }
        return Step::Next;
    }
    if (k == ExtKey(kScanUp)) return Step::Shuffle;
    if (k == ExtKey(kScanF2)) {
        ToggleSound();
        return Step::Next;
    }
    if (k == " " || k == "\r") {
        switch (Submit()) {
            case SubmitResult::Complete: return Step::Complete;
            case SubmitResult::LimitReached: return Step::Limit;
            default: return Step::Next;
        }
    }
    TypeKey(k);
    return Step::Next;
}

// ---- Outcomes -----------------------------------------------------------

PlayOutcome Completed() {
    PlayState& s = gPlay;
    s.FinishSecs = s.ElapsedSecs;
    s.CompleteOutcome = kCompleteFreePlay;
    if (gCollection.CollectionName.empty()) {
        PuzzleCompleteScreen();
        return PlayOutcome::Complete;
    }
    // Whether the progress file was there before this completion was saved.
    bool progressFileThere = FileExists(".\\save\\" + gCollection.CollectionName + ".PRR") == 1;
    // Must come before PuzzleCompleteScreen, which reads the two fields set from its result.
    PuzzleDone done = MarkPuzzleDone();
    s.FirstCompletion = done.first ? 1 : 0;
    s.CompleteOutcome = done.last ? kCompleteCollectionDone : kCompleteInCollection;
    PuzzleCompleteScreen();
    if (!done.last) {
        DrawBackdrop(1);
    } else {
        // Called for a repeated completion too; the screen itself looks at FirstCompletion. The
        // backdrop test below covers the cases where it shows nothing.
        if (progressFileThere) CollectionCompleteScreen();
        // The collection-complete screen (a first completion only) ends with
        // the backdrop; without it the band above the progress screen would
        // still show the complete screen's heading, icon and title.
        if (!progressFileThere || !done.first) DrawBackdrop(1);
    }
    return PlayOutcome::Complete;
}

}  // namespace

// Each round does an optional shuffle, an optional clock step and one key step. The clock comes
// before the key, so once the limit is reached no further word is judged.
PlayOutcome PlayPuzzle() {
    SetUp();
    StartOfPlay();
    bool shuffle = true, clock = true;
    for (;;) {
        if (shuffle) ShufflePoint();
        shuffle = false;
        if (clock && ClockStep()) {
            TimeExpiredScreen();
            return PlayOutcome::TimedOut;
        }
        // KeyAgain skips just one clock step; the next round counts again.
        clock = true;
        switch (KeyStep()) {
            case Step::Next: break;
            case Step::Shuffle: shuffle = true; break;
            case Step::KeyAgain: clock = false; break;
            case Step::Complete: return Completed();
            case Step::Limit:
                LimitExceededScreen();
                return PlayOutcome::LimitReached;
            case Step::Switched: return PlayOutcome::Switched;
            case Step::Exit: return PlayOutcome::Exit;
        }
    }
}

/*
 * Starts the game, then steers the player from screen to screen. GameMain calls StartUp once to
 * prepare settings, graphics, glyphs and puzzle tables, then enters GameSelectLoop, which never
 * returns. The step functions each run one stage and return the next one as a Next value, which
 * the loop dispatches. The choices themselves travel in globals: the collection name, empty in
 * free play, tells PlayStep where an outcome leads.
 */
#include "shell/startup.h"

#include "library/collection_screens.h"
#include "library/free_play_browser.h"
#include "library/puzzle_data.h"
#include "machine/case_and_blanks.h"
#include "machine/files.h"
#include "machine/keyboard.h"
#include "machine/numform.h"
#include "machine/screen.h"
#include "machine/system.h"
#include "machine/timer.h"
#include "play/play_puzzle.h"
#include "render/assets.h"
#include "render/file_exists.h"
#include "render/palette.h"
#include "render/text_renderers.h"
#include "screens/config.h"
#include "screens/game_settings.h"
#include "screens/help_screens.h"
#include "screens/main_menu.h"
#include "shell/exit_screen.h"
#include "state/collection_state.h"
#include "state/fields.h"
#include "state/game_state.h"
#include "state/library_tables.h"
#include "state/play_state.h"
#include "state/settings.h"
#include "state/trace_log.h"

namespace {

void Title() {
    if (gSettings.FancyColorsOff == 1) {
        Locate(8, 8);
        PrintText("Cross-Word Anagram Puzzle", false);
        Locate(10, 6);
        PrintText("For IBM-PCs with CGA Graphics", false);
        return;
    }
    DrawCellText("Cross-Word Anagram Puzzle", 8, 8, 2, 0);
    DrawCellText("For IBM-PCs with", 10, 6, 1, 0);
    DrawCellText("C", 10, 23, 2, 1);
    DrawCellText("G", 10, 24, 1, 2);
    DrawCellText("A", 10, 25, 0, 3);
    DrawCellText("Graphics", 10, 27, 1, 0);
    // Frames the letters C, G and A: with cells of 8 pixels, columns 23 to 25 cover x 176 to 199
    // and row 10 covers y 72 to 79. The line after it thickens the left edge.
    DrawBox(174, 71, 199, 79, 3);
    DrawLine(175, 71, 175, 79, 3);
}

void Swatches() {
    const float xs[4] = {125, 145, 165, 185};
    const float colours[4] = {1, 0, 2, 3};
    for (int i = 0; i < 4; ++i) {
        DrawCircle(xs[i], 120, 10);
        // Five pixels each way is about 7 from the centre, inside the radius of 10, so the fill
        // starts within the outline.
        Paint(xs[i] + 5, 125, colours[i], 3);
    }
}

void StartUp() {
    CreateAssetBlocks();
    CreatePlayBlocks();
    // Set before the first TraceLog call. Blanks around the switch and its case do not matter, but
    // the switch must be the whole command line: "/t" turns tracing on, "/T x" does not.
    gGame.TraceOn = UpperCase(TrimBlanks(CommandLine())) == "/T" ? 1 : 0;
    // Must precede ReadConfig, because the quick setup is what creates a missing configuration
    // file.
    if (FileExists(kConfigFile) != 1) QuickSetup();
    ReadConfig();
    // TraceLog appends, so the old file is removed ahead of the calls below; otherwise the trace
    // would run on from an earlier run.
    if (gGame.TraceOn == 1 && FileExists(".\\TRACE.TXT") == 1) FileDelete(".\\TRACE.TXT");

    gGame.BuildId = "101";
    long array, stack, string;
    FreeMemory(array, stack, string);
    TraceLog("Build:" + gGame.BuildId);
    TraceLog("Array:" + NumText(array) + " Stack:" + NumText(stack) + " String:" + NumText(string));
    TraceLog("Attempting to initialise CGA with CGAMode%=" + NumText(gSettings.CGAMode));

    OpenGraphics();
    int16_t palette = 6, background = 1;
    SetPalette(palette, background);

    float splashStart = Timer();
    TraceLog("Splash Timer Start =" + NumText(splashStart));
    // Needs the settings already read, since FancyColorsOff decides between the plain and the
    // coloured title.
    Title();
    Swatches();
    Locate(20, 10);
    PrintText("Starting..", false);
    DrawBackdrop(1);
    DrawBackdrop(2);

    TraceLog("Load Assets");
    LoadGlyphSets();
    PrintText("...", false);
    TraceLog("Init Data Files");
    LoadPuzzleIndex();
    TraceLog("Load Puzzle Headers");
    LoadPuzzleHeaders();
    PrintText("...done!", true);
    TraceLog("Splash Timer End =" + NumText(Timer()));

    // Loading took less than 3 seconds: the screen stays a full 3 more.
    if (Timer() - splashStart < 3) SleepSecs(3);
    // Clears only the band from y 40 to 160. What stands above and below it stays for the first
    // MainMenu call, which does not clear the screen or redraw the backdrops.
    FillBox(0, 40, 319, 160, 0);
    // Takes a key pressed during the splash, if there is one, so that the menu does not act on it.
    InKey();
}

// The stage to run next. Collections is the list of all collections, while Collection is the
// progress screen of the one already chosen.
enum class Next { Menu, Collections, Collection, FreePlay, Play };

// Menu choice 1: a collection from the collections screen, or the menu again.
Next CollectionsStep() {
    TraceLog("Selected Collection");
    ScreenChoice chosen = CollectionsScreen();
    // Back at the menu no collection is being played.
    gCollection.CollectionName = chosen.back ? "" : gLibrary.CollectionFiles[chosen.index];
    if (chosen.back) return Next::Menu;
    TraceLog("Start Collection: " + gCollection.CollectionName);
    return Next::Collection;
}

// The progress screen: a puzzle of the collection, or Escape back to the
// collections screen.
Next CollectionStep() {
    CollectionState& c = gCollection;
    ScreenChoice chosen = ProgressScreen();
    if (chosen.back) return Next::Collections;
    c.CollectionIndex = chosen.index;
    // Field 1 of the entry names the puzzle to load; an entry without a "|" is passed on whole.
    // Splitting an entry that has one also overwrites fieldBuffer.
    LoadPuzzle(SplitField(1, "|", c.CollectionPuzzles[c.CollectionIndex]));
    return Next::Play;
}

// Free play: a puzzle from the browser, or back to the menu.
Next FreePlayStep() {
    // The empty name marks free play, and PlayStep tests it once the puzzle ends.
    gCollection.CollectionName = "";
    ScreenChoice chosen = FreePlayBrowser();
    if (chosen.back) return Next::Menu;
    LoadPuzzle(gLibrary.PuzzleFiles[chosen.index]);
    TraceLog("Start QVP: " + gLibrary.PuzzleFiles[chosen.index]);
    return Next::Play;
}

// Plays the loaded puzzle; its outcome says where the loop goes next.
Next PlayStep() {
    PlayOutcome outcome = PlayPuzzle();
    // In a collection, a switched or timed-out puzzle leads back to the progress screen; in free
    // play the same outcomes lead to the browser.
    if (!gCollection.CollectionName.empty()) {
        // A completion has saved the progress; the progress screen shows it.
        switch (outcome) {
            case PlayOutcome::Complete: return Next::Collection;
            case PlayOutcome::TimedOut: return Next::Collection;
            case PlayOutcome::LimitReached: return Next::Menu;
            case PlayOutcome::Switched: return Next::Collection;
            // ExitScreen does not return, so this case needs no value of its own.
            case PlayOutcome::Exit: ExitScreen();
        }
    }
    switch (outcome) {
        case PlayOutcome::Complete: return Next::Menu;
        case PlayOutcome::TimedOut: return Next::FreePlay;
        case PlayOutcome::LimitReached: return Next::Menu;
        case PlayOutcome::Switched: return Next::FreePlay;
        case PlayOutcome::Exit: ExitScreen();
    }
    // Reached only when the outcome matches none of the cases above.
    return Next::Menu;
}

void GameSelectLoop() {
    Next next = Next::Menu;
    for (;;) {
        // The tests run in the order of play and each sees the value just set by the one before,
        // so a single pass can go from the collections list through the progress screen into a
        // puzzle.
        if (next == Next::Collections) next = CollectionsStep();
        if (next == Next::Collection) next = CollectionStep();
        if (next == Next::FreePlay) next = FreePlayStep();
        if (next == Next::Play) {
            next = PlayStep();
            continue;
        }
        // Catches a step back to a stage whose test has already been passed, such as Escape on the
        // progress screen, which gives Collections; a new pass then picks it up.
        if (next != Next::Menu) continue;
        TraceLog("Starting Game Select");
        switch (MainMenu()) {
            case MenuChoice::Collections:
                next = Next::Collections;
                break;
            case MenuChoice::FreePlay:
                TraceLog("Selected Free Play");
                next = Next::FreePlay;
                break;
            case MenuChoice::Settings:
                // Settings and Help leave next at Menu, so the following pass shows the menu
                // again.
                GameSettings();
                break;
            case MenuChoice::Help:
                HelpInfo();
                break;
            case MenuChoice::Quit:
                ExitScreen();
        }
    }
}

}  // namespace

void GameMain() {
    StartUp();
    GameSelectLoop();
}

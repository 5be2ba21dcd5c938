#include "screens/config.h"

#include <cmath>

#include "machine/case_and_blanks.h"
#include "machine/files.h"
#include "machine/program_end.h"
#include "machine/screen.h"
#include "machine/timer.h"
#include "render/file_exists.h"
#include "render/text_renderers.h"
#include "render/wait_key.h"
#include "screens/color_demo.h"
#include "state/game_state.h"
#include "state/settings.h"

const char* const kConfigFile = ".\\QUORVEL.CFG";

// A damaged file is not a crash: the player is told what to do about it.
[[noreturn]] static void Unreadable(int line, const std::string& what) {
    FatalError("QUORVEL.CFG cannot be read: line " + std::to_string(line) + " " + what + ". Delete QUORVEL.CFG in " +
               GameFolderPath() + " and start Quorvel again to run the quick setup.");
}

void ReadConfig() {
    DosFile f;
    FileOpen(f, kConfigFile, FileMode::Input);
    if (!FileReadItemText(f, gSettings.ConfigMarker)) Unreadable(1, "is missing");
    int16_t* values[5] = {&gSettings.SoundOn, &gSettings.ConfigReserved, &gSettings.FancyColorsOff,
                          &gSettings.PrePuzzleMessages, &gSettings.CGAMode};
    for (int i = 0; i < 5; ++i) {
        float v = 0;
        ItemRead got = FileReadItemNumber(f, v);
        if (got == ItemRead::End) Unreadable(i + 2, "is missing");
        if (got == ItemRead::NotNumber) Unreadable(i + 2, "does not hold a number");
        // Rounded to a 16-bit whole number, as the platform stores it.
        if (!(v > -32768.5f && v < 32767.5f)) Unreadable(i + 2, "holds a number out of range");
        *values[i] = static_cast<int16_t>(std::lround(v));
    }
    FileClose(f);
}

// The new settings are written beside the old file and renamed over it, so
// the player's settings survive a crash or a full disk mid-write.
void WriteConfig() {
    DosFile f;
    FileOpen(f, kConfigFile, FileMode::Replace);
    FileWriteLine(f, ".");
    FileWriteNumber(f, gSettings.SoundOn);
    FileWriteNumber(f, gSettings.ConfigReserved);
    FileWriteNumber(f, gSettings.FancyColorsOff);
    FileWriteNumber(f, gSettings.PrePuzzleMessages);
    FileWriteNumber(f, gSettings.CGAMode);
    FileClose(f);
}

static const std::string kEsc = "\x1b";

[[noreturn]] static void Aborted() {
    DrawCellText("Aborted!", CursorRow(), 1, 2, 0);
    EndProgram(0);
}

// The mark of a question, drawn at column 2 of the current row.
static void Mark(char code) { DrawCellText(std::string(1, code), CursorRow(), 2, 1, 0); }

// Prints a question and a blank line and waits for its answer: 1 for Y, 0
// for N, -1 for any other key.  Escape aborts the setup.
static int16_t AskYesNo(const std::string& question) {
    // The question's Y and N take a tap for their keys.
    int row = CursorRow(), col = CursorCol();
    int yAt = col + static_cast<int>(question.rfind("Y/N")), nAt = yAt + 2;
    TapAreas areas = {
        {static_cast<int16_t>((yAt - 1) * 8 - 8), static_cast<int16_t>((row - 1) * 8 - 6),
         static_cast<int16_t>(yAt * 8 + 3), static_cast<int16_t>(row * 8 + 5), "Y", "Yes"},
        {static_cast<int16_t>((nAt - 1) * 8 - 4), static_cast<int16_t>((row - 1) * 8 - 6),
         static_cast<int16_t>(nAt * 8 + 7), static_cast<int16_t>(row * 8 + 5), "N", "No"},
        PadKey(kEsc, "Esc"),
    };
    PrintText(question, true);
    PrintText("", true);
    std::string k = UpperCase(WaitKey(areas));
    if (k == "Y") return 1;
    if (k == "N") return 0;
    if (k == kEsc) Aborted();
    return -1;
}

// Ends the program unless it runs in the game's folder and the player goes on.
static void Introduce() {
    OpenGraphics();
    SetBackgroundColor(1);
    ClearScreen();
    if (FileExists(".\\quorvel") == 0) {
        PrintText("ERROR: Please change directory to the one where quorvel is installed", true);
        // The screen has no room for where that is; the terminal is told.
        std::string folder = ProgramGameFolder();
        EndProgramWithNote(1, folder.empty()
                                  ? "Start the installed game with the command quorvel: it plays in your own game "
                                    "folder, ~/.local/share/quorvel"
                                  : "The game folder is " + folder + ": start the game there (cd " + folder +
                                        " && ./quorvel)");
    }

    // A folder in the settings file's place would make the setup fail: the
    // player is told what stands in the way instead.
    if (HostFolderExists(kConfigFile))
        FatalError("QUORVEL.CFG is a folder, not the settings file: move or rename that folder in " +
                   GameFolderPath() + ", then start Quorvel again to run the quick setup");

    DrawCellText("QUORVEL.CFG cannot be found!", 4, 7, 3, 2);
    PrintText("", true);
    PrintText("", true);
    DrawCellText("This utility can write a ", 8, 1, 1, 0);
    DrawCellText("new configuration in this directory.", 9, 1, 1, 0);
    DrawCellText("Press N to Abort", 11, 1, 2, 3);
    DrawCellText("Any other key to continue", 12, 1, 2, 3);
    TapAreas areas = {RowArea(11, 0, "N"), AnyTap("\r", "Continue")};
    areas[0].label = "Abort";
    if (UpperCase(WaitKey(areas)) == "N") EndProgram(0);
}

// The adapter question: C gives CGA mode 0, E mode 1; T shows the colour demo
// and asks again in full.
static int16_t AskCgaMode() {
    bool askCard = true;
    for (;;) {
        if (askCard) {
            Mark('\x04');
            DrawCellText(" Are you using a real CGA Card?", CursorRow(), 3, 2, 0);
            PrintText("", true);
            Mark('\x04');
            DrawCellText(" Or configured an emulator for CGA?", CursorRow(), 3, 2, 0);
            PrintText("", true);
        }
        TapAreas areas;
        Mark('\x04');
        areas.push_back(RowArea(CursorRow(), 0, "C"));
        areas.back().label = "CGA";
        PrintText(" Press C for CGA", true);
        PrintText("", true);
        Mark('\x04');
        areas.push_back(RowArea(CursorRow(), 0, "E"));
        areas.back().label = "VGA/EGA";
        PrintText(" Press E for VGA/EGA/OTHER", true);
        PrintText("", true);
        areas.push_back(PadKey(kEsc, "Esc"));
        std::string k = UpperCase(WaitKey(areas));
        askCard = false;
        if (k == "C") return 0;
        if (k == "E") return 1;
        if (k == "T") {
            ColorDemo();
            askCard = true;
            continue;
        }
        if (k == kEsc) Aborted();
    }
}

// Writes the settings file, says whether that worked and ends the program.
[[noreturn]] static void SaveAndEnd() {
    PrintText("Attempting Save...", false);
    // A folder that cannot be written to is reported as a failed save.
    if (FileCanCreate(kConfigFile)) WriteConfig();
    bool saved = FileExists(kConfigFile) == 1;
    if (saved) DrawCellText("Saved!", CursorRow(), 18, 1, 0);
    else DrawCellText("Failed!", CursorRow(), 18, 2, 3);
    SleepSecs(2);
    OpenTextScreen();
    PrintText(saved ? "Config was saved - you can start Quorvel" : "Config was not saved - Quorvel may not work", true);
    EndProgram(saved ? 0 : 1);
}

void QuickSetup() {
    Introduce();

    int16_t answer;
    do {   // the sound question clears the screen each time it is asked
        ClearScreen();
        DrawCellText("Quorvel Quick Setup", 1, 11, 2, 1);
        DrawCellText("\x0e", 3, 2, 1, 0);
        answer = AskYesNo(" Enable Sound? (Y/N)");
    } while (answer < 0);
    gSettings.SoundOn = answer;
    gSettings.ConfigReserved = 0;

    Mark('\x03');   // asked once: any other key keeps the current look
    answer = AskYesNo(" Enable Text Post-Processing? (Y/N)");
    if (answer >= 0) gSettings.FancyColorsOff = static_cast<int16_t>(1 - answer);

    do {
        Mark('\x01');
        answer = AskYesNo(" Enable pre-puzzle messages? (Y/N)");
    } while (answer < 0);
    gSettings.PrePuzzleMessages = answer;

    gSettings.CGAMode = AskCgaMode();
    SaveAndEnd();
}

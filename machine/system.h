// The rest of what the programs ask of the system: the command line, the
// free-memory figures, the window and the program's run.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

std::string CommandLine();       // the text after the program name
// Three honest figures of this process, in bytes: memory the system can still
// give (array space), stack left below the limit (stack), heap not yet used by
// the allocator (string space).
void FreeMemory(long& arraySpace, long& stackSpace, long& stringSpace);

// How a program meets its user on the real machine.
struct ProgramSetup {
    const char* windowTitle = "";
    bool needsDisplay = false;      // without a display: "no display available", status 1
    bool keepsLastScreen = false;   // the last screen stays in the window until a key
    bool usesSound = false;         // plays tunes on the audio device
    bool keepsTrailingBlanks = false;  // the final text goes out exactly as printed
    bool namesGameFolder = false;   // an error naming a file (".\\...") is followed by where ".\\" is
    // What --help (or -h) and --version print on standard output, the only
    // word on the command line, before anything else happens (exit status 0).
    std::string usage;
    std::string version;
    // The window's icon: windowIconSize x windowIconSize ARGB pixels, rows top
    // to bottom (none when null).
    const uint32_t* windowIcon = nullptr;
    int windowIconSize = 0;
};
// Set to skip the wait on the last screen (for scripts).
constexpr const char* kNoFinalWaitVariable = "QUORVEL_NO_FINAL_WAIT";

// Runs a program's entry under the real machine: opens the window (when
// needsDisplay; else when the program first asks for one), catches
// ProgramEnd, keeps the last screen in the window until a key (when
// keepsLastScreen and not skipped), closes the window and writes the final
// text screen to standard output.  A window closed by the player ends the
// program without writing the screen.  Returns the exit status.
int RunProgram(int argc, char** argv, void (*entry)(), const ProgramSetup& setup);
// Writes the final text screen's lines (when textShown) to `out` and the
// error message, if any, to `err`; where both go to one terminal, pipe or
// file, an error already among the lines goes out only once.
void WriteFinalText(std::FILE* out, std::FILE* err, const std::vector<std::string>& lines, bool textShown,
                    const std::string& message);
// Whether a window could be opened (used by tools that can do without one).
bool DisplayAvailable();
// The lines of the final text screen, as written at the end: trailing blanks
// dropped, or (exact) each line as far as printing reached.
std::vector<std::string> FinalTextLines(bool exact = false);
// Opens the window on the real machine (benchmarks, tools and tests), with
// the sound device when asked; false without a display.
bool StartRealMachine(bool withSound = false);
// Draws the screen into the window now.
void PresentFrame();
// Sets the window's inner size in pixels (benchmarks).
void ResizeWindow(int w, int h);

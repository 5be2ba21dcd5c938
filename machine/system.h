// The rest of what the programs ask of the system: the command line, the
// free-memory figures, the window and the program's run.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

std::string CommandLine();       // the text after the program name
// Three honest figures of this process, in bytes: memory the system can still
// give (array space), stack left below the limit (stack), heap not yet used by
// the allocator (string space).
void FreeMemory(long& arraySpace, long& stackSpace, long& stringSpace);

// Runs a program's entry under the real machine: opens the window (when
// needsDisplay; without a display prints "no display available" and gives 1),
// catches ProgramEnd, closes the window and writes the final text screen to
// standard output.  Returns the exit status.
int RunProgram(int argc, char** argv, void (*entry)(), bool needsDisplay);
// Writes the final text screen (when textShown) to `out` and the error
// message, if any, to `err`; a terminal that shows both streams gets an error
// already among the lines only once.
void WriteFinalText(std::FILE* out, std::FILE* err, bool textShown, const std::string& message);
// Whether a window could be opened (used by tools that can do without one).
bool DisplayAvailable();
// The lines of the final text screen, as written at the end.
std::vector<std::string> FinalTextLines();
// Lets the window show the latest screen when a frame is due; called by the
// polling services.
void PresentIfDue();
// Opens the window on the real machine (benchmarks and tools); false without
// a display.
bool StartRealMachine();
// Draws the screen into the window now.
void PresentFrame();

// "Ends the program": one way out that unwinds to main.  Whatever ends the run
// (a normal quit, a fatal file error, an illegal get) throws ProgramEnd; main
// (or a test) catches it, files close as their owners unwind, the window goes
// and the final text screen is written to standard output.
#pragma once
#include <string>

struct ProgramEnd {
    int status = 0;         // process exit status
    std::string message;    // error text for the user; empty on a normal end
    bool windowClosed = false;  // the player closed the window
    bool noteOnly = false;  // the message is a note beside the screen, not an error shown on it
};

[[noreturn]] void EndProgram(int status = 0);
// Ends the program with its screen as it stands (its text goes out as on
// any end) and a note for the terminal that the screen has no room for: it
// goes to standard error.
[[noreturn]] void EndProgramWithNote(int status, const std::string& note);
// Ends the program with an error: the message is shown as the platform
// showed its run-time errors and goes to standard error.  It is shown as
// ShownText makes it (at most kLongestMessage characters), so nothing read
// from a file can reach the terminal raw.
[[noreturn]] void FatalError(const std::string& message);

// Outside text (a line of a data file, a name) as a message shows it: each
// byte other than printable ASCII as \xNN, and a text longer than `room`
// characters cut there, "..." marking the cut.
std::string ShownText(const std::string& text, size_t room = 60);
constexpr size_t kLongestMessage = 600;

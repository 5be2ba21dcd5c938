#include "machine/system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "machine/files.h"
#include "machine/host.h"
#include "machine/machine_state.h"
#include "machine/program_end.h"
#include "machine/screen.h"

static const Host* gDisplayTriedOn = nullptr;   // the host a window was asked of
static bool gDisplayOk = false;
static ProgramSetup gSetup;

std::string CommandLine() { return gMachine.commandLine; }

// The final text screen: the text screen's lines when it shows, else the
// lines printed in the graphics text grid.  Rows that a long line wrapped
// onto join that line again.  The exact form keeps each line as far as
// printing reached, trailing blanks included; the plain form drops trailing
// blanks.  Both drop blank lines at the end.
void CaptureFinalText() {
    gMachine.finalText.clear();
    gMachine.finalTextExact.clear();
    for (int r = 0; r < 25; ++r) {
        std::string line = gScreen.textMode ? std::string(gScreen.text80[r], 80) : std::string(gScreen.grid40[r], 40);
        for (char& ch : line)
            if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126) ch = ' ';
        std::string exact = line.substr(0, gScreen.printedTo[r]);
        if (gScreen.continued[r] && !gMachine.finalText.empty()) {
            gMachine.finalText.back() += line;
            gMachine.finalTextExact.back() += exact;
        } else {
            gMachine.finalText.push_back(line);
            gMachine.finalTextExact.push_back(exact);
        }
    }
    for (auto& line : gMachine.finalText)
        while (!line.empty() && line.back() == ' ') line.pop_back();
    for (auto* text : {&gMachine.finalText, &gMachine.finalTextExact})
        while (!text->empty() && text->back().find_first_not_of(' ') == std::string::npos) text->pop_back();
}

std::vector<std::string> FinalTextLines(bool exact) { return exact ? gMachine.finalTextExact : gMachine.finalText; }

bool DisplayAvailable() {
    // Asked again of another host, or after the window was closed.
    if (gDisplayTriedOn != &CurrentHost() || (gDisplayOk && !gMachine.windowOpen)) {
        gDisplayTriedOn = &CurrentHost();
        gDisplayOk = HostOpen(gSetup.windowTitle, gSetup.usesSound);
    }
    return gDisplayOk;
}

bool StartRealMachine(bool withSound) {
    UseHost(RealHost());
    if (gDisplayTriedOn != &CurrentHost()) gSetup.usesSound = withSound;
    return DisplayAvailable();
}

void PresentFrame() { HostPresent(); }

void ResizeWindow(int w, int h) { HostResizeWindow(w, h); }

static bool FinalWaitSkipped() {
    const char* v = std::getenv(kNoFinalWaitVariable);
    return v && *v && std::string(v) != "0";
}

int RunProgram(int argc, char** argv, void (*entry)(), const ProgramSetup& setup) {
    char base;
    gMachine.stackBase = &base;
    UseHost(RealHost());
    gSetup = setup;
    if (argc == 2) {
        std::string word = argv[1];
        const std::string* text = word == "--help" || word == "-h" ? &setup.usage
                                  : word == "--version"            ? &setup.version
                                                                   : nullptr;
        if (text && !text->empty()) {
            std::fputs(text->c_str(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    std::string cl;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) cl += ' ';
        cl += argv[i];
    }
    gMachine.commandLine = cl;
    HostSetWindowIcon(setup.windowIcon, setup.windowIconSize);
    OpenTextScreen();
    if (setup.needsDisplay && !DisplayAvailable()) {
        std::fprintf(stderr, "no display available\n");
        return 1;
    }
    int status = 0;
    std::string message;
    bool closed = false, noteOnly = false;
    try {
        entry();
    } catch (const ProgramEnd& e) {
        status = e.status;
        message = e.message;
        closed = e.windowClosed;
        noteOnly = e.noteOnly;
    }
    // After an error in graphics mode the screen's text is not the program's
    // last word: only the error goes out.
    bool textShown = !closed && (gScreen.textMode || message.empty() || noteOnly);
    CaptureFinalText();
    const std::vector<std::string>& finalText = setup.keepsTrailingBlanks ? gMachine.finalTextExact : gMachine.finalText;
    // The program's last words go out before the window closes, so that
    // nothing in closing it can lose them.  The player sees the last screen in
    // the window while a script reads it on standard output at once; without
    // that wait the sound ends here, and what its thread has to say comes
    // first.
    bool holdScreen = !closed && setup.keepsLastScreen && gMachine.windowOpen && !FinalWaitSkipped();
    if (!holdScreen) HostStopAudio();
    WriteFinalText(stdout, stderr, finalText, textShown, message);
    // A message that names a file the DOS way (".\\save\\BLUE.PRR") says
    // where ".\\" is, unless it names the folder itself.
    if (setup.namesGameFolder && !noteOnly && message.find(".\\") != std::string::npos) {
        std::string folder = GameFolderPath();
        if (message.find(folder) == std::string::npos) {
            std::lock_guard<std::mutex> hold(StderrLock());
            std::fprintf(stderr, "(.\\ is the game folder %s)\n", folder.c_str());
            std::fflush(stderr);
        }
    }
    if (holdScreen) {
        try {
            HostHoldLastScreen();
        } catch (const ProgramEnd&) {
        }
    }
    HostClose();
    gDisplayTriedOn = nullptr;
    gDisplayOk = false;
    return status;
}

// Whether two streams end up in one place: one terminal, or one pipe or
// file (as after "2>&1").
static bool SamePlace(std::FILE* a, std::FILE* b) {
    struct stat sa, sb;
    int fa = fileno(a), fb = fileno(b);
    if (fa < 0 || fb < 0 || fstat(fa, &sa) != 0 || fstat(fb, &sb) != 0) return false;
    if (isatty(fa) && isatty(fb)) return sa.st_rdev == sb.st_rdev;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void WriteFinalText(std::FILE* out, std::FILE* err, const std::vector<std::string>& lines, bool textShown,
                    const std::string& message) {
    bool errorShown = false;
    if (textShown)
        for (const auto& line : lines) {
            std::fprintf(out, "%s\n", line.c_str());
            errorShown = errorShown || (!message.empty() && line.find(message) != std::string::npos);
        }
    std::fflush(out);
    // Where both streams go to one terminal, pipe or file, the error shows
    // once.
    if (!message.empty() && !(errorShown && SamePlace(out, err))) {
        std::lock_guard<std::mutex> hold(StderrLock());
        std::fprintf(err, "%s\n", message.c_str());
        std::fflush(err);
    }
}

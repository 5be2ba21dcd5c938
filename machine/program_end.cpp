#include "machine/program_end.h"

#include "machine/machine_state.h"
#include "machine/screen.h"

void EndProgram(int status) {
    ProgramEnd end;
    end.status = status;
    throw end;
}

void EndProgramWithNote(int status, const std::string& note) {
    ProgramEnd end;
    end.status = status;
    end.message = ShownText(note, kLongestMessage);
    end.noteOnly = true;
    throw end;
}

void FatalError(const std::string& message) {
    std::string shown = ShownText(message, kLongestMessage);
    // On the graphics screen the error shows alone, from the top (what the
    // screen held, a caption to press a key among it, no longer applies);
    // on the text screen it appears where the cursor is, as the platform's
    // did.
    if (!gScreen.textMode) ClearScreen();
    PrintText(shown, true);
    ProgramEnd end;
    end.status = 1;
    end.message = shown;
    throw end;
}

std::string ShownText(const std::string& text, size_t room) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        std::string piece(1, c);
        if (u < 32 || u > 126) piece = std::string("\\x") + kHex[u >> 4] + kHex[u & 15];
        if (out.size() + piece.size() > room) return out + "...";
        out += piece;
    }
    return out;
}

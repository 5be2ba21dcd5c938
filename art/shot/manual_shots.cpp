// manualshots GAMEDIR OUTDIR: shoots the manual's pictures of the main screens.
//
// The whole game runs on the headless machine in a scratch folder that links
// to the built game directory's pictures and puzzles, with a progress file of
// its own for the first collection (its first three puzzles done).  A script
// of keys walks it from the start-up screen through the main menu, the
// collections screen and the progress screen into the fourth puzzle, finds
// its words, pauses, opens the quick help and finishes the puzzle.  Each
// screen is saved as it stands, as NAME.png (the colours shown) and as
// NAME.pdf (a one-page picture the typeset manual includes), 4:3 like the
// game's window.  The play screen and the menu are also saved twice
// enlarged, as play_2x.png (the README's picture) and menu_2x.png (with it,
// the web app's screenshots).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/puzzle_format.h"
#include "machine/headless.h"
#include "machine/keyboard.h"
#include "machine/png_write.h"
#include "machine/screen.h"
#include "screens/main_menu.h"
#include "shell/game_reset.h"
#include "shell/startup.h"
#include "state/fields.h"
#include "state/play_state.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> TextLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The board words (key word first) of a puzzle file.
std::vector<std::string> BoardWords(const fs::path& puzzle) {
    std::vector<std::string> lines = TextLines(puzzle), words;
    for (size_t i = 4; i < lines.size(); ++i) {
        WordLine parsed;
        std::string why;
        if (IsBlankLine(lines[i]) || !ParseWordLine(lines[i], parsed, why)) continue;
        WordLetters letters = ApplyWordLetters(parsed.letters);
        if (letters.keyMarks > 0) words.insert(words.begin(), parsed.word);
        else if (letters.boardMarks > 0) words.push_back(parsed.word);
    }
    return words;
}

// The screen as a one-page PDF: an image of 2 bits a pixel in the four
// colours shown, drawn on a 4:3 page without smoothing.
bool SaveScreenPdf(const fs::path& file) {
    std::string image;
    uint32_t rgb[4] = {};
    uint8_t row[640];
    for (int y = 0; y < kScreenH; ++y) {
        ShownRow(y, row, rgb);
        for (int x = 0; x < kScreenW; x += 4)
            image += static_cast<char>(row[x] << 6 | row[x + 1] << 4 | row[x + 2] << 2 | row[x + 3]);
    }
    char palette[32];
    std::string colours;
    for (uint32_t c : rgb) {
        std::snprintf(palette, sizeof palette, "%06X", static_cast<unsigned>(c & 0xFFFFFF));
        colours += palette;
    }
    const std::string content = "q 320 0 0 240 0 0 cm /Im1 Do Q";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 320 240] /Resources << /XObject << /Im1 4 0 R >> >>"
        " /Contents 5 0 R >>",
        "<< /Type /XObject /Subtype /Image /Width 320 /Height 200 /ColorSpace [/Indexed /DeviceRGB 3 <" + colours +
            ">] /BitsPerComponent 2 /Interpolate false /Length " + std::to_string(image.size()) + " >>\nstream\n" +
            image + "\nendstream",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t at : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", at);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    std::ofstream out(file, std::ios::binary);
    out << pdf;
    return static_cast<bool>(out);
}

struct Shots {
    fs::path out;
    std::vector<std::string> taken;
    bool failed = false;

    void Take(const std::string& name) {
        ScriptCall([this, name] {
            bool png = SaveScreenPng((out / (name + ".png")).string());
            bool pdf = SaveScreenPdf(out / (name + ".pdf"));
            // Each pixel doubled: the README's play screen, and the web
            // app's screenshots.
            if ((name == "play" || name == "menu") &&
                !SaveScreenPngEnlarged((out / (name + "_2x.png")).string(), 2))
                failed = true;
            if (!png || !pdf) failed = true;
            taken.push_back(name);
        });
    }
};

void Type(const std::string& word) {
    ScriptKeys(word);
    ScriptKey("\r");
}

// Lets the screen that has just been entered draw and wait for its key.
void Settle() { ScriptWaitPolls(30); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: manualshots GAMEDIR OUTDIR\n");
        return 2;
    }
    fs::path game = fs::absolute(argv[1]);
    Shots shots;
    shots.out = fs::absolute(argv[2]);
    fs::create_directories(shots.out);

    std::string collection = TextLines(game / "PUZZLES" / "ALLCOL.DAT").at(0);
    std::vector<std::string> entries = TextLines(game / "PUZZLES" / (collection + ".qvc"));
    if (entries.size() < 5) {
        std::fprintf(stderr, "manualshots: %s has fewer than four puzzles\n", collection.c_str());
        return 1;
    }
    std::string progress;
    for (size_t i = 1; i < entries.size(); ++i)
        if (!IsBlankLine(entries[i])) progress += LineField(entries[i], 1) + (i <= 3 ? "|#\r\n" : "|\r\n");
    std::vector<std::string> words = BoardWords(game / "PUZZLES" / (LineField(entries[4], 1) + ".QVP"));
    if (words.size() < 2) {
        std::fprintf(stderr, "manualshots: the fourth puzzle of %s has fewer than two board words\n",
                     collection.c_str());
        return 1;
    }

    fs::path scratch = fs::temp_directory_path() / ("manualshots." + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch / "save");
    for (const char* folder : {"assets", "icons", "patdata", "PICDATA", "PUZZLES"})
        fs::create_directory_symlink(game / folder, scratch / folder);
    // Sound off, the coloured look, no pre-puzzle messages, CGA registers.
    std::ofstream(scratch / "QUORVEL.CFG", std::ios::binary) << ".\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n";
    std::ofstream(scratch / "save" / (collection + ".PRR"), std::ios::binary) << progress;
    std::ofstream(scratch / "quorvel", std::ios::binary);   // the game's program marks its folder

    StartHeadless(scratch.string());
    ResetGameState();
    ScriptWaitSecs(1.5);
    shots.Take("startup");
    ScriptWaitUntil([] { return gMenuEntered == 1; });
    Settle();
    shots.Take("menu");
    ScriptKey("\r");   // Play a Puzzle Collection
    Settle();
    shots.Take("collections");
    ScriptKey("\r");   // the first collection
    Settle();
    for (int i = 0; i < 3; ++i) ScriptKey(ExtKey(kScanRight));
    Settle();
    shots.Take("progress");
    ScriptKey("\r");   // the fourth puzzle
    ScriptWaitUntil([] { return gPlay.StartPrompt == 1; });
    ScriptWaitSecs(20);
    for (size_t i = 0; i + 1 < words.size(); ++i) Type(words[i]);
    ScriptWaitSecs(15);
    Settle();
    shots.Take("play");
    ScriptKey("\x1b");
    Settle();
    shots.Take("pause");
    ScriptKey("\x1b");
    Settle();
    ScriptKey(ExtKey(kScanF1));
    ScriptWaitSecs(15);
    Settle();
    shots.Take("quickhelp");
    ScriptKey(" ");
    Settle();
    Type(words.back());
    Settle();
    shots.Take("complete");
    int status = RunHeadless([] { GameMain(); });
    fs::remove_all(scratch, ec);   // the links go, not what they point to
    if (shots.failed || shots.taken.size() != 8) {
        std::fprintf(stderr, "manualshots: %zu of 8 screens shot (%d: %s)\n", shots.taken.size(), status,
                     LastEndMessage().c_str());
        return 1;
    }
    return 0;
}

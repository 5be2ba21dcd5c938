// assetc: compiles text art into picture files.
//
//   assetc OUTDIR FILE.txt...
//
// A text-art file holds any number of pictures.  Each starts with a line
// "@ folder/NAME.EXT" naming the picture file to write below OUTDIR; the
// lines after it, up to a blank line or the next "@", are its rows, one
// character a pixel: "0" to "3" a colour, "." colour 0.  Lines starting with
// "#" are comments.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "machine/files.h"
#include "machine/image_block.h"
#include "machine/program_end.h"
#include "picture/picture_file.h"

// Turns text drawings into picture files: main reads each input line by line, collects the rows
// under the latest "@" line and passes them to Emit, which checks them, fills an image block and
// saves it. SetGameRoot has to run first, since Emit names its targets relative to that root, in
// the backslash form DosName makes: "art/A.PIC" becomes ".\art\A.PIC". The first error ends the
// whole run with status 1, and pictures saved before it stay on disk.
static std::string DosName(const std::string& rel) {
    std::string name = ".\\";
    for (char c : rel) name += (c == '/') ? '\\' : c;
    return name;
}

// Returns 1 so that callers can report and leave in one statement; Emit's 1 travels through flush
// to become the exit status.
static int Fail(const std::string& file, int line, const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, what.c_str());
    return 1;
}

// Errors carry the number of the picture's "@" line, even when the fault is in a later row.
static int Emit(const std::string& src, int line, const std::string& target,
                const std::vector<std::string>& rows) {
    // Must come before rows[0] is read.
    if (rows.empty()) return Fail(src, line, "picture " + target + " has no rows");
    size_t w = rows[0].size();
    for (const auto& r : rows)
        if (r.size() != w) return Fail(src, line, "picture " + target + " has rows of unequal length");
    ImageBlock b = MakeBlock(BlockBytes(static_cast<int>(w), static_cast<int>(rows.size())));
    InitBlock(b, static_cast<int>(w), static_cast<int>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < w; ++x) {
            char c = rows[y][x];
            // Characters below "0" come out negative and those above "3" too large, so one range
            // check catches both; a blank gives 32 - 48 = -16.
            int colour = (c == '.') ? 0 : c - '0';
            if (colour < 0 || colour > 3) return Fail(src, line, "bad pixel '" + std::string(1, c) + "' in " + target);
            SetBlockPixel(b, static_cast<int>(x), static_cast<int>(y), colour);
        }
    std::string dos = DosName(target);
    auto slash = dos.rfind('\\');
    // The name starts with ".\", so a last backslash at index 1 means no folder; for ".\art\A.PIC"
    // it is at 5 and ".\art" is made.
    if (slash != std::string::npos && slash > 1) MakeFolder(dos.substr(0, slash));
    SavePicture(dos, b);
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: assetc OUTDIR FILE.txt...\n");
        return 2;
    }
    SetGameRoot(argv[1]);
    try {
        for (int i = 2; i < argc; ++i) {
            std::ifstream in(argv[i]);
            if (!in) return Fail(argv[i], 0, "cannot read");
            std::string line, target;
            std::vector<std::string> rows;
            int n = 0, startLine = 0;
            // Ends the picture being gathered, if there is one. With no target it returns 0, so
            // several blank lines in a row do no harm.
            auto flush = [&]() -> int {
                int rc = 0;
                if (!target.empty()) rc = Emit(argv[i], startLine, target, rows);
                target.clear();
                rows.clear();
                return rc;
            };
            while (std::getline(in, line)) {
                ++n;
                // With CRLF line ends the "\r" would otherwise count as a pixel.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                // Skipped before the blank-line test, so a comment between rows doesn't end the
                // picture.
                if (!line.empty() && line[0] == '#') continue;
                if (!line.empty() && line[0] == '@') {
                    if (flush()) return 1;
                    size_t p = line.find_first_not_of(" \t", 1);
                    target = (p == std::string::npos) ? "" : line.substr(p);
                    while (!target.empty() && (target.back() == ' ' || target.back() == '\t')) target.pop_back();
                    startLine = n;
                    if (target.empty()) return Fail(argv[i], n, "picture line without a name");
                    continue;
                }
                if (line.find_first_not_of(" \t") == std::string::npos) {
                    if (flush()) return 1;
                    continue;
                }
                if (target.empty()) return Fail(argv[i], n, "pixel rows before any \"@ name\" line");
                rows.push_back(line);
            }
            // The last picture may end with the file, without a blank line after it.
            if (flush()) return 1;
        }
    } catch (const ProgramEnd& e) {
        std::fprintf(stderr, "assetc: %s\n", e.message.c_str());
        return 1;
    }
    return 0;
}

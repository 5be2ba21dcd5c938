#include "converter/tindrel.h"

#include <cmath>

#include "machine/case_and_blanks.h"
#include "machine/files.h"
#include "machine/image_block.h"
#include "machine/keyboard.h"
#include "machine/numform.h"
#include "machine/program_end.h"
#include "machine/screen.h"
#include "machine/system.h"
#include "picture/picture_file.h"

ConverterState gConverter;

namespace {

constexpr int kFieldRoom = 128;

struct CgaPalette {
    ColorRgb colours[4];     // black, then colours 1 to 3
    const char* statement;
};

const CgaPalette kCgaPalettes[7] = {
    {},
    {{{0, 0, 0}, {0, 191, 0}, {191, 0, 0}, {191, 191, 0}}, "OUT 985,0"},
    {{{0, 0, 0}, {0, 255, 0}, {255, 0, 0}, {255, 255, 0}}, "OUT 985,16"},
    {{{0, 0, 0}, {0, 191, 191}, {191, 0, 191}, {191, 191, 191}}, "OUT 985,32"},
    {{{0, 0, 0}, {0, 255, 255}, {255, 0, 255}, {255, 255, 255}}, "OUT 985,48"},
    {{{0, 0, 0}, {0, 191, 191}, {191, 0, 0}, {191, 191, 191}}, "OUT 985,32:OUT 984,46"},
    {{{0, 0, 0}, {0, 255, 255}, {255, 0, 0}, {255, 255, 255}}, "OUT 985,16:OUT 984,46"},
};

const char* const kUsage[] = {
    "TINDREL v1.0",
    "",
    " Usage: TINDREL example.bmp example.pic StartX StartY EndX EndY",
    "",
    " Convert a 320x200x256 (8BPP) bitmap to CGA BSAVE format",
    "",
    " Source BMP must only contain 4 unique colors.",
    " You will need to save the 4 colors using the relevant CGA pallette.",
    "",
    "Example: To grab whole screen use TINDREL example.bmp example.pic 0 0 319 199",
    "Example: To grab the top left corner use TINDREL example.bmp example.pic 0 0 118 64",
};

bool SameColor(const ColorRgb& a, const ColorRgb& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

std::string Num(float value) { return TrimBlanks(NumText(value)); }

void PrintUsage() {
    for (const char* line : kUsage) PrintText(line, true);
}

}  // namespace

std::string TindrelUsage() {
    std::string text;
    for (const char* line : kUsage) text += std::string(line) + "\n";
    return text;
}

namespace {

// No bitmap tindrel can draw comes near this size: one of up to 320x200
// pixels, with the largest header, a full palette and its pixels run-length
// encoded at their worst, takes a fraction of it.
constexpr long kLargestBitmapFile = 4L << 20;

// Reads the whole bitmap; a missing or unreadable file ends the program
// with the file services' own message.  A file too large to be one is
// refused from its first bytes, before it is read.
std::vector<uint8_t> ReadBitmapFile(const std::string& name) {
    DosFile file;
    FileOpen(file, name, FileMode::BinaryInput);
    long length = FileLength(file);
    std::vector<uint8_t> bytes;
    if (length > kLargestBitmapFile) {
        FileReadBytes(file, bytes, 2);
        if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') FatalError(name + " is not a bitmap");
        FatalError(name + " is larger than any bitmap of up to 320x200 pixels (" + std::to_string(length) + " bytes)");
    }
    if (length > 0 && !FileReadBytes(file, bytes, static_cast<size_t>(length)))
        FatalError("Cannot read the bitmap " + name);
    FileClose(file);
    return bytes;
}

// A corner coordinate on the screen, as the get takes it (to the nearest
// whole number).
bool OnScreen(float value, int size) {
    float whole = std::nearbyint(value);
    return whole >= 0 && whole < size;
}

void CheckRectangle(float x1, float y1, float x2, float y2) {
    if (OnScreen(x1, kScreenW) && OnScreen(x2, kScreenW) && OnScreen(y1, kScreenH) && OnScreen(y2, kScreenH)) return;
    FatalError("The rectangle (" + Num(x1) + ", " + Num(y1) + ")-(" + Num(x2) + ", " + Num(y2) +
               ") is not wholly on the 320x200 screen (x 0 to 319, y 0 to 199)");
}

// Only colours 0 to 3 exist on the four-colour screen: a bitmap that uses
// any other palette index cannot be drawn as it was meant.
void CheckPixelBytes(const std::string& name, const std::vector<uint8_t>& pixels, const BitmapLayout& layout) {
    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x) {
            int value = pixels[static_cast<size_t>(y) * layout.width + x];
            if (value > 3)
                FatalError(name + " uses palette index " + Num(value) + " at (" + Num(x) + ", " + Num(y) +
                           "): only indexes 0 to 3 can be drawn; save the four colours as palette entries 0 to 3");
        }
}

void CollectColors(const std::vector<uint8_t>& file, const BitmapLayout& layout) {
    gConverter.distinctColors.clear();
    for (int i = 0; i < layout.paletteEntries; ++i) {
        ColorRgb c = PaletteEntry(file, layout, i);
        bool known = false;
        for (const ColorRgb& d : gConverter.distinctColors) known = known || SameColor(c, d);
        if (!known) gConverter.distinctColors.push_back(c);
    }
    gConverter.colorCount = static_cast<int16_t>(gConverter.distinctColors.size());
}

bool HasColor(const ColorRgb& c) {
    for (const ColorRgb& d : gConverter.distinctColors)
        if (SameColor(c, d)) return true;
    return false;
}

int16_t DetectPalette() {
    if (gConverter.colorCount != 4) return 0;
    for (int16_t p = 1; p <= 6; ++p) {
        bool all = true;
        for (const ColorRgb& c : kCgaPalettes[p].colours) all = all && HasColor(c);
        if (all) return p;
    }
    return 0;
}

// Waits for a key; closing the preview window counts as one, so the report
// still follows.
void WaitPreviewKey() {
    try {
        while (InKey().empty()) {
        }
    } catch (const ProgramEnd& end) {
        if (end.status != 0 || !end.message.empty()) throw;
    }
}

void Preview(const std::string& pictureName, ImageBlock& block) {
    if (gConverter.detectedPalette != 0) {
        int16_t p = gConverter.detectedPalette, background = 0;
        OpenWithCgaPalette(p, background, false);
        PutBlock(0, 0, block, PUT_PSET);
    }
    LoadPicture(pictureName, block);
    PutBlock(0, 0, block, PUT_PSET);
    Locate(1, 1);
    PrintText("Key..", false);
    WaitPreviewKey();
}

void Report() {
    int16_t p = gConverter.detectedPalette;
    if (p != 0) {
        PrintText("Detected Palette: " + NumPrintText(p), true);
        PrintText(std::string("Use the following QBasic code:") + kCgaPalettes[p].statement, true);
        return;
    }
    PrintText("Warning! Palette not detected", true);
    PrintText("You may need to manually select a palette in your QBasic code", true);
    for (int i = 0; i <= 3; ++i) {
        ColorRgb c;
        if (i < gConverter.colorCount) c = gConverter.distinctColors[i];
        PrintText("Color" + NumPrintText(i) + ": R=" + NumPrintText(c.red) + " G=" + NumPrintText(c.green) +
                      "B=" + NumPrintText(c.blue),
                  false);
    }
}

}  // namespace

std::string GetField(int16_t n, const std::string& separator, const std::string& text) {
    if (text.empty()) return "";
    char sep = separator.empty() ? '\0' : separator[0];
    if (text.find(sep) == std::string::npos) return text;
    int16_t field = 1;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(sep, start);
        if (field == n) return text.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (at == std::string::npos || field == kFieldRoom) return "";
        start = at + 1;
        ++field;
    }
}

std::string PaletteStatement(int16_t paletteNo) {
    if (paletteNo < 1 || paletteNo > 6) return "";
    return kCgaPalettes[paletteNo].statement;
}

namespace {

// The user names the files to read and write: they are looked up and
// created as user names are (see RunConverter).
struct UserNames {
    bool before = TakingUserNames();
    UserNames() { TakeUserNames(true); }
    ~UserNames() { TakeUserNames(before); }
    UserNames(const UserNames&) = delete;
    UserNames& operator=(const UserNames&) = delete;
};

}  // namespace

void RunConverter(const std::string& commandLine) {
    UserNames userNames;
    gConverter.distinctColors.clear();
    gConverter.colorCount = 0;
    gConverter.detectedPalette = 0;

    std::string line = TrimBlanks(LowerCase(commandLine));
    if (line.empty() || line == "/?") {
        PrintUsage();
        EndProgram(line.empty() ? 1 : 0);
    }
    size_t blank = line.find(' ');
    if (blank == std::string::npos || blank + 1 == line.size()) {
        PrintText("Incorrect Command line: " + line, true);
        PrintText("", true);
        PrintUsage();
        EndProgram(1);
    }
    // The names as typed (the lower-cased line has its fields in the same
    // places): the file services take a name that exists as typed as it is,
    // else its lower-case spelling, and create new files in lower case;
    // messages show the name the user typed.
    std::string typed = TrimBlanks(commandLine);
    std::string bitmapName = GetField(1, " ", typed);
    std::string pictureName = GetField(2, " ", typed);
    float startX = LeadingNumber(GetField(3, " ", line));
    float startY = LeadingNumber(GetField(4, " ", line));
    float endX = LeadingNumber(GetField(5, " ", line));
    float endY = LeadingNumber(GetField(6, " ", line));

    // From here on the graphics screen shows; errors go out as the
    // program's last word.
    int16_t palette = 2, background = 0;
    OpenWithCgaPalette(palette, background, false);

    if (pictureName.empty()) FatalError("No picture file name given (the second field is empty)");
    if (SameFile(bitmapName, pictureName))
        FatalError("The picture file " + pictureName + " is the bitmap itself: give the picture another name");
    CheckRectangle(startX, startY, endX, endY);

    std::vector<uint8_t> file = ReadBitmapFile(bitmapName);
    BitmapLayout layout;
    std::string problem = ReadBitmapLayout(file, layout);
    std::vector<uint8_t> pixels;
    if (problem.empty()) problem = DecodePixels(file, layout, pixels);
    if (!problem.empty()) FatalError(bitmapName + " " + problem);
    CheckPixelBytes(bitmapName, pixels, layout);
    CollectColors(file, layout);

    for (int y = 0; y < layout.height; ++y)
        for (int x = 0; x < layout.width; ++x) SetPoint(x, y, pixels[static_cast<size_t>(y) * layout.width + x]);

    ImageBlock block = MakeBlock(BlockBytes(kScreenW, kScreenH));
    GetBlock(startX, startY, endX, endY, block);
    SavePicture(pictureName, block);

    gConverter.detectedPalette = DetectPalette();
    bool preview = gConverter.previewChoice == 1 || (gConverter.previewChoice == -1 && DisplayAvailable());
    if (preview) Preview(pictureName, block);

    OpenTextScreen();
    Report();
}

// The user names the files to read and write: they may lie anywhere.
void TindrelMain() {
    AllowHostPaths(true);
    RunConverter(CommandLine());
}

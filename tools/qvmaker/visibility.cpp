#include "tools/qvmaker/visibility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>

#include "machine/files.h"
#include "machine/screen.h"
#include "picture/picture_file.h"
#include "tools/qvmaker/rules.h"

namespace fs = std::filesystem;

// Each folder is listed once and its names kept in lower case, so files added later, or a change
// of gameDir, are not noticed for a folder already listed. A missing folder is remembered as an
// empty list. The error code makes a folder that cannot be opened yield no entries instead of
// throwing.
std::string ArtFiles::Find(const std::string& folder, const std::string& fileName) {
    if (gameDir.empty()) return "";
    auto it = folders_.find(folder);
    if (it == folders_.end()) {
        std::map<std::string, std::string> names;
        std::error_code ec;
        fs::path dir;
        // The folder itself is matched without regard to case too.
        for (const auto& e : fs::directory_iterator(gameDir, ec))
            if (LowerAscii(e.path().filename().string()) == LowerAscii(folder) && e.is_directory()) dir = e.path();
        if (!dir.empty())
            for (const auto& e : fs::directory_iterator(dir, ec))
                names[LowerAscii(e.path().filename().string())] = e.path().string();
        it = folders_.emplace(folder, std::move(names)).first;
    }
    auto f = it->second.find(LowerAscii(fileName));
    return f == it->second.end() ? "" : f->second;
}

const ImageBlock* ArtFiles::Load(const std::string& folder, const std::string& fileName, size_t capacity) {
    std::string key = LowerAscii(folder + "/" + fileName);
    auto it = blocks_.find(key);
    if (it != blocks_.end()) return it->second.get();
    std::shared_ptr<ImageBlock> block;
    std::string path = Find(folder, fileName);
    if (!path.empty()) {
        std::string read;
        std::vector<uint8_t> bytes;
        if (ReadHostFileWhole(path, read).empty()) bytes.assign(read.begin(), read.end());
        if (CheckPictureBytes(bytes, capacity).empty()) {
            size_t length = bytes[5] | (bytes[6] << 8);
            block = std::make_shared<ImageBlock>();
            block->bytes.assign(bytes.begin() + 7, bytes.begin() + 7 + static_cast<long>(length));
        }
    }
    blocks_[key] = block;
    return block.get();
}

const ImageBlock* ArtFiles::Picture(const std::string& name) { return Load("PICDATA", name + ".pic", kPictureCapacity); }
const ImageBlock* ArtFiles::Pattern(const std::string& name) { return Load("patdata", name + ".cgf", kLocalIconCapacity); }
bool ArtFiles::HasIcon(const std::string& name) { return !Find("icons", name + ".CGF").empty(); }
const ImageBlock* ArtFiles::GameIcon(int n) {
    return Load("assets", "16x16_" + std::to_string(n) + ".cg3", kIconCapacity);
}

// Without a pattern, preference 2 gives style 4 with a picture or 1 without, and other preferences
// give 5 or 2. With a pattern, preference 1 gives 6 or 3, and other preferences give 1, whatever
// the picture.
int ChooseBoardStyle(const std::string& pattern, int pref, const std::string& picture) {
    bool pat = !NameAbsent(pattern), pic = !NameAbsent(picture);
    if (!pat) return pref == 2 ? (pic ? 4 : 1) : (pic ? 5 : 2);
    return pref == 1 ? (pic ? 6 : 3) : 1;
}

uint32_t ShownColour(const StyleSettings& style, int colour) {
    // Scheme 0 is looked up as scheme 3.
    int scheme = style.colorScheme == 0 ? 3 : style.colorScheme;
    return kDisplayRgb[PaletteDisplayColor(scheme, style.backColor, colour)];
}

namespace {

double Linear(int channel) {
    double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

int Encoded(double linear) {
    linear = std::clamp(linear, 0.0, 1.0);
    double v = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(v * 255));
}

double Luminance(uint32_t rgb) {
    return 0.2126 * Linear((rgb >> 16) & 255) + 0.7152 * Linear((rgb >> 8) & 255) + 0.0722 * Linear(rgb & 255);
}

// Machado, Oliveira and Fernandes (2009), severity 1.0, on linear RGB.
const double kDichromacy[3][3][3] = {
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}},
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}},
    {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}},
};

}  // namespace

double ContrastRatio(uint32_t a, uint32_t b) {
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

const char* VisionName(int vision) {
    static const char* const kNames[] = {"normal vision", "protanopia", "deuteranopia", "tritanopia"};
    return vision >= 0 && vision < kVisions ? kNames[vision] : "?";
}

uint32_t SeenAs(uint32_t rgb, int vision) {
    if (vision <= kNormalVision || vision >= kVisions) return rgb;
    const double(&m)[3][3] = kDichromacy[vision - 1];
    double in[3] = {Linear((rgb >> 16) & 255), Linear((rgb >> 8) & 255), Linear(rgb & 255)};
    uint32_t out = 0;
    for (int row = 0; row < 3; ++row)
        out = (out << 8) | static_cast<uint32_t>(Encoded(m[row][0] * in[0] + m[row][1] * in[1] + m[row][2] * in[2]));
    return out;
}

double ContrastIn(uint32_t a, uint32_t b, int vision) { return ContrastRatio(SeenAs(a, vision), SeenAs(b, vision)); }

double WorstContrast(uint32_t a, uint32_t b, int* vision) {
    double worst = 1e9;
    for (int v = 0; v < kVisions; ++v) {
        double r = ContrastIn(a, b, v);
        if (r < worst) {
            worst = r;
            if (vision) *vision = v;
        }
    }
    return worst;
}

bool Legible(uint32_t a, uint32_t b, int* vision) { return WorstContrast(a, b, vision) >= kLeastContrast; }

double RingContrast(int cx, int cy, uint32_t fill, int vision, const std::function<uint32_t(int, int)>& shown,
                    const std::vector<uint8_t>& inCell) {
    double worst = 21;
    auto on = [](int x, int y) { return x >= 0 && y >= 0 && x < 320 && y < 200; };
    for (int y = cy - 1; y <= cy + 15; ++y)
        for (int x = cx - 1; x <= cx + 12; ++x) {
            bool edge = y == cy - 1 || y == cy + 15 || x == cx - 1 || x == cx + 12;
            if (!edge || !on(x, y)) continue;
            uint32_t around = shown(x, y);
            if (around == fill) {
                // The outward step: a border of the cell's own colour widens it.
                int ox = x + (x == cx - 1 ? -1 : x == cx + 12 ? 1 : 0);
                int oy = y + (y == cy - 1 ? -1 : y == cy + 15 ? 1 : 0);
                if (!on(ox, oy) || inCell[oy * 320 + ox]) continue;
                around = shown(ox, oy);
            }
            worst = std::min(worst, ContrastIn(around, fill, vision));
        }
    return worst;
}

std::string RatioText(double ratio, int vision) {
    char text[24];
    std::snprintf(text, sizeof text, "%.2f to 1", ratio);
    return std::string(text) + (vision == kNormalVision ? "" : std::string(" under ") + VisionName(vision));
}

namespace {

// Holds colour numbers 0 to 3, not displayed colours; ShownColour translates them when they are
// compared.
struct Screen {
    uint8_t px[200][320] = {};
    // Both corners are included. Clipping here lets callers pass boxes that run over the screen
    // edge, as the cell borders may.
    void Fill(int x1, int y1, int x2, int y2, int c) {
        for (int y = std::max(0, y1); y <= std::min(199, y2); ++y)
            for (int x = std::max(0, x1); x <= std::min(319, x2); ++x) px[y][x] = static_cast<uint8_t>(c & 3);
    }
    void Box(int x1, int y1, int x2, int y2, int c) {
        Fill(x1, y1, x2, y1, c);
        Fill(x1, y2, x2, y2, c);
        Fill(x1, y1, x1, y2, c);
        Fill(x2, y1, x2, y2, c);
    }
    // A put in PSET (mode 0), OR (3) or XOR (4), clipped to the screen.
    void Put(int x0, int y0, const ImageBlock& b, int mode) {
        int w = BlockWidth(b), h = BlockHeight(b);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int sx = x0 + x, sy = y0 + y;
                if (sx < 0 || sy < 0 || sx >= 320 || sy >= 200) continue;
                int v = BlockPixel(b, x, y);
                uint8_t& s = px[sy][sx];
                s = static_cast<uint8_t>(mode == 3 ? (s | v) : mode == 4 ? (s ^ v) : v);
            }
    }
};

// The screen is saved before the board fill, so the strips restored at the end show what lay there
// before both fill and tiles. With preference 1 the fill is drawn even when the tile cannot be
// loaded.
void DrawPattern(Screen& s, const StyleSettings& st, const std::string& pattern, ArtFiles& art) {
    if (NameAbsent(pattern)) return;
    const ImageBlock* tile = art.Pattern(pattern);
    Screen saved = s;
    if (st.boardStylePref == 1) s.Fill(1, 1, 249, 175, st.boardColor);
    if (!tile) return;
    int mode = st.boardStylePref == 2 ? 4 : 0;
    // The last tiles start at row 177 and column 241, so they can run past the board, which is why
    // the strips are put back.
    for (int y = 1; y <= 180; y += 16)
        for (int x = 1; x <= 250; x += 16) s.Put(x, y, *tile, mode);
    // The strips right of and below the board come back.
    for (int y = 0; y <= 198; ++y)
        for (int x = 249; x <= 270; ++x) s.px[y][x] = saved.px[y][x];
    for (int y = 177; y <= 198; ++y)
        for (int x = 0; x <= 250; ++x) s.px[y][x] = saved.px[y][x];
}

bool PutPicture(Screen& s, const std::string& picture, ArtFiles& art) {
    if (NameAbsent(picture)) return false;
    const ImageBlock* p = art.Picture(picture);
    if (!p) return false;
    // The picture is ORed onto what is there: picture colour 2 over a background flooded with 1
    // gives 3.
    s.Put(0, 0, *p, 3);
    return true;
}

struct Cell {
    int x, y, word;
};

// A letter where two words cross yields two cells at the same place, one for each word, so each
// word can be judged by itself.
std::vector<Cell> CellsOf(const std::vector<BoardWord>& words) {
    std::vector<Cell> cells;
    for (size_t i = 0; i < words.size(); ++i) {
        const Placement& p = words[i].at;
        for (size_t k = 0; k < p.word.size(); ++k) {
            int row = p.row + (p.dir == 2 ? static_cast<int>(k) : 0);
            int col = p.col + (p.dir == 1 ? static_cast<int>(k) : 0);
            // Rows and columns count from 1, and cells lie 13 pixels apart across and 16 down. Row
            // 3, column 2 gives x = 16, y = 34. A row or column of 0 gives a negative position and
            // ends the word. Where reverses this sum, so both must change together.
            int x = 13 * col - 10, y = 16 * row - 14;
            if (x <= 0 || y <= 0) break;
            cells.push_back({x, y, static_cast<int>(i)});
        }
    }
    return cells;
}

std::string Where(const Cell& c) {
    return "row " + std::to_string((c.y + 14) / 16) + ", column " + std::to_string((c.x + 10) / 13);
}

}  // namespace

namespace {

// What the screen holds behind the board once set-up has drawn it: the hub
// paint of the circle runs first and, unless it is bounded by the circle
// (colour 3) or cannot start (colour 0), floods the whole screen.
std::unique_ptr<Screen> Backdrop(const StyleSettings& st, const std::string& picture, const std::string& pattern,
                                 ArtFiles& art) {
    auto s = std::make_unique<Screen>();
    int accent = st.accentColor & 3;
    if (accent == 1 || accent == 2) s->Fill(0, 0, 319, 199, accent);
    switch (ChooseBoardStyle(pattern, st.boardStylePref, picture)) {
        case 2: s->Fill(1, 1, 249, 175, st.boardColor); break;
        case 3: DrawPattern(*s, st, pattern, art); break;
        case 4: PutPicture(*s, picture, art); break;
        case 5:
            if (PutPicture(*s, picture, art)) s->Fill(1, 1, 249, 175, st.boardColor);
            break;
        case 6:
            PutPicture(*s, picture, art);
            DrawPattern(*s, st, pattern, art);
            break;
        default: break;
    }
    // The key-help panel comes back below the board.
    s->Fill(0, 178, 148, 199, 0);
    s->Fill(0, 177, 148, 177, st.frameColor);
    s->Fill(149, 177, 149, 199, st.frameColor);
    return s;
}

// The hidden cells with their borders and marks; `inCell` marks every pixel
// a cell or its border covers.
void DrawHiddenCells(Screen& s, const StyleSettings& st, const std::vector<BoardWord>& words,
                     const std::vector<Cell>& cells, std::vector<uint8_t>& inCell) {
    for (const Cell& c : cells) {
        const BoardWord& w = words[c.word];
        switch (st.cellBorderStyle) {
            case 2: s.Box(c.x - 1, c.y - 1, c.x + 12, c.y + 15, st.frameColor); break;
            case 3: s.Box(c.x - 1, c.y - 1, c.x + 12, c.y + 15, st.boardColor); break;
            case 4: s.Box(c.x - 1, c.y - 1, c.x + 12, c.y + 15, 0); break;
            case 5: s.Box(c.x - 1, c.y - 1, c.x + 12, c.y + 15, st.accentColor); break;
            default: break;
        }
        s.Fill(c.x, c.y, c.x + 11, c.y + 14, w.kind == 'P' ? st.frameColor : st.accentColor);
        s.Fill(c.x + 3, c.y + 6, c.x + 7, c.y + 7, 0);
        for (int y = c.y - 1; y <= c.y + 15; ++y)
            for (int x = c.x - 1; x <= c.x + 12; ++x)
                if (x >= 0 && y >= 0 && x < 320 && y < 200) inCell[y * 320 + x] = 1;
    }
}

// Why the cell cannot be seen ("" when it can): in each vision its fill
// stands at the least contrast against every pixel around it, and its mark
// (colour 0) on the fill.
std::string CellFault(const Screen& s, const Cell& c, const std::vector<uint8_t>& inCell, const StyleSettings& st,
                      const std::string& word) {
    uint32_t fill = ShownColour(st, s.px[c.y][c.x]);
    auto shown = [&](int x, int y) { return ShownColour(st, s.px[y][x]); };
    for (int v = 0; v < kVisions; ++v) {
        double r = RingContrast(c.x, c.y, fill, v, shown, inCell);
        if (r < kLeastContrast)
            return "hidden cell of " + word + " at " + Where(c) + " does not stand out from what lies around it (" +
                   RatioText(r, v) + "; 3 to 1 needed)";
    }
    int v = kNormalVision;
    double r = WorstContrast(fill, ShownColour(st, 0), &v);
    if (r < kLeastContrast)
        return "the mark of the hidden cells of " + word + " (colour 0) stands " + RatioText(r, v) +
               " on them (3 to 1 needed)";
    return "";
}

// Letters in colour `ink` on colour `paper`: "" when they stand at the
// least contrast in every vision, else how they fail.
std::string LetterFault(const StyleSettings& st, int ink, int paper) {
    int v = kNormalVision;
    double r = WorstContrast(ShownColour(st, ink), ShownColour(st, paper), &v);
    if (r >= kLeastContrast) return "";
    return "stand " + RatioText(r, v) + " against their background (3 to 1 needed)";
}

void LetterFaults(const StyleSettings& st, const std::vector<BoardWord>& words, std::vector<LookFault>& faults) {
    // Circle and rack letters, and revealed key and X words: the letter
    // image put inverted, colour 0 on colour 3; the key caps' letters too,
    // and the small texts of the side panel and the key help, colour 3 on 0.
    std::string why = LetterFault(st, 0, 3);
    if (!why.empty())
        faults.push_back({-1, "the circle and rack letters, revealed K and X words and the small texts (colours 0 and "
                              "3) " + why});
    // The side panel's title, colour 1 on colour 0.
    why = LetterFault(st, 1, 0);
    if (!why.empty()) faults.push_back({-1, "the side panel's title (colour 1 on colour 0) and its letters " + why});
    // Revealed P words: the letter in colour 3 - FrameColor on FrameColor.
    int f = st.frameColor & 3;
    bool anyP = std::any_of(words.begin(), words.end(), [](const BoardWord& w) { return w.kind == 'P'; });
    why = anyP ? LetterFault(st, 3 - f, f) : "";
    if (!why.empty())
        faults.push_back({-1, "the letters of revealed P words (colour " + std::to_string(3 - f) + " on colour " +
                                  std::to_string(f) + ") " + why});
}

}  // namespace

std::vector<LookFault> LookFaults(const StyleSettings& st, const std::string& picture, const std::string& pattern,
                                  const std::vector<BoardWord>& words, ArtFiles& art) {
    std::vector<LookFault> faults;
    std::unique_ptr<Screen> s = Backdrop(st, picture, pattern, art);
    std::vector<Cell> cells = CellsOf(words);
    std::vector<uint8_t> inCell(320 * 200, 0);
    DrawHiddenCells(*s, st, words, cells, inCell);
    std::vector<bool> reported(words.size(), false);
    for (const Cell& c : cells) {
        if (reported[c.word]) continue;
        std::string why = CellFault(*s, c, inCell, st, words[c.word].at.word);
        if (why.empty()) continue;
        faults.push_back({c.word, why});
        reported[c.word] = true;
    }
    LetterFaults(st, words, faults);
    for (auto& f : VanishingParts(st, art)) faults.push_back(std::move(f));
    return faults;
}

namespace {

// The palette of the pause screen, the bag viewer and the outcome screens.
StyleSettings StandardScreens(const StyleSettings& st) {
    StyleSettings s = st;
    s.colorScheme = 6;
    s.backColor = 1;
    return s;
}

// A part in colour `ink` drawn on colour `paper`: the fault when the two
// stand under the least contrast in some vision.
void Faint(const StyleSettings& palette, int ink, int paper, const std::string& part, const std::string& on,
           std::vector<LookFault>& faults) {
    int v = kNormalVision;
    double r = WorstContrast(ShownColour(palette, ink), ShownColour(palette, paper), &v);
    if (r >= kLeastContrast) return;
    faults.push_back({-1, part + " (colour " + std::to_string(ink & 3) + ") stand " + RatioText(r, v) + " on " + on +
                              " (colour " + std::to_string(paper & 3) + "; 3 to 1 needed)"});
}

// An icon put on a ground of colour `ground` (PSET, or AND as the pause
// screen puts it) shows its shape by its outline: the pixels of its colour-3
// strokes, the outline colour of every icon, beside the pixels of colour 0
// in the icon or (put with PSET) the ground around it.  The lowest contrast of those
// neighbours in any vision, and that vision; 21 when the icon has no outline.
double IconContrast(const StyleSettings& palette, const ImageBlock& icon, int ground, bool andMode, int* vision) {
    int w = BlockWidth(icon), h = BlockHeight(icon);
    auto source = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? -1 : BlockPixel(icon, x, y) & 3; };
    auto drawn = [&](int x, int y) {
        int v = source(x, y);
        if (v < 0) return ground & 3;
        return andMode ? (v & ground) : v;
    };
    double worst = 21;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (source(x, y) != 3) continue;
            for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                int n = source(x + dx, y + dy);
                // Put with AND, an icon stands in a square of its own colour 0.
                if (n != 0 && (n != -1 || andMode)) continue;
                int v = kNormalVision;
                double r = WorstContrast(ShownColour(palette, drawn(x, y)), ShownColour(palette, drawn(x + dx, y + dy)), &v);
                if (r < worst) {
                    worst = r;
                    if (vision) *vision = v;
                }
            }
        }
    return worst;
}

// The side panel's icons (PSET on colour 0) and the pause screen's icons
// (AND on a BoardColor fill).
void Icons(const StyleSettings& st, const StyleSettings& pause, ArtFiles& art, std::vector<LookFault>& faults) {
    for (int n : {7, 5, 2, 3, 8}) {
        const ImageBlock* icon = art.GameIcon(n);
        int v = kNormalVision;
        double r = icon ? IconContrast(st, *icon, 0, false, &v) : WorstContrast(ShownColour(st, 3), ShownColour(st, 0), &v);
        if (r < kLeastContrast) {
            faults.push_back({-1, "the side panel's icons stand " + RatioText(r, v) + " on the panel (3 to 1 needed)"});
            break;
        }
    }
    int b = pause.boardColor & 3;
    for (int n : {2, 3, 8, 13}) {
        const ImageBlock* icon = art.GameIcon(n);
        int v = kNormalVision;
        double r = icon ? IconContrast(pause, *icon, b, true, &v) : WorstContrast(ShownColour(pause, b), ShownColour(pause, 0), &v);
        if (r < kLeastContrast) {
            faults.push_back({-1, "the pause screen's icons, put on the board colour (colour " + std::to_string(b) +
                                      "), stand " + RatioText(r, v) + " (3 to 1 needed): only their key caps show"});
            break;
        }
    }
}

}  // namespace

std::vector<LookFault> VanishingParts(const StyleSettings& st, ArtFiles& art) {
    std::vector<LookFault> faults;
    const std::string panel = "the side panel";
    Faint(st, st.boardColor, 0, "the side panel's board and bag gauges", panel, faults);
    Faint(st, st.frameColor, 0, "the side panel's frame, clock gauge and invalid-word gauge", panel, faults);
    Faint(st, st.backColor, st.frameColor, "the used part of the invalid-word gauge", "its bar", faults);
    Faint(st, st.frameColor, 0, "the key legend's outline", "the key-help panel", faults);
    Faint(st, st.accentColor, 0, "the rack's box and the key caps", "the play screen", faults);
    if (st.rackStyle == 1) Faint(st, st.frameColor, 0, "the solid rack", "the play screen", faults);
    StyleSettings pause = StandardScreens(st);
    Faint(pause, st.frameColor, 0, "the frames of the pause screen's legend and icons, of the bag viewer and of the outcome screens",
          "those screens", faults);
    Faint(pause, st.boardColor, 0, "the plain pause screen's icon frames", "the pause screen", faults);
    Faint(pause, st.accentColor, 0, "the key caps and title plates", "the pause screen and bag viewer", faults);
    Icons(st, pause, art, faults);
    return faults;
}

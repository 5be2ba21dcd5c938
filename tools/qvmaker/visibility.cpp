/*
 * Predicts whether the hidden cells and letters of a puzzle can be seen, by drawing its look into
 * a 320 by 200 array of colour numbers and comparing the colours these show as. ArtFiles finds and
 * caches the pictures and patterns used in the drawing. LookFaults paints the background first,
 * then the board style, the help panel and the cells, since later layers cover earlier ones. Only
 * after that does it measure the pixels round each cell. Colours are compared as displayed,
 * because two different colour numbers may look alike in a given scheme.
 */
#include "tools/qvmaker/visibility.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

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

// Failures are cached as null too, so a missing or rejected file is tried once. The block stays
// owned by blocks_, and callers must not delete it. The capacity is not part of the key, which
// works because each folder is loaded with one capacity.
const ImageBlock* ArtFiles::Load(const std::string& folder, const std::string& fileName, size_t capacity) {
    std::string key = LowerAscii(folder + "/" + fileName);
    auto it = blocks_.find(key);
    if (it != blocks_.end()) return it->second.get();
    std::shared_ptr<ImageBlock> block;
    std::string path = Find(folder, fileName);
    if (!path.empty()) {
        std::ifstream f(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        if (CheckPictureBytes(bytes, capacity).empty()) {
            // The length is stored low byte first: bytes 2 and 1 give 2 + 256 = 258. The image
            // data starts after the seven header bytes. This relies on the check above having
            // accepted the bytes.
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
// Tests only that the file is there; its contents are not read.
bool ArtFiles::HasIcon(const std::string& name) { return !Find("icons", name + ".CGF").empty(); }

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

bool Distinct(uint32_t a, uint32_t b) {
    // A weighted distance (the eye tells greens apart best, blues least);
    // any two different colours of the sixteen are at least 120 apart.
    double dr = static_cast<int>((a >> 16) & 255) - static_cast<int>((b >> 16) & 255);
    // Each channel is made an int before subtracting, since an unsigned difference would wrap when
    // b is the larger. Two colours that differ by 85 in red alone come to sqrt(2 * 7225), about
    // 120, and pass the limit of 100.
    double dg = static_cast<int>((a >> 8) & 255) - static_cast<int>((b >> 8) & 255);
    double db = static_cast<int>(a & 255) - static_cast<int>(b & 255);
    return std::sqrt(2 * dr * dr + 4 * dg * dg + 3 * db * db) >= 100;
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

// Gives at most one fault per word, for its first bad cell, and faults with word -1 for the look
// as a whole. An empty result means none was found. Cells must start on the screen, which means
// column 25 and row 13 at the furthest, because their corner pixel is read without a bounds check.
std::vector<LookFault> LookFaults(const StyleSettings& st, const std::string& picture, const std::string& pattern,
                                  const std::vector<BoardWord>& words, ArtFiles& art) {
    std::vector<LookFault> faults;
    auto shown = [&](int c) { return ShownColour(st, c); };

    // What the screen holds behind the board once set-up has drawn it: the
    // hub paint of the circle runs first and, unless it is bounded by the
    // circle (colour 3) or cannot start (colour 0), floods the whole screen.
    auto s = std::make_unique<Screen>();
    int accent = st.accentColor & 3;
    if (accent == 1 || accent == 2) s->Fill(0, 0, 319, 199, accent);
    // Style 1 falls to the default and adds nothing, so the cells lie straight on the paint above.
    switch (ChooseBoardStyle(pattern, st.boardStylePref, picture)) {
        case 2: s->Fill(1, 1, 249, 175, st.boardColor); break;
        case 3: DrawPattern(*s, st, pattern, art); break;
        case 4: PutPicture(*s, picture, art); break;
        case 5:
            // The board is filled only when the picture could be loaded; otherwise the background
            // stays as it was.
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

    std::vector<Cell> cells = CellsOf(words);
    std::vector<uint8_t> inCell(320 * 200, 0);
    // All cells are drawn before any is measured, so that neighbours are in place. Where words
    // cross, the later word in the list sets the colour of the shared cell.
    for (const Cell& c : cells) {
        const BoardWord& w = words[c.word];
        switch (st.cellBorderStyle) {
            // The border lies one pixel outside the 12 by 15 fill. With cells 13 apart, the right
            // border of one cell is the left border of the next.
            case 2: s->Box(c.x - 1, c.y - 1, c.x + 12, c.y + 15, st.frameColor); break;
            case 3: s->Box(c.x - 1, c.y - 1, c.x + 12, c.y + 15, st.boardColor); break;
            case 4: s->Box(c.x - 1, c.y - 1, c.x + 12, c.y + 15, 0); break;
            case 5: s->Box(c.x - 1, c.y - 1, c.x + 12, c.y + 15, st.accentColor); break;
            default: break;
        }
        s->Fill(c.x, c.y, c.x + 11, c.y + 14, w.kind == 'P' ? st.frameColor : st.accentColor);
        s->Fill(c.x + 3, c.y + 6, c.x + 7, c.y + 7, 0);
        // The border ring is marked along with the cell, so a border is not counted as board
        // behind it, whatever the border style.
        for (int y = c.y - 1; y <= c.y + 15; ++y)
            for (int x = c.x - 1; x <= c.x + 12; ++x)
                if (x >= 0 && y >= 0 && x < 320 && y < 200) inCell[y * 320 + x] = 1;
    }

    std::vector<bool> reported(words.size(), false);
    for (const Cell& c : cells) {
        if (reported[c.word]) continue;
        // The mark starts three pixels in, so the corner pixel still holds the fill. Reading it
        // from the screen gives the colour really left there after crossings.
        uint32_t fill = shown(s->px[c.y][c.x]);
        int around = 0, differ = 0;
        for (int y = c.y - 2; y <= c.y + 16; ++y)
            for (int x = c.x - 2; x <= c.x + 13; ++x) {
                // Samples the one-pixel ring just outside the border, 16 by 19 and so 66 pixels
                // when complete. Pixels off the screen or within another cell are left out.
                bool edge = y == c.y - 2 || y == c.y + 16 || x == c.x - 2 || x == c.x + 13;
                if (!edge || x < 0 || y < 0 || x >= 320 || y >= 200 || inCell[y * 320 + x]) continue;
                ++around;
                differ += Distinct(shown(s->px[y][x]), fill) ? 1 : 0;
            }
        const std::string& word = words[c.word].at.word;
        // With no free pixel around it a cell is passed over, which also avoids dividing by 0 in
        // the percentage. If 20 of 66 pixels differ, the text says 30%.
        if (around > 0 && differ < kStandOutShare * around) {
            faults.push_back({c.word, "hidden cell of " + word + " at " + Where(c) +
                                          " does not stand out from the board behind it (" +
                                          std::to_string(differ * 100 / around) + "% of the pixels around it differ)"});
            reported[c.word] = true;
        } else if (!Distinct(fill, shown(0))) {
            faults.push_back({c.word, "the mark of the hidden cells of " + word + " (colour 0) cannot be seen on them"});
            reported[c.word] = true;
        }
    }

    // Circle and rack letters, and revealed key and X words: the letter
    // image put inverted, colour 0 on colour 3.  Revealed P words: the
    // letter in colour 3 - FrameColor on FrameColor.
    // Every screen draws its texts in colours 1 to 3 on colour 0.
    for (int c = 1; c <= 2; ++c)
        if (!Distinct(shown(0), shown(c)))
            faults.push_back({-1, "the background (colour 0) looks the same as colour " + std::to_string(c) +
                                      ", so the key-help labels and panel texts drawn in it vanish"});
    // This pair is tested apart from colours 1 and 2 because it affects the letters themselves and
    // not the labels.
    if (!Distinct(shown(0), shown(3)))
        faults.push_back({-1, "colours 0 and 3 look the same, so the circle and rack letters and revealed K and X words cannot be read"});
    int f = st.frameColor & 3;
    bool anyP = std::any_of(words.begin(), words.end(), [](const BoardWord& w) { return w.kind == 'P'; });
    // Frame colour 1 puts letters in colour 2, and 0 puts them in 3. The two numbers always
    // differ, but the scheme may show them alike. Boards without a P word skip the test.
    if (anyP && !Distinct(shown(f), shown(3 - f)))
        faults.push_back({-1, "revealed P words cannot be read: their letters show colour " + std::to_string(3 - f) +
                                  " on colour " + std::to_string(f) + ", which look the same"});
    return faults;
}

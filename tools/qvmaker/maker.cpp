/*
 * Makes whole puzzle packs from a word index: MakePuzzle turns a key word into a board and a bag,
 * the rating functions turn its size and limits into a difficulty, and MakeSet fills the
 * collections, adds puzzles for free play and writes the files. A Maker carries the state of one
 * run: the generator, the puzzles made so far, and the letters and board words used. Collections
 * come before free play, and sorting, naming and writing wait until enough puzzles exist. Since
 * one generator feeds nearly all choices, the order of the steps is part of what a seed means.
 */
#include "tools/qvmaker/maker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "library/puzzle_format.h"
#include "state/puzzle_record.h"
#include "tools/qvmaker/rules.h"

namespace fs = std::filesystem;

namespace {

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Sums word lengths, so a letter where two words cross counts twice.
int BoardLetters(const MadePuzzle& p) {
    int letters = 0;
    for (const auto& w : p.words)
        if (w.kind != 'O') letters += static_cast<int>(w.word.size());
    return letters;
}

}  // namespace

// Adds up six shares, each from 0 to 1, with weights that sum to 1. Without limits the last two
// are 0 and the result cannot pass 0.70.
double RawDifficulty(const MadePuzzle& p) {
    // At least 1, because the board count divides below.
    int board = std::max(1, p.boardWords);
    // A key of 4 letters counts 0 and one of 7 counts 1.
    double key = Clamp01((static_cast<double>(p.key.size()) - 4) / 3);
    // 4 board words count 0, 18 or more count 1.
    double count = Clamp01((board - 4) / 14.0);
    // An average of 3 letters for a board word counts 0, 6 or more count 1.
    double length = Clamp01((static_cast<double>(BoardLetters(p)) / board - 3) / 3);
    double time = 0, invalid = 0;
    // Judged by seconds for a board word, 45 or more counting 0 and 15 or fewer counting 1: 300
    // seconds for 10 words is 30 each, (45 - 30) / 30 = 0.5.
    if (p.timeLimit != "N") time = Clamp01((45 - std::atof(p.timeLimit.c_str()) / board) / 30);
    // 14 invalid words or more count 0, 3 or fewer count 1.
    if (p.invalidLimit != "N") invalid = Clamp01((14 - std::atof(p.invalidLimit.c_str())) / 11);
    return 0.15 * key + 0.30 * count + 0.15 * length + 0.10 * p.familiarity + 0.18 * time + 0.12 * invalid;
}

// Maps the raw value onto three bands, 1 to 24, 35 to 65 and 67 to 98, so 25 to 34 and 66 do not
// come out. A raw 0.5 gives 35 + 0.2 / 0.4 * 30 = 50; 0.7 already starts the top band at 67.
int DifficultyFromRaw(double raw) {
    raw = Clamp01(raw);
    if (raw < 0.3) return 1 + static_cast<int>(std::lround(raw / 0.3 * 23));
    if (raw < 0.7) return 35 + static_cast<int>(std::lround((raw - 0.3) / 0.4 * 30));
    return 67 + static_cast<int>(std::lround((raw - 0.7) / 0.3 * 31));
}

int RateDifficulty(const MadePuzzle& p) { return DifficultyFromRaw(RawDifficulty(p)); }

// Gathers what the key spells, lays out a board and puts the other words in the bag. out is
// written only after the last test that can fail, so a false return leaves it as it was and gives
// the reason in whyNot.
bool MakePuzzle(const WordIndex& index, const std::string& key, const BoardRequest& request, Rng& rng,
                MadePuzzle& out, std::string& whyNot) {
    if (key.size() < 4 || key.size() > 7) {
        whyNot = "a key word has 4 to 7 letters";
        return false;
    }
    auto it = index.byWord.find(key);
    if (it == index.byWord.end()) {
        whyNot = "it is in none of the word lists";
        return false;
    }
    const WordEntry& keyEntry = index.entries[it->second];
    if (!keyEntry.Boardable()) {
        // Only one reason is given: the ban first, then the odd form, and the SCOWL size when
        // neither applies.
        whyNot = keyEntry.boardBanned ? "it is on the never-on-board list"
                 : keyEntry.oddForm   ? "it is an inflection no editor would put on a board"
                                      : "it is not a common word (SCOWL size " + std::to_string(keyEntry.size) + ")";
        return false;
    }
    std::vector<int> sub = SubWords(index, key);
    int mustAccept = 0;
    std::vector<std::string> candidates;
    for (int e : sub) {
        const WordEntry& w = index.entries[e];
        if (w.MustAccept()) ++mustAccept;
        // The key is left out because LayOutBoard places it itself. sizeCap narrows the board
        // words only; the bag is filled without it.
        if (w.word != key && w.Boardable() && w.size <= request.sizeCap) candidates.push_back(w.word);
    }
    // These words may not be dropped, so a key that spells more of them than a puzzle can list is
    // refused rather than cut short.
    if (mustAccept > kMaxWords) {
        whyNot = "it spells " + std::to_string(mustAccept) + " common words, more than the " +
                 std::to_string(kMaxWords) + " a puzzle can list";
        return false;
    }
    // Three others and the key make the four board words asked for below, so a hopeless key ends
    // here before any layout.
    if (candidates.size() < 3) {
        whyNot = "it spells only " + std::to_string(candidates.size()) +
                 " other words a board may hold (3 or more are needed)";
        return false;
    }
    // Board candidates in a chance order, then the short familiar words first
    // (early puzzles) or the long ones first.
    for (size_t i = candidates.size(); i > 1; --i) std::swap(candidates[i - 1], candidates[rng.Below(static_cast<int>(i))]);
    // at() throws for a word that is not in the index; the words passed here all came out of it.
    auto sizeOf = [&](const std::string& w) { return index.entries[index.byWord.at(w)].size; };
    // Both sorts are stable, so the chance order made above decides between words that compare
    // equal. With shortFirst the SCOWL size counts before the length.
    if (request.shortFirst)
        std::stable_sort(candidates.begin(), candidates.end(), [&](const std::string& a, const std::string& b) {
            if (sizeOf(a) != sizeOf(b)) return sizeOf(a) < sizeOf(b);
            return a.size() < b.size();
        });
    else
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    std::vector<Placement> board = LayOutBoard(key, candidates, request.target, rng);
    // Enough candidates do not promise enough crossings, so the board is counted again after the
    // layout.
    if (board.size() < 4) {
        whyNot = "its board holds only " + std::to_string(board.size()) + " crossing words (4 or more are needed)";
        return false;
    }

    out = MadePuzzle{};
    out.key = key;
    int kindMode = rng.Below(6);   // 0-3 all P, 4 P and X by turns, 5 all X
    std::set<std::string> onBoard;
    double familiar = 0;
    for (size_t i = 0; i < board.size(); ++i) {
        const Placement& p = board[i];
        // Index 0 is the key, as LayOutBoard places it first and centring keeps the order. By
        // turns, word 1 becomes P, word 2 X and word 3 P.
        char kind = i == 0 ? 'K' : (kindMode == 5 || (kindMode == 4 && i % 2 == 0)) ? 'X' : 'P';
        out.words.push_back({p.word, kind, true, p.row, p.col, p.dir});
        onBoard.insert(p.word);
        int size = sizeOf(p.word);
        // The mean over the board, 0 for the most familiar: words of sizes 10, 10, 20 and 35 give
        // (0 + 0 + 0.5 + 1) / 4 = 0.375.
        familiar += size <= 10 ? 0.0 : size <= 20 ? 0.5 : 1.0;
    }
    out.familiarity = familiar / static_cast<double>(board.size());
    // The bag: every word a player may expect, then the less common ones
    // while there is room.
    std::vector<MadeWord> bag;
    for (int e : sub) {
        const WordEntry& w = index.entries[e];
        if (w.MustAccept() && !onBoard.count(w.word)) bag.push_back({w.word, 'O', w.common, 0, 0, 0});
    }
    std::vector<int> rare;
    for (int e : sub)
        if (!index.entries[e].MustAccept()) rare.push_back(e);
    // Smaller SCOWL sizes go first, so when kMaxWords ends the loop below, the rarest words are
    // the ones left out.
    std::stable_sort(rare.begin(), rare.end(),
                     [&](int a, int b) { return index.entries[a].size < index.entries[b].size; });
    for (int e : rare) {
        if (static_cast<int>(out.words.size() + bag.size()) >= kMaxWords) break;
        bag.push_back({index.entries[e].word, 'O', false, 0, 0, 0});
    }
    // Long words first, then by the alphabet, so a bag word's place does not depend on which of
    // the two steps above added it.
    std::sort(bag.begin(), bag.end(), [](const MadeWord& a, const MadeWord& b) {
        if (a.word.size() != b.word.size()) return a.word.size() > b.word.size();
        return a.word < b.word;
    });
    // Counted before the bag is appended, since out.words holds just the board words until then.
    out.boardWords = static_cast<int>(out.words.size());
    out.bagWords = static_cast<int>(bag.size());
    for (const auto& w : bag) out.uncommonWords += w.common ? 0 : 1;
    out.words.insert(out.words.end(), bag.begin(), bag.end());
    // Needs the board count and familiarity set above. ApplyLimits rates the puzzle again once its
    // limits are known.
    out.difficulty = RateDifficulty(out);
    return true;
}

// Four heading lines, then one line for each word. A common key PLATE across from row 5, column 8
// becomes "PLATE|5,8|KHC"; a common bag word TAPE has no direction and becomes "TAPE|0,0|OC".
std::vector<std::string> PuzzleFileLines(const MadePuzzle& p, const std::string& infoLine) {
    std::vector<std::string> lines;
    lines.push_back(std::to_string(p.difficulty) + "|" + p.name + "|" + p.picture + "|" + p.timeLimit + "|" +
                    p.invalidLimit + "|" + p.pattern);
    lines.push_back(p.style);
    lines.push_back(infoLine);
    lines.push_back("words from SCOWL; K key, P and X board, O bag; C common, U uncommon");
    for (const auto& w : p.words) {
        std::string letters(1, w.kind);
        if (w.dir == 1) letters += 'H';
        if (w.dir == 2) letters += 'V';
        letters += w.common ? 'C' : 'U';
        lines.push_back(w.word + "|" + std::to_string(w.row) + "," + std::to_string(w.col) + "|" + letters);
    }
    return lines;
}

// Keeps empty fields, so "C|A||" gives four, and returns at least one field even for an empty
// line, which lets ReadPlan look at fl[0] without a test.
static std::vector<std::string> SplitBars(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : line) {
        if (c == '|') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

bool ReadPlan(const std::string& path, std::vector<PlanCollection>& out, std::string& whyNot) {
    std::ifstream f(path);
    if (!f) {
        whyNot = "cannot read the plan " + path;
        return false;
    }
    std::string line;
    int n = 0;
    // Puts the path and the current line number before the message and returns false, so callers
    // can return its result directly. It reads n when called, not when defined.
    auto fail = [&](const std::string& what) {
        whyNot = path + ":" + std::to_string(n) + ": " + what;
        return false;
    };
    while (std::getline(f, line)) {
        // Counted before blank lines and remarks are skipped, so the numbers match what an editor
        // shows.
        ++n;
        // getline leaves the carriage return of a CR LF line in place; here it would end up in the
        // last field.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fl = SplitBars(line);
        if (fl[0] == "C") {
            // Exactly seven, so a title or author cannot hold a bar: it would split into one field
            // too many.
            if (fl.size() != 7) return fail("a C line has seven fields: C|base|title|author|icon|size|tier");
            PlanCollection c;
            c.base = fl[1];
            c.title = fl[2];
            c.author = fl[3];
            c.icon = fl[4];
            // atoi gives 0 for text that is no number, and the range test below then refuses the
            // size.
            c.size = std::atoi(fl[5].c_str());
            c.tier = std::atoi(fl[6].c_str());
            // Kept so that FillCollection can name the plan line when a place cannot be filled.
            c.line = n;
            // The base becomes the collection's file name and the game reads
            // only plain base names: nothing may name a folder.
            if (!IsPlainBaseName(c.base)) return fail(NotPlainName("collection base name", c.base));
            if (!IsOptionalBaseName(c.icon)) return fail(NotPlainName("icon name", c.icon));
            if (c.size < 1 || c.size > kMaxCollectionEntries)
                return fail("a collection holds 1 to " + std::to_string(kMaxCollectionEntries) + " puzzles");
            if (c.tier < 0 || c.tier > 4) return fail("the tier is 0 (easiest) to 4 (hardest)");
            out.push_back(c);
        } else if (fl[0] == "M") {
            if (fl.size() < 3) return fail("an M line has three fields: M|entry|message");
            if (out.empty()) return fail("an M line belongs to the C line above it, and there is none");
            int entry = std::atoi(fl[1].c_str());
            // Entries count from 1 within the C line read last, so messages must follow their own
            // collection.
            if (entry < 1 || entry > out.back().size)
                return fail("entry " + fl[1] + " is not one of the collection's 1 to " + std::to_string(out.back().size));
            // The message is the rest of the line.
            size_t second = line.find('|', 2);
            // The search for the second bar starts after "M|", and everything past it is taken,
            // further bars included: "M|3|Well done" has it at 3 and keeps "Well done".
            out.back().messages.push_back({entry, line.substr(second + 1)});
        } else {
            return fail("not a C or M line of the plan");
        }
    }
    if (out.empty()) {
        whyNot = path + ": the plan names no collection";
        return false;
    }
    return true;
}

namespace {

// Names shown on the cards and the side panel: upper case, at most ten
// characters, never hinting at the key word.
const char* const kNameFirst[] = {"AMBER", "ASH", "BIRCH", "BLUE", "BRASS", "BRIGHT", "CALM", "CEDAR", "CLEAR",
                                  "COPPER", "CORAL", "DAWN", "DEEP", "DUSK", "EMBER", "FAIR", "FERN", "FROST",
                                  "GOLD", "GREEN", "HAZEL", "HIGH", "IRON", "IVORY", "JADE", "LINEN", "LUNAR",
                                  "MAPLE", "MILD", "MINT", "MISTY", "NORTH", "OCEAN", "OLIVE", "PALE", "PEARL",
                                  "PINE", "PLUM", "QUIET", "RED", "ROSE", "RUBY", "SAGE", "SILK", "SILVER", "SNOW",
                                  "SOFT", "SOUTH", "STILL", "STONE", "SUN", "TALL", "TIDAL", "VELVET", "WARM",
                                  "WEST", "WHITE", "WILD", "WIND", "WINTER"};
const char* const kNameSecond[] = {"ARCH", "BAY", "BELL", "BROOK", "CAPE", "COVE", "CREST", "DALE", "DELL", "DUNE",
                                   "FALLS", "FERRY", "FIELD", "FORD", "GATE", "GLADE", "GLEN", "GROVE", "HARBOR",
                                   "HILL", "ISLE", "KEEP", "LAKE", "LANE", "LEDGE", "MARSH", "MEADOW", "MESA",
                                   "MILL", "MOOR", "PATH", "PEAK", "PIER", "POND", "QUAY", "REEF", "RIDGE",
                                   "RIVER", "ROAD", "SHORE", "SPRING", "STAIR", "TOWER", "TRAIL", "VALE", "WELL",
                                   "WHARF", "WOOD", "YARD"};

// Builds all pairs that fit kNameRoom and shuffles them. MakeSet hands them out in this order and
// starts over when there are more puzzles than names.
std::vector<std::string> PuzzleNames(Rng& rng) {
    std::vector<std::string> names;
    for (const char* a : kNameFirst)
        for (const char* b : kNameSecond) {
            std::string n = std::string(a) + " " + b;
            if (n.size() <= kNameRoom) names.push_back(n);
        }
    for (size_t i = names.size(); i > 1; --i) std::swap(names[i - 1], names[rng.Below(static_cast<int>(i))]);
    return names;
}

// The game's own board pictures and patterns.
const char* const kPatterns[] = {"BRICK", "WEAVE", "DOTS", "WAVES", "DIAMOND", "CHECK"};
const char* const kPictures[] = {"HILLS", "SEA", "CITY", "FOREST"};

// The lists hold just the names that files could find, so ChooseLook draws nothing the game
// directory lacks.
struct Art {
    ArtFiles files;
    std::vector<std::string> patterns, pictures;   // those the game directory holds
};

// Leaves out the bag and keeps each word's kind beside its placement, the form LookFaults takes.
std::vector<BoardWord> BoardOf(const MadePuzzle& p) {
    std::vector<BoardWord> out;
    for (const auto& w : p.words)
        if (w.kind != 'O') out.push_back({{w.word, w.row, w.col, w.dir}, w.kind});
    return out;
}

// The look of one puzzle, drawn at random until the cells stand out, the
// marks show and every letter can be read.  Board styles: 1 nothing, 2 a
// plain board, 3 a pattern, 4 a picture, 5 a picture under a plain board,
// 6 a picture with a pattern over it.
void ChooseLook(MadePuzzle& p, Rng& rng, Art& art) {
    std::vector<BoardWord> board = BoardOf(p);
    // Repeated numbers are weights: style 2 stands in 4 of 12 places. The lengths, 11 and 12, are
    // written again in the Below calls and must change with the lists.
    static const int kBacks[] = {0, 0, 0, 1, 1, 8, 8, 5, 6, 2, 4};
    static const int kStyles[] = {2, 2, 2, 2, 1, 3, 3, 4, 4, 5, 6, 6};
    for (int attempt = 0;; ++attempt) {
        int scheme = 1 + rng.Below(6);
        int rack = 1 + rng.Below(2);
        int border = rng.Below(6);
        int back = kBacks[rng.Below(11)];
        int boardColour = rng.Below(4), accent = 1 + rng.Below(3), frame = rng.Below(4);
        int boardStyle = kStyles[rng.Below(12)];
        bool pics = !art.pictures.empty(), pats = !art.patterns.empty();
        // A style whose art is not there falls back to 1 or 2, so pick is not called on an empty
        // list.
        if ((boardStyle == 3 && !pats) || ((boardStyle == 4 || boardStyle == 5) && !pics) ||
            (boardStyle == 6 && !(pics && pats)))
            boardStyle = 1 + rng.Below(2);
        // The hub paint floods the screen in colours 1 and 2 (past the circle
        // of colour 3); keep that to boards that cover what it leaves.
        if ((accent == 1 || accent == 2) && (boardStyle == 1 || boardStyle == 4) && rng.Below(4) != 0) accent = 3;
        int pref = 1;
        std::string pattern = "N", picture = "N";
        auto pick = [&](const std::vector<std::string>& from) { return from[rng.Below(static_cast<int>(from.size()))]; };
        switch (boardStyle) {
            case 1: pref = 2; break;
            case 2: pref = rng.Below(2) ? 1 : 0; break;
            case 3: pattern = pick(art.patterns); break;
            case 4: pref = 2; picture = pick(art.pictures); break;
            case 5: picture = pick(art.pictures); break;
            case 6: picture = pick(art.pictures); pattern = pick(art.patterns); break;
        }
        char style[64];
        // Ten digits, the first two for back and a fixed 0 in the fourth place. Back 8, board
        // colour 2, accent 3, frame 1, rack 2, pref 1, scheme 5 and border 0 give "0820312150".
        std::snprintf(style, sizeof style, "%02d%d0%d%d%d%d%d%d", back, boardColour, accent, frame, rack, pref, scheme,
                      border);
        // The line is read back into settings, so LookFaults judges the very text that will stand
        // in the puzzle file.
        StyleSettings settings = ReadStyleLine(style);
        // Attempts 0 to 199 are judged and redrawn on any fault. Attempt 200 skips the test and
        // takes the fixed look below, which is what ends the loop.
        if (attempt < 200 && !LookFaults(settings, picture, pattern, board, art.files).empty()) continue;
        if (attempt >= 200) {   // a look that always works: grey board, white key cells, cyan P cells
            std::snprintf(style, sizeof style, "01%d0%d%d%d%d%d%d", 2, 3, 1, rack, 1, 4, border);
            pattern = picture = "N";
        }
        p.style = style;
        p.pattern = pattern;
        p.picture = picture;
        return;
    }
}

// The limits of one puzzle: seconds per board word (0: no time limit) and
// invalid words allowed (0: no limit).
struct Limits {
    double perWord = 0;
    int invalid = 0;
};

// Sets both limits afresh, so calling it with empty Limits takes earlier ones away, and rates the
// puzzle again because the limits count in the difficulty.
void ApplyLimits(MadePuzzle& p, const Limits& l) {
    p.timeLimit = "N";
    p.invalidLimit = "N";
    if (l.perWord > 0) {
        int secs = static_cast<int>(std::lround(20 + l.perWord * p.boardWords));
        // Rounds up to a quarter of a minute, at least 60 seconds: 11 words at 42 seconds make
        // 482, and (482 + 14) / 15 * 15 = 495.
        secs = std::max(60, (secs + 14) / 15 * 15);
        p.timeLimit = std::to_string(secs);
    }
    if (l.invalid > 0) p.invalidLimit = std::to_string(l.invalid);
    p.difficulty = RateDifficulty(p);
}

// What one tier of collections asks for: the difficulty it spans (raw), the
// point of the collection from which each limit applies, and how the limits
// tighten from there to its end.
struct Tier {
    double lo, hi;
    int boardFirst, boardLast;      // board words at the first and the last entry
    double timeFrom, invalidFrom;   // share of the collection; above 1: never
    double perWordStart, perWordEnd;
    double invalidStart, invalidEnd;
};
// The row is the tier number. Tier 0 spans difficulties 1 to 22 and tier 4 spans 54 to 84, and
// neighbouring tiers overlap. The zeros of tier 0 mean no limit to ApplyLimits.
const Tier kTiers[5] = {
    {0.00, 0.27, 4, 10, 2.0, 2.0, 0, 0, 0, 0},
    {0.10, 0.45, 5, 13, 0.60, 0.30, 44, 34, 13, 10},
    {0.24, 0.60, 7, 16, 0.35, 0.20, 42, 28, 12, 8},
    {0.40, 0.77, 9, 18, 0.15, 0.10, 40, 22, 11, 6},
    {0.55, 0.86, 11, 19, 0.00, 0.00, 36, 15, 9, 3},
};

// What one place of a collection asks for. FillCollection sets target, raw, board and limits
// beforehand, and lo and hi anew for each attempt.
struct Slot {
    int target = 0, lo = 0, hi = 0;   // difficulty wanted and the window it may fall in
    double raw = 0;
    int board = 0;                    // board words wanted (0: as the difficulty asks)
    Limits limits;
};

// The request for a board of a given raw difficulty.
BoardRequest RequestFor(double raw, Rng& rng) {
    BoardRequest r;
    r.sizeCap = raw < 0.12 ? 10 : raw < 0.40 ? 20 : 35;
    r.shortFirst = raw < 0.35;
    // A raw 0.4 asks for 4 + 6 = 10 board words, give or take one by chance. FillCollection's own
    // board count replaces this when it is set.
    r.target = std::clamp(4 + static_cast<int>(std::lround(raw * 15)) + rng.Below(3) - 1, 4, 19);
    return r;
}

// Returns 4 to 7, the lengths for which Pools fills its lists. Harder puzzles get longer keys: 4
// or 5 letters below 0.10, 6 or 7 from 0.55 on.
size_t KeyLengthFor(double raw, Rng& rng) {
    if (raw < 0.10) return 4 + static_cast<size_t>(rng.Below(2));
    if (raw < 0.30) return 4 + static_cast<size_t>(rng.Below(3));
    if (raw < 0.55) return 5 + static_cast<size_t>(rng.Below(3));
    return 6 + static_cast<size_t>(rng.Below(2));
}

// index and options are kept as references and must outlive the Maker. made only grows, so a
// position in it serves as a puzzle's lasting number in the maps and member lists.
struct Maker {
    const WordIndex& index;
    const MakeOptions& options;
    Rng rng;
    Art art;
    std::vector<MadePuzzle> made;
    // Holds the sorted letters of keys, so TEAM, MEAT and MATE count as one key.
    std::set<std::string> usedLetters;
    std::map<std::string, std::vector<int>> puzzlesWithWord;   // board word -> made puzzles
    // Key pools by length: SCOWL size 10 keys, and all keys of size 20 or less.
    std::vector<std::string> pool10[8], pool20[8];
    // Given keys: their state and the report line.
    std::vector<std::string> givenKeys;
    // Printed in the report, or joined to the reason when no pack is written.
    std::map<std::string, std::string> givenWhy;   // key -> why it was not made
    // Being in this map at all means the key is not tried again; -1 marks one that was given up.
    std::map<std::string, int> givenMade;          // key -> index into made

    Maker(const WordIndex& i, const MakeOptions& o) : index(i), options(o), rng(SeededRng(o.seed)) {}

    void Pools() {
        for (const auto& e : index.entries) {
            size_t n = e.word.size();
            // Keys drawn by chance stop at SCOWL size 20; a given key does not pass through here
            // and may be rarer.
            if (n < 4 || n > 7 || !e.Boardable() || e.size > 20) continue;
            pool20[n].push_back(e.word);
            if (e.size <= 10) pool10[n].push_back(e.word);
        }
        for (size_t n = 4; n <= 7; ++n)
            for (auto* pl : {&pool10[n], &pool20[n]}) {
                // Sorted before the shuffle, so the order of the entries in the index does not
                // reach the result for a seed.
                std::sort(pl->begin(), pl->end());
                for (size_t i = pl->size(); i > 1; --i) std::swap((*pl)[i - 1], (*pl)[rng.Below(static_cast<int>(i))]);
            }
    }

    std::vector<std::string> BoardWords(const MadePuzzle& p) const {
        std::vector<std::string> w;
        for (const auto& mw : p.words)
            if (mw.kind != 'O') w.push_back(mw.word);
        return w;
    }

    // Why the puzzle may not join the pack ("" when it may): the same
    // letters as a puzzle made before, or mostly the same board.
    std::string Clash(const MadePuzzle& p) const {
        // Clash looks only at puzzles already passed to Add, so a candidate must be tested before
        // it is added.
        if (usedLetters.count(SortedLetters(p.key))) return "its letters are those of a key word already used";
        std::map<int, int> shared;
        std::vector<std::string> mine = BoardWords(p);
        for (const auto& w : mine) {
            auto it = puzzlesWithWord.find(w);
            if (it == puzzlesWithWord.end()) continue;
            for (int other : it->second) ++shared[other];
        }
        for (const auto& [other, n] : shared) {
            size_t smaller = std::min(mine.size(), static_cast<size_t>(made[other].boardWords));
            // More than half of the smaller board: with boards of 8 and 12 words, 4 shared words
            // pass and 5 clash.
            if (static_cast<size_t>(n) * 2 > smaller)
                return "its board is mostly the board of the puzzle of " + made[other].key;
        }
        return "";
    }

    // Records letters and board words together with the puzzle, which is what makes later Clash
    // and DrawKey calls see it. Returns its position in made.
    int Add(MadePuzzle p) {
        int at = static_cast<int>(made.size());
        usedLetters.insert(SortedLetters(p.key));
        for (const auto& w : BoardWords(p)) puzzlesWithWord[w].push_back(at);
        made.push_back(std::move(p));
        return at;
    }

    // A key of the pools for a raw difficulty, not yet used.
    std::string DrawKey(double raw) {
        // Gives up after 50 draws and returns "". A drawn key is not set aside: until a puzzle of
        // its letters is added it can be drawn again.
        for (int tries = 0; tries < 50; ++tries) {
            size_t n = KeyLengthFor(raw, rng);
            std::vector<std::string>& pool = raw < 0.12 ? pool10[n] : pool20[n];
            if (pool.empty()) continue;
            const std::string& k = pool[rng.Below(static_cast<int>(pool.size()))];
            if (!usedLetters.count(SortedLetters(k))) return k;
        }
        return "";
    }

    // One puzzle of the key for the slot, its board resized until its
    // difficulty falls in the window.
    // False with hard set when the key can make no puzzle at all.
    // A puzzle outside the window that could still take the place (at least
    // `floor`, board large enough) is kept in `nearest` when it is nearer the
    // target than the one kept before.
    struct Nearest {
        // A distance of 1 << 30 means that nothing has been kept yet; FillCollection tests for it.
        int floor = 0, distance = 1 << 30;
        MadePuzzle puzzle;
    };

    bool TryKey(const std::string& key, const Slot& slot, int minBoard, MadePuzzle& out, std::string& why, bool& hard,
                Nearest& nearest) {
        BoardRequest request = RequestFor(slot.raw, rng);
        if (slot.board) request.target = slot.board;
        // With 8 words planned and 9 in the puzzle before, the request is 9 and the most allowed
        // is 11.
        request.target = std::max(request.target, minBoard);
        // The board may grow by two words over its plan, never shrink under the one before.
        int most = slot.board ? std::max(minBoard, slot.board) + 2 : 19;
        hard = false;
        if (usedLetters.count(SortedLetters(key))) {
            why = "its letters are those of a key word already used";
            // Letters once used stay used, so no later place could take this key either.
            hard = true;
            return false;
        }
        for (int round = 0; round < 3; ++round) {
            MadePuzzle p;
            if (!MakePuzzle(index, key, request, rng, p, why)) {
                // A key that is not in the index cannot succeed with any request, so no second try
                // is needed to call it hard.
                hard = round == 0 && !index.byWord.count(key);
                if (!hard) {
                    // Also with every board word SCOWL calls common?
                    BoardRequest wide = request;
                    wide.sizeCap = 35;
                    // A generator of its own keeps this test from moving the run's generator.
                    Rng spare = SeededRng(1);
                    MadePuzzle probe;
                    std::string probeWhy;
                    // Only a key that fails even with the widest word choice is hard; one that
                    // failed under the slot's smaller sizeCap may still do for a later, harder
                    // place.
                    hard = !MakePuzzle(index, key, wide, spare, probe, probeWhy);
                    if (hard) why = probeWhy;
                }
                return false;
            }
            // Comes before the difficulty tests below, because the limits are part of the
            // difficulty.
            ApplyLimits(p, slot.limits);
            int distance = std::abs(p.difficulty - slot.target);
            // The upper end of the window is not asked for here, so the kept puzzle can be harder
            // than slot.hi. Clash comes last, after the cheaper tests.
            if (p.boardWords >= minBoard && p.boardWords <= most && p.difficulty >= nearest.floor && distance < nearest.distance &&
                Clash(p).empty()) {
                nearest.distance = distance;
                nearest.puzzle = p;
            }
            if (p.boardWords < minBoard) {
                why = "its board holds fewer words than the puzzle before it";
                // The next round asks for one word more or less, within minBoard and most. The
                // target is a wish: the layout may place fewer words, which is why boardWords is
                // tested rather than the request.
                request.target = std::min(most, request.target + 1);
                continue;
            }
            if (p.boardWords > most) {
                why = "its board holds more words than its place";
                request.target = std::max(minBoard, request.target - 1);
                continue;
            }
            if (p.difficulty < slot.lo) {
                why = "too easy for its place (difficulty " + std::to_string(p.difficulty) + ")";
                request.target = std::min(most, request.target + 1);
                continue;
            }
            if (p.difficulty > slot.hi) {
                why = "too hard for its place (difficulty " + std::to_string(p.difficulty) + ")";
                request.target = std::max(minBoard, request.target - 1);
                continue;
            }
            std::string clash = Clash(p);
            if (!clash.empty()) {
                why = clash;
                // hard stays false: a different board of the same key may not clash, so the key
                // may be tried at another place.
                return false;
            }
            out = std::move(p);
            return true;
        }
        return false;
    }

    // Fills one collection of the plan; false with the reason when a place
    // cannot be filled.
    bool FillCollection(const PlanCollection& pc, std::vector<int>& members, std::string& whyNot) {
        // Works in three steps: settle where the limits begin, plan a slot for each entry, then
        // find a puzzle for each slot in turn. On failure the puzzles already added stay in made,
        // so the caller has to stop.
        const Tier& t = kTiers[std::clamp(pc.tier, 0, 4)];
        int n = pc.size;
        // Where the limits begin, moved to agree with the messages.
        int timeFrom = static_cast<int>(std::ceil(t.timeFrom * (n - 1)));
        // Both are positions from 0. In tier 1 with 12 entries, 0.60 * 11 = 6.6 puts the clock at
        // position 7, the eighth entry, and 0.30 * 11 = 3.3 puts the invalid limit at position 4.
        int invalidFrom = static_cast<int>(std::ceil(t.invalidFrom * (n - 1)));
        // Cut to n, a position past the last entry, so the share 2.0 means no entry in a
        // collection of two or more.
        timeFrom = std::min(timeFrom, n);
        invalidFrom = std::min(invalidFrom, n);
        for (const auto& [entry, message] : pc.messages) {
            MessageClaims c = ReadMessageClaims(message);
            int k = entry - 1;
            // A claim of 1 says the entry has the limit and pulls the start forward to it; -1 says
            // it has none and pushes the start behind it; 0 moves nothing.
            auto move = [&](int claim, int& from, const char* what) {
                if (claim == 1 && from > k) from = k;
                if (claim == -1 && from <= k) from = k + 1;
                (void)what;
            };
            move(c.clock, timeFrom, "time");
            move(c.invalid, invalidFrom, "invalid");
        }
        // A second pass, because a later message can undo an earlier one. If entry 3 promises a
        // clock and entry 6 promises none, the start moves to position 2 and then to 6, and entry
        // 3 is reported here.
        for (const auto& [entry, message] : pc.messages) {
            MessageClaims c = ReadMessageClaims(message);
            int k = entry - 1;
            std::string where = "collection " + pc.base + ", message of entry " + std::to_string(entry) + ": ";
            if ((c.clock == 1 && k < timeFrom) || (c.clock == -1 && k >= timeFrom) || (c.invalid == 1 && k < invalidFrom) ||
                (c.invalid == -1 && k >= invalidFrom)) {
                whyNot = where + "its promise about the limits disagrees with another message of the collection";
                return false;
            }
            if (c.last && entry != n) {
                whyNot = where + "it speaks of the last puzzle, but the collection has " + std::to_string(n);
                return false;
            }
            // A count of 0 means that the message names no number.
            if (c.puzzles && c.puzzles != n) {
                whyNot = where + "it speaks of " + std::to_string(c.puzzles) + " puzzles, but the collection has " +
                         std::to_string(n);
                return false;
            }
        }
        // Distinct difficulties spread evenly over the tier's span.
        int dLo = DifficultyFromRaw(t.lo), dHi = DifficultyFromRaw(t.hi);
        std::vector<int> allowed;
        // Past dHi more difficulties are taken only while there are fewer than n, so a long
        // collection may run above its tier.
        for (int d = dLo; d <= 98; ++d)
            if (DifficultyAgrees(d) && (d <= dHi || static_cast<int>(allowed.size()) < n)) allowed.push_back(d);
        // With too few distinct values, neighbouring entries may share a difficulty; otherwise
        // each must be harder than the one before.
        bool strict = static_cast<int>(allowed.size()) >= n;
        std::vector<Slot> slots(n);
        for (int k = 0; k < n; ++k) {
            // Spreads the entries over the allowed values with both ends used: with 22 values and
            // 8 entries, position 3 takes value 3 * 21 / 7 = 9.
            size_t at = n == 1 ? 0 : static_cast<size_t>(k) * (allowed.size() - 1) / static_cast<size_t>(n - 1);
            slots[k].target = allowed[at];
            double at01 = n == 1 ? 0.0 : static_cast<double>(k) / (n - 1);
            slots[k].raw = t.lo + (t.hi - t.lo) * at01;
            slots[k].board = static_cast<int>(std::lround(t.boardFirst + (t.boardLast - t.boardFirst) * at01));
            double u = 0;
            if (k >= timeFrom) {
                // u runs from 0 at the first limited entry to 1 at the last. When the last entry
                // is the only limited one it gets the end value, which also avoids dividing by 0.
                // In tier 1 with 12 entries and a start at 7, position 9 has u = 0.5 and 39
                // seconds a word.
                u = n - 1 > timeFrom ? static_cast<double>(k - timeFrom) / (n - 1 - timeFrom) : 1.0;
                slots[k].limits.perWord = t.perWordStart + (t.perWordEnd - t.perWordStart) * u;
            }
            if (k >= invalidFrom) {
                u = n - 1 > invalidFrom ? static_cast<double>(k - invalidFrom) / (n - 1 - invalidFrom) : 1.0;
                slots[k].limits.invalid =
                    static_cast<int>(std::lround(t.invalidStart + (t.invalidEnd - t.invalidStart) * u));
            }
        }
        std::vector<std::string> keys;
        // Carried from place to place: difficulty may not fall, and a board may not have fewer
        // words than the one before it.
        int prevD = 0, prevB = 0;
        for (int k = 0; k < n; ++k) {
            Slot& s = slots[k];
            // The next target bounds this window from above, which leaves room for the entry
            // after; the last entry gets two points instead.
            int next = k + 1 < n ? slots[k + 1].target : s.target + 2;
            // Given keys are tried first, once for each place.
            std::vector<std::string> given;
            for (const auto& g : givenKeys)
                if (!givenMade.count(g)) given.push_back(g);
            bool placed = false;
            Nearest nearest;
            nearest.floor = strict ? prevD + 1 : prevD;
            int attempts = static_cast<int>(given.size()) + (options.keysOnly ? 0 : 600);
            for (int attempt = 0; attempt < attempts && !placed; ++attempt) {
                // The window widens as attempts fail.
                int slack = attempt / 60;
                // Grows by one point downwards for every 60 attempts and half as fast upwards,
                // without passing under the puzzle before. With target 50, next 54 and 46 before,
                // attempt 130 has slack 2 and accepts 47 to 54.
                s.lo = std::max(strict ? prevD + 1 : prevD, s.target - 1 - slack);
                s.hi = std::max(s.lo, std::max(next - 1, s.target) + slack / 2);
                bool isGiven = attempt < static_cast<int>(given.size());
                std::string key = isGiven ? given[attempt] : DrawKey(s.raw);
                if (key.empty()) continue;
                bool related = false;
                // keys holds this collection's keys alone, so related keys may still stand in
                // different collections.
                for (const auto& other : keys) related = related || KeyPlusLetters(other, key);
                if (related) continue;
                MadePuzzle p;
                std::string why;
                bool hard = false;
                bool fits = TryKey(key, s, prevB, p, why, hard, nearest);
                if (!fits && attempt + 1 == attempts && nearest.distance < (1 << 30)) {
                    p = nearest.puzzle;   // the nearest to its place of all tried
                    key = p.key;
                    // The kept puzzle may come from another attempt than the last, so whether its
                    // key was a given one is looked up again.
                    isGiven = std::find(given.begin(), given.end(), key) != given.end();
                    fits = true;
                }
                if (fits) {
                    // The look is drawn only for a puzzle that has its place, and before Add,
                    // which takes the puzzle over.
                    ChooseLook(p, rng, art);
                    int at = Add(std::move(p));
                    if (isGiven) givenMade[key] = at;
                    members.push_back(at);
                    keys.push_back(key);
                    prevD = made[at].difficulty;
                    prevB = made[at].boardWords;
                    placed = true;
                } else if (isGiven && hard) {
                    // Only a hard failure closes the key. A given key that merely missed the
                    // window stays out of givenMade and is offered again at the next place.
                    givenWhy[key] = why;   // it can make no puzzle at all
                    givenMade[key] = -1;
                }
            }
            if (!placed) {
                whyNot = "collection " + pc.base + " (plan line " + std::to_string(pc.line) + "): no puzzle of difficulty " +
                         std::to_string(s.lo) + " to " + std::to_string(s.hi) + " could be made for entry " +
                         std::to_string(k + 1) + " of " + std::to_string(n) +
                         (options.keysOnly ? " from the given keys" : "");
                return false;
            }
        }
        return true;
    }

    // A puzzle outside the collections, for free play: any difficulty, its
    // limits growing with it.
    bool FreePuzzle(double raw, const std::string& given, std::string& why) {
        // Given keys get a single attempt, since both failures below return at once for them;
        // drawn keys are replaced by others up to 400 times.
        for (int attempt = 0; attempt < 400; ++attempt) {
            std::string key = given.empty() ? DrawKey(raw) : given;
            if (key.empty()) continue;
            MadePuzzle p;
            if (!MakePuzzle(index, key, RequestFor(raw, rng), rng, p, why)) {
                if (!given.empty()) return false;
                continue;
            }
            std::string clash = Clash(p);
            if (!clash.empty()) {
                why = clash;
                if (!given.empty()) return false;
                continue;
            }
            Limits l;
            // Limits become likelier and tighter as raw grows: at 0.5 there is a clock in 45 of
            // 100 cases, with 45 - 15 = 30 seconds for a board word.
            if (rng.Below(100) < static_cast<int>(raw * 90)) l.perWord = 45 - 30 * raw;
            if (rng.Below(100) < static_cast<int>(raw * 80)) l.invalid = static_cast<int>(std::lround(12 - 9 * raw));
            ApplyLimits(p, l);
            ChooseLook(p, rng, art);
            int at = Add(std::move(p));
            if (!given.empty()) givenMade[given] = at;
            return true;
        }
        return false;
    }
};

bool WriteLines(const fs::path& path, const std::vector<std::string>& lines, std::string& whyNot) {
    // Binary mode, so the line ends written here reach the file as CR LF on any system.
    std::ofstream f(path, std::ios::binary);
    for (const auto& l : lines) f << l << "\r\n";
    // Closed before the test, because an error may show only when the last buffered bytes go out.
    f.close();
    if (!f) {
        whyNot = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace

// Puts a pack together in a fixed order: test the request, find the art, make the puzzles, sort
// and name them, then write. Files are written only after the puzzle counts have been met; when it
// returns false, whyNot holds the reason.
bool MakeSet(const WordIndex& index, const MakeOptions& options, MakeReport& report, std::string& whyNot) {
    Maker m(index, options);
    if (options.puzzles < 1 || options.puzzles > kMaxPuzzles) {
        whyNot = "the number of puzzles must be 1 to " + std::to_string(kMaxPuzzles);
        return false;
    }
    // A copy, because the default collection is added here and may be resized below while the
    // caller's options stay as they are.
    std::vector<PlanCollection> plan = options.plan;
    bool defaultPlan = plan.empty();
    if (defaultPlan) {
        PlanCollection c;
        c.base = "MYPACK";
        c.title = "My Puzzles";
        c.author = "qvmaker";
        // Puzzles beyond what one collection can hold are left for free play.
        c.size = std::min(options.puzzles, kMaxCollectionEntries);
        c.tier = 0;
        plan.push_back(c);
    }
    if (static_cast<int>(plan.size()) > kMaxCollections) {
        whyNot = "the plan names " + std::to_string(plan.size()) + " collections; the game shows at most " +
                 std::to_string(kMaxCollections);
        return false;
    }
    int planned = 0;
    for (const auto& c : plan) planned += c.size;
    if (planned > options.puzzles) {
        whyNot = "the plan's collections hold " + std::to_string(planned) +
                 " puzzles, more than the " + std::to_string(options.puzzles) +
                 " to be made (make more puzzles or plan fewer)";
        return false;
    }
    // Set before the lookups below, which search this directory.
    m.art.files.gameDir = options.gameDir;
    for (const char* p : kPatterns)
        if (m.art.files.Pattern(p)) m.art.patterns.push_back(p);
    for (const char* p : kPictures)
        if (m.art.files.Picture(p)) m.art.pictures.push_back(p);
    if (m.art.patterns.empty() && m.art.pictures.empty())
        report.lines.push_back("note: no board pictures or patterns found" +
                               std::string(options.gameDir.empty() ? " (no game directory given)" : " in " + options.gameDir) +
                               ": the boards are plain");
    // Draws from the generator, so it comes at a fixed point before any puzzle is made; DrawKey
    // finds nothing until it has run.
    m.Pools();
    // Drops repeated keys and keeps the first of each, in the order given.
    for (const auto& k : options.keys)
        if (std::find(m.givenKeys.begin(), m.givenKeys.end(), k) == m.givenKeys.end()) m.givenKeys.push_back(k);

    // With only given keys, each is made once; the collections then take
    // them from the easiest on.
    std::vector<std::vector<int>> members(plan.size());
    if (options.keysOnly) {
        for (const auto& k : m.givenKeys) {
            std::string why;
            if (!m.FreePuzzle(0.3, k, why)) m.givenWhy[k] = why;
        }
        std::vector<int> order;
        for (size_t i = 0; i < m.made.size(); ++i) order.push_back(static_cast<int>(i));
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return m.made[a].difficulty < m.made[b].difficulty; });
        size_t next = 0;
        for (size_t c = 0; c < plan.size(); ++c) {
            // The default collection was sized by the number asked for; here it shrinks to the
            // puzzles that were really made.
            if (defaultPlan) plan[c].size = std::min(static_cast<int>(order.size()), kMaxCollectionEntries);
            for (int e = 0; e < plan[c].size && next < order.size(); ++e) {
                int at = order[next++];
                members[c].push_back(at);
                // Takes off the limits that FreePuzzle may have drawn, so these collection puzzles
                // have none, and rates them anew.
                ApplyLimits(m.made[at], Limits{});
            }
        }
    } else {
        // Collections come first, while the pools still hold most of their keys; free play takes
        // what is left.
        for (size_t c = 0; c < plan.size(); ++c)
            if (!m.FillCollection(plan[c], members[c], whyNot)) return false;
        // Given keys that found no place, then chance keys, for free play.
        for (const auto& k : m.givenKeys) {
            // Skips keys that already have a puzzle as well as those given up as hard.
            if (m.givenMade.count(k)) continue;
            std::string why;
            if (!m.FreePuzzle(0.3, k, why)) {
                m.givenWhy[k] = why;
                m.givenMade[k] = -1;
            }
        }
        int free = options.puzzles - static_cast<int>(m.made.size());
        for (int j = 0; j < free; ++j) {
            std::string why;
            // Spreads free play evenly up to 0.86, the top of the hardest tier: four puzzles get
            // raw values of about 0.11, 0.32, 0.54 and 0.75.
            if (!m.FreePuzzle(0.86 * (j + 0.5) / free, "", why)) break;
        }
    }

    // A pack smaller than asked is not written; the reason is plain.
    int madeCount = static_cast<int>(m.made.size());
    int listed = 0;
    for (const auto& mm : members) listed += static_cast<int>(mm.size());
    // Two ways to fall short: fewer puzzles than asked for, or plan places left empty, which can
    // happen when given keys are the only source. Nothing has been written to disk yet.
    if (madeCount < options.puzzles || (!defaultPlan && listed < planned)) {
        std::string why = madeCount < options.puzzles
                              ? "only " + std::to_string(madeCount) + " of the " + std::to_string(options.puzzles) +
                                    " puzzles could be made"
                              : "the plan's collections hold " + std::to_string(planned) + " puzzles but only " +
                                    std::to_string(madeCount) + " could be made";
        if (options.keysOnly) {
            why += " from the " + std::to_string(m.givenKeys.size()) + " given key" + (m.givenKeys.size() == 1 ? "" : "s");
            for (const auto& k : m.givenKeys)
                if (m.givenWhy.count(k)) why += "; " + k + " was skipped: " + m.givenWhy[k];
        } else {
            why += " (the word lists hold too few key words of distinct letters for so many)";
        }
        // The report is written here as well, since the usual one below names files and places
        // that this pack will not have.
        for (const auto& k : m.givenKeys) {
            auto it = m.givenMade.find(k);
            if (it != m.givenMade.end() && it->second >= 0) report.lines.push_back("key " + k + ": made");
            else report.lines.push_back("key " + k + ": skipped, " + (m.givenWhy.count(k) ? m.givenWhy[k] : "it made no puzzle"));
        }
        whyNot = why;
        return false;
    }

    // The index lists the puzzles from the easiest to the hardest.
    std::vector<int> order(m.made.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // Stable, so puzzles of equal difficulty keep the order in which they were made. The numbers
    // in the file names follow this order: the easiest is Q001.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return m.made[a].difficulty < m.made[b].difficulty; });
    std::vector<std::string> names = PuzzleNames(m.rng);
    for (size_t i = 0; i < order.size(); ++i) {
        MadePuzzle& p = m.made[order[i]];
        char file[16];
        std::snprintf(file, sizeof file, "Q%03d", static_cast<int>(i + 1));
        p.fileName = file;
        // Starts over at the first name when the list runs out, so a very large pack repeats
        // names.
        p.name = names[i % names.size()];
    }
    // Maps a puzzle's position in made to its place in the plan; a puzzle that is not in the map
    // belongs to free play.
    std::map<int, std::string> placeOf;
    for (size_t c = 0; c < plan.size(); ++c)
        for (size_t e = 0; e < members[c].size(); ++e)
            placeOf[members[c][e]] = plan[c].title + ", entry " + std::to_string(e + 1);
    for (const auto& k : m.givenKeys) {
        auto it = m.givenMade.find(k);
        if (it != m.givenMade.end() && it->second >= 0) {
            const MadePuzzle& p = m.made[it->second];
            auto place = placeOf.find(it->second);
            report.lines.push_back("key " + k + ": made, " + p.fileName + " \"" + p.name + "\", " +
                                   (place == placeOf.end() ? "free play only" : place->second));
        } else {
            auto why = m.givenWhy.find(k);
            report.lines.push_back("key " + k + ": skipped, " + (why == m.givenWhy.end() ? "it made no puzzle" : why->second));
        }
    }

    // The files: nothing is written into a folder that already holds a pack.
    fs::path out = options.outFolder;
    // Errors are not tested here. If the folder cannot be made or read, the loop runs over nothing
    // and the first WriteLines reports the failure.
    std::error_code ec;
    fs::create_directories(out, ec);
    for (const auto& e : fs::directory_iterator(out, ec)) {
        std::string ext = e.path().extension().string();
        // Compared in lower case, so files named .QVP or .dat count too. Files with other endings
        // do not stop the writing.
        for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (ext == ".qvp" || ext == ".qvc" || ext == ".dat") {
            whyNot = out.string() + " already holds puzzle files (" + e.path().filename().string() +
                     "); make writes a pack only into an empty or new folder";
            return false;
        }
    }
    std::vector<std::string> allPuz;
    for (int i : order) {
        const MadePuzzle& p = m.made[i];
        allPuz.push_back(p.fileName);
        std::string info = "made by qvmaker, seed " + std::to_string(options.seed) + ", key of " +
                           std::to_string(p.key.size()) + " letters";
        if (!WriteLines(out / (p.fileName + ".QVP"), PuzzleFileLines(p, info), whyNot)) return false;
    }
    // Each index is written after the files it names. If a write fails part of the way, the files
    // written before it stay, and the test above then refuses that folder on the next run.
    if (!WriteLines(out / "ALLPUZ.DAT", allPuz, whyNot)) return false;
    std::vector<std::string> cols;
    for (size_t c = 0; c < plan.size(); ++c) {
        const PlanCollection& pc = plan[c];
        std::vector<int> entries = members[c];
        std::vector<std::string> lines = {pc.title + "|" + pc.author + "|" + pc.icon};
        for (size_t k = 0; k < entries.size(); ++k) {
            const MadePuzzle& p = m.made[entries[k]];
            std::string message;
            // Does not stop at the first match, so the last message given for an entry wins. An
            // entry without one ends in an empty field.
            for (const auto& mm : pc.messages)
                if (mm.first == static_cast<int>(k) + 1) message = mm.second;
            lines.push_back(p.fileName + "|" + p.name + "|" + message);
        }
        if (!WriteLines(out / (pc.base + ".qvc"), lines, whyNot)) return false;
        cols.push_back(pc.base);
    }
    if (!WriteLines(out / "ALLCOL.DAT", cols, whyNot)) return false;
    return true;
}

#include "tools/qvmaker/maker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "library/puzzle_format.h"
#include "machine/files.h"
#include "state/collection_state.h"
#include "state/library_tables.h"
#include "state/puzzle_record.h"
#include "tools/qvmaker/rules.h"

namespace fs = std::filesystem;

namespace {

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

std::vector<RatedWord> RatedBoard(const MadePuzzle& p) {
    std::vector<RatedWord> out;
    for (const auto& w : p.words)
        if (w.kind != 'O') out.push_back({static_cast<int>(w.word.size()), w.size});
    return out;
}

double RawDifficulty(const MadePuzzle& p) {
    return RawDifficulty(p.key.size(), RatedBoard(p), p.timeLimit == "N" ? 0 : std::atoi(p.timeLimit.c_str()),
                         p.invalidLimit == "N" ? 0 : std::atoi(p.invalidLimit.c_str()));
}

int RateDifficulty(const MadePuzzle& p) { return DifficultyFromRaw(RawDifficulty(p)); }

namespace {

// Board candidates in a chance order, then the short familiar words first
// (early puzzles) or the long ones first; then the rarer words (SCOWL size
// 35) taken in among the others at the share the request asks for.
void OrderCandidates(const WordIndex& index, const BoardRequest& request, Rng& rng, std::vector<std::string>& candidates) {
    for (size_t i = candidates.size(); i > 1; --i) std::swap(candidates[i - 1], candidates[rng.Below(static_cast<int>(i))]);
    auto sizeOf = [&](const std::string& w) { return index.entries[index.byWord.at(w)].size; };
    if (request.shortFirst)
        std::stable_sort(candidates.begin(), candidates.end(), [&](const std::string& a, const std::string& b) {
            if (sizeOf(a) != sizeOf(b)) return sizeOf(a) < sizeOf(b);
            return a.size() < b.size();
        });
    else
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    std::vector<std::string> familiar, rare;
    for (auto& w : candidates) (sizeOf(w) > 20 ? rare : familiar).push_back(std::move(w));
    candidates.clear();
    size_t f = 0, r = 0;
    while (f < familiar.size() || r < rare.size()) {
        double placed = static_cast<double>(candidates.size()) + 1;   // the key counts as familiar
        bool takeRare = r < rare.size() && (f >= familiar.size() || r < request.rareShare * (placed + 1));
        candidates.push_back(takeRare ? rare[r++] : familiar[f++]);
    }
}

// Why the word cannot be a key ("" when it can).
std::string KeyRefused(const WordIndex& index, const std::string& key) {
    if (key.size() < 4 || key.size() > 7) return "a key word has 4 to 7 letters";
    auto it = index.byWord.find(key);
    if (it == index.byWord.end()) return "it is in none of the word lists";
    const WordEntry& e = index.entries[it->second];
    if (e.sensitiveKey) return "it is on the sensitive-keys list";
    if (e.boardBanned) return "it is on the never-on-board list";
    if (e.blocked) return "it is on the never-accepted list";
    if (e.oddForm) return "it is an inflection no editor would put on a board";
    if (!e.common) return "it is not a common word (SCOWL size " + std::to_string(e.size) + ")";
    if (!e.Boardable()) return "it is not the American spelling boards use";
    return "";
}

// The bag: every word a player may expect that is not on the board, then
// the less common ones while there is room; longest first.
std::vector<MadeWord> BagOf(const WordIndex& index, const std::vector<int>& sub, const std::set<std::string>& onBoard,
                            int boardWords) {
    std::vector<MadeWord> bag;
    for (int e : sub) {
        const WordEntry& w = index.entries[e];
        if (w.MustAccept() && !onBoard.count(w.word)) bag.push_back({w.word, 'O', w.common, 0, 0, 0, w.size});
    }
    std::vector<int> rare;
    for (int e : sub)
        if (!index.entries[e].MustAccept() && index.entries[e].Acceptable()) rare.push_back(e);
    std::stable_sort(rare.begin(), rare.end(),
                     [&](int a, int b) { return index.entries[a].size < index.entries[b].size; });
    for (int e : rare) {
        if (boardWords + static_cast<int>(bag.size()) >= kMaxWords) break;
        bag.push_back({index.entries[e].word, 'O', false, 0, 0, 0, index.entries[e].size});
    }
    std::sort(bag.begin(), bag.end(), [](const MadeWord& a, const MadeWord& b) {
        if (a.word.size() != b.word.size()) return a.word.size() > b.word.size();
        return a.word < b.word;
    });
    return bag;
}

}  // namespace

bool MakePuzzle(const WordIndex& index, const std::string& key, const BoardRequest& request, Rng& rng,
                MadePuzzle& out, std::string& whyNot) {
    whyNot = KeyRefused(index, key);
    if (!whyNot.empty()) return false;
    std::vector<int> sub = SubWords(index, key);
    int mustAccept = 0;
    bool spellsBlocked = false;
    std::vector<std::string> candidates;
    for (int e : sub) {
        const WordEntry& w = index.entries[e];
        spellsBlocked = spellsBlocked || w.blocked;
        if (w.MustAccept()) ++mustAccept;
        if (w.word != key && w.Boardable() && w.size <= request.sizeCap) candidates.push_back(w.word);
    }
    if (mustAccept > kMaxWords) {
        whyNot = "it spells " + std::to_string(mustAccept) + " common words, more than the " +
                 std::to_string(kMaxWords) + " a puzzle can list";
        return false;
    }
    if (candidates.size() < 3) {
        whyNot = "it spells only " + std::to_string(candidates.size()) +
                 " other words a board may hold (3 or more are needed)";
        return false;
    }
    OrderCandidates(index, request, rng, candidates);
    std::vector<Placement> board = LayOutBoard(key, candidates, request.target, rng);
    // A rarer word that crossing familiar words would leave alone comes off
    // the board (it stays a bag word), and the board is laid out again.
    for (int again = 0; again < 4; ++again) {
        std::vector<int> sizes;
        for (const auto& p : board) sizes.push_back(index.entries[index.byWord.at(p.word)].size);
        std::vector<int> alone = RareWordsLeftAlone(board, sizes);
        if (alone.empty()) break;
        for (int i : alone) candidates.erase(std::remove(candidates.begin(), candidates.end(), board[static_cast<size_t>(i)].word), candidates.end());
        board = LayOutBoard(key, candidates, request.target, rng);
    }
    {
        std::vector<int> sizes;
        for (const auto& p : board) sizes.push_back(index.entries[index.byWord.at(p.word)].size);
        if (!RareWordsLeftAlone(board, sizes).empty()) {
            whyNot = "a rarer word of its board would be left alone";
            return false;
        }
    }
    if (board.size() < 4) {
        whyNot = "its board holds only " + std::to_string(board.size()) + " crossing words (4 or more are needed)";
        return false;
    }

    out = MadePuzzle{};
    out.key = key;
    out.spellsBlocked = spellsBlocked;
    int kindMode = rng.Below(6);   // 0-3 all P, 4 P and X by turns, 5 all X
    std::set<std::string> onBoard;
    for (size_t i = 0; i < board.size(); ++i) {
        const Placement& p = board[i];
        char kind = i == 0 ? 'K' : (kindMode == 5 || (kindMode == 4 && i % 2 == 0)) ? 'X' : 'P';
        int size = index.entries[index.byWord.at(p.word)].size;
        out.words.push_back({p.word, kind, true, p.row, p.col, p.dir, size});
        onBoard.insert(p.word);
    }
    std::vector<MadeWord> bag = BagOf(index, sub, onBoard, static_cast<int>(out.words.size()));
    out.boardWords = static_cast<int>(out.words.size());
    out.bagWords = static_cast<int>(bag.size());
    for (const auto& w : bag) out.uncommonWords += w.common ? 0 : 1;
    out.words.insert(out.words.end(), bag.begin(), bag.end());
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
    std::string all;
    std::string why = ReadHostFileWhole(path, all);
    if (!why.empty()) {
        whyNot = "cannot read the plan: " + why;
        return false;
    }
    std::istringstream f(all);
    std::string line;
    int n = 0;
    auto fail = [&](const std::string& what) {
        whyNot = path + ":" + std::to_string(n) + ": " + what;
        return false;
    };
    while (std::getline(f, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fl = SplitBars(line);
        if (fl[0] == "C") {
            if (fl.size() != 7) return fail("a C line has seven fields: C|base|title|author|icon|size|tier");
            PlanCollection c;
            c.base = fl[1];
            c.title = fl[2];
            c.author = fl[3];
            c.icon = fl[4];
            c.size = std::atoi(fl[5].c_str());
            c.tier = std::atoi(fl[6].c_str());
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
            if (entry < 1 || entry > out.back().size)
                return fail("entry " + fl[1] + " is not one of the collection's 1 to " + std::to_string(out.back().size));
            // The message is the rest of the line.
            size_t second = line.find('|', 2);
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
        std::snprintf(style, sizeof style, "%02d%d0%d%d%d%d%d%d", back, boardColour, accent, frame, rack, pref, scheme,
                      border);
        StyleSettings settings = ReadStyleLine(style);
        if (attempt < 600 && !LookFaults(settings, picture, pattern, board, art.files).empty()) continue;
        if (attempt >= 600) {   // a look that always works: black-edged white and light cyan cells on a white board
            std::snprintf(style, sizeof style, "00%d0%d%d%d%d%d%d", 3, 1, 3, rack, 1, 6, 4);
            pattern = picture = "N";
        }
        p.style = style;
        p.pattern = pattern;
        p.picture = picture;
        return;
    }
}

// The limits of one puzzle: the pace of its time limit against the time
// model (0: no time limit) and the invalid words allowed (0: no limit).
struct Limits {
    double pace = 0;
    int invalid = 0;
};

void ApplyLimits(MadePuzzle& p, const Limits& l) {
    p.timeLimit = "N";
    p.invalidLimit = "N";
    if (l.pace > 0) {
        int secs = static_cast<int>(std::ceil(std::max(1.0, l.pace) * ModelSeconds(RatedBoard(p))));
        secs = std::max(60, (secs + 14) / 15 * 15);
        p.timeLimit = std::to_string(secs);
    }
    if (l.invalid > 0) p.invalidLimit = std::to_string(l.invalid);
    p.difficulty = RateDifficulty(p);
}

// What one tier of collections asks for: the point of the collection from
// which each limit applies, and how the limits tighten from there to its
// end.  The difficulty comes from the collection's place in the menu.
struct Tier {
    double timeFrom, invalidFrom;   // share of the collection; above 1: never
};
const Tier kTiers[5] = {{2.0, 2.0}, {0.60, 0.30}, {0.00, 0.00}, {0.00, 0.00}, {0.00, 0.00}};

// The limits tighten along the menu's ramp, so that a collection goes on
// where the one before it ended: the pace from kSlowestPace down to 1, the
// invalid words allowed from 12 down to 4.
double PaceFor(double raw) { return std::clamp(kSlowestPace - (kSlowestPace - 1) * (raw - 0.2) / 0.66, 1.0, kSlowestPace); }
int InvalidFor(double raw) { return std::clamp(static_cast<int>(std::lround(14 - 12 * raw)), 3, 12); }

// The raw difficulty of the menu's first and last collection puzzles, and
// the bend of the ramp between them: below 1 it climbs faster at first, so
// that the first collections grow too.
constexpr double kRampLow = 0.02, kRampHigh = 0.78, kRampBend = 0.75;

struct Slot {
    int target = 0, lo = 0, hi = 0;   // difficulty wanted and the window it may fall in
    int floor = 0;                    // the least difficulty the menu's ramp allows here
    double raw = 0;
    int board = 0;                    // board words wanted (0: as the difficulty asks)
    Limits limits;
    bool repeatKey = false;           // its message teaches repeated letters: a key that repeats one
};

// The share of board words from SCOWL size 35 a board of this raw
// difficulty aims at: none in the gentle puzzles, then rising with it.
double RareShareFor(double raw) { return Clamp01((raw - 0.30) / 0.55) * 0.40; }
// How far a board's share of rarer words may stray from its aim, so that
// no lucky board sets a step the next cannot follow.
constexpr double kShareBand = 0.08, kMakerRise = 0.2;

// The request for a board of a given raw difficulty.
BoardRequest RequestFor(double raw, Rng& rng) {
    BoardRequest r;
    r.rareShare = RareShareFor(raw);
    r.sizeCap = raw < 0.12 ? 10 : r.rareShare > 0 ? 35 : 20;
    r.shortFirst = raw < 0.35;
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

const char* const kMoreRarer = "its board holds more rarer words than its place";
const char* const kStrays = "its vocabulary strays from the puzzles before it";
const char* const kFallsBelow = "its vocabulary falls below the collection's so far";

struct Maker {
    const WordIndex& index;
    const MakeOptions& options;
    Rng rng;
    Art art;
    std::vector<MadePuzzle> made;
    std::set<std::string> usedLetters;
    std::map<std::string, std::vector<int>> puzzlesWithWord;   // board word -> made puzzles
    // Key pools by length: SCOWL size 10 keys, and all keys of size 20 or less.
    std::vector<std::string> pool10[8], pool20[8];
    // Given keys: their state and the report line.
    std::vector<std::string> givenKeys;
    std::map<std::string, std::string> givenWhy;   // key -> why it was not made
    std::map<std::string, int> givenMade;          // key -> index into made
    std::vector<double> collectionLengths;         // mean board-word lengths of the collection puzzles so far
    std::vector<std::pair<int, int>> collectionSpans;   // first and last difficulty of each collection made
    int lastBoard = 0;                 // board words of the last collection puzzle made
    double lastCollectionLength = 0;   // the mean board-word length of the collection before
    bool clockCame = false, invalidCame = false;   // a limit met along the menu so far
    double lastInvalid = 0, lastPace = 0;          // the mean limits of the collection before (0: none)

    Maker(const WordIndex& i, const MakeOptions& o) : index(i), options(o), rng(SeededRng(o.seed)) {}

    void Pools() {
        for (const auto& e : index.entries) {
            size_t n = e.word.size();
            if (n < 4 || n > 7 || !e.Boardable() || e.sensitiveKey || e.size > 20) continue;
            pool20[n].push_back(e.word);
            if (e.size <= 10) pool10[n].push_back(e.word);
        }
        for (size_t n = 4; n <= 7; ++n)
            for (auto* pl : {&pool10[n], &pool20[n]}) {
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
    // letters as a puzzle made before, much the same board, or, for a
    // puzzle of a collection, a key that is the key of another collection
    // puzzle and a letter or two.
    std::string Clash(const MadePuzzle& p, bool inCollection = true) const {
        if (usedLetters.count(SortedLetters(p.key))) return "its letters are those of a key word already used";
        for (const auto& other : made)
            if (inCollection && KeyPlusLetters(other.key, p.key)) return "it is the key word " + other.key + " and a letter or two";
        std::map<int, int> shared;
        std::vector<std::string> mine = BoardWords(p);
        for (const auto& w : mine) {
            auto it = puzzlesWithWord.find(w);
            if (it == puzzlesWithWord.end()) continue;
            for (int other : it->second) ++shared[other];
        }
        for (const auto& [other, n] : shared) {
            size_t smaller = std::min(mine.size(), static_cast<size_t>(made[other].boardWords));
            if (static_cast<size_t>(n) * 5 >= smaller * 2)
                return "40% or more of its board is the board of the puzzle of " + made[other].key;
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

    // What the puzzle before a place holds: a board no larger and a
    // vocabulary the next one follows smoothly.
    struct Previous {
        int board = 0, difficulty = 0;
        bool any = false;
        Vocabulary vocabulary;
        std::vector<double> lengths;   // the mean board-word lengths of the collection so far
        std::vector<double> loads;     // the vocabulary loads of this collection's puzzles so far
        double lengthFloor = 0;        // the mean board-word length of the collection before, less kSeamLength
        double lengthSum = 0;          // of this collection's boards so far
        int placed = 0, total = 0;     // puzzles of this collection made so far, and its size
        // The mean of the last few of them, which the next keeps near.
        double RecentLength() const {
            size_t from = lengths.size() > 4 ? lengths.size() - 4 : 0;
            double sum = 0;
            for (size_t i = from; i < lengths.size(); ++i) sum += lengths[i];
            return sum / static_cast<double>(lengths.size() - from);
        }
    };

    // Why the made puzzle does not fit its place ("" when it does), and the
    // board size to ask for next.
    std::string Misfit(const MadePuzzle& p, const Slot& slot, const Previous& prev, int most, BoardRequest& request) const {
        int minBoard = prev.board;
        if (p.boardWords < minBoard) {
            request.target = std::min(most, request.target + 1);
            return "its board holds fewer words than the puzzle before it";
        }
        if (p.boardWords > most) {
            request.target = std::max(minBoard, request.target - 1);
            return "its board holds more words than its place";
        }
        if (p.difficulty < slot.lo) {
            request.target = std::min(most, request.target + 1);
            return "too easy for its place (difficulty " + std::to_string(p.difficulty) + ")";
        }
        if (p.difficulty > slot.hi || (prev.any && LadderRung(p.difficulty) - LadderRung(prev.difficulty) > kLadderRise)) {
            request.target = std::max(minBoard, request.target - 1);
            return "too hard for its place (difficulty " + std::to_string(p.difficulty) + ")";
        }
        return "";
    }

    // Why the puzzle can take no place after `prev` whatever its board size
    // ("" when it can): a key that spells a never-accepted word under an
    // invalid-word limit, a vocabulary step too large, or a clash.
    std::string Unfit(const MadePuzzle& p, const Slot& slot, const Previous& prev) const {
        if (p.spellsBlocked && slot.limits.invalid > 0)
            return "it spells a never-accepted word, and its place has an invalid-word limit";
        if (slot.repeatKey && !RepeatsALetter(p.key)) return "its place's message speaks of a repeated letter";
        std::vector<Placement> placed;
        std::vector<int> sizes;
        for (const auto& w : p.words)
            if (w.kind != 'O') {
                placed.push_back({w.word, w.row, w.col, w.dir});
                sizes.push_back(w.size);
            }
        if (!RareWordsLeftAlone(placed, sizes).empty()) return "a rarer word of its board would be left alone";
        Vocabulary v = VocabularyOf(RatedBoard(p));
        double n = std::max(1, p.boardWords);
        if (v.rareShare * n > (RareShareFor(slot.raw) + kShareBand) * n + 1) return kMoreRarer;
        if (prev.any) {
            std::string step = VocabularyStep(prev.vocabulary, v);
            if (!step.empty()) return step;
        }
        // Rises kept small too and lengths near the recent ones (of the
        // collection before, for a first puzzle), so that the next can follow.
        // The collection's mean length reaches the floor by its last puzzle.
        if (prev.lengthFloor > 0 && prev.total > 0) {
            double mean = (prev.lengthSum + v.meanLength) / (prev.placed + 1);
            double slack = 0.1 + 0.9 * (prev.total - prev.placed - 1) / prev.total;
            if (mean < prev.lengthFloor - slack - 1e-9) return "its words are shorter than the collection before's";
        }
        if ((prev.any && v.rareShare > prev.vocabulary.rareShare + kMakerRise) ||
            (!prev.lengths.empty() && std::abs(v.meanLength - prev.RecentLength()) > 0.4))
            return kStrays;
        if (prev.loads.size() >= 2) {
            double sum = 0;
            for (double l : prev.loads) sum += l;
            if (VocabularyLoad(v) < sum / static_cast<double>(prev.loads.size()) - 0.06)
                return kFallsBelow;
        }
        return Clash(p);
    }

    bool TryKey(const std::string& key, const Slot& slot, const Previous& prev, MadePuzzle& out, std::string& why,
                bool& hard, Nearest& nearest) {
        BoardRequest request = RequestFor(slot.raw, rng);
        // The vocabulary follows the puzzle before it.
        if (prev.any && request.rareShare > 0)
            request.rareShare = std::clamp(request.rareShare, prev.vocabulary.rareShare - kShareFall / 2,
                                           prev.vocabulary.rareShare + kShareRise / 2);
        if (slot.board) request.target = slot.board;
        request.target = std::max(request.target, prev.board);
        // The board may grow by a word over its plan, never shrink under the one before.
        int most = slot.board ? std::max(prev.board, slot.board) + 1 : 19;
        hard = false;
        if (usedLetters.count(SortedLetters(key))) {
            why = "its letters are those of a key word already used";
            hard = true;
            return false;
        }
        if (slot.repeatKey && !RepeatsALetter(key)) {
            why = "its place's message speaks of a repeated letter";
            return false;
        }
        for (int round = 0; round < 3; ++round) {
            MadePuzzle p;
            if (!MakePuzzle(index, key, request, rng, p, why)) {
                hard = round == 0 && KeyCannotServe(key, request, why);
                return false;
            }
            ApplyLimits(p, slot.limits);
            std::string unfit = Unfit(p, slot, prev);
            // The maker's own smoothing (the aims that keep the next place
            // open) may give way at the last; the pack's rules never do.
            bool soft = (unfit == kMoreRarer || unfit == kStrays || unfit == kFallsBelow) && Clash(p).empty();
            if (!unfit.empty() && !soft) {
                why = unfit;
                continue;
            }
            int distance = std::abs(p.difficulty - slot.target) + (soft ? 1000 : 0);
            bool climbs = !prev.any || LadderRung(p.difficulty) - LadderRung(prev.difficulty) <= kLadderRise;
            if (p.boardWords >= prev.board && p.boardWords <= most && p.difficulty >= nearest.floor && climbs &&
                distance < nearest.distance) {
                nearest.distance = distance;
                nearest.puzzle = p;
            }
            if (soft) {
                why = unfit;
                continue;
            }
            why = Misfit(p, slot, prev, most, request);
            if (!why.empty()) continue;
            out = std::move(p);
            return true;
        }
        return false;
    }

    // True when the key can make no puzzle at all, not even with every board
    // word SCOWL calls common (`why` then says why).
    bool KeyCannotServe(const std::string& key, const BoardRequest& request, std::string& why) const {
        if (!index.byWord.count(key)) return true;
        BoardRequest wide = request;
        wide.sizeCap = 35;
        Rng spare = SeededRng(1);
        MadePuzzle probe;
        std::string probeWhy;
        if (MakePuzzle(index, key, wide, spare, probe, probeWhy)) return false;
        why = probeWhy;
        return true;
    }

    // Where the limits of a collection begin (entry index from 0), moved to
    // agree with its messages; false with the reason when its messages
    // promise what no puzzle can keep.
    bool LimitStarts(const PlanCollection& pc, const Tier& t, int& timeFrom, int& invalidFrom, std::string& whyNot) const {
        int n = pc.size;
        timeFrom = std::min(n, static_cast<int>(std::ceil(t.timeFrom * (n - 1))));
        invalidFrom = std::min(n, static_cast<int>(std::ceil(t.invalidFrom * (n - 1))));
        // A clock met along the menu stays, unless a message takes it away.
        if (clockCame) timeFrom = 0;
        auto move = [](int claim, int k, int& from) {
            if (claim == 1 && from > k) from = k;
            if (claim == -1 && from <= k) from = k + 1;
        };
        for (const auto& [entry, message] : pc.messages) {
            MessageClaims c = ReadMessageClaims(message);
            move(c.clock, entry - 1, timeFrom);
            move(c.invalid, entry - 1, invalidFrom);
        }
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
            if (c.puzzles && c.puzzles != n) {
                whyNot = where + "it speaks of " + std::to_string(c.puzzles) + " puzzles, but the collection has " +
                         std::to_string(n);
                return false;
            }
        }
        return true;
    }

    // The places of a collection that spans raw difficulties lo to hi: the
    // difficulties spread evenly over the span, never falling, the board
    // growing with them and the limits of the tier from where they begin.
    static std::vector<Slot> PlanSlots(double lo, double hi, int n, int timeFrom, int invalidFrom) {
        int dLo = DifficultyFromRaw(lo), dHi = DifficultyFromRaw(hi);
        std::vector<int> allowed;
        for (int d = dLo; d <= dHi; ++d)
            if (DifficultyAgrees(d)) allowed.push_back(d);
        std::vector<Slot> slots(n);
        for (int k = 0; k < n; ++k) {
            Slot& s = slots[k];
            double at01 = n == 1 ? 0.0 : static_cast<double>(k) / (n - 1);
            s.target = allowed[static_cast<size_t>(std::lround(at01 * static_cast<double>(allowed.size() - 1)))];
            s.raw = lo + (hi - lo) * at01;
            s.board = std::clamp(4 + static_cast<int>(std::lround(s.raw * 15)), 4, 19);
            if (k >= timeFrom) s.limits.pace = PaceFor(s.raw);
            if (k >= invalidFrom) s.limits.invalid = InvalidFor(s.raw);
        }
        return slots;
    }

    // Fills one place: the given keys first, then keys drawn for it, its
    // window widening as attempts fail; at the end the nearest puzzle tried.
    bool FillSlot(Slot& s, int next, Previous& prev, std::vector<int>& members) {
        std::vector<std::string> given;
        for (const auto& g : givenKeys)
            if (!givenMade.count(g)) given.push_back(g);
        Nearest nearest;
        nearest.floor = std::max(prev.difficulty, s.floor);
        int attempts = static_cast<int>(given.size()) + (options.keysOnly ? 0 : 1500);
        for (int attempt = 0; attempt < attempts; ++attempt) {
            int slack = attempt / 100;
            s.lo = std::max({prev.difficulty, s.floor, s.target - 1 - slack});
            s.hi = std::max(s.lo, std::max(next, s.target) + slack / 2);
            bool isGiven = attempt < static_cast<int>(given.size());
            std::string key = isGiven ? given[attempt] : DrawKey(s.raw);
            if (key.empty()) continue;
            MadePuzzle p;
            std::string why;
            bool hard = false;
            bool fits = TryKey(key, s, prev, p, why, hard, nearest);
            if (!fits && attempt + 1 == attempts && nearest.distance < (1 << 30)) {
                p = nearest.puzzle;   // the nearest to its place of all tried
                isGiven = std::find(given.begin(), given.end(), p.key) != given.end();
                fits = true;
            }
            if (fits) {
                ChooseLook(p, rng, art);
                std::string madeKey = p.key;
                int at = Add(std::move(p));
                if (isGiven) givenMade[madeKey] = at;
                members.push_back(at);
                prev.board = made[at].boardWords;
                prev.difficulty = made[at].difficulty;
                prev.any = true;
                prev.vocabulary = VocabularyOf(RatedBoard(made[at]));
                prev.lengths.push_back(prev.vocabulary.meanLength);
                prev.lengthSum += prev.vocabulary.meanLength;
                ++prev.placed;
                collectionLengths.push_back(prev.vocabulary.meanLength);
                prev.loads.push_back(VocabularyLoad(prev.vocabulary));
                return true;
            }
            if (isGiven && hard) {
                givenWhy[key] = why;   // it can make no puzzle at all
                givenMade[key] = -1;
            }
        }
        return false;
    }

    // Fills one collection of the plan over the raw difficulties lo to hi;
    // false with the reason when a place cannot be filled.
    bool FillCollection(const PlanCollection& pc, double lo, double hi, std::vector<int>& members, std::string& whyNot) {
        const Tier& t = kTiers[std::clamp(pc.tier, 0, 4)];
        int n = pc.size, timeFrom = 0, invalidFrom = 0;
        if (!LimitStarts(pc, t, timeFrom, invalidFrom, whyNot)) return false;
        std::vector<Slot> slots = PlanSlots(lo, hi, n, timeFrom, invalidFrom);
        bool tighter = false;
        for (const auto& [entry, message] : pc.messages) {
            MessageClaims claims = ReadMessageClaims(message);
            if (claims.repeatLesson) slots[static_cast<size_t>(entry - 1)].repeatKey = true;
            tighter = tighter || claims.tighter;
        }
        // "Limits are tighter": a word fewer and a fifth of the pace less
        // than the collection before allowed on average.
        for (Slot& slot : slots) {
            if (!tighter) break;
            if (slot.limits.invalid > 0 && lastInvalid > 0)
                slot.limits.invalid = std::max(1, std::min(slot.limits.invalid, static_cast<int>(std::floor(lastInvalid)) - 1));
            if (slot.limits.pace > 0 && lastPace > 0) slot.limits.pace = std::min(slot.limits.pace, lastPace - 0.2);
        }
        // In menu order a collection starts no lower than the one before it
        // started, nor far below where it ended, and ends no lower.
        if (!collectionSpans.empty()) {
            auto [first, last] = collectionSpans.back();
            slots.front().floor = std::max(first, last - kRampOverlap);
            slots.back().floor = std::max(slots.back().floor, last);
        }
        // Across the seam the boards hold no fewer words and are on average
        // no shorter.
        Previous prev;
        prev.lengths = collectionLengths;
        prev.board = lastBoard;
        prev.lengthFloor = lastCollectionLength > 0 ? lastCollectionLength - kSeamLength / 3 : 0;
        prev.total = n;
        for (int k = 0; k < n; ++k) {
            int next = k + 1 < n ? slots[k + 1].target : slots[k].target + 1;
            if (FillSlot(slots[k], next, prev, members)) {
                if (k + 1 < n) continue;
                collectionSpans.push_back({made[members.front()].difficulty, made[members.back()].difficulty});
                double sum = 0;
                for (int m : members) {
                    sum += VocabularyOf(RatedBoard(made[m])).meanLength;
                    clockCame = clockCame || made[m].timeLimit != "N";
                    invalidCame = invalidCame || made[m].invalidLimit != "N";
                }
                lastCollectionLength = sum / static_cast<double>(members.size());
                double invalid = 0, pace = 0;
                int limited = 0, timed = 0;
                for (int m : members) {
                    if (made[m].invalidLimit != "N") invalid += std::atoi(made[m].invalidLimit.c_str()), ++limited;
                    if (made[m].timeLimit != "N")
                        pace += std::atoi(made[m].timeLimit.c_str()) / ModelSeconds(RatedBoard(made[m])), ++timed;
                }
                lastInvalid = limited ? invalid / limited : 0;
                lastPace = timed ? pace / timed : 0;
                lastBoard = made[members.back()].boardWords;
                continue;
            }
            whyNot = "collection " + pc.base + " (plan line " + std::to_string(pc.line) + "): no puzzle of difficulty " +
                     std::to_string(slots[k].lo) + " to " + std::to_string(slots[k].hi) + " could be made for entry " +
                     std::to_string(k + 1) + " of " + std::to_string(n) + (options.keysOnly ? " from the given keys" : "");
            return false;
        }
        return true;
    }

    // A puzzle outside the collections, for free play: any difficulty, its
    // limits growing with it.
    bool FreePuzzle(double raw, const std::string& given, std::string& why) {
        for (int attempt = 0; attempt < 400; ++attempt) {
            std::string key = given.empty() ? DrawKey(raw) : given;
            if (key.empty()) continue;
            MadePuzzle p;
            if (!MakePuzzle(index, key, RequestFor(raw, rng), rng, p, why)) {
                if (!given.empty()) return false;
                continue;
            }
            std::string clash = Clash(p, false);
            if (!clash.empty()) {
                why = clash;
                if (!given.empty()) return false;
                continue;
            }
            Limits l;
            if (rng.Below(100) < static_cast<int>(raw * 90)) l.pace = PaceFor(raw);
            if (rng.Below(100) < static_cast<int>(raw * 80) && !p.spellsBlocked) l.invalid = InvalidFor(raw);
            ApplyLimits(p, l);
            ChooseLook(p, rng, art);
            int at = Add(std::move(p));
            if (!given.empty()) givenMade[given] = at;
            return true;
        }
        return false;
    }
};

// A new file, synced and renamed into place when complete.
bool WriteLines(const fs::path& path, const std::vector<std::string>& lines, std::string& whyNot) {
    std::string bytes;
    for (const auto& l : lines) bytes += l + "\r\n";
    whyNot = ReplaceHostFile(path.string(), bytes);
    return whyNot.empty();
}

}  // namespace

namespace {

// The plan to make: the given one, or one collection "My Puzzles" of the
// puzzles asked for; false with the reason when it cannot be made.
bool PlanToMake(const MakeOptions& options, std::vector<PlanCollection>& plan, int& planned, std::string& whyNot) {
    if (options.puzzles < 1 || options.puzzles > kMaxPuzzles) {
        whyNot = "the number of puzzles must be 1 to " + std::to_string(kMaxPuzzles);
        return false;
    }
    plan = options.plan;
    if (plan.empty()) {
        PlanCollection c;
        c.base = "MYPACK";
        c.title = "My Puzzles";
        c.author = "qvmaker";
        c.size = std::min(options.puzzles, kMaxCollectionEntries);
        c.tier = 0;
        plan.push_back(c);
    }
    if (static_cast<int>(plan.size()) > kMaxCollections) {
        whyNot = "the plan names " + std::to_string(plan.size()) + " collections; the game shows at most " +
                 std::to_string(kMaxCollections);
        return false;
    }
    planned = 0;
    for (const auto& c : plan) planned += c.size;
    if (planned > options.puzzles) {
        whyNot = "the plan's collections hold " + std::to_string(planned) + " puzzles, more than the " +
                 std::to_string(options.puzzles) + " to be made (make more puzzles or plan fewer)";
        return false;
    }
    return true;
}

void FindArt(Maker& m, const MakeOptions& options, MakeReport& report) {
    m.art.files.gameDir = options.gameDir;
    for (const char* p : kPatterns)
        if (m.art.files.Pattern(p)) m.art.patterns.push_back(p);
    for (const char* p : kPictures)
        if (m.art.files.Picture(p)) m.art.pictures.push_back(p);
    if (m.art.patterns.empty() && m.art.pictures.empty())
        report.lines.push_back("note: no board pictures or patterns found" +
                               std::string(options.gameDir.empty() ? " (no game directory given)" : " in " + options.gameDir) +
                               ": the boards are plain");
}

// With only given keys, each is made once; the collections then take them
// from the easiest on.
void MakeGivenOnly(Maker& m, std::vector<PlanCollection>& plan, bool defaultPlan, std::vector<std::vector<int>>& members) {
    for (const auto& k : m.givenKeys) {
        std::string why;
        if (!m.FreePuzzle(0.3, k, why)) m.givenWhy[k] = why;
    }
    std::vector<int> order;
    for (size_t i = 0; i < m.made.size(); ++i) order.push_back(static_cast<int>(i));
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return m.made[a].difficulty < m.made[b].difficulty; });
    size_t next = 0;
    for (size_t c = 0; c < plan.size(); ++c) {
        if (defaultPlan) plan[c].size = std::min(static_cast<int>(order.size()), kMaxCollectionEntries);
        for (int e = 0; e < plan[c].size && next < order.size(); ++e) {
            int at = order[next++];
            members[c].push_back(at);
            ApplyLimits(m.made[at], Limits{});
        }
        // Without their limits they are rated again: easiest first still.
        std::stable_sort(members[c].begin(), members[c].end(),
                         [&](int a, int b) { return m.made[a].difficulty < m.made[b].difficulty; });
    }
}

// The collections in menu order continue one ramp of raw difficulty, each
// taking the stretch its place and size give it (the ramp bent by
// kRampBend); then the given keys that
// found no place and chance keys, for free play.
bool MakeCollections(Maker& m, const std::vector<PlanCollection>& plan, int planned, int puzzles,
                     std::vector<std::vector<int>>& members, std::string& whyNot) {
    int before = 0;
    for (size_t c = 0; c < plan.size(); ++c) {
        auto at = [&](int k) {
            return kRampLow + (kRampHigh - kRampLow) * std::pow(static_cast<double>(k) / std::max(1, planned - 1), kRampBend);
        };
        if (!m.FillCollection(plan[c], at(before), at(before + plan[c].size - 1), members[c], whyNot)) return false;
        before += plan[c].size;
    }
    for (const auto& k : m.givenKeys) {
        if (m.givenMade.count(k)) continue;
        std::string why;
        if (!m.FreePuzzle(0.3, k, why)) {
            m.givenWhy[k] = why;
            m.givenMade[k] = -1;
        }
    }
    int free = puzzles - static_cast<int>(m.made.size());
    for (int j = 0; j < free; ++j) {
        std::string why;
        if (!m.FreePuzzle(0.86 * (j + 0.5) / free, "", why)) break;
    }
    return true;
}

// The reason a pack came out smaller than asked, with a line for each given key.
std::string TooFew(Maker& m, const MakeOptions& options, int planned, MakeReport& report) {
    int madeCount = static_cast<int>(m.made.size());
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
    for (const auto& k : m.givenKeys) {
        auto it = m.givenMade.find(k);
        if (it != m.givenMade.end() && it->second >= 0) report.lines.push_back("key " + k + ": made");
        else report.lines.push_back("key " + k + ": skipped, " + (m.givenWhy.count(k) ? m.givenWhy[k] : "it made no puzzle"));
    }
    return why;
}

// File names from the easiest puzzle on, display names, and the report of
// each given key; the order of the index is returned.
std::vector<int> NamePuzzles(Maker& m, const std::vector<PlanCollection>& plan,
                             const std::vector<std::vector<int>>& members, MakeReport& report) {
    std::vector<int> order(m.made.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return m.made[a].difficulty < m.made[b].difficulty; });
    std::vector<std::string> names = PuzzleNames(m.rng);
    for (size_t i = 0; i < order.size(); ++i) {
        MadePuzzle& p = m.made[order[i]];
        char file[16];
        std::snprintf(file, sizeof file, "Q%03d", static_cast<int>(i + 1));
        p.fileName = file;
        p.name = names[i % names.size()];
    }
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
    return order;
}

// The files: nothing is written into a folder that already holds a pack.
bool WritePack(const Maker& m, const MakeOptions& options, const std::vector<PlanCollection>& plan,
               const std::vector<std::vector<int>>& members, const std::vector<int>& order, std::string& whyNot) {
    fs::path out = options.outFolder;
    std::error_code ec;
    fs::create_directories(out, ec);
    for (const auto& e : fs::directory_iterator(out, ec)) {
        std::string ext = LowerAscii(e.path().extension().string());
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
    if (!WriteLines(out / "ALLPUZ.DAT", allPuz, whyNot)) return false;
    std::vector<std::string> cols;
    for (size_t c = 0; c < plan.size(); ++c) {
        const PlanCollection& pc = plan[c];
        std::vector<std::string> lines = {pc.title + "|" + pc.author + "|" + pc.icon};
        for (size_t k = 0; k < members[c].size(); ++k) {
            const MadePuzzle& p = m.made[members[c][k]];
            std::string message;
            for (const auto& mm : pc.messages)
                if (mm.first == static_cast<int>(k) + 1) message = FillMessage(mm.second, p.invalidLimit);
            lines.push_back(p.fileName + "|" + p.name + "|" + message);
        }
        if (!WriteLines(out / (pc.base + ".qvc"), lines, whyNot)) return false;
        cols.push_back(pc.base);
    }
    return WriteLines(out / "ALLCOL.DAT", cols, whyNot);
}

}  // namespace

bool MakeSet(const WordIndex& index, const MakeOptions& options, MakeReport& report, std::string& whyNot) {
    Maker m(index, options);
    std::vector<PlanCollection> plan;
    int planned = 0;
    if (!PlanToMake(options, plan, planned, whyNot)) return false;
    bool defaultPlan = options.plan.empty();
    FindArt(m, options, report);
    m.Pools();
    for (const auto& k : options.keys)
        if (std::find(m.givenKeys.begin(), m.givenKeys.end(), k) == m.givenKeys.end()) m.givenKeys.push_back(k);
    std::vector<std::vector<int>> members(plan.size());
    if (options.keysOnly) MakeGivenOnly(m, plan, defaultPlan, members);
    else if (!MakeCollections(m, plan, planned, options.puzzles, members, whyNot)) return false;

    // A pack smaller than asked is not written; the reason is plain.
    int listed = 0;
    for (const auto& mm : members) listed += static_cast<int>(mm.size());
    if (static_cast<int>(m.made.size()) < options.puzzles || (!defaultPlan && listed < planned)) {
        whyNot = TooFew(m, options, planned, report);
        return false;
    }
    std::vector<int> order = NamePuzzles(m, plan, members, report);
    return WritePack(m, options, plan, members, order, whyNot);
}

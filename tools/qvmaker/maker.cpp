#include "tools/qvmaker/maker.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "render/puzzle_record.h"

namespace fs = std::filesystem;

int RateDifficulty(int keyLength, int boardWords, int bagWords, int uncommonWords) {
    int total = boardWords + bagWords;
    double length = std::clamp((keyLength - 4) / 3.0, 0.0, 1.0);
    double board = std::clamp((boardWords - 4) / 8.0, 0.0, 1.0);
    double bag = std::clamp(bagWords / 30.0, 0.0, 1.0);
    double rare = total ? std::clamp(3.0 * uncommonWords / total, 0.0, 1.0) : 0.0;
    int d = static_cast<int>(std::lround(4 + 30 * length + 30 * board + 16 * bag + 18 * rare));
    d = std::clamp(d, 1, 98);
    if (d == 33) d = 32;
    if (d == 34) d = 35;
    if (d == 66) d = 67;
    return d;
}

bool MakePuzzle(const WordIndex& index, const std::string& key, int targetBoard, Rng& rng, MadePuzzle& out) {
    std::vector<int> sub = SubWords(index, key);
    std::vector<std::string> common;
    std::vector<int> uncommon;
    for (int e : sub) {
        const WordEntry& w = index.entries[e];
        if (w.word == key) continue;
        if (w.common) common.push_back(w.word);
        else uncommon.push_back(e);
    }
    // Every common word must be listed, the key included.
    if (static_cast<int>(common.size()) + 1 > kMaxWords || common.size() < 3) return false;

    // Board candidates: longest first, words of one length in a chance order.
    std::vector<std::string> candidates = common;
    for (size_t i = candidates.size(); i > 1; --i) std::swap(candidates[i - 1], candidates[rng.Below(static_cast<int>(i))]);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    std::vector<Placement> board = LayOutBoard(key, candidates, targetBoard, rng);
    if (board.size() < 4) return false;

    out = MadePuzzle{};
    out.key = key;
    int kindMode = rng.Below(6);   // 0-3 all P, 4 P and X by turns, 5 all X
    std::set<std::string> onBoard;
    for (size_t i = 0; i < board.size(); ++i) {
        const Placement& p = board[i];
        char kind = i == 0 ? 'K' : (kindMode == 5 || (kindMode == 4 && i % 2 == 0)) ? 'X' : 'P';
        out.words.push_back({p.word, kind, true, p.row, p.col, p.dir});
        onBoard.insert(p.word);
    }
    std::vector<MadeWord> bag;
    for (const auto& w : common)
        if (!onBoard.count(w)) bag.push_back({w, 'O', true, 0, 0, 0});
    // Uncommon words while there is room, the more common sizes first.
    std::stable_sort(uncommon.begin(), uncommon.end(),
                     [&](int a, int b) { return index.entries[a].size < index.entries[b].size; });
    for (int e : uncommon) {
        if (static_cast<int>(out.words.size() + bag.size()) >= kMaxWords) break;
        bag.push_back({index.entries[e].word, 'O', false, 0, 0, 0});
    }
    std::sort(bag.begin(), bag.end(), [](const MadeWord& a, const MadeWord& b) {
        if (a.word.size() != b.word.size()) return a.word.size() > b.word.size();
        return a.word < b.word;
    });
    out.boardWords = static_cast<int>(out.words.size());
    out.bagWords = static_cast<int>(bag.size());
    for (const auto& w : bag) out.uncommonWords += w.common ? 0 : 1;
    out.words.insert(out.words.end(), bag.begin(), bag.end());
    out.difficulty = RateDifficulty(static_cast<int>(key.size()), out.boardWords, out.bagWords, out.uncommonWords);
    return true;
}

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
    while (std::getline(f, line)) {
        ++n;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> f6 = SplitBars(line);
        if (f6[0] == "C" && f6.size() == 7) {
            PlanCollection c;
            c.base = f6[1];
            c.title = f6[2];
            c.author = f6[3];
            c.icon = f6[4];
            c.size = std::atoi(f6[5].c_str());
            c.tier = std::atoi(f6[6].c_str());
            out.push_back(c);
        } else if (f6[0] == "M" && f6.size() >= 3 && !out.empty()) {
            // The message is the rest of the line.
            size_t second = line.find('|', 2);
            out.back().messages.push_back({std::atoi(f6[1].c_str()), line.substr(second + 1)});
        } else {
            whyNot = path + ":" + std::to_string(n) + ": not a C or M line of the plan";
            return false;
        }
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

std::vector<std::string> PuzzleNames(Rng& rng) {
    std::vector<std::string> names;
    for (const char* a : kNameFirst)
        for (const char* b : kNameSecond) {
            std::string n = std::string(a) + " " + b;
            if (n.size() <= 10) names.push_back(n);
        }
    for (size_t i = names.size(); i > 1; --i) std::swap(names[i - 1], names[rng.Below(static_cast<int>(i))]);
    return names;
}

// Colours of the board (behind the cells), the hidden key and X cells, and
// the P cells and frames, chosen so that the three differ.
const char* const kColourSets[] = {"012", "021", "031", "013", "132", "231", "123", "302", "203", "023"};
const char* const kPatterns[] = {"BRICK", "WEAVE", "DOTS", "WAVES", "DIAMOND", "CHECK"};
const char* const kPictures[] = {"HILLS", "SEA", "CITY", "FOREST"};

// The look of one puzzle.  The board styles: 1 nothing, 2 a plain board,
// 3 a pattern, 4 a picture, 5 a picture under a plain board, 6 a picture
// with a pattern over it.
void ChooseLook(MadePuzzle& p, int i, Rng& rng) {
    int scheme = 1 + i % 6;
    int rack = 1 + (i / 6) % 2;
    int border = rng.Below(6);
    const char* colours = kColourSets[rng.Below(10)];
    static const int kBacks[] = {0, 0, 1, 1, 8, 0, 1, 8, 5, 6};
    int back = kBacks[rng.Below(10)];
    static const int kStyles[] = {2, 2, 2, 2, 1, 3, 3, 4, 4, 5, 6, 6};
    int boardStyle = kStyles[rng.Below(12)];
    int pref = 1;
    std::string pattern = "N", picture = "N";
    switch (boardStyle) {
        case 1: pref = 2; break;
        case 2: pref = rng.Below(2) ? 1 : 0; break;
        case 3: pattern = kPatterns[rng.Below(6)]; break;
        case 4: pref = 2; picture = kPictures[rng.Below(4)]; break;
        case 5: picture = kPictures[rng.Below(4)]; break;
        case 6: picture = kPictures[rng.Below(4)]; pattern = kPatterns[rng.Below(6)]; break;
    }
    char style[16];
    std::snprintf(style, sizeof style, "%02d%c0%c%c%d%d%d%d", back, colours[0], colours[1], colours[2], rack, pref, scheme,
                  border);
    p.style = style;
    p.pattern = pattern;
    p.picture = picture;
}

// Time and invalid-word limits: none in the first collection, more and
// tighter in the harder ones.
void ChooseLimits(MadePuzzle& p, int tier, Rng& rng) {
    static const int kTimeShare[] = {0, 25, 40, 55, 70, 30};      // percent; 5 = free play only
    static const int kInvalidShare[] = {0, 20, 35, 50, 65, 30};
    int t = std::clamp(tier, 0, 5);
    if (rng.Below(100) < kTimeShare[t]) {
        double per = 26.0 - (t == 5 ? 2 : t) * 2.5;   // seconds per board word
        int secs = static_cast<int>(60 + per * p.boardWords + 2.0 * p.bagWords);
        secs = std::max(90, (secs + 15) / 30 * 30);
        p.timeLimit = std::to_string(secs);
    }
    if (rng.Below(100) < kInvalidShare[t]) {
        int n = std::max(3, 13 - 2 * (t == 5 ? 2 : t) + rng.Below(4));
        p.invalidLimit = std::to_string(n);
    }
}

// Key words: familiar words of 4 to 7 letters, one for each set of letters
// (anagrams of one another would make the same puzzle).
std::vector<std::string> KeyPool(const WordIndex& index, const Blocklist& blocklist, size_t length) {
    std::vector<std::string> pool;
    for (const auto& e : index.entries)
        if (e.size <= 20 && e.word.size() == length && !IsBlocked(blocklist, e.word)) pool.push_back(e.word);
    std::sort(pool.begin(), pool.end());
    return pool;
}

bool WriteLines(const fs::path& path, const std::vector<std::string>& lines, std::string& whyNot) {
    std::ofstream f(path, std::ios::binary);
    for (const auto& l : lines) f << l << "\r\n";
    f.close();
    if (!f) {
        whyNot = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace

bool MakeSet(const WordIndex& index, const Blocklist& blocklist, const MakeOptions& options, std::string& whyNot) {
    Rng rng = SeededRng(options.seed);
    if (options.puzzles < 1 || options.puzzles > kMaxPuzzles) {
        whyNot = "the number of puzzles must be 1 to " + std::to_string(kMaxPuzzles);
        return false;
    }
    std::vector<MadePuzzle> made;
    std::set<std::string> usedLetters;
    auto tryKey = [&](const std::string& key) {
        if (static_cast<int>(made.size()) >= options.puzzles) return;
        std::string letters = SortedLetters(key);
        if (key.size() < 4 || key.size() > 7 || usedLetters.count(letters)) return;
        MadePuzzle p;
        int target = 4 + rng.Below(static_cast<int>(key.size()) * 2 - 1);   // 4 .. 2 x length + 2
        if (!MakePuzzle(index, key, target, rng, p)) return;
        usedLetters.insert(letters);
        made.push_back(std::move(p));
    };
    for (const auto& k : options.keys) tryKey(k);
    if (!options.keysOnly) {
        // Pools by length, in a chance order; lengths drawn 4:5:6:7 as 3:6:6:5.
        std::vector<std::string> pools[8];
        size_t next[8] = {};
        for (size_t len = 4; len <= 7; ++len) {
            pools[len] = KeyPool(index, blocklist, len);
            auto& pl = pools[len];
            for (size_t i = pl.size(); i > 1; --i) std::swap(pl[i - 1], pl[rng.Below(static_cast<int>(i))]);
        }
        static const int kLengths[] = {4, 4, 4, 5, 5, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7};
        int guard = 0;
        while (static_cast<int>(made.size()) < options.puzzles && guard++ < 200000) {
            int len = kLengths[rng.Below(20)];
            if (next[len] >= pools[len].size()) {
                bool any = false;
                for (int l = 4; l <= 7; ++l) any = any || next[l] < pools[l].size();
                if (!any) break;
                continue;
            }
            tryKey(pools[len][next[len]++]);
        }
    }
    if (static_cast<int>(made.size()) < options.puzzles) {
        whyNot = "only " + std::to_string(made.size()) + " of the " + std::to_string(options.puzzles) + " puzzles could be made";
        return false;
    }

    // The index lists the puzzles from the easiest to the hardest.
    std::stable_sort(made.begin(), made.end(),
                     [](const MadePuzzle& a, const MadePuzzle& b) { return a.difficulty < b.difficulty; });
    std::vector<std::string> names = PuzzleNames(rng);
    for (size_t i = 0; i < made.size(); ++i) {
        char file[16];
        std::snprintf(file, sizeof file, "Q%03d", static_cast<int>(i + 1));
        made[i].fileName = file;
        made[i].name = names[i % names.size()];
        ChooseLook(made[i], static_cast<int>(i), rng);
    }

    // Collections: each takes puzzles spread over its difficulty band, no
    // puzzle in two collections, no two of one collection equally hard.
    static const double kBand[5][2] = {{0.0, 0.22}, {0.1, 0.45}, {0.3, 0.7}, {0.5, 0.9}, {0.65, 1.0}};
    std::vector<int> tierOf(made.size(), 5);
    std::vector<std::vector<int>> members(options.plan.size());
    int total = static_cast<int>(made.size());
    for (size_t c = 0; c < options.plan.size(); ++c) {
        const PlanCollection& pc = options.plan[c];
        int t = std::clamp(pc.tier, 0, 4);
        // The band widens until it holds enough puzzles of distinct difficulty.
        std::vector<int>& got = members[c];
        for (double widen = 0; widen < 1.0 && static_cast<int>(got.size()) < pc.size; widen += 0.05) {
            for (int i : got) tierOf[i] = 5;
            got.clear();
            int lo = std::max(0, static_cast<int>((kBand[t][0] - widen) * total));
            int hi = std::min(total, static_cast<int>((kBand[t][1] + widen) * total));
            std::vector<int> free;
            std::set<int> levels;
            for (int i = lo; i < hi; ++i)
                if (tierOf[i] == 5 && levels.insert(made[i].difficulty).second) free.push_back(i);
            if (static_cast<int>(free.size()) < pc.size) continue;
            for (int k = 0; k < pc.size; ++k) {
                int i = free[static_cast<size_t>(k) * free.size() / static_cast<size_t>(pc.size)];
                tierOf[i] = t;
                got.push_back(i);
            }
        }
        if (static_cast<int>(got.size()) != pc.size) {
            whyNot = "collection " + pc.base + " found only " + std::to_string(got.size()) + " puzzles of its band";
            return false;
        }
        std::sort(got.begin(), got.end());
    }
    for (size_t i = 0; i < made.size(); ++i) ChooseLimits(made[i], tierOf[i], rng);

    // The files.
    fs::path out = options.outFolder;
    std::error_code ec;
    fs::create_directories(out, ec);
    std::vector<std::string> allPuz;
    for (const auto& p : made) {
        allPuz.push_back(p.fileName);
        std::string info = "made by qvmaker, seed " + std::to_string(options.seed) + ", key of " +
                           std::to_string(p.key.size()) + " letters";
        if (!WriteLines(out / (p.fileName + ".QVP"), PuzzleFileLines(p, info), whyNot)) return false;
    }
    if (!WriteLines(out / "ALLPUZ.DAT", allPuz, whyNot)) return false;
    std::vector<std::string> cols;
    for (size_t c = 0; c < options.plan.size(); ++c) {
        const PlanCollection& pc = options.plan[c];
        std::vector<std::string> lines = {pc.title + "|" + pc.author + "|" + pc.icon};
        for (size_t k = 0; k < members[c].size(); ++k) {
            const MadePuzzle& p = made[members[c][k]];
            std::string message;
            for (const auto& m : pc.messages)
                if (m.first == static_cast<int>(k) + 1) message = m.second;
            lines.push_back(p.fileName + "|" + p.name + "|" + message);
        }
        if (!WriteLines(out / (pc.base + ".qvc"), lines, whyNot)) return false;
        cols.push_back(pc.base);
    }
    if (!cols.empty() && !WriteLines(out / "ALLCOL.DAT", cols, whyNot)) return false;
    return true;
}

/*
 * Checks the files of a puzzle pack and gathers what is wrong as a list of problems, each with a
 * file, a line and a text. CheckPaths is the way in: within a folder it reads puzzles first, then
 * collections, then index files, because a collection entry is held against the facts its puzzle
 * left behind and ALLCOL.DAT gives the menu order. One Checker carries those facts, the art
 * lookups and the figures through the whole run. Once all paths are read, the checks across files
 * run: first near duplicates, then the ramps. Rules that need word lists or a word index run only
 * when the options hold them.
 */
#include "tools/qvmaker/checker.h"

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
#include "tools/qvmaker/layout.h"
#include "tools/qvmaker/rules.h"
#include "tools/qvmaker/visibility.h"

namespace fs = std::filesystem;

namespace {

// Changes a to z alone, so other bytes come through as they are whatever the locale.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Empty text, a sign and a space all fail, so "", "-1" and "+5" are no numbers here while "007" is
// one.
bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Characters the game's small 3x5 glyphs can draw.
bool SmallGlyphText(const std::string& s) {
    // Small letters fail as well, so a caller whose text may hold them raises it to capitals
    // first, as CheckTexts does.
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::string(" /-_#<>.,:?%").find(c) != std::string::npos))
            return false;
    return true;
}

// What the cross-file rules need to know of a puzzle.
struct PuzzleFacts {
    std::string path, key;
    std::vector<std::string> board;
    bool timed = false, limited = false;
    // Set at the end of CheckPuzzleContent, so it stays false for a puzzle without a key word;
    // FactsOf gives out no such record.
    bool read = false;
    // Each is 0 when the header field is no number or has too many digits; for the two limits 0 is
    // also the value of a puzzle that has none.
    int difficulty = 0, invalidLimit = 0, timeLimit = 0;
    Vocabulary vocabulary;   // with a word index only
    double pace = 0;         // the time limit against the time model (with a word index, timed puzzles)
    bool rated = false;      // vocabulary known
    bool inCollection = false;
};

// A collection as the ramp checks see it.
struct CollectionFacts {
    std::string path;
    // These point into Checker::puzzles, a std::map, whose elements keep their address while
    // others are added.
    std::vector<const PuzzleFacts*> entries;   // read puzzles, in order
    std::vector<std::pair<int, MessageClaims>> claims;   // line -> what its message says
};

// Holds the state of one run. The maps fill while files are read and the cross-file checks read
// them afterwards, so one instance must serve all paths that are to be compared with each other.
struct Checker {
    std::vector<Problem> problems;
    CheckOptions options;
    ArtFiles art;
    CheckFigures figures;
    // Keys come from FactsKey, so two spellings of a path that differ only in case share one
    // record.
    std::map<std::string, PuzzleFacts> puzzles;   // lower-case path of a puzzle file -> facts
    // Puzzles in the order they were read, holding those with a key word; CheckNearDuplicates
    // reports the later of two against the earlier.
    std::vector<std::string> puzzleOrder;

    void Add(const std::string& file, int line, const std::string& what) { problems.push_back({file, line, what}); }

    // The file's lines; a line not ended by CR LF is a problem.
    bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
        // An empty answer from ReadHostFileWhole means the file was read; any other answer is the
        // reason, and becomes the file's one problem.
        std::string all;
        std::string why = ReadHostFileWhole(path, all);
        if (!why.empty()) {
            // "x.QVP: is a named pipe, not a file", not the name twice.
            Add(path, 0, why.compare(0, path.size() + 1, path + " ") == 0 ? why.substr(path.size() + 1) : why);
            return false;
        }
        // Cuts the text at each LF. "A\r\nB" gives "A" and then "B", the second reported for its
        // missing end, while text that does end in CR LF gives no extra empty line because the
        // loop stops once `at` reaches the size.
        size_t at = 0;
        int lineNo = 0;
        while (at < all.size()) {
            ++lineNo;
            size_t nl = all.find('\n', at);
            std::string line = all.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
            bool crlf = nl != std::string::npos && !line.empty() && line.back() == '\r';
            // The CR goes only when an LF follows it. A last line "AB\r" keeps its CR and so
            // brings two problems, the missing end and the stray CR.
            if (crlf) line.pop_back();
            if (!crlf) Add(path, lineNo, nl == std::string::npos ? "the last line has no CR LF end" : "line ends with LF, not CR LF");
            if (line.find('\r') != std::string::npos) Add(path, lineNo, "stray CR inside the line");
            lines.push_back(line);
            if (nl == std::string::npos) break;
            at = nl + 1;
        }
        // Wrong line ends don't make the read fail, so the caller goes on to check the contents
        // and one run shows both kinds of problem.
        return true;
    }

    // A file named in an index or a collection: found in `folder` without
    // regard to case.
    std::map<std::string, std::set<std::string>> folders;   // folder -> lower-case names in it

    // Lists a folder once and answers later questions from that list, so a file added during the
    // run isn't seen. The names are held in lower case because the wanted name may be written in
    // another case than the file.
    bool Find(const fs::path& folder, const std::string& name) {
        std::string key = folder.string();
        auto it = folders.find(key);
        if (it == folders.end()) {
            std::set<std::string> names;
            std::error_code ec;
            // An empty folder path means the current directory. A folder that cannot be opened
            // leaves an empty set instead of throwing, and each name looked for in it then counts
            // as missing.
            for (const auto& e : fs::directory_iterator(folder.empty() ? fs::path(".") : folder, ec))
                names.insert(LowerAscii(e.path().filename().string()));
            it = folders.emplace(key, std::move(names)).first;
        }
        return it->second.count(LowerAscii(name)) > 0;
    }

    std::vector<std::string> looked;   // the game directories tried, in order
    // Lists the directories tried only when there was more than one, as in "a (looked in a, b)",
    // so that a missing picture can be traced to the place it was sought.
    std::string GameDirName() const {
        std::string s = art.gameDir.empty() ? "(none)" : art.gameDir;
        if (looked.size() > 1) {
            s += " (looked in";
            for (size_t i = 0; i < looked.size(); ++i) s += (i ? ", " : " ") + looked[i];
            s += ")";
        }
        return s;
    }

    // A collection's title and author where the screens draw them.
    // The pack's own texts spell the American way, as its boards do.
    void CheckSpelling(const std::string& path, int line, const std::string& what, const std::string& text) {
        if (!options.words) return;
        std::string word;
        // Runs one step past the end and reads a space there, so that a word at the very end of
        // the text is looked up like the ones before it.
        for (size_t i = 0; i <= text.size(); ++i) {
            char ch = i < text.size() ? text[i] : ' ';
            if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
                word += ch;
                continue;
            }
            // The index is asked in capitals. A word it doesn't hold passes, so names and invented
            // words bring no problem here.
            auto it = options.words->byWord.find(Upper(word));
            if (it != options.words->byWord.end() && !options.words->entries[it->second].american)
                Add(path, line, what + " \"" + text + "\" spells " + Upper(word) +
                                    " the British way; the pack's texts and boards use American spelling");
            word.clear();
        }
    }

    // The three length rules stand apart: a title and an author that each fit their own room can
    // still be too long together. Both are raised to capitals for the glyph test, so small letters
    // are accepted in them.
    void CheckTexts(const std::string& path, const std::string& title, const std::string& author) {
        if (title.size() > kTitleRoom)
            Add(path, 1, "collection title \"" + title + "\" has " + std::to_string(title.size()) +
                             " characters; the outcome screens and the side panel show " + std::to_string(kTitleRoom));
        if (author.size() > kAuthorRoom)
            Add(path, 1, "author \"" + author + "\" has " + std::to_string(author.size()) +
                             " characters; the collection-complete screen shows " + std::to_string(kAuthorRoom));
        if (title.size() + author.size() > kTitleAuthorRoom)
            Add(path, 1, "title and author have " + std::to_string(title.size() + author.size()) +
                             " characters together; the progress screen's title block holds " +
                             std::to_string(kTitleAuthorRoom));
        if (!SmallGlyphText(Upper(title)) || !SmallGlyphText(Upper(author)))
            Add(path, 1, "title or author holds characters the collections card's small glyphs cannot draw");
    }

    // Finds the facts of a puzzle named in a collection, by folder and file name without regard to
    // case. Folders are compared as written and not resolved, so the puzzle must have been read
    // under the same folder path as the collection.
    PuzzleFacts* FactsOf(const fs::path& folder, const std::string& puzzle) {
        std::string want = LowerAscii(puzzle + ".qvp");
        for (auto& [p, f] : puzzles)
            if (fs::path(p).parent_path() == LowerAscii(folder.string()) && LowerAscii(fs::path(f.path).filename().string()) == want)
                return f.read ? &f : nullptr;
        // Null means that the puzzle wasn't read before this collection, or that it was read but
        // had no key word.
        return nullptr;
    }

    // One entry of a collection: its message tells the truth about the
    // puzzle; the collection-wide claims wait for the ramp checks.
    void CheckEntry(const std::string& path, int n, int entries, const std::string& puzzle, const std::string& message) {
        // `n` is the line in the collection file, so the entry's own number is n - 1; `entries` is
        // the number of entries the whole file holds.
        PuzzleFacts* f = FactsOf(fs::path(path).parent_path(), puzzle);
        // An entry without facts adds nothing to the collection, so the ramp checks see just the
        // puzzles that were read.
        if (!f) return;
        CollectionFacts& cf = collections[FactsKey(path)];
        cf.path = path;
        cf.entries.push_back(f);
        f->inCollection = true;
        if (!message.empty()) {
            // In the claims 1 means the message speaks of the thing, -1 that it promises there is
            // none, and 0 that it says nothing; a count of 0 likewise means no number was named.
            MessageClaims c = ReadMessageClaims(message);
            cf.claims.push_back({n, c});
            if (c.clock == 1 && !f->timed) Add(path, n, "the message speaks of a clock, but " + puzzle + " has no time limit");
            if (c.clock == -1 && f->timed) Add(path, n, "the message promises no clock, but " + puzzle + " has a time limit");
            if (c.invalid == 1 && !f->limited)
                Add(path, n, "the message speaks of an invalid-word limit, but " + puzzle + " has none");
            if (c.invalid == -1 && f->limited)
                Add(path, n, "the message promises no limits, but " + puzzle + " has an invalid-word limit");
            if (c.last && n - 1 != entries)
                Add(path, n, "the message speaks of the last puzzle, but this is entry " + std::to_string(n - 1) + " of " +
                                 std::to_string(entries));
            if (c.fewInvalid && (!f->limited || f->invalidLimit > kFewInvalid))
                Add(path, n, "the message speaks of a few invalid words, but " + puzzle + " allows " +
                                 (f->limited ? std::to_string(f->invalidLimit) : std::string("any number")));
            // A puzzle without a limit has invalidLimit 0, so any number the message names differs
            // from it and is reported with "any number" as what the puzzle allows.
            if (c.invalidCount && c.invalidCount != f->invalidLimit)
                Add(path, n, "the message speaks of " + std::to_string(c.invalidCount) + " invalid words, but " + puzzle +
                                 " allows " + (f->limited ? std::to_string(f->invalidLimit) : std::string("any number")));
            if (c.repeatLesson && !RepeatsALetter(f->key))
                Add(path, n, "the message teaches that a letter counts as often as the key word holds it, but the "
                             "key word " + f->key + " of " + puzzle + " repeats no letter");
            if (c.puzzles && c.puzzles != entries)
                Add(path, n, "the message speaks of " + std::to_string(c.puzzles) + " puzzles, but the collection has " +
                                 std::to_string(entries));
        }
    }

    // A collection gets a record when its first entry with known facts is checked, so one whose
    // puzzles were not read is absent here.
    std::map<std::string, CollectionFacts> collections;   // lower-case path of a collection file -> facts
    std::vector<std::string> collectionOrder;             // as ALLCOL.DAT lists them

    // The flag `collections` hides the member map of the same name inside this method; it tells an
    // index of collections from an index of puzzles.
    void CheckIndex(const std::string& path, bool collections) {
        std::vector<std::string> lines;
        if (!ReadLines(path, lines)) return;
        int bound = collections ? kMaxCollections : kMaxPuzzles;
        const char* ext = collections ? ".qvc" : ".QVP";
        if (lines.empty()) Add(path, 1, "the index file is empty");
        if (static_cast<int>(lines.size()) > bound)
            Add(path, bound + 1, "more than " + std::to_string(bound) + (collections ? " collections" : " puzzles"));
        // Keyed in lower case, so "Alpha" and "ALPHA" count as the same name listed twice.
        std::map<std::string, int> seen;
        for (size_t i = 0; i < lines.size(); ++i) {
            int n = static_cast<int>(i) + 1;
            const std::string& name = lines[i];
            // A name that isn't a plain base name is not looked for in the folder, since it could
            // hold a path or characters no file beside the index may have.
            if (!IsPlainBaseName(name)) {
                Add(path, n, NotPlainName("name", name));
                continue;
            }
            // emplace leaves an existing entry alone, so a third listing still names the line of
            // the first.
            auto [it, fresh] = seen.emplace(LowerAscii(name), n);
            if (!fresh) Add(path, n, "\"" + name + "\" is listed twice (first on line " + std::to_string(it->second) + ")");
            if (!Find(fs::path(path).parent_path(), name + ext))
                Add(path, n, "no file " + name + ext + " beside the index");
            else if (collections)
                collectionOrder.push_back(FactsKey((fs::path(path).parent_path() / (name + ext)).string()));
        }
    }

    void CheckCollection(const std::string& path) {
        std::vector<std::string> lines;
        if (!ReadLines(path, lines)) return;
        if (lines.empty()) {
            Add(path, 1, "the collection file is empty");
            return;
        }
        // The header is title|author|icon. Problems in it don't end the check, and the entries
        // below are still read.
        const std::string& head = lines[0];
        if (std::count(head.begin(), head.end(), '|') != 2)
            Add(path, 1, "collection header needs three fields: title|author|icon");
        std::string title = head.substr(0, head.find('|'));
        if (title.empty()) Add(path, 1, "collection without a title");
        size_t first = head.find('|');
        // With fewer than two bars `second` is npos and both author and icon become empty, so
        // their own checks stay quiet after the problem with the header.
        size_t second = first == std::string::npos ? first : head.find('|', first + 1);
        std::string author = second == std::string::npos ? "" : head.substr(first + 1, second - first - 1);
        std::string icon = second == std::string::npos ? "" : head.substr(second + 1);
        // An empty icon field is allowed; a name that is given must be plain before the art folder
        // is asked for it.
        if (!icon.empty() && !IsPlainBaseName(icon)) Add(path, 1, NotPlainName("icon name", icon));
        else if (!icon.empty() && !art.HasIcon(icon))
            Add(path, 1, "icon " + icon + ": no file icons\\" + icon + ".CGF in the game directory " + GameDirName());
        CheckTexts(path, title, author);
        CheckSpelling(path, 1, "collection title", title);
        // The header takes one line, so entry k stands on line k + 1 and the first entry beyond
        // the bound on line kMaxCollectionEntries + 2.
        int entries = static_cast<int>(lines.size()) - 1;
        if (entries == 0) Add(path, 2, "the collection has no puzzle entry");
        if (entries > kMaxCollectionEntries)
            Add(path, kMaxCollectionEntries + 2, "more than " + std::to_string(kMaxCollectionEntries) + " puzzle entries");
        for (int n = 2; n <= static_cast<int>(lines.size()); ++n) {
            const std::string& e = lines[n - 1];
            size_t b1 = e.find('|');
            size_t b2 = b1 == std::string::npos ? b1 : e.find('|', b1 + 1);
            // Exactly two bars are needed: the first test catches too few, as a missing first bar
            // leaves b2 at npos too, and the second catches a third bar, which also means that a
            // message can't hold one.
            if (b2 == std::string::npos || e.find('|', b2 + 1) != std::string::npos) {
                Add(path, n, "collection entry needs three fields: puzzle|note|message");
                continue;
            }
            std::string puzzle = e.substr(0, b1), message = e.substr(b2 + 1);
            // The order matters: the name must be plain before it is sought in the folder, and the
            // file must be there before the message is held against the puzzle's facts.
            if (!IsPlainBaseName(puzzle))
                Add(path, n, NotPlainName("puzzle name", puzzle));
            else if (!Find(fs::path(path).parent_path(), puzzle + ".QVP"))
                Add(path, n, "no puzzle file " + puzzle + ".QVP beside the collection");
            else
                CheckEntry(path, n, entries, puzzle, message);
            // Lines are counted by their "[" and not by the pieces getline gives, because getline
            // yields no empty piece at the end: "a[" counts as two lines here but gives only "a"
            // below.
            int parts = 1;
            std::stringstream ms(message);
            std::string part;
            for (size_t i = 0; i < message.size(); ++i) parts += message[i] == '[';
            if (parts > 4) Add(path, n, "message of more than four \"[\"-separated lines");
            while (std::getline(ms, part, '[')) {
                // The glyph test takes a copy in capitals, so small letters are accepted, while
                // the problem shows the line as it was written.
                std::string up = part;
                for (char& c : up)
                    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
                if (part.size() > 36) Add(path, n, "message line \"" + part + "\" is longer than 36 characters");
                if (!SmallGlyphText(up)) Add(path, n, "message line \"" + part + "\" holds characters the small glyphs cannot draw");
            }
        }
    }

    // One word line with its place in the file. `raw` stays beside the parsed line because the
    // position has to be judged by its text, which the parsed numbers no longer show.
    struct Listed {
        WordLine line;
        WordLetters letters;
        std::string raw;
        int lineNo = 0;
    };

    // Spells out what three screens call a difficulty, for the message about one on which they
    // don't agree; a screen with no word for it is given as "nothing".
    static std::string Called(int d) {
        std::string a = ProgressWord(d), b = BrowserWord(d), c = PanelWord(d);
        auto shown = [](const std::string& w) { return w.empty() ? std::string("nothing") : w; };
        return shown(a) + " (progress screen), " + shown(b) + " (free play) and " + shown(c) + " (side panel)";
    }

    // The six fields in order are difficulty, name, picture, time limit, invalid-word limit and
    // pattern. A line that doesn't split is reported once and nothing more is asked of it.
    void CheckHeader(const std::string& path, const std::string& line) {
        std::string f[6], why;
        if (!SplitHeaderLine(line, f, why)) {
            Add(path, 1, why);
            return;
        }
        // The length is tested before std::stoi runs, so a long row of digits is reported as a bad
        // difficulty and cannot overflow the conversion.
        if (!AllDigits(f[0]) || f[0].size() > 3 || std::stoi(f[0]) > 100)
            Add(path, 1, "difficulty \"" + f[0] + "\" is not a whole number 0 to 100");
        else if (!DifficultyAgrees(std::stoi(f[0])))
            Add(path, 1, "difficulty " + f[0] + " is called " + Called(std::stoi(f[0])) +
                             " by the screens; use 1-24 (EASY), 35-65 (NORMAL) or 67-98 (COMPLEX)");
        if (f[1].empty()) Add(path, 1, "puzzle without a name");
        CheckSpelling(path, 1, "puzzle name", f[1]);
        if (f[1].size() > kNameRoom)
            Add(path, 1, "puzzle name \"" + f[1] + "\" has " + std::to_string(f[1].size()) +
                             " characters; the play screen's side panel shows " + std::to_string(kNameRoom));
        // Unlike a collection's title, the name is tested as it stands, so a small letter in it is
        // reported.
        if (!SmallGlyphText(f[1])) Add(path, 1, "puzzle name \"" + f[1] + "\" holds characters the small glyphs cannot draw");
        // A picture may be absent. When one is named, the name must be plain first and only then
        // is the file looked for; the pattern field below follows the same steps.
        if (!IsOptionalBaseName(f[2])) Add(path, 1, NotPlainName("picture name", f[2]));
        else if (!NameAbsent(f[2]) && !art.Picture(f[2]))
            Add(path, 1, "picture " + f[2] + ": no picture file PICDATA\\" + f[2] + ".pic in the game directory " + GameDirName());
        if (!IsOptionalBaseName(f[5])) Add(path, 1, NotPlainName("pattern name", f[5]));
        else if (!NameAbsent(f[5]) && !art.Pattern(f[5]))
            Add(path, 1, "pattern " + f[5] + ": no picture file patdata\\" + f[5] + ".cgf in the game directory " + GameDirName());
        // N stands for no limit, so 0 is refused as a way of writing the same thing.
        if (f[3] != "N" && (!AllDigits(f[3]) || std::stoi(f[3]) == 0))
            Add(path, 1, "time limit \"" + f[3] + "\" is neither N nor a number of seconds");
        if (f[4] != "N" && (!AllDigits(f[4]) || std::stoi(f[4]) == 0))
            Add(path, 1, "invalid-word limit \"" + f[4] + "\" is neither N nor a number");
    }

    // The ten digits are made sure of before ReadStyleLine takes the line apart; the ranges of the
    // single settings are tested after that.
    void CheckStyle(const std::string& path, const std::string& s) {
        if (s.size() != 10 || !AllDigits(s)) {
            Add(path, 2, "style line \"" + s + "\" is not ten digits");
            return;
        }
        StyleSettings st = ReadStyleLine(s);
        // Both ends belong to the range: a rack style of 2 passes, and 0 gives "rack style 0 is
        // outside 1 to 2".
        auto range = [&](int v, int lo, int hi, const char* what) {
            if (v < lo || v > hi)
                Add(path, 2, std::string(what) + " " + std::to_string(v) + " is outside " + std::to_string(lo) + " to " +
                                 std::to_string(hi));
        };
        range(st.backColor, 0, 15, "background colour");
        range(st.boardColor, 0, 3, "board colour");
        range(st.accentColor, 0, 3, "accent colour");
        range(st.frameColor, 0, 3, "frame colour");
        range(st.rackStyle, 1, 2, "rack style");
        range(st.colorScheme, 1, 6, "colour scheme");
        range(st.cellBorderStyle, 0, 5, "cell border style");
    }

    // The picture name, pattern name and raw style line of a puzzle, kept until CheckPuzzleContent
    // knows whether its board can be drawn.
    struct Look {
        std::string picture, pattern, style;
    };
    // Keyed by the path exactly as CheckPuzzle got it, not by FactsKey, so it must be asked with
    // that same string.
    std::map<std::string, Look> header_;

    // Lowers folder and file name apart and joins them with "/", so "Pack/ONE.QVP" becomes
    // "pack/one.qvp".
    static std::string FactsKey(const std::string& path) {
        return LowerAscii(fs::path(path).parent_path().string()) + "/" + LowerAscii(fs::path(path).filename().string());
    }
    // Makes an empty record when there is none yet, so the mere presence of a record doesn't show
    // that its puzzle was read; `read` does.
    PuzzleFacts& FactsFor(const std::string& path) { return puzzles[FactsKey(path)]; }

    void CheckPuzzle(const std::string& path) {
        std::vector<std::string> lines;
        if (!ReadLines(path, lines)) return;
        if (lines.size() < 4) {
            Add(path, static_cast<int>(lines.size()) + 1, "the puzzle file ends before its header, style and two info lines");
            return;
        }
        CheckHeader(path, lines[0]);
        CheckStyle(path, lines[1]);
        PuzzleFacts& facts = FactsFor(path);
        facts.path = path;
        std::string h[6], why;
        if (SplitHeaderLine(lines[0], h, why)) {
            // Whether a limit exists is kept apart from its number, so a limit field with a bad
            // number still counts as a limit where messages are checked.
            facts.timed = !NameAbsent(h[3]);
            facts.limited = !NameAbsent(h[4]);
            // The digit counts keep std::stoi within range, and anything else becomes 0.
            // CheckAcceptedWords later compares this difficulty with the computed rating.
            facts.difficulty = AllDigits(h[0]) && h[0].size() <= 3 ? std::stoi(h[0]) : 0;
            facts.invalidLimit = AllDigits(h[4]) && h[4].size() <= 4 ? std::stoi(h[4]) : 0;
            facts.timeLimit = AllDigits(h[3]) && h[3].size() <= 5 ? std::stoi(h[3]) : 0;
        }
        header_[path] = {h[2], h[5], lines[1]};
        std::vector<Listed> words;
        for (size_t i = 4; i < lines.size(); ++i) {
            int n = static_cast<int>(i) + 1;
            const std::string& text = lines[i];
            if (IsBlankLine(text)) continue;
            Listed w;
            w.lineNo = n;
            w.raw = text;
            std::string why;
            // A line that doesn't parse is reported and left out of `words`; the content checks
            // then treat the puzzle as if it weren't there.
            if (!ParseWordLine(text, w.line, why)) {
                Add(path, n, why);
                continue;
            }
            // Must come before the push_back, because it fills in w.letters and the vector takes a
            // copy.
            CheckWordLineFormat(path, w);
            words.push_back(w);
        }
        // words[kMaxWords] is the first word over the bound, and it exists because the size has
        // just been found larger.
        if (static_cast<int>(words.size()) > kMaxWords)
            Add(path, words[kMaxWords].lineNo, "more than " + std::to_string(kMaxWords) + " word lines");
        CheckPuzzleContent(path, words);
    }

    // Besides reporting, this sets w.letters, on which the key word search and the board in
    // CheckPuzzleContent depend.
    void CheckWordLineFormat(const std::string& path, Listed& w) {
        int n = w.lineNo;
        const std::string& word = w.line.word;
        if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            Add(path, n, "word \"" + word + "\" is not in capitals A to Z");
        // Cuts the position out of the raw line between the first two bars and tests both sides of
        // the comma as text, so "3,x" is caught by its second half.
        size_t b1 = w.raw.find('|'), b2 = w.raw.find('|', b1 + 1);
        std::string position = w.raw.substr(b1 + 1, b2 - b1 - 1);
        size_t comma = position.find(',');
        if (!AllDigits(position.substr(0, comma)) || !AllDigits(position.substr(comma + 1)))
            Add(path, n, "position \"" + position + "\" is not two whole numbers row,column");
        // Counts the letters by group: "KHC" has one kind, one direction and one rarity and
        // passes, while "PHVC" has two directions and is reported.
        const std::string& text = w.line.letters;
        int kinds = 0, dirs = 0, rarities = 0;
        for (char c : text) {
            if (std::string("KPXO").find(c) != std::string::npos) ++kinds;
            else if (c == 'H' || c == 'V') ++dirs;
            else if (c == 'C' || c == 'U') ++rarities;
            else {
                // Counting stops at the first unknown letter, so those after it are missed: "K?HC"
                // is reported for the "?" and again for having no C or U.
                Add(path, n, std::string("letters field \"") + text + "\" holds \"" + c + "\", which means nothing");
                break;
            }
        }
        // The first letter is looked at only when exactly one kind was counted, so the field can't
        // be empty at that point.
        if (kinds != 1) Add(path, n, "letters field \"" + text + "\" needs exactly one of K, P, X and O");
        else if (std::string("KPXO").find(text[0]) == std::string::npos)
            Add(path, n, "letters field \"" + text + "\" must start with its kind letter (K, P, X or O)");
        // No direction at all passes here because a bag word has none; CheckPuzzleContent asks for
        // one where the word stands on the board.
        if (dirs > 1) Add(path, n, "letters field \"" + text + "\" holds more than one of H and V");
        if (rarities != 1) Add(path, n, "letters field \"" + text + "\" needs exactly one of C and U");
        w.letters = ApplyWordLetters(text);
    }

    void CheckPuzzleContent(const std::string& path, const std::vector<Listed>& words) {
        // With several K lines the last one is kept, and the rest of the check goes on with it
        // after the problem is reported.
        const Listed* key = nullptr;
        int keys = 0;
        for (const auto& w : words)
            if (w.letters.type == "K") {
                ++keys;
                key = &w;
            }
        // Without a key word there is nothing to spell the others from, so the check ends here and
        // the puzzle's facts stay unread.
        if (keys != 1) {
            Add(path, 0, "the puzzle has " + std::to_string(keys) + " key words (K); it needs exactly one");
            if (!key) return;
        }
        const std::string& k = key->line.word;
        if (k.size() < 4 || k.size() > 7)
            Add(path, key->lineNo, "key word " + k + " has " + std::to_string(k.size()) +
                                       " letters; the game refuses a key word outside 4 to 7 letters");
        // Holds each word with the line it first stood on; CheckAcceptedWords later uses it as the
        // set of words the puzzle accepts.
        std::map<std::string, int> seen;
        std::vector<Placement> board;
        std::vector<int> boardLines;
        for (const auto& w : words) {
            const std::string& word = w.line.word;
            auto [it, fresh] = seen.emplace(word, w.lineNo);
            if (!fresh) Add(path, w.lineNo, "word " + word + " is listed twice (first on line " + std::to_string(it->second) + ")");
            if (word.size() < 3) Add(path, w.lineNo, "word " + word + " is shorter than 3 letters");
            if (!SpelledFrom(word, k)) Add(path, w.lineNo, "word " + word + " is not made of the key word's letters");
            // K, P and X words stand on the board. An O word is a bag word, which must have
            // position 0,0 and no direction.
            bool onBoard = w.letters.type == "K" || w.letters.type == "P" || w.letters.type == "X";
            if (onBoard) {
                if (w.letters.dir == 0) Add(path, w.lineNo, "board word " + word + " is placed neither across (H) nor down (V)");
                else {
                    // `board` and `boardLines` grow together, so an index into the one finds the
                    // file line in the other. A word without a direction goes into neither.
                    board.push_back({word, w.line.row, w.line.col, w.letters.dir});
                    boardLines.push_back(w.lineNo);
                }
            } else if (w.letters.type == "O" && (w.letters.dir != 0 || w.line.row != 0 || w.line.col != 0)) {
                Add(path, w.lineNo, "bag word " + word + " carries a board position (it needs 0,0 and no H or V)");
            }
            CheckAgainstWordLists(path, w, onBoard);
        }
        std::vector<BoardProblem> boardProblems = CheckBoard(board);
        for (const auto& p : boardProblems) Add(path, p.word >= 0 ? boardLines[p.word] : 0, p.what);
        ++figures.puzzles;
        if (options.words) CheckAcceptedWords(path, k, seen, words.size(), board, boardLines);
        PuzzleFacts& facts = FactsFor(path);
        facts.key = k;
        // From here on FactsOf gives this puzzle to collections, whether or not problems were
        // found in it.
        facts.read = true;
        for (const auto& b : board) facts.board.push_back(b.word);
        puzzleOrder.push_back(FactsKey(path));
        // The look: only a board that keeps its rules is drawn as the game draws it.
        const Look& look = header_[path];
        if (boardProblems.empty() && look.style.size() == 10) {
            std::vector<BoardWord> cells;
            // Finds each board word's kind again by its line number, which is unique, whereas the
            // word itself could be listed twice.
            for (size_t i = 0; i < board.size(); ++i) {
                char kind = 'P';
                for (const auto& w : words)
                    if (w.lineNo == boardLines[i]) kind = w.letters.type[0];
                cells.push_back({board[i], kind});
            }
            std::vector<LookFault> faults = LookFaults(ReadStyleLine(look.style), look.picture, look.pattern, cells, art);
            for (const auto& f : faults) Add(path, 2, f.what);
            // Adds 1 for the puzzle however many faults it has, since the comparison gives a bool.
            figures.puzzlesWithLookFaults += !faults.empty();
        }
    }

    // What a player types: every common word the key spells is listed but
    // the never-accepted ones, and a puzzle with an invalid-word limit has no
    // key that spells one of those; the rarer words while there is room.
    void CheckAcceptedWords(const std::string& path, const std::string& key, const std::map<std::string, int>& seen,
                            size_t listed, const std::vector<Placement>& board, const std::vector<int>& boardLines) {
        // Goes through the index words that the key word spells and sorts those the puzzle doesn't
        // list: blocked words, common ones that must be accepted, and rarer ones.
        const WordIndex& index = *options.words;
        const PuzzleFacts& facts = FactsFor(path);
        int missing = 0;
        for (int e : SubWords(index, key)) {
            const WordEntry& we = index.entries[e];
            if (seen.count(we.word)) continue;
            if (we.blocked) {
                // A blocked word counts as missing in the figures when its size is within
                // kCommonTop, though it becomes a problem only if the puzzle limits invalid words.
                missing += we.size <= kCommonTop;
                figures.blockedCommonWords += we.size <= kCommonTop;
                if (facts.limited)
                    Add(path, 0, "the key word spells " + we.word +
                                     ", which no puzzle accepts: a puzzle with an invalid-word limit needs another key");
            } else if (we.MustAccept()) {
                Add(path, 0, "the common word " + we.word +
                                 " that the key word spells is not listed (a player who types it is told it is wrong)");
                ++missing;
            } else if (listed < static_cast<size_t>(kMaxWords)) {
                // `listed` is this method's own copy and rises with each word named, so no more
                // rare words are asked for than the file has room for: with two places left, two
                // are reported.
                Add(path, 0, "the word " + we.word + " (SCOWL size " + std::to_string(we.size) +
                                 ") that the key word spells is not listed, though the puzzle has room for it");
                ++figures.rareWordsMissing;
                ++listed;
            }
        }
        figures.missingCommonWords += missing;
        figures.puzzlesMissingCommonWords += missing > 0;
        std::vector<RatedWord> rated;
        std::vector<int> sizes;
        // `rated` and `sizes` get one item for each board word in board order, which is why
        // RareWordsLeftAlone can answer with indexes into `board`.
        for (const auto& b : board) {
            auto it = index.byWord.find(b.word);
            // A board word missing from the index is rated as if its size were kUncommonTop, so a
            // rating is still found; CheckAgainstWordLists reports the word itself.
            int size = it == index.byWord.end() ? kUncommonTop : index.entries[it->second].size;
            figures.boardWordsAbove35 += size > 35;
            rated.push_back({static_cast<int>(b.word.size()), size});
            sizes.push_back(size);
        }
        for (int i : RareWordsLeftAlone(board, sizes))
            Add(path, boardLines[static_cast<size_t>(i)],
                "board word " + board[static_cast<size_t>(i)].word + " (SCOWL size " + std::to_string(sizes[static_cast<size_t>(i)]) +
                    ") may be left alone: fewer than half its letters are shown by crossing words of SCOWL 20 or below");
        CheckTimeLimit(path, rated);
        int rating = RateDifficulty(key.size(), rated, facts.timeLimit, facts.limited ? facts.invalidLimit : 0);
        if (facts.difficulty != rating)
            Add(path, 1, "difficulty " + std::to_string(facts.difficulty) + " is not the rating of the puzzle's key, board "
                         "and limits (" + std::to_string(rating) + ")");
        PuzzleFacts& f = FactsFor(path);
        // These two feed the vocabulary checks of the collection ramp, which pass over puzzles
        // where `rated` is false.
        f.vocabulary = VocabularyOf(rated);
        f.rated = true;
    }

    // A time limit at least what the time model gives the board.
    void CheckTimeLimit(const std::string& path, const std::vector<RatedWord>& rated) {
        const PuzzleFacts& f = FactsFor(path);
        // A puzzle without a usable time limit keeps pace 0, and MeanPace leaves it out.
        if (f.timeLimit <= 0) return;
        double model = ModelSeconds(rated);
        // The pace is the limit divided by the model's time: 90 seconds where the model gives 60
        // is 1.5, and a smaller pace is a tighter clock.
        FactsFor(path).pace = f.timeLimit / model;
        // Half a second of slack allows for whole-second limits: with a limit of 60 a model of
        // 60.4 passes, while 60.6 is reported, rounded up to 61.
        if (f.timeLimit + 0.5 < model)
            Add(path, 1, "time limit of " + std::to_string(f.timeLimit) + " s is below the " +
                             std::to_string(static_cast<int>(std::ceil(model))) + " s the time model gives its " +
                             std::to_string(rated.size()) + " board words");
    }

    // Each word ends with at most one problem about its standing on the board. A word that is
    // never accepted or in no list gets that problem alone, as there is nothing further to
    // compare.
    void CheckAgainstWordLists(const std::string& path, const Listed& w, bool onBoard) {
        const std::string& word = w.line.word;
        if (options.lists && OnList(options.lists->neverAccepted, word)) {
            Add(path, w.lineNo, "word " + word + " is on the never-accepted list");
            return;
        }
        if (!options.words) return;
        auto it = options.words->byWord.find(word);
        if (it == options.words->byWord.end()) {
            Add(path, w.lineNo, "word " + word + " is in no word list");
            return;
        }
        const WordEntry& e = options.words->entries[it->second];
        // The reasons are tried from the strongest down and the first that fits is reported, so a
        // banned word isn't also called uncommon.
        if (onBoard && e.boardBanned)
            Add(path, w.lineNo, "board word " + word + " is on the never-on-board list (a bag word at most)");
        else if (onBoard && !e.common)
            Add(path, w.lineNo, "board word " + word + " is not a common word (SCOWL size " + std::to_string(e.size) + ")");
        else if (onBoard && e.oddForm)
            Add(path, w.lineNo, "board word " + word +
                                    " is an inflection SCOWL lists only among its less common words; keep it in the bag");
        else if (onBoard && !e.american)
            Add(path, w.lineNo, "board word " + word + " is not the American spelling the boards use (it may stay a bag word)");
        if (w.letters.type == "K" && e.sensitiveKey)
            Add(path, w.lineNo, "key word " + word + " is on the sensitive-keys list");
        // Rarity 1 is what the letter C gives, so the mark and the index must say the same; this
        // holds for bag words as well.
        if (e.common != (w.letters.rarity == 1))
            Add(path, w.lineNo, "word " + word + (e.common ? " is common but not marked C" : " is uncommon but not marked U"));
    }

    // Across the puzzles of a pack: no two boards much the same, and no key
    // of a collection that is another collection key plus a letter or two.
    void CheckNearDuplicates() {
        // With j below i each pair is looked at once, and the problem goes to the puzzle that was
        // read later.
        for (size_t i = 0; i < puzzleOrder.size(); ++i)
            for (size_t j = 0; j < i; ++j) {
                const PuzzleFacts& a = puzzles[puzzleOrder[i]];
                const PuzzleFacts& b = puzzles[puzzleOrder[j]];
                // Puzzles of different folders belong to different packs and may resemble each
                // other.
                if (fs::path(a.path).parent_path() != fs::path(b.path).parent_path()) continue;
                std::string other = fs::path(b.path).stem().string();
                if (NearDuplicateBoards(a.board, b.board))
                    Add(a.path, 0, "40% or more of its board words are those of " + other);
                // inCollection is set while collections are read, so this check has to wait until
                // all paths are done.
                if (a.inCollection && b.inCollection && KeyPlusLetters(a.key, b.key))
                    Add(a.path, 0, "the key word " + a.key + " and the key word " + b.key + " of " + other +
                                       " differ only by a letter or two");
            }
    }

    // Each collection rises: its difficulty never falls and its vocabulary
    // changes smoothly from puzzle to puzzle and rises over the collection;
    // in menu order the collections continue one ramp; and what the
    // messages say of the whole collection holds.
    // Along the menu a clock, once come, stays, unless a message of the
    // collection says it goes ("no clock", "no limits").
    void CheckLimitsStay() {
        // Stays set through all later collections, so every collection after the first clock needs
        // its own message if its puzzles drop it.
        std::string clockFrom;   // where the clock came
        for (const auto& key : collectionOrder) {
            auto it = collections.find(key);
            if (it == collections.end()) continue;
            const CollectionFacts& c = it->second;
            // Starts afresh for each collection: a promise of no clock holds for the rest of the
            // collection it stands in, not for the next.
            bool clockTaken = false;
            for (size_t k = 0; k < c.entries.size(); ++k) {
                int line = static_cast<int>(k) + 2;
                // Takes effect from the line of its message on, because puzzles before that line
                // are judged before the flag is set.
                for (const auto& [l, claim] : c.claims) clockTaken = clockTaken || (l == line && claim.clock == -1);
                const PuzzleFacts& f = *c.entries[k];
                // If puzzle A brings the clock and the next puzzle B has none, B is reported
                // unless a message up to B's line says the clock goes.
                if (!f.timed && !clockFrom.empty() && !clockTaken)
                    Add(c.path, line, Stem(f) + " has no time limit, though the clock came with " + clockFrom +
                                          " in menu order and no message says it goes");
                if (f.timed && clockFrom.empty()) clockFrom = Stem(f);
            }
        }
    }

    // Follows the menu order, which comes from ALLCOL.DAT alone; when that index wasn't among the
    // files read, none of the ramp and claim checks run.
    void CheckRamps() {
        CheckLimitsStay();
        const CollectionFacts* before = nullptr;
        for (const auto& key : collectionOrder) {
            auto it = collections.find(key);
            // Collections without read puzzles are passed over and `before` stays where it was, so
            // the next one is compared with the last that had puzzles. The methods called below
            // count on `entries` not being empty.
            if (it == collections.end() || it->second.entries.empty()) continue;
            const CollectionFacts& c = it->second;
            CheckRampWithin(c);
            if (before) CheckRampAfter(*before, c);
            CheckCollectionClaims(c, before);
            before = &c;
        }
    }

    static std::string Stem(const PuzzleFacts& f) { return fs::path(f.path).stem().string(); }

    // Compares each puzzle with the one before it, then the first third of the collection with the
    // last.
    void CheckRampWithin(const CollectionFacts& c) {
        const auto& e = c.entries;
        for (size_t k = 1; k < e.size(); ++k) {
            int line = static_cast<int>(k) + 2;
            if (e[k]->difficulty < e[k - 1]->difficulty)
                Add(c.path, line, "the difficulty falls from " + std::to_string(e[k - 1]->difficulty) + " (" +
                                      Stem(*e[k - 1]) + ") to " + std::to_string(e[k]->difficulty) + " (" + Stem(*e[k]) + ")");
            // Counts the climb in rungs of the difficulty ladder. A negative rung means that the
            // difficulty is on none, and no jump is reported then; a fall gives a negative rise
            // and is reported only by the test above.
            int rise = LadderRung(e[k]->difficulty) - LadderRung(e[k - 1]->difficulty);
            if (LadderRung(e[k]->difficulty) >= 0 && LadderRung(e[k - 1]->difficulty) >= 0 && rise > kLadderRise)
                Add(c.path, line, "the difficulty jumps from " + std::to_string(e[k - 1]->difficulty) + " (" + Stem(*e[k - 1]) +
                                      ") to " + std::to_string(e[k]->difficulty) + " (" + Stem(*e[k]) + "), " +
                                      std::to_string(rise) + " rungs of the difficulty ladder (at most " +
                                      std::to_string(kLadderRise) + ")");
            if (!e[k]->rated || !e[k - 1]->rated) continue;
            std::string why = VocabularyStep(e[k - 1]->vocabulary, e[k]->vocabulary);
            if (!why.empty()) Add(c.path, line, why + " (" + Stem(*e[k - 1]) + " to " + Stem(*e[k]) + ")");
        }
        // Needs at least six puzzles: five make a third of 1 and are left out, while ten compare
        // entries 0 to 2 with entries 7 to 9. One unrated puzzle is enough to skip the comparison.
        size_t third = e.size() / 3;
        if (third < 2 || !std::all_of(e.begin(), e.end(), [](const PuzzleFacts* f) { return f->rated; })) return;
        auto mean = [&](size_t from, auto get) {
            double sum = 0;
            for (size_t k = from; k < from + third; ++k) sum += get(*e[k]);
            return sum / static_cast<double>(third);
        };
        auto load = [](const PuzzleFacts& f) { return VocabularyLoad(f.vocabulary); };
        // Allows a small drop of 0.05: against 5.00 in the first third, 4.96 passes and 4.90 is
        // reported.
        if (mean(e.size() - third, load) + 0.05 < mean(0, load)) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "the vocabulary does not rise: its load (mean length and twice the rarer share) is %.2f in "
                          "the last third of the collection against %.2f in the first",
                          mean(e.size() - third, load), mean(0, load));
            Add(c.path, 0, text);
        }
    }

    // Looks at the seam between two collections that follow each other in the menu.
    void CheckRampAfter(const CollectionFacts& before, const CollectionFacts& c) {
        int firstBefore = before.entries.front()->difficulty, lastBefore = before.entries.back()->difficulty;
        int first = c.entries.front()->difficulty, last = c.entries.back()->difficulty;
        std::string name = fs::path(before.path).stem().string();
        // Neither end may lie lower than the same end of the collection before. The start may lie
        // below the earlier collection's last difficulty, but by no more than kRampOverlap, so
        // each collection can open with something easier.
        if (first < firstBefore || last < lastBefore || first + kRampOverlap < lastBefore)
            Add(c.path, 2, "in menu order the collections do not continue one ramp: this one runs " + std::to_string(first) +
                               " to " + std::to_string(last) + " after " + name + "'s " + std::to_string(firstBefore) +
                               " to " + std::to_string(lastBefore));
        // Compares the two boards that meet at the seam, the last one before and the first one
        // here; an equal number of words passes.
        size_t boardBefore = before.entries.back()->board.size(), boardFirst = c.entries.front()->board.size();
        if (boardFirst < boardBefore)
            Add(c.path, 2, "its first board holds " + std::to_string(boardFirst) + " words, fewer than the " +
                               std::to_string(boardBefore) + " of the last board of " + name);
        double lengthBefore = MeanBoardLength(before), length = MeanBoardLength(c);
        // The tiny 1e-9 keeps a difference of exactly kSeamLength from being reported through
        // rounding.
        if (length + kSeamLength + 1e-9 < lengthBefore) {
            char text[200];
            std::snprintf(text, sizeof text,
                          "its board words are %.2f letters long on average, shorter than the %.2f of %s before it",
                          length, lengthBefore, name.c_str());
            Add(c.path, 0, text);
        }
    }

    // The mean invalid-word limit of the puzzles that have one (99 when none
    // has), and the mean pace of the timed ones (99 when none is timed).
    static double MeanOf(const CollectionFacts& c, int PuzzleFacts::*field) {
        // The member pointer picks the number to average, but the puzzles are picked by `limited`
        // whatever the field, so this suits invalidLimit and not the time limit.
        double sum = 0;
        int n = 0;
        for (const auto* f : c.entries)
            if (f->limited) sum += f->*field, ++n;
        return n ? sum / n : 99;
    }
    static double MeanPace(const CollectionFacts& c) {
        double sum = 0;
        int n = 0;
        // Asks for a pace above 0 because a timed puzzle has none until CheckTimeLimit has run,
        // which takes a word index.
        for (const auto* f : c.entries)
            if (f->timed && f->pace > 0) sum += f->pace, ++n;
        return n ? sum / n : 99;
    }

    // The mean over a collection of each board's mean word length.
    static double MeanBoardLength(const CollectionFacts& c) {
        // Each board weighs the same however many words it holds: boards with means of 4 and 6
        // give 5. An empty board adds 0 but still counts in the division.
        double sum = 0;
        for (const auto* f : c.entries) {
            double letters = 0;
            for (const auto& w : f->board) letters += static_cast<double>(w.size());
            sum += f->board.empty() ? 0 : letters / static_cast<double>(f->board.size());
        }
        return sum / static_cast<double>(c.entries.size());
    }

    static double MeanKeyLength(const CollectionFacts& c) {
        double sum = 0;
        for (const auto* f : c.entries) sum += static_cast<double>(f->key.size());
        return sum / static_cast<double>(c.entries.size());
    }

    // Tests what messages say about the collection as a whole. `before` is null for the first
    // collection in menu order.
    void CheckCollectionClaims(const CollectionFacts& c, const CollectionFacts* before) {
        for (const auto& [line, claim] : c.claims) {
            // Keys must be longer by 0.2 letters on average: after a mean of 5.0, one of 5.5
            // passes and 5.1 is reported. The first collection has nothing to be longer than, so
            // there the claim is reported in any case.
            if (claim.longerKeys && (!before || MeanKeyLength(c) < MeanKeyLength(*before) + 0.2)) {
                char text[160];
                std::snprintf(text, sizeof text,
                              "the message speaks of longer key words, but they are %.2f letters on average against "
                              "%.2f in the collection before",
                              MeanKeyLength(c), before ? MeanKeyLength(*before) : 0.0);
                Add(c.path, line, text);
            }
            if (claim.tighter && before) {
                // A collection with no limited puzzle gets 99 from MeanOf, so it counts as looser
                // than one whose puzzles have ordinary limits.
                double invalid = MeanOf(c, &PuzzleFacts::invalidLimit), invalidBefore = MeanOf(*before, &PuzzleFacts::invalidLimit);
                double pace = MeanPace(c), paceBefore = MeanPace(*before);
                // A pace of 99 means no known pace; unless both collections have one, only the
                // invalid-word limits decide.
                bool paced = pace < 99 && paceBefore < 99;   // known with a word index only
                // Both must be tighter where both are known. After a mean limit of 6 words a mean
                // of 5 passes and 5.5 is reported; after a pace of 1.5 one of 1.45 is reported.
                if (invalid > invalidBefore - 1 + 1e-9 || (paced && pace > paceBefore - 0.1 + 1e-9)) {
                    char text[220];
                    std::snprintf(text, sizeof text,
                                  "the message speaks of tighter limits, but they allow %.1f invalid words at a pace of "
                                  "%.2f on average against %.1f and %.2f in the collection before (1 word and 0.1 less "
                                  "needed)",
                                  invalid, pace, invalidBefore, paceBefore);
                    Add(c.path, line, text);
                }
            }
            if (!claim.hardest) continue;
            // Compares with every collection that has facts, listed in the menu or not, by the
            // difficulty of its last puzzle. The address test leaves out the collection itself,
            // which works because `c` refers to the element in this same map.
            for (const auto& [key, other] : collections)
                if (&other != &c && !other.entries.empty() &&
                    other.entries.back()->difficulty > c.entries.back()->difficulty) {
                    Add(c.path, line, "the message speaks of the hardest puzzles, but " +
                                          fs::path(other.path).stem().string() + " goes up to " +
                                          std::to_string(other.entries.back()->difficulty) + " and this one to " +
                                          std::to_string(c.entries.back()->difficulty));
                    // One harder collection is enough to refute the message, so each such message
                    // gets at most one problem.
                    break;
                }
        }
    }

    // Chooses the check by extension without regard to case. Among .dat files only allcol.dat is
    // an index of collections; any other is read as an index of puzzles.
    void CheckOne(const fs::path& p) {
        std::string ext = LowerAscii(p.extension().string());
        std::string name = LowerAscii(p.filename().string());
        if (ext == ".qvp") CheckPuzzle(p.string());
        else if (ext == ".qvc") CheckCollection(p.string());
        else if (ext == ".dat") CheckIndex(p.string(), name == "allcol.dat");
        else Add(p.string(), 0, "not a puzzle (.QVP), collection (.qvc) or index (.DAT) file");
    }
};

}  // namespace

// A game directory is known by a folder named picdata, in any case; a plain file of that name
// doesn't count, and a path that is no directory gives false.
bool HoldsGameArt(const std::string& dir) {
    std::error_code ec;
    if (dir.empty() || !fs::is_directory(dir, ec)) return false;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (LowerAscii(e.path().filename().string()) == "picdata" && e.is_directory()) return true;
    return false;
}

// A directory set in the options is taken without looking for art in it. Otherwise the folder
// above the pack comes first, then the fallbacks in their order, and `looked` tells the caller
// which were considered.
std::string FindGameDir(const CheckOptions& options, const fs::path& packFolder, std::vector<std::string>& looked) {
    if (!options.gameDir.empty()) {
        looked = {options.gameDir};
        return options.gameDir;
    }
    std::string above = packFolder.parent_path().string();
    looked = {above.empty() ? "." : above};
    for (const auto& d : options.fallbackGameDirs) looked.push_back(d);
    for (const auto& d : looked)
        if (HoldsGameArt(d)) return d;
    // When none holds the art the first is still returned, so that problems about missing pictures
    // have a directory to name.
    return looked.front();
}

// Returns problems in the order they were found, with those of the cross-file checks last.
std::vector<Problem> CheckPaths(const std::vector<std::string>& paths, const CheckOptions& options,
                                CheckFigures* figures) {
    Checker c;
    c.options = options;
    auto useGameDir = [&](const fs::path& packFolder) {
        std::vector<std::string> looked;
        std::string dir = FindGameDir(options, packFolder, looked);
        // A new ArtFiles is made only when the directory changes, so that nothing found in one
        // game directory answers for another, while packs that share one share its ArtFiles.
        if (c.art.gameDir != dir) {
            c.art = ArtFiles();
            c.art.gameDir = dir;
            c.looked = looked;
        }
    };
    // Arguments are taken in the order given. A collection named as a single file before its
    // puzzles finds no facts for them, and its messages then go unchecked.
    for (const auto& arg : paths) {
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            fs::path folder = fs::path(arg).lexically_normal();
            // "pack/" has an empty last part, and its parent is "pack" itself; without this step
            // the folder above the pack would come out as the pack.
            if (folder.filename().empty()) folder = folder.parent_path();
            // Made absolute so that a bare "pack" has a parent to search, the current directory.
            useGameDir(fs::absolute(folder, ec));
            std::vector<fs::path> files;
            for (const auto& e : fs::directory_iterator(arg, ec)) {
                std::string ext = LowerAscii(e.path().extension().string());
                // Whatever stands under such a name is looked at: what is not
                // a file is named as such.
                if (ext == ".qvp" || ext == ".qvc" || ext == ".dat") files.push_back(e.path());
            }
            // A directory listing comes in no fixed order; sorting makes the output the same from
            // run to run, and with it which of two similar puzzles is reported.
            std::sort(files.begin(), files.end());
            // Puzzles first, then what names them.
            for (const char* ext : {".qvp", ".qvc", ".dat"})
                for (const auto& f : files)
                    if (LowerAscii(f.extension().string()) == ext) c.CheckOne(f);
            // Both index files are asked for only when a whole folder is given, as a file checked
            // by itself needs none.
            for (const char* index : {"ALLPUZ.DAT", "ALLCOL.DAT"})
                if (!c.Find(arg, index)) c.Add(arg, 0, std::string("the pack has no ") + index + " (the game needs both index files)");
        } else if (fs::exists(arg, ec)) {
            // For a single file the pack is the folder it stands in, so the game directory is
            // sought from there.
            useGameDir(fs::absolute(fs::path(arg), ec).parent_path());
            c.CheckOne(arg);
        } else {
            c.Add(arg, 0, "no such file or folder");
        }
    }
    // Has to follow the loop over all paths, since puzzles from separate arguments are compared
    // too.
    c.CheckNearDuplicates();
    c.CheckRamps();
    // The figures are optional; a caller that passes null gets the problems alone.
    if (figures) *figures = c.figures;
    return c.problems;
}

std::string FormatProblem(const Problem& p) {
    return p.file + ":" + std::to_string(p.line) + ": " + p.what;
}

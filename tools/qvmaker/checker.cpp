/*
 * Checks puzzle, collection and index files and gathers every finding as a file, a line number and
 * a sentence, instead of stopping at the first. CheckPaths walks its arguments and sends each file
 * by extension to a Checker, which reads the lines, tests their form and then their meaning.
 * Checking a puzzle leaves facts in a shared map, and the collection checks compare their messages
 * and key words with those facts, so a puzzle has to be checked before the collection that names
 * it. The comparison between boards runs last, when all arguments have been read.
 */
#include "tools/qvmaker/checker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "library/puzzle_format.h"
#include "state/puzzle_record.h"
#include "tools/qvmaker/layout.h"
#include "tools/qvmaker/rules.h"
#include "tools/qvmaker/visibility.h"

namespace fs = std::filesystem;

namespace {


// Changes only a to z and leaves other bytes as they are, so a character outside ASCII is still
// there for SmallGlyphText to refuse.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// An empty string gives false, as does one with a sign or a space, so std::stoi after this test
// always has a digit to read.
bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Characters the game's small 3x5 glyphs can draw.
bool SmallGlyphText(const std::string& s) {
    // Lower-case letters fail here. Titles, authors and message lines are therefore raised to
    // capitals before the call, while a puzzle name is tested as it is written.
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::string(" /-_#<>.,:?%").find(c) != std::string::npos))
            return false;
    return true;
}

// What the cross-file rules need to know of a puzzle.
struct PuzzleFacts {
    // The path keeps the spelling it was given with, for reports and for comparing folders; the
    // lower-case form is only the key in the map. The key word stays empty until the word lines
    // have been checked.
    std::string path, key;
    std::vector<std::string> board;
    // Both come from the header line alone, so they are set even when the words of the puzzle turn
    // out to be unusable.
    bool timed = false, limited = false;
    // Set at the end of the content check, once a key word is known. While it is false FactsOf
    // hides the puzzle, so no collection entry is judged by half-filled facts.
    bool read = false;
};

// Holds everything one run of CheckPaths gathers. One object serves all the arguments, so facts
// from an earlier argument are there for a later one.
struct Checker {
    std::vector<Problem> problems;
    CheckOptions options;
    ArtFiles art;
    // Counted only in CheckPuzzleContent, after the key word is found; a puzzle without one adds
    // to the problems but not to these figures.
    CheckFigures figures;
    std::map<std::string, PuzzleFacts> puzzles;   // lower-case path of a puzzle file -> facts
    // Map keys of the puzzles whose content was checked, in the order of reading.
    // CheckNearDuplicates uses it to report the later puzzle of a pair against the earlier one.
    std::vector<std::string> puzzleOrder;

    void Add(const std::string& file, int line, const std::string& what) { problems.push_back({file, line, what}); }

    // The file's lines; a line not ended by CR LF is a problem.
    bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
        // Binary mode matters: text mode on Windows would turn CR LF into LF before the line ends
        // could be tested.
        std::ifstream f(path, std::ios::binary);
        if (!f) {
            Add(path, 0, "cannot be read");
            return false;
        }
        std::stringstream ss;
        ss << f.rdbuf();
        std::string all = ss.str();
        size_t at = 0;
        int lineNo = 0;
        while (at < all.size()) {
            ++lineNo;
            size_t nl = all.find('\n', at);
            std::string line = all.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
            // The CR is taken off only when an LF follows it. A last line ending in a bare CR
            // keeps it, and is reported both for its missing end and for the stray CR.
            bool crlf = nl != std::string::npos && !line.empty() && line.back() == '\r';
            if (crlf) line.pop_back();
            if (!crlf) Add(path, lineNo, nl == std::string::npos ? "the last line has no CR LF end" : "line ends with LF, not CR LF");
            if (line.find('\r') != std::string::npos) Add(path, lineNo, "stray CR inside the line");
            // A line with a bad end is still handed on, without its LF, so the later checks can
            // report on its content in the same run.
            lines.push_back(line);
            if (nl == std::string::npos) break;
            at = nl + 1;
        }
        return true;
    }

    // A file named in an index or a collection: found in `folder` without
    // regard to case.
    std::map<std::string, std::set<std::string>> folders;   // folder -> lower-case names in it

    // Lists a folder once and answers later questions from that list, so a file created during the
    // run is not noticed. A folder that cannot be opened leaves an empty set, and each name looked
    // for in it counts as missing.
    bool Find(const fs::path& folder, const std::string& name) {
        std::string key = folder.string();
        auto it = folders.find(key);
        if (it == folders.end()) {
            std::set<std::string> names;
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(folder.empty() ? fs::path(".") : folder, ec))
                names.insert(LowerAscii(e.path().filename().string()));
            it = folders.emplace(key, std::move(names)).first;
        }
        return it->second.count(LowerAscii(name)) > 0;
    }


    // For messages only: keeps the sentence readable when no game directory has been set.
    std::string GameDirName() const { return art.gameDir.empty() ? "(none)" : art.gameDir; }

    // A collection's title and author where the screens draw them.
    void CheckTexts(const std::string& path, const std::string& title, const std::string& author) {
        // The three length tests are independent. A title and an author can each fit their own
        // screen and still be too long together for the progress screen.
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
        // Raised to capitals first, so lower-case letters in a title or author are not themselves
        // a fault.
        if (!SmallGlyphText(Upper(title)) || !SmallGlyphText(Upper(author)))
            Add(path, 1, "title or author holds characters the collections card's small glyphs cannot draw");
    }

    // Finds the facts of a puzzle named without its extension, in the given folder, whatever the
    // case of either. Gives null when the puzzle was not read in this run or its content check
    // stopped early; the caller then has nothing to compare.
    PuzzleFacts* FactsOf(const fs::path& folder, const std::string& puzzle) {
        std::string want = LowerAscii(puzzle + ".qvp");
        // The folder part of the map key is already in lower case, so only the wanted folder has
        // to be lowered here.
        for (auto& [p, f] : puzzles)
            if (fs::path(p).parent_path() == LowerAscii(folder.string()) && LowerAscii(fs::path(f.path).filename().string()) == want)
                return f.read ? &f : nullptr;
        return nullptr;
    }

    // One entry of a collection: its message tells the truth about the
    // puzzle, and its key is not another key of the collection plus a letter
    // or two.
    void CheckEntry(const std::string& path, int n, int entries, const std::string& puzzle, const std::string& message,
                    std::vector<std::pair<std::string, std::string>>& keys) {
        PuzzleFacts* f = FactsOf(fs::path(path).parent_path(), puzzle);
        // Leaving here also keeps the puzzle out of the list of keys, so an empty key word never
        // takes part in the comparison below.
        if (!f) return;
        if (!message.empty()) {
            // A clock or invalid-word claim has three states: 1 says there is a limit, -1 promises
            // there is none, and any other value makes no claim and is not tested.
            MessageClaims c = ReadMessageClaims(message);
            if (c.clock == 1 && !f->timed) Add(path, n, "the message speaks of a clock, but " + puzzle + " has no time limit");
            if (c.clock == -1 && f->timed) Add(path, n, "the message promises no clock, but " + puzzle + " has a time limit");
            if (c.invalid == 1 && !f->limited)
                Add(path, n, "the message speaks of an invalid-word limit, but " + puzzle + " has none");
            if (c.invalid == -1 && f->limited)
                Add(path, n, "the message promises no limits, but " + puzzle + " has an invalid-word limit");
            if (c.last && n - 1 != entries)
                Add(path, n, "the message speaks of the last puzzle, but this is entry " + std::to_string(n - 1) + " of " +
                                 std::to_string(entries));
            if (c.puzzles && c.puzzles != entries)
                Add(path, n, "the message speaks of " + std::to_string(c.puzzles) + " puzzles, but the collection has " +
                                 std::to_string(entries));
        }
        // Compares this key word with those of the entries above it. The list gains this entry
        // only after the loop, so a key is never compared with itself.
        for (const auto& [otherKey, otherPuzzle] : keys)
            if (KeyPlusLetters(otherKey, f->key))
                Add(path, n, "the key word " + f->key + " of " + puzzle + " is the key word " + otherKey + " of " +
                                 otherPuzzle + " and a letter or two");
        keys.push_back({f->key, puzzle});
    }

    // Serves both index files, which have the same form of one base name a line and differ in the
    // greatest count and in the extension of the files they name.
    void CheckIndex(const std::string& path, bool collections) {
        std::vector<std::string> lines;
        if (!ReadLines(path, lines)) return;
        int bound = collections ? kMaxCollections : kMaxPuzzles;
        // The case of the extension shows only in the message, since Find compares in lower case.
        const char* ext = collections ? ".qvc" : ".QVP";
        if (lines.empty()) Add(path, 1, "the index file is empty");
        // Reported on the first line past the limit; the loop below still checks the lines beyond
        // it.
        if (static_cast<int>(lines.size()) > bound)
            Add(path, bound + 1, "more than " + std::to_string(bound) + (collections ? " collections" : " puzzles"));
        std::map<std::string, int> seen;
        for (size_t i = 0; i < lines.size(); ++i) {
            int n = static_cast<int>(i) + 1;
            const std::string& name = lines[i];
            // A name that is not a plain base name is neither looked up on disk nor remembered for
            // the duplicate test.
            if (!IsPlainBaseName(name)) {
                Add(path, n, NotPlainName("name", name));
                continue;
            }
            // emplace leaves an existing entry alone, so a third listing still points to the line
            // of the first. Names differing only in case count as the same.
            auto [it, fresh] = seen.emplace(LowerAscii(name), n);
            if (!fresh) Add(path, n, "\"" + name + "\" is listed twice (first on line " + std::to_string(it->second) + ")");
            if (!Find(fs::path(path).parent_path(), name + ext))
                Add(path, n, "no file " + name + ext + " beside the index");
        }
    }

    // Checks the header, then each entry on its own, so one malformed entry does not hide the
    // faults of the next. The puzzles have to be checked earlier in the run for CheckEntry to find
    // their facts.
    void CheckCollection(const std::string& path) {
        std::vector<std::string> lines;
        if (!ReadLines(path, lines)) return;
        if (lines.empty()) {
            Add(path, 1, "the collection file is empty");
            return;
        }
        const std::string& head = lines[0];
        // A wrong number of bars does not end the check: the title is still cut out, and the
        // author and icon stay empty if the second bar is missing.
        if (std::count(head.begin(), head.end(), '|') != 2)
            Add(path, 1, "collection header needs three fields: title|author|icon");
        std::string title = head.substr(0, head.find('|'));
        if (title.empty()) Add(path, 1, "collection without a title");
        size_t first = head.find('|');
        // The test for npos is needed because npos + 1 wraps to 0, and the search would start
        // again at the front of the line.
        size_t second = first == std::string::npos ? first : head.find('|', first + 1);
        std::string author = second == std::string::npos ? "" : head.substr(first + 1, second - first - 1);
        std::string icon = second == std::string::npos ? "" : head.substr(second + 1);
        if (!icon.empty() && !IsPlainBaseName(icon)) Add(path, 1, NotPlainName("icon name", icon));
        else if (!icon.empty() && !art.HasIcon(icon))
            Add(path, 1, "icon " + icon + ": no file icons\\" + icon + ".CGF in the game directory " + GameDirName());
        CheckTexts(path, title, author);
        // Every line after the header counts, malformed ones too, so the numbers compared with a
        // message are those of the lines in the file.
        int entries = static_cast<int>(lines.size()) - 1;
        if (entries == 0) Add(path, 2, "the collection has no puzzle entry");
        if (entries > kMaxCollectionEntries)
            Add(path, kMaxCollectionEntries + 2, "more than " + std::to_string(kMaxCollectionEntries) + " puzzle entries");
        std::vector<std::pair<std::string, std::string>> keys;   // key, puzzle of the entries so far
        for (int n = 2; n <= static_cast<int>(lines.size()); ++n) {
            const std::string& e = lines[n - 1];
            size_t b1 = e.find('|');
            size_t b2 = b1 == std::string::npos ? b1 : e.find('|', b1 + 1);
            // Needs exactly two bars: a missing second one and a third one are both refused, so no
            // bar can stand inside a message.
            if (b2 == std::string::npos || e.find('|', b2 + 1) != std::string::npos) {
                Add(path, n, "collection entry needs three fields: puzzle|note|message");
                continue;
            }
            // The note between the two bars is not examined.
            std::string puzzle = e.substr(0, b1), message = e.substr(b2 + 1);
            if (!IsPlainBaseName(puzzle))
                Add(path, n, NotPlainName("puzzle name", puzzle));
            else if (!Find(fs::path(path).parent_path(), puzzle + ".QVP"))
                Add(path, n, "no puzzle file " + puzzle + ".QVP beside the collection");
            else
                CheckEntry(path, n, entries, puzzle, message, keys);
            // One more than the number of "[": "A[B[C[D" has three and makes four lines, the most
            // allowed. Counted apart from the loop below because getline yields no part for an
            // empty piece at the end, so "A[" is two lines here and one there.
            int parts = 1;
            std::stringstream ms(message);
            std::string part;
            for (size_t i = 0; i < message.size(); ++i) parts += message[i] == '[';
            if (parts > 4) Add(path, n, "message of more than four \"[\"-separated lines");
            while (std::getline(ms, part, '[')) {
                std::string up = part;
                for (char& c : up)
                    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
                if (part.size() > 36) Add(path, n, "message line \"" + part + "\" is longer than 36 characters");
                if (!SmallGlyphText(up)) Add(path, n, "message line \"" + part + "\" holds characters the small glyphs cannot draw");
            }
        }
    }

    // A word line in its three forms: parsed, with its letters field interpreted, and as written.
    // The line number is the one in the file, which differs from the place in the list because of
    // the four lines above and any blank ones.
    struct Listed {
        WordLine line;
        WordLetters letters;
        std::string raw;
        int lineNo = 0;
    };

    // Puts the three screens' words for one difficulty side by side, so the message shows where
    // they disagree. An empty word is written as "nothing".
    static std::string Called(int d) {
        std::string a = ProgressWord(d), b = BrowserWord(d), c = PanelWord(d);
        auto shown = [](const std::string& w) { return w.empty() ? std::string("nothing") : w; };
        return shown(a) + " (progress screen), " + shown(b) + " (free play) and " + shown(c) + " (side panel)";
    }

    // If the line cannot be split there is a single problem and no further test, as the fields
    // would mean nothing. Otherwise each field is tested independently.
    void CheckHeader(const std::string& path, const std::string& line) {
        std::string f[6], why;
        if (!SplitHeaderLine(line, f, why)) {
            Add(path, 1, why);
            return;
        }
        // The order of the tests matters: digits only, then at most three of them, and only then
        // std::stoi, which so gets a value of 999 at most.
        if (!AllDigits(f[0]) || f[0].size() > 3 || std::stoi(f[0]) > 100)
            Add(path, 1, "difficulty \"" + f[0] + "\" is not a whole number 0 to 100");
        else if (!DifficultyAgrees(std::stoi(f[0])))
            Add(path, 1, "difficulty " + f[0] + " is called " + Called(std::stoi(f[0])) +
                             " by the screens; use 1-24 (EASY), 35-65 (NORMAL) or 67-98 (COMPLEX)");
        if (f[1].empty()) Add(path, 1, "puzzle without a name");
        if (f[1].size() > kNameRoom)
            Add(path, 1, "puzzle name \"" + f[1] + "\" has " + std::to_string(f[1].size()) +
                             " characters; the play screen's side panel shows " + std::to_string(kNameRoom));
        if (!SmallGlyphText(f[1])) Add(path, 1, "puzzle name \"" + f[1] + "\" holds characters the small glyphs cannot draw");
        // Three steps, each tried only if the one before passed: the form of the name, whether a
        // picture is named at all, and whether the art can be loaded. The pattern below goes the
        // same way.
        if (!IsOptionalBaseName(f[2])) Add(path, 1, NotPlainName("picture name", f[2]));
        else if (!NameAbsent(f[2]) && !art.Picture(f[2]))
            Add(path, 1, "picture " + f[2] + ": no sound file PICDATA\\" + f[2] + ".pic in the game directory " + GameDirName());
        if (!IsOptionalBaseName(f[5])) Add(path, 1, NotPlainName("pattern name", f[5]));
        else if (!NameAbsent(f[5]) && !art.Pattern(f[5]))
            Add(path, 1, "pattern " + f[5] + ": no sound file patdata\\" + f[5] + ".cgf in the game directory " + GameDirName());
        // "N" means no limit; a limit of 0 is refused, so "N" is the one accepted way to write
        // none.
        if (f[3] != "N" && (!AllDigits(f[3]) || std::stoi(f[3]) == 0))
            Add(path, 1, "time limit \"" + f[3] + "\" is neither N nor a number of seconds");
        if (f[4] != "N" && (!AllDigits(f[4]) || std::stoi(f[4]) == 0))
            Add(path, 1, "invalid-word limit \"" + f[4] + "\" is neither N nor a number");
    }

    void CheckStyle(const std::string& path, const std::string& s) {
        if (s.size() != 10 || !AllDigits(s)) {
            Add(path, 2, "style line \"" + s + "\" is not ten digits");
            return;
        }
        StyleSettings st = ReadStyleLine(s);
        // Both bounds are allowed values.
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

    // What the drawing test needs from the first two lines, kept as text.
    struct Look {
        std::string picture, pattern, style;
    };
    // Filled by CheckPuzzle just before it calls CheckPuzzleContent, which looks it up by the same
    // path string.
    std::map<std::string, Look> header_;

    // Reads the fixed top of the file (header, style, two info lines), then the word lines, and
    // hands the words that could be parsed to CheckPuzzleContent.
    void CheckPuzzle(const std::string& path) {
        std::vector<std::string> lines;
        if (!ReadLines(path, lines)) return;
        if (lines.size() < 4) {
            Add(path, static_cast<int>(lines.size()) + 1, "the puzzle file ends before its header, style and two info lines");
            return;
        }
        CheckHeader(path, lines[0]);
        CheckStyle(path, lines[1]);
        // Creates the entry under folder and file name in lower case. CheckPuzzleContent builds
        // the same key to complete the entry, so the two expressions must stay alike.
        PuzzleFacts& facts = puzzles[LowerAscii(fs::path(path).parent_path().string()) + "/" + LowerAscii(fs::path(path).filename().string())];
        facts.path = path;
        std::string h[6], why;
        if (SplitHeaderLine(lines[0], h, why)) {
            facts.timed = !NameAbsent(h[3]);
            facts.limited = !NameAbsent(h[4]);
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
            if (!ParseWordLine(text, w.line, why)) {
                Add(path, n, why);
                continue;
            }
            // Must come before the word is stored: it also fills in the kind, direction and rarity
            // that the content check reads from the stored copy.
            CheckWordLineFormat(path, w);
            words.push_back(w);
        }
        // Index kMaxWords is the first word past the limit, so the problem points to its line.
        if (static_cast<int>(words.size()) > kMaxWords)
            Add(path, words[kMaxWords].lineNo, "more than " + std::to_string(kMaxWords) + " word lines");
        CheckPuzzleContent(path, words);
    }

    // Tests how a line that already parsed was written, and fills w.letters from its letters
    // field. The content check depends on that result even when problems were found here.
    void CheckWordLineFormat(const std::string& path, Listed& w) {
        int n = w.lineNo;
        const std::string& word = w.line.word;
        if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            Add(path, n, "word \"" + word + "\" is not in capitals A to Z");
        // Goes back to the raw text because the parsed row and column are plain numbers and no
        // longer show how they were written.
        size_t b1 = w.raw.find('|'), b2 = w.raw.find('|', b1 + 1);
        std::string position = w.raw.substr(b1 + 1, b2 - b1 - 1);
        size_t comma = position.find(',');
        if (!AllDigits(position.substr(0, comma)) || !AllDigits(position.substr(comma + 1)))
            Add(path, n, "position \"" + position + "\" is not two whole numbers row,column");
        const std::string& text = w.line.letters;
        // The three groups are counted so that both missing and repeated letters show. "PHC" gives
        // 1, 1 and 1 and passes; "OC" has no direction, which is allowed here; "PHV" is reported
        // for two directions and for no rarity.
        int kinds = 0, dirs = 0, rarities = 0;
        for (char c : text) {
            if (std::string("KPXO").find(c) != std::string::npos) ++kinds;
            else if (c == 'H' || c == 'V') ++dirs;
            else if (c == 'C' || c == 'U') ++rarities;
            else {
                Add(path, n, std::string("letters field \"") + text + "\" holds \"" + c + "\", which means nothing");
                break;
            }
        }
        // Only a field with exactly one kind letter reaches the second test, so it is never empty
        // when its first character is read.
        if (kinds != 1) Add(path, n, "letters field \"" + text + "\" needs exactly one of K, P, X and O");
        else if (std::string("KPXO").find(text[0]) == std::string::npos)
            Add(path, n, "letters field \"" + text + "\" must start with its kind letter (K, P, X or O)");
        if (dirs > 1) Add(path, n, "letters field \"" + text + "\" holds more than one of H and V");
        if (rarities != 1) Add(path, n, "letters field \"" + text + "\" needs exactly one of C and U");
        w.letters = ApplyWordLetters(text);
    }

    // Tests the words against the key word, the board rules and the word lists, then completes the
    // facts for the checks between files.
    void CheckPuzzleContent(const std::string& path, const std::vector<Listed>& words) {
        const Listed* key = nullptr;
        int keys = 0;
        for (const auto& w : words)
            if (w.letters.type == "K") {
                ++keys;
                key = &w;
            }
        // With no key word nothing can be compared, so the check ends and the facts stay marked
        // unread. With several, the last one serves as the key and the check goes on.
        if (keys != 1) {
            Add(path, 0, "the puzzle has " + std::to_string(keys) + " key words (K); it needs exactly one");
            if (!key) return;
        }
        const std::string& k = key->line.word;
        if (k.size() < 4 || k.size() > 7) Add(path, key->lineNo, "key word " + k + " is not 4 to 7 letters long");
        std::map<std::string, int> seen;
        std::vector<Placement> board;
        // Runs parallel to the board: entry i is the file line of board word i. Bag words and
        // words without a direction are in neither, so a board index cannot be used on the word
        // list.
        std::vector<int> boardLines;
        for (const auto& w : words) {
            const std::string& word = w.line.word;
            auto [it, fresh] = seen.emplace(word, w.lineNo);
            if (!fresh) Add(path, w.lineNo, "word " + word + " is listed twice (first on line " + std::to_string(it->second) + ")");
            if (word.size() < 3) Add(path, w.lineNo, "word " + word + " is shorter than 3 letters");
            if (!SpelledFrom(word, k)) Add(path, w.lineNo, "word " + word + " is not made of the key word's letters");
            bool onBoard = w.letters.type == "K" || w.letters.type == "P" || w.letters.type == "X";
            if (onBoard) {
                if (w.letters.dir == 0) Add(path, w.lineNo, "board word " + word + " is placed neither across (H) nor down (V)");
                else {
                    board.push_back({word, w.line.row, w.line.col, w.letters.dir});
                    boardLines.push_back(w.lineNo);
                }
            } else if (w.letters.type == "O" && (w.letters.dir != 0 || w.line.row != 0 || w.line.col != 0)) {
                Add(path, w.lineNo, "bag word " + word + " carries a board position (it needs 0,0 and no H or V)");
            }
            CheckAgainstWordLists(path, w, onBoard);
        }
        std::vector<BoardProblem> boardProblems = CheckBoard(board);
        // A negative word index means the problem belongs to no single word, and it is reported
        // for the whole file.
        for (const auto& p : boardProblems) Add(path, p.word >= 0 ? boardLines[p.word] : 0, p.what);
        ++figures.puzzles;
        if (options.words) {
            int missing = 0;
            // Goes the other way round from the loop above: from the words the key can spell to
            // those the puzzle lists. Words in the lists that need not be accepted are passed
            // over.
            for (int e : SubWords(*options.words, k)) {
                const WordEntry& we = options.words->entries[e];
                if (we.MustAccept() && !seen.count(we.word)) {
                    Add(path, 0, "the common word " + we.word +
                                     " that the key word spells is not listed (a player who types it is told it is wrong)");
                    ++missing;
                }
            }
            figures.missingCommonWords += missing;
            // The comparison adds 0 or 1, so this counts puzzles while the line above counts
            // words.
            figures.puzzlesMissingCommonWords += missing > 0;
            for (const auto& b : board) {
                auto it = options.words->byWord.find(b.word);
                // A word in no list counts as above 35 too. The test for the end comes first, so
                // its missing entry is never looked up.
                figures.boardWordsAbove35 += it == options.words->byWord.end() || options.words->entries[it->second].size > 35;
            }
        }
        PuzzleFacts& facts = puzzles[LowerAscii(fs::path(path).parent_path().string()) + "/" + LowerAscii(fs::path(path).filename().string())];
        facts.key = k;
        // From here on collection entries can be compared with this puzzle.
        facts.read = true;
        for (const auto& b : board) facts.board.push_back(b.word);
        puzzleOrder.push_back(LowerAscii(fs::path(path).parent_path().string()) + "/" + LowerAscii(fs::path(path).filename().string()));
        // The look: only a board that keeps its rules is drawn as the game draws it.
        const Look& look = header_[path];
        if (boardProblems.empty() && look.style.size() == 10) {
            std::vector<BoardWord> cells;
            for (size_t i = 0; i < board.size(); ++i) {
                // The placements do not carry the kind of word, so it is found again through the
                // file line, which is different for every word.
                char kind = 'P';
                for (const auto& w : words)
                    if (w.lineNo == boardLines[i]) kind = w.letters.type[0];
                cells.push_back({board[i], kind});
            }
            std::vector<LookFault> faults = LookFaults(ReadStyleLine(look.style), look.picture, look.pattern, cells, art);
            for (const auto& f : faults) Add(path, 2, f.what);
            figures.puzzlesWithLookFaults += !faults.empty();
        }
    }

    void CheckAgainstWordLists(const std::string& path, const Listed& w, bool onBoard) {
        const std::string& word = w.line.word;
        // This verdict ends the check for the word, so its size and rarity are not reported as
        // well. Either word source may be absent, and its tests are then left out.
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
        // At most one of these three is reported, the strongest ban first. They concern board
        // words only.
        if (onBoard && e.boardBanned)
            Add(path, w.lineNo, "board word " + word + " is on the never-on-board list (a bag word at most)");
        else if (onBoard && !e.common)
            Add(path, w.lineNo, "board word " + word + " is not a common word (SCOWL size " + std::to_string(e.size) + ")");
        else if (onBoard && e.oddForm)
            Add(path, w.lineNo, "board word " + word +
                                    " is an inflection SCOWL lists only among its less common words; keep it in the bag");
        // Applies to bag words as well. The list and the mark must agree both ways: a common word
        // marked U is reported, and so is an uncommon one marked C.
        if (e.common != (w.letters.rarity == 1))
            Add(path, w.lineNo, "word " + word + (e.common ? " is common but not marked C" : " is uncommon but not marked U"));
    }

    // Across the puzzles read: no two boards mostly the same.
    void CheckNearDuplicates() {
        // Takes each pair once, with j always the earlier puzzle. Three puzzles give the pairs
        // 1-0, 2-0 and 2-1, and the problem goes to the first of each pair.
        for (size_t i = 0; i < puzzleOrder.size(); ++i)
            for (size_t j = 0; j < i; ++j) {
                const PuzzleFacts& a = puzzles[puzzleOrder[i]];
                const PuzzleFacts& b = puzzles[puzzleOrder[j]];
                // Only puzzles in the same folder are compared, so two packs checked in one run
                // may share boards.
                if (fs::path(a.path).parent_path() != fs::path(b.path).parent_path()) continue;
                if (NearDuplicateBoards(a.board, b.board))
                    Add(a.path, 0, "its board words are mostly those of " + fs::path(b.path).stem().string());
            }
    }

    // Chooses the check by extension, whatever its case. Among .DAT files only ALLCOL.DAT is read
    // as a list of collections; any other is read as a list of puzzles.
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

// Takes folders and single files in any mix and returns the problems in the order found. A
// collection given as a single file is compared only with puzzles from arguments before it, or
// from its own folder if that was given earlier.
std::vector<Problem> CheckPaths(const std::vector<std::string>& paths, const CheckOptions& options,
                                CheckFigures* figures) {
    Checker c;
    c.options = options;
    // A game directory given in the options wins; otherwise it is the parent of the pack folder.
    // The art is replaced only when the directory changes, so nothing held for one game is used
    // for another.
    auto useGameDir = [&](const fs::path& packFolder) {
        std::string dir = !options.gameDir.empty() ? options.gameDir : packFolder.parent_path().string();
        if (dir.empty()) dir = ".";
        if (c.art.gameDir != dir) {
            c.art = ArtFiles();
            c.art.gameDir = dir;
        }
    };
    for (const auto& arg : paths) {
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            fs::path folder = fs::path(arg).lexically_normal();
            // A path with a slash at the end has an empty file name, and its parent is the same
            // folder without the slash. Without this step "game/PACK/" would give game/PACK as the
            // game directory instead of game.
            if (folder.filename().empty()) folder = folder.parent_path();
            useGameDir(fs::absolute(folder, ec));
            std::vector<fs::path> files;
            for (const auto& e : fs::directory_iterator(arg, ec)) {
                std::string ext = LowerAscii(e.path().extension().string());
                if (e.is_regular_file() && (ext == ".qvp" || ext == ".qvc" || ext == ".dat")) files.push_back(e.path());
            }
            // Directory order is unspecified; sorting makes the report, and which puzzle of a
            // similar pair gets named, the same on each run.
            std::sort(files.begin(), files.end());
            // Puzzles first, then what names them.
            for (const char* ext : {".qvp", ".qvc", ".dat"})
                for (const auto& f : files)
                    if (LowerAscii(f.extension().string()) == ext) c.CheckOne(f);
            for (const char* index : {"ALLPUZ.DAT", "ALLCOL.DAT"})
                if (!c.Find(arg, index)) c.Add(arg, 0, std::string("the pack has no ") + index + " (the game needs both index files)");
        } else if (fs::exists(arg, ec)) {
            // The parent of the file is the pack folder, and useGameDir goes one step further up.
            // The path is made absolute first, since a bare file name has no parent.
            useGameDir(fs::absolute(fs::path(arg), ec).parent_path());
            c.CheckOne(arg);
        } else {
            c.Add(arg, 0, "no such file or folder");
        }
    }
    // Waits until all arguments are done, so puzzles of one folder that were given as separate
    // files are compared too.
    c.CheckNearDuplicates();
    if (figures) *figures = c.figures;
    return c.problems;
}

std::string FormatProblem(const Problem& p) {
    return p.file + ":" + std::to_string(p.line) + ": " + p.what;
}

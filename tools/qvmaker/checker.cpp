#include "tools/qvmaker/checker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "library/puzzle_format.h"
#include "render/puzzle_record.h"
#include "tools/qvmaker/layout.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Characters the game's small 3x5 glyphs can draw.
bool SmallGlyphText(const std::string& s) {
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::string(" /-_#<>.,:?%").find(c) != std::string::npos))
            return false;
    return true;
}

struct Checker {
    std::vector<Problem> problems;
    CheckOptions options;

    void Add(const std::string& file, int line, const std::string& what) { problems.push_back({file, line, what}); }

    // The file's lines; a line not ended by CR LF is a problem.
    bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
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
            bool crlf = nl != std::string::npos && !line.empty() && line.back() == '\r';
            if (crlf) line.pop_back();
            if (!crlf) Add(path, lineNo, nl == std::string::npos ? "the last line has no CR LF end" : "line ends with LF, not CR LF");
            if (line.find('\r') != std::string::npos) Add(path, lineNo, "stray CR inside the line");
            lines.push_back(line);
            if (nl == std::string::npos) break;
            at = nl + 1;
        }
        return true;
    }

    // A file named in an index or a collection: found in `folder` without
    // regard to case.
    std::map<std::string, std::set<std::string>> folders;   // folder -> lower-case names in it

    bool Find(const fs::path& folder, const std::string& name) {
        std::string key = folder.string();
        auto it = folders.find(key);
        if (it == folders.end()) {
            std::set<std::string> names;
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(folder.empty() ? fs::path(".") : folder, ec))
                names.insert(Lower(e.path().filename().string()));
            it = folders.emplace(key, std::move(names)).first;
        }
        return it->second.count(Lower(name)) > 0;
    }

    void CheckIndex(const std::string& path, bool collections) {
        std::vector<std::string> lines;
        if (!ReadLines(path, lines)) return;
        int bound = collections ? kMaxCollections : kMaxPuzzles;
        const char* ext = collections ? ".qvc" : ".QVP";
        if (lines.empty()) Add(path, 1, "the index file is empty");
        if (static_cast<int>(lines.size()) > bound)
            Add(path, bound + 1, "more than " + std::to_string(bound) + (collections ? " collections" : " puzzles"));
        std::map<std::string, int> seen;
        for (size_t i = 0; i < lines.size(); ++i) {
            int n = static_cast<int>(i) + 1;
            const std::string& name = lines[i];
            if (!IsPlainBaseName(name)) {
                Add(path, n, NotPlainName("name", name));
                continue;
            }
            auto [it, fresh] = seen.emplace(Lower(name), n);
            if (!fresh) Add(path, n, "\"" + name + "\" is listed twice (first on line " + std::to_string(it->second) + ")");
            if (!Find(fs::path(path).parent_path(), name + ext))
                Add(path, n, "no file " + name + ext + " beside the index");
        }
    }

    void CheckCollection(const std::string& path) {
        std::vector<std::string> lines;
        if (!ReadLines(path, lines)) return;
        if (lines.empty()) {
            Add(path, 1, "the collection file is empty");
            return;
        }
        const std::string& head = lines[0];
        if (std::count(head.begin(), head.end(), '|') != 2)
            Add(path, 1, "collection header needs three fields: title|author|icon");
        std::string title = head.substr(0, head.find('|'));
        if (title.empty()) Add(path, 1, "collection without a title");
        size_t second = head.find('|', head.find('|') + 1);
        std::string icon = second == std::string::npos ? "" : head.substr(second + 1);
        if (!icon.empty() && !IsPlainBaseName(icon)) Add(path, 1, NotPlainName("icon name", icon));
        int entries = static_cast<int>(lines.size()) - 1;
        if (entries == 0) Add(path, 2, "the collection has no puzzle entry");
        if (entries > kMaxCollectionEntries)
            Add(path, kMaxCollectionEntries + 2, "more than " + std::to_string(kMaxCollectionEntries) + " puzzle entries");
        for (int n = 2; n <= static_cast<int>(lines.size()); ++n) {
            const std::string& e = lines[n - 1];
            size_t b1 = e.find('|');
            size_t b2 = b1 == std::string::npos ? b1 : e.find('|', b1 + 1);
            if (b2 == std::string::npos || e.find('|', b2 + 1) != std::string::npos) {
                Add(path, n, "collection entry needs three fields: puzzle|note|message");
                continue;
            }
            std::string puzzle = e.substr(0, b1), message = e.substr(b2 + 1);
            if (!IsPlainBaseName(puzzle))
                Add(path, n, NotPlainName("puzzle name", puzzle));
            else if (!Find(fs::path(path).parent_path(), puzzle + ".QVP"))
                Add(path, n, "no puzzle file " + puzzle + ".QVP beside the collection");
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

    struct Listed {
        WordLine line;
        WordLetters letters;
        std::string raw;
        int lineNo = 0;
    };

    void CheckHeader(const std::string& path, const std::string& line) {
        std::string f[6], why;
        if (!SplitHeaderLine(line, f, why)) {
            Add(path, 1, why);
            return;
        }
        if (!AllDigits(f[0]) || std::stoi(f[0]) > 100) Add(path, 1, "difficulty \"" + f[0] + "\" is not a whole number 0 to 100");
        if (f[1].empty()) Add(path, 1, "puzzle without a name");
        if (!SmallGlyphText(f[1])) Add(path, 1, "puzzle name \"" + f[1] + "\" holds characters the small glyphs cannot draw");
        if (!IsOptionalBaseName(f[2])) Add(path, 1, NotPlainName("picture name", f[2]));
        if (!IsOptionalBaseName(f[5])) Add(path, 1, NotPlainName("pattern name", f[5]));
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
        range(st.colorScheme, 0, 6, "palette");
        range(st.cellBorderStyle, 0, 5, "cell border style");
    }

    void CheckPuzzle(const std::string& path) {
        std::vector<std::string> lines;
        if (!ReadLines(path, lines)) return;
        if (lines.size() < 4) {
            Add(path, static_cast<int>(lines.size()) + 1, "the puzzle file ends before its header, style and two info lines");
            return;
        }
        CheckHeader(path, lines[0]);
        CheckStyle(path, lines[1]);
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
            CheckWordLineFormat(path, w);
            words.push_back(w);
        }
        if (static_cast<int>(words.size()) > kMaxWords)
            Add(path, words[kMaxWords].lineNo, "more than " + std::to_string(kMaxWords) + " word lines");
        CheckPuzzleContent(path, words);
    }

    void CheckWordLineFormat(const std::string& path, Listed& w) {
        int n = w.lineNo;
        const std::string& word = w.line.word;
        if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            Add(path, n, "word \"" + word + "\" is not in capitals A to Z");
        size_t b1 = w.raw.find('|'), b2 = w.raw.find('|', b1 + 1);
        std::string position = w.raw.substr(b1 + 1, b2 - b1 - 1);
        size_t comma = position.find(',');
        if (!AllDigits(position.substr(0, comma)) || !AllDigits(position.substr(comma + 1)))
            Add(path, n, "position \"" + position + "\" is not two whole numbers row,column");
        const std::string& text = w.line.letters;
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
        if (kinds != 1) Add(path, n, "letters field \"" + text + "\" needs exactly one of K, P, X and O");
        else if (std::string("KPXO").find(text[0]) == std::string::npos)
            Add(path, n, "letters field \"" + text + "\" must start with its kind letter (K, P, X or O)");
        if (dirs > 1) Add(path, n, "letters field \"" + text + "\" holds more than one of H and V");
        if (rarities != 1) Add(path, n, "letters field \"" + text + "\" needs exactly one of C and U");
        w.letters = ApplyWordLetters(text);
    }

    void CheckPuzzleContent(const std::string& path, const std::vector<Listed>& words) {
        const Listed* key = nullptr;
        int keys = 0;
        for (const auto& w : words)
            if (w.letters.type == "K") {
                ++keys;
                key = &w;
            }
        if (keys != 1) {
            Add(path, 0, "the puzzle has " + std::to_string(keys) + " key words (K); it needs exactly one");
            if (!key) return;
        }
        const std::string& k = key->line.word;
        if (k.size() < 4 || k.size() > 7) Add(path, key->lineNo, "key word " + k + " is not 4 to 7 letters long");
        std::map<std::string, int> seen;
        std::vector<Placement> board;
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
        for (const auto& p : CheckBoard(board)) Add(path, p.word >= 0 ? boardLines[p.word] : 0, p.what);
        if (options.words) {
            for (int e : SubWords(*options.words, k)) {
                const WordEntry& we = options.words->entries[e];
                if (we.common && !seen.count(we.word))
                    Add(path, 0, "the common word " + we.word + " that the key word spells is not listed");
            }
        }
    }

    void CheckAgainstWordLists(const std::string& path, const Listed& w, bool onBoard) {
        const std::string& word = w.line.word;
        if (options.blocklist && IsBlocked(*options.blocklist, word)) Add(path, w.lineNo, "word " + word + " is on the blocklist");
        if (!options.words) return;
        auto it = options.words->byWord.find(word);
        if (it == options.words->byWord.end()) {
            Add(path, w.lineNo, "word " + word + " is in no word list");
            return;
        }
        bool common = options.words->entries[it->second].common;
        if (onBoard && !common) Add(path, w.lineNo, "board word " + word + " is not a common word");
        if (common != (w.letters.rarity == 1))
            Add(path, w.lineNo, "word " + word + (common ? " is common but not marked C" : " is uncommon but not marked U"));
    }

    void CheckOne(const fs::path& p) {
        std::string ext = Lower(p.extension().string());
        std::string name = Lower(p.filename().string());
        if (ext == ".qvp") CheckPuzzle(p.string());
        else if (ext == ".qvc") CheckCollection(p.string());
        else if (ext == ".dat") CheckIndex(p.string(), name == "allcol.dat");
        else Add(p.string(), 0, "not a puzzle (.QVP), collection (.qvc) or index (.DAT) file");
    }
};

}  // namespace

std::vector<Problem> CheckPaths(const std::vector<std::string>& paths, const CheckOptions& options) {
    Checker c;
    c.options = options;
    for (const auto& arg : paths) {
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            std::vector<fs::path> files;
            for (const auto& e : fs::directory_iterator(arg, ec)) {
                std::string ext = Lower(e.path().extension().string());
                if (e.is_regular_file() && (ext == ".qvp" || ext == ".qvc" || ext == ".dat")) files.push_back(e.path());
            }
            std::sort(files.begin(), files.end());
            for (const auto& f : files) c.CheckOne(f);
        } else if (fs::exists(arg, ec)) {
            c.CheckOne(arg);
        } else {
            c.Add(arg, 0, "no such file or folder");
        }
    }
    return c.problems;
}

std::string FormatProblem(const Problem& p) {
    return p.file + ":" + std::to_string(p.line) + ": " + p.what;
}

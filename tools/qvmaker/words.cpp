#include "tools/qvmaker/words.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "machine/files.h"

static std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

static std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

bool ReadWordList(const std::string& path, WordList& out, std::string* whyNot) {
    std::string all;
    std::string why = ReadHostFileWhole(path, all);
    if (whyNot) *whyNot = why;
    if (!why.empty()) return false;
    std::istringstream f(all);
    std::string line;
    while (std::getline(f, line)) {
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        line = Upper(Trim(line));
        if (line.empty()) continue;
        if (line.back() == '*') {
            line.pop_back();
            if (!line.empty()) out.prefixes.push_back(line);
        } else {
            out.words.push_back(line);
        }
    }
    std::sort(out.words.begin(), out.words.end());
    return true;
}

bool OnList(const WordList& list, const std::string& upperWord) {
    if (std::binary_search(list.words.begin(), list.words.end(), upperWord)) return true;
    for (const auto& p : list.prefixes)
        if (upperWord.compare(0, p.size(), p) == 0) return true;
    return false;
}

std::string SortedLetters(const std::string& word) {
    std::string s = word;
    std::sort(s.begin(), s.end());
    return s;
}

void AddWord(WordIndex& index, const std::string& upperWord, int16_t size, bool american) {
    auto it = index.byWord.find(upperWord);
    if (it != index.byWord.end()) {
        WordEntry& e = index.entries[it->second];
        if (size < e.size) e.size = size;
        e.common = e.size <= kCommonTop;
        e.american = e.american || american;
        return;
    }
    int at = static_cast<int>(index.entries.size());
    WordEntry e;
    e.word = upperWord;
    e.size = size;
    e.common = size <= kCommonTop;
    e.american = american;
    index.entries.push_back(e);
    index.byWord[upperWord] = at;
    index.byLetters[SortedLetters(upperWord)].push_back(at);
}

bool LooksInflected(const WordIndex& index, const std::string& w) {
    auto listed = [&](const std::string& base) { return base.size() >= 3 && index.byWord.count(base) > 0; };
    auto ends = [&](const char* suffix) {
        size_t n = std::char_traits<char>::length(suffix);
        return w.size() > n && w.compare(w.size() - n, n, suffix) == 0;
    };
    auto cut = [&](size_t n) { return w.substr(0, w.size() - n); };
    // Plain endings: TREES, TREEING, EVILER, DAISES; after an E: TREED, WEEST.
    static const char* const kEndings[] = {"S", "ES", "ED", "ING", "ER", "EST"};
    for (const char* e : kEndings)
        if (ends(e) && listed(cut(std::char_traits<char>::length(e)))) return true;
    static const char* const kAfterE[] = {"D", "R", "ST"};
    for (const char* e : kAfterE) {
        size_t n = std::char_traits<char>::length(e);
        if (ends(e) && w[w.size() - n - 1] == 'E' && listed(cut(n))) return true;
    }
    // Y to I: SLIER, COZIEST, BODIES, CARRIED.
    static const char* const kYEndings[] = {"IES", "IED", "IER", "IEST"};
    for (const char* e : kYEndings)
        if (ends(e) && listed(cut(std::char_traits<char>::length(e)) + "Y")) return true;
    // A dropped E: MAKING; IE to Y: DYING.
    if (ends("ING") && listed(cut(3) + "E")) return true;
    if (ends("YING") && listed(cut(4) + "IE")) return true;
    // A doubled last consonant: HOTTEST, STOPPED, RUNNING.
    static const char* const kDoubled[] = {"ED", "ING", "ER", "EST"};
    for (const char* e : kDoubled) {
        size_t n = std::char_traits<char>::length(e);
        if (!ends(e) || w.size() < n + 4) continue;
        std::string stem = cut(n);
        if (stem[stem.size() - 1] == stem[stem.size() - 2] && listed(stem.substr(0, stem.size() - 1))) return true;
    }
    return false;
}

void MarkWords(WordIndex& index, const WordLists& lists) {
    for (auto& e : index.entries) {
        e.blocked = OnList(lists.neverAccepted, e.word);
        e.boardBanned = OnList(lists.neverOnBoard, e.word);
        e.sensitiveKey = OnList(lists.sensitiveKeys, e.word);
        e.common = e.size <= kCommonTop && !e.boardBanned && !e.blocked;
        // SCOWL lists every inflection of a word at the word's own size or
        // later; the ones it places only from size 35 on are the forms no
        // editor would put on a board.  (At size 20 the plain forms EARS and
        // TOES stand beside RENDS and ROUTS, so the odd ones there are on
        // the never-on-board list.)
        e.oddForm = e.size > 20 && LooksInflected(index, e.word);
    }
}


static bool PlainLowerWord(const std::string& w) {
    if (w.size() < 3 || w.size() > 7) return false;
    for (char c : w)
        if (c < 'a' || c > 'z') return false;   // capitals (names), apostrophes, accents
    return true;
}

bool LoadWordIndex(const std::string& scowlFolder, const WordLists& lists, WordIndex& out, std::string& whyNot) {
    static const int kSizes[] = {10, 20, 35, 40, 50, 55, 60};
    // The standard spellings of each country and the common variants at
    // their sizes; the less common variant spellings count as uncommon.
    static const char* const kStandard[] = {"english", "american", "british", "british_z", "canadian", "variant_1"};
    static const char* const kVariants[] = {"variant_2", "british_variant_1", "british_variant_2",
                                            "canadian_variant_1", "canadian_variant_2"};
    int read = 0;
    std::string failed;
    // The house spelling is American: a word of the English or American
    // lists; the others stay valid bag words.
    auto readList = [&](const std::string& list, int size, int graded) {
        bool house = list == std::string("english") || list == std::string("american");
        std::string path = scowlFolder + "/" + list + "-words." + std::to_string(size), all;
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return;   // not every list is there at every size
        std::string why = ReadHostFileWhole(path, all);
        if (!why.empty()) {
            if (failed.empty()) failed = why;
            return;
        }
        std::istringstream f(all);
        ++read;
        std::string line;
        while (std::getline(f, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!PlainLowerWord(line)) continue;
            std::string w = Upper(line);
            AddWord(out, w, static_cast<int16_t>(graded), house);
        }
    };
    for (int size : kSizes) {
        if (size > kUncommonTop) continue;
        for (const char* list : kStandard) readList(list, size, size);
        for (const char* list : kVariants) readList(list, size, std::max(size, kCommonTop + 5));
    }
    if (!failed.empty()) {
        whyNot = failed;
        return false;
    }
    if (read == 0) {
        whyNot = "no SCOWL word list found in " + scowlFolder + " (install the package \"scowl\")";
        return false;
    }
    MarkWords(out, lists);
    return true;
}

bool SpelledFrom(const std::string& word, const std::string& key) {
    int counts[26] = {};
    for (char c : key)
        if (c >= 'A' && c <= 'Z') ++counts[c - 'A'];
    for (char c : word) {
        if (c < 'A' || c > 'Z' || --counts[c - 'A'] < 0) return false;
    }
    return true;
}

// Every distinct sub-multiset (of 3 letters or more) of the key's sorted
// letters, looked up in the index.
static void Collect(const WordIndex& index, const std::string& letters, size_t at, std::string& picked,
                    std::vector<int>& found) {
    if (at == letters.size()) {
        if (picked.size() >= 3) {
            auto it = index.byLetters.find(picked);
            if (it != index.byLetters.end()) found.insert(found.end(), it->second.begin(), it->second.end());
        }
        return;
    }
    size_t run = at;
    while (run < letters.size() && letters[run] == letters[at]) ++run;
    size_t base = picked.size();
    for (size_t take = 0; take <= run - at; ++take) {
        if (take > 0) picked += letters[at];
        Collect(index, letters, run, picked, found);
    }
    picked.resize(base);
}

std::vector<int> SubWords(const WordIndex& index, const std::string& key) {
    std::vector<int> found;
    std::string picked;
    Collect(index, SortedLetters(key), 0, picked, found);
    std::sort(found.begin(), found.end(), [&](int a, int b) {
        const std::string& x = index.entries[a].word;
        const std::string& y = index.entries[b].word;
        if (x.size() != y.size()) return x.size() > y.size();
        return x < y;
    });
    return found;
}

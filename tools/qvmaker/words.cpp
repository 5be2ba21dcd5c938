#include "tools/qvmaker/words.h"

#include <algorithm>
#include <fstream>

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

bool ReadBlocklist(const std::string& path, Blocklist& out) {
    std::ifstream f(path);
    if (!f) return false;
    std::string line;
    while (std::getline(f, line)) {
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        line = Upper(Trim(line));
        if (line.empty()) continue;
        if (line[0] == '~') {
            line = Trim(line.substr(1));
            if (!line.empty()) out.rare.push_back(line);
        } else if (line.back() == '*') {
            line.pop_back();
            if (!line.empty()) out.prefixes.push_back(line);
        } else {
            out.words.push_back(line);
        }
    }
    std::sort(out.words.begin(), out.words.end());
    std::sort(out.rare.begin(), out.rare.end());
    return true;
}

bool IsBlocked(const Blocklist& list, const std::string& upperWord) {
    if (std::binary_search(list.words.begin(), list.words.end(), upperWord)) return true;
    for (const auto& p : list.prefixes)
        if (upperWord.compare(0, p.size(), p) == 0) return true;
    return false;
}

bool IsDemoted(const Blocklist& list, const std::string& upperWord) {
    return std::binary_search(list.rare.begin(), list.rare.end(), upperWord);
}

std::string SortedLetters(const std::string& word) {
    std::string s = word;
    std::sort(s.begin(), s.end());
    return s;
}

void AddWord(WordIndex& index, const std::string& upperWord, int16_t size) {
    auto it = index.byWord.find(upperWord);
    if (it != index.byWord.end()) {
        WordEntry& e = index.entries[it->second];
        if (size < e.size) {
            e.size = size;
            e.common = size <= kCommonTop;
        }
        return;
    }
    int at = static_cast<int>(index.entries.size());
    index.entries.push_back({upperWord, size <= kCommonTop, size});
    index.byWord[upperWord] = at;
    index.byLetters[SortedLetters(upperWord)].push_back(at);
}

static bool PlainLowerWord(const std::string& w) {
    if (w.size() < 3 || w.size() > 7) return false;
    for (char c : w)
        if (c < 'a' || c > 'z') return false;   // capitals (names), apostrophes, accents
    return true;
}

bool LoadWordIndex(const std::string& scowlFolder, const Blocklist& blocklist, WordIndex& out, std::string& whyNot) {
    static const int kSizes[] = {10, 20, 35, 40, 50, 55};
    static const char* const kLists[] = {"english-words.", "american-words."};
    int read = 0;
    for (int size : kSizes) {
        if (size > kUncommonTop) continue;
        for (const char* list : kLists) {
            std::ifstream f(scowlFolder + "/" + list + std::to_string(size));
            if (!f) continue;
            ++read;
            std::string line;
            while (std::getline(f, line)) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (!PlainLowerWord(line)) continue;
                std::string w = Upper(line);
                if (IsBlocked(blocklist, w)) continue;
                int graded = IsDemoted(blocklist, w) ? std::max(size, kCommonTop + 5) : size;
                AddWord(out, w, static_cast<int16_t>(graded));
            }
        }
    }
    if (read == 0) {
        whyNot = "no SCOWL word list found in " + scowlFolder + " (install the package \"scowl\")";
        return false;
    }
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

// The word lists of the puzzle maker: SCOWL's size-graded lists read once,
// filtered by the blocklist, and indexed by their sorted letters so that the
// words a key word spells are found without rescanning the list.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct WordEntry {
    std::string word;   // upper case, A-Z only
    bool common = false;
    int16_t size = 0;   // the smallest SCOWL size that holds the word
};

struct WordIndex {
    std::vector<WordEntry> entries;
    std::unordered_map<std::string, int> byWord;                 // word -> entry
    std::unordered_map<std::string, std::vector<int>> byLetters; // sorted letters -> entries
};

struct Blocklist {
    std::vector<std::string> words;     // exact words, upper case
    std::vector<std::string> prefixes;  // "STEM*" lines: every word starting with STEM
    std::vector<std::string> rare;      // "~WORD" lines: counted as uncommon, never on the board
};

// Reads a blocklist file: one word a line, "#" starts a comment, a final "*"
// blocks every word that begins with the stem, a leading "~" keeps the word
// but only as an uncommon bag word.  False when the file is missing.
bool ReadBlocklist(const std::string& path, Blocklist& out);
bool IsBlocked(const Blocklist& list, const std::string& upperWord);
bool IsDemoted(const Blocklist& list, const std::string& upperWord);

// SCOWL's sizes 10 to 35 are the common words, 40 to 55 the less common ones.
constexpr int kCommonTop = 35;
constexpr int kUncommonTop = 55;

// Reads english-words.N and american-words.N from the SCOWL folder for the
// sizes up to kUncommonTop.  Only words of 3 to 7 letters a-z are kept.
// False (with the reason) when no list could be read.
bool LoadWordIndex(const std::string& scowlFolder, const Blocklist& blocklist, WordIndex& out, std::string& whyNot);

// Adds one word (for tests and for lists given on the command line).
void AddWord(WordIndex& index, const std::string& upperWord, int16_t size);

std::string SortedLetters(const std::string& word);

// Every listed word of 3 letters or more that the key's letters spell, each
// letter as often as the key has it, the key itself included.  Entries are
// returned longest first, then alphabetically.
std::vector<int> SubWords(const WordIndex& index, const std::string& key);

// True when `word` can be spelt from the letters of `key`.
bool SpelledFrom(const std::string& word, const std::string& key);

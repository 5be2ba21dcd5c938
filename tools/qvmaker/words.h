// The word lists of the puzzle maker: SCOWL's size-graded lists read once,
// marked by the three word lists of the project (words never accepted, words
// never placed on a board, words never chosen as keys), and indexed by their
// sorted letters so that the words a key word spells are found without
// rescanning the list.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct WordEntry {
    std::string word;        // upper case, A-Z only
    int16_t size = 0;        // the smallest SCOWL size that holds the word (variant spellings count from 40)
    bool common = false;     // size 35 or below and on neither project list: marked C
    bool boardBanned = false;// on the never-on-board list: an uncommon bag word at most
    bool oddForm = false;    // an inflection SCOWL lists only from size 35 (VISAED, WEEST): bag only
    bool blocked = false;    // on the never-accepted list: no puzzle lists it
    bool american = false;   // in SCOWL's English or American lists: the spelling boards use
    bool sensitiveKey = false;// on the sensitive-keys list: never a key word
    // A word a puzzle editor would put on a board.
    bool Boardable() const { return common && !oddForm && american; }
    // A word every puzzle that spells it must accept.
    bool MustAccept() const { return size <= 35 && !blocked; }
    // A word a puzzle accepts while it has room for it.
    bool Acceptable() const { return !blocked; }
};

struct WordIndex {
    std::vector<WordEntry> entries;
    std::unordered_map<std::string, int> byWord;                 // word -> entry
    std::unordered_map<std::string, std::vector<int>> byLetters; // sorted letters -> entries
};

// One of the project's word lists: one word a line, "#" starts a comment, a
// final "*" stands for every word that begins with the stem.
struct WordList {
    std::vector<std::string> words;     // exact words, upper case, sorted
    std::vector<std::string> prefixes;  // "STEM*" lines
};

struct WordLists {
    WordList neverAccepted;   // slurs and words of sexual violence: not in any puzzle
    WordList neverOnBoard;    // crude, sexual, odd and editorially struck words: uncommon bag words at most
    WordList sensitiveKeys;   // words a casual game keeps out of its key words
};

// Reads a word list file; false when the file cannot be read.
bool ReadWordList(const std::string& path, WordList& out, std::string* whyNot = nullptr);
bool OnList(const WordList& list, const std::string& upperWord);

// SCOWL's sizes 10 to 35 are the common words, 40 to 60 the less common ones
// a player may still know (YURT, TORAH).
constexpr int kCommonTop = 35;
constexpr int kUncommonTop = 60;

// Reads the SCOWL word lists of the folder up to kUncommonTop: the English,
// American, British (both spellings) and Canadian lists and the common
// variants (variant_1) at their own sizes, the less common variant spellings
// from size 40 on.  Only words of 3 to 7 letters a-z are kept.  Words of the
// never-accepted list are kept too, marked blocked, so that what a key spells
// is known in full.  False (with the reason) when no list could be read.
bool LoadWordIndex(const std::string& scowlFolder, const WordLists& lists, WordIndex& out, std::string& whyNot);

// Adds one word (for tests); MarkWords then sets the flags of every entry.
// `american`: the word is spelt the house way (SCOWL's English or American lists).
void AddWord(WordIndex& index, const std::string& upperWord, int16_t size, bool american = true);
void MarkWords(WordIndex& index, const WordLists& lists);

// True when the word is a plural, past form, -ing form, comparative or
// superlative of another listed word (as far as its spelling shows).
bool LooksInflected(const WordIndex& index, const std::string& upperWord);

std::string SortedLetters(const std::string& word);

// Every listed word of 3 letters or more that the key's letters spell, each
// letter as often as the key has it, the key itself included.  Entries are
// returned longest first, then alphabetically.
std::vector<int> SubWords(const WordIndex& index, const std::string& key);

// True when `word` can be spelt from the letters of `key`.
bool SpelledFrom(const std::string& word, const std::string& key);

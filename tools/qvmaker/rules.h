// The editorial rules a puzzle pack keeps beyond its file formats, shared by
// the maker (which makes packs that keep them) and the checker (which
// reports where a pack breaks them).
#pragma once
#include <string>
#include <vector>

// A text with its capitals A-Z made small (file names are matched so).
std::string LowerAscii(std::string s);

// Room the screens give to texts: a puzzle name on the play screen's side
// panel; a collection title on the outcome screens (from column 28 of 40) and
// the side panel; an author after " BY " on the collection-complete screen;
// title and author together in the progress screen's title block.
constexpr size_t kNameRoom = 10;
constexpr size_t kTitleRoom = 13;
constexpr size_t kAuthorRoom = 12;
constexpr size_t kTitleAuthorRoom = 25;

// The difficulty word each screen shows (the progress screen, the free play
// browser and the side panel draw the line in different places); "" when a
// screen shows none.
std::string ProgressWord(int d);
std::string BrowserWord(int d);
std::string PanelWord(int d);
// True when all three screens show the same word: 1..24 EASY, 35..65 NORMAL,
// 67..98 COMPLEX.
bool DifficultyAgrees(int d);

// The difficulty ladder: the numbers every screen calls by the same word,
// in order (1..24, 35..65, 67..98).  The rating maps the raw difficulty
// evenly onto its rungs, so that no step is larger where the word changes;
// within a collection the difficulty climbs at most kLadderRise rungs from
// one puzzle to the next.
const std::vector<int>& DifficultyLadder();
int LadderRung(int difficulty);   // its index on the ladder; -1 when it is not on it
int DifficultyFromRaw(double raw);
constexpr int kLadderRise = 4;

struct RatedWord;
// What makes a puzzle hard to finish, 0 (easiest) to 1: the key word's
// length, the number and length of the board words, how rare they are, the
// pace of the time limit against the time model and the invalid-word
// limit (0: none).  The bag plays no part.  The difficulty a puzzle states is
// the rating of its own key, board and limits, and nothing else.
double RawDifficulty(size_t keyLetters, const std::vector<RatedWord>& board, int timeLimit, int invalidLimit);
int RateDifficulty(size_t keyLetters, const std::vector<RatedWord>& board, int timeLimit, int invalidLimit);
// The pace of the most generous time limit: the time model's time and as
// much again, and a half.
constexpr double kSlowestPace = 2.5;

// What a pre-puzzle message promises about the puzzle it stands before.
struct MessageClaims {
    int clock = 0;       // 1 the puzzle has a time limit, -1 it has none, 0 not said
    int invalid = 0;     // the same for the invalid-word limit
    bool last = false;   // the puzzle is the collection's last
    int puzzles = 0;     // the collection holds this many puzzles (0: not said)
    bool fewInvalid = false;   // "a few invalid words": the limit is kFewInvalid or less
    int invalidCount = 0;      // "allows 6 invalid words": the limit is that (0: not said)
    bool longerKeys = false;   // the collection's key words are longer than the one's before it
    bool hardest = false;      // the collection holds the hardest puzzles of the pack
    bool repeatLesson = false; // "as often as the key word holds it": the key repeats a letter
    bool tighter = false;      // "limits are tighter": both limits, and tighter than the collection before's
};
// A word with a letter twice or more (LETTER, ABBA).
bool RepeatsALetter(const std::string& word);
constexpr int kFewInvalid = 5;
// The message with the puzzle's figures written in: "{invalid}" becomes
// its invalid-word limit.
std::string FillMessage(const std::string& message, const std::string& invalidLimit);

// What a time limit assumes: a player who knows the words takes
// kReadSeconds to take in the board, then for each board word kWordSeconds
// and kLetterSeconds a letter, times the word's rarity factor (1 for SCOWL
// size 10, 1.3 for size 20, 1.7 for size 35 and above).  A limit is that
// time times its pace, and a pace is never below 1.
constexpr double kReadSeconds = 20, kWordSeconds = 4, kLetterSeconds = 2.5;
struct RatedWord {
    int letters = 0;
    int size = 10;   // the word's SCOWL size
};
double RarityFactor(int scowlSize);
double ModelSeconds(const std::vector<RatedWord>& board);

// The vocabulary of a board, which rises smoothly through a collection: the
// share of its words SCOWL lists only from size 35, and their mean length.
// From one puzzle to the next the share rises by at most kShareRise and
// falls by at most kShareFall, the mean length falls by at most kLengthFall.
struct Vocabulary {
    double rareShare = 0, meanLength = 0;
};
Vocabulary VocabularyOf(const std::vector<RatedWord>& board);
// One figure for how demanding a vocabulary is: the mean length, a rarer
// word counting as two letters more.  Over a collection it does not fall.
inline double VocabularyLoad(const Vocabulary& v) { return v.meanLength + 2 * v.rareShare; }
constexpr double kShareRise = 0.30, kShareFall = 0.20, kLengthFall = 0.5;
// In menu order a collection starts no more than this below the last
// difficulty of the one before it; its first board holds no fewer words than
// the last board before it, and its boards' mean word length (the mean of
// each board's) is no more than kSeamLength below the collection before's.
constexpr int kRampOverlap = 8;
constexpr double kSeamLength = 0.15;
// Why `next` cannot follow `before` in a collection ("" when it can).
std::string VocabularyStep(const Vocabulary& before, const Vocabulary& next);
MessageClaims ReadMessageClaims(const std::string& message);

// Board word lists (any order) that are too much the same: 40% or more of
// the smaller one is in the other.
bool NearDuplicateBoards(const std::vector<std::string>& a, const std::vector<std::string>& b);
// A key that is the other key plus one or two letters (in any order).
bool KeyPlusLetters(const std::string& a, const std::string& b);

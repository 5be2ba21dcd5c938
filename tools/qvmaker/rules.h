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

// What a pre-puzzle message promises about the puzzle it stands before.
struct MessageClaims {
    int clock = 0;       // 1 the puzzle has a time limit, -1 it has none, 0 not said
    int invalid = 0;     // the same for the invalid-word limit
    bool last = false;   // the puzzle is the collection's last
    int puzzles = 0;     // the collection holds this many puzzles (0: not said)
};
MessageClaims ReadMessageClaims(const std::string& message);

// Board word lists (any order) that are too much the same: 40% or more of
// the smaller one is in the other.
bool NearDuplicateBoards(const std::vector<std::string>& a, const std::vector<std::string>& b);
// A key that is the other key plus one or two letters (in any order).
bool KeyPlusLetters(const std::string& a, const std::string& b);

// The line formats of the puzzle, collection, index and progress files, as
// plain functions over one line of text.  The game's readers and the puzzle
// maker's checker both use them, so both agree on what a well-formed line is.
#pragma once
#include <cstdint>
#include <string>

// Names read from the index and collection files (and the picture and pattern
// names of a puzzle) become parts of file names.  Only plain base names are
// accepted: letters, digits, "_" and "-", so no data file can point outside
// the game's own folders.
bool IsPlainBaseName(const std::string& name);
// An icon name: empty, or a plain base name.
bool IsOptionalBaseName(const std::string& name);
// A puzzle's picture or pattern name: anything that names no folder (no "\",
// "/", ":" or "..").  The pattern name is the rest of the header line and may
// hold "|".
bool IsFolderFreeName(const std::string& name);

// The complaint about a name that is not a plain base name, e.g.
// puzzle name "../x" is not a plain file base name (...).
std::string NotPlainName(const std::string& what, const std::string& name);

// "N" or an empty text means none.
bool NameAbsent(const std::string& name);

// A line holding nothing but blanks (or nothing at all).
bool IsBlankLine(const std::string& line);

// The six header fields: the first five end at the first five "|", the sixth
// is everything after the fifth (it may hold "|" itself).  False, with the
// reason, when a separator is missing.
bool SplitHeaderLine(const std::string& line, std::string fields[6], std::string& whyNot);

// One word line: word | row,column | letters.  The letters are everything
// after the second "|".  False, with the reason, when a "|" or the "," is
// missing or a position does not fit a 16-bit number.
struct WordLine {
    std::string word;
    int16_t row = 0;
    int16_t col = 0;
    std::string letters;
};
bool ParseWordLine(const std::string& line, WordLine& out, std::string& whyNot);

// What a letters field makes of a word, applied from left to right; the later
// letter of a group decides, unknown letters are ignored.
struct WordLetters {
    std::string type;       // "K", "P", "X", "O" or ""
    int16_t dir = 0;        // 1 across, 2 down
    int16_t rarity = 0;     // 1 common, 2 uncommon
    int16_t keyMarks = 0, boardMarks = 0, bagMarks = 0, uncommonMarks = 0;   // counts, letter by letter
};
WordLetters ApplyWordLetters(const std::string& letters);

// How the header summary counts a word line from its third "|"-field: 1 board
// word, 2 bag word, 0 nothing.  Only fields of two or more characters count,
// and only their first letter is looked at.
int SummaryKind(const std::string& field3);

// Whether a word with a direction (1 across, 2 down) may stand in a puzzle:
// it ends within row 11 and column 19 and starts in row 0 or more and column
// 0 or more.  A word in row 0 or column 0 is drawn nowhere (the board starts at
// row 1, column 1) but is judged and counted like any other.  Words without a
// direction are not placed.
bool FitsBoard(int16_t row, int16_t col, int16_t dir, size_t length);

// The style line's settings; missing characters and non-digits read as 0.
struct StyleSettings {
    int16_t backColor = 0, boardColor = 0, accentColor = 0, frameColor = 0;
    int16_t rackStyle = 0, boardStylePref = 0, colorScheme = 0, cellBorderStyle = 0;
};
StyleSettings ReadStyleLine(const std::string& line);

// A whole number read by the leading-number rule, held to 16 bits.
int16_t LeadingInt16(const std::string& text);

// The wording of every data error: the file, the line (counted from 1) and
// what is wrong.
std::string DataError(const std::string& file, int line, const std::string& what);

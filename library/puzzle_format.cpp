/*
 * Turns single lines of text into checked values and words the complaints about malformed ones.
 * The functions open no files and keep no state between calls. Splitting a line either succeeds or
 * returns false with a reason, which the caller can pass through DataError to add the file and
 * line. A word line takes three steps: ParseWordLine cuts it up, ApplyWordLetters interprets its
 * letters, and FitsBoard needs the direction found there.
 */
#include "library/puzzle_format.h"

#include <cctype>
#include <cmath>

#include "machine/numform.h"
#include "machine/program_end.h"

bool IsPlainBaseName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        // The character tests of <cctype> are undefined for negative values, hence the cast. The
        // test against 0x80 keeps accented letters out whatever the locale says.
        unsigned char u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '_' || c == '-') || u >= 0x80) return false;
    }
    return true;
}

std::string NotPlainName(const std::string& what, const std::string& name) {
    return what + " \"" + ShownText(name) + "\" is not a plain file base name (letters, digits, \"_\" and \"-\" only)";
}

// Just the capital "N" counts; "n" is taken as a name.
bool NameAbsent(const std::string& name) { return name.empty() || name == "N"; }

bool IsOptionalBaseName(const std::string& name) { return NameAbsent(name) || IsPlainBaseName(name); }

bool IsFolderFreeName(const std::string& name) {
    return name.find_first_of("\\/:") == std::string::npos && name.find("..") == std::string::npos;
}

bool IsBlankLine(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

bool SplitHeaderLine(const std::string& line, std::string fields[6], std::string& whyNot) {
    size_t start = 0;
    for (int f = 0; f < 5; ++f) {
        size_t bar = line.find('|', start);
        if (bar == std::string::npos) {
            // f is the number of separators found so far: "50|Title" fails on the second pass and
            // reports 1 of five.
            whyNot = "header line has " + std::to_string(f) + " of its five \"|\" separators";
            return false;
        }
        fields[f] = line.substr(start, bar - start);
        start = bar + 1;
    }
    fields[5] = line.substr(start);
    return true;
}

// Limits the value before converting it, because converting a float outside the target's range is
// undefined. Fractions are cut towards zero, so -2.7 becomes -2.
int16_t LeadingInt16(const std::string& text) {
    float v = LeadingNumber(text);
    if (v > 32767.0f) return 32767;
    if (v < -32768.0f) return -32768;
    return static_cast<int16_t>(std::trunc(v));
}

// Refuses what LeadingInt16 would quietly limit, so that a position of 40000 is reported and not
// moved to 32767.
static bool Fits16(const std::string& text) {
    float v = LeadingNumber(text);
    return v >= -32768.0f && v <= 32767.0f;
}

// "CAT|3,5|XH" gives word "CAT", row 3, column 5 and letters "XH". `out` is written after the last
// check, so a refused line leaves it unchanged.
bool ParseWordLine(const std::string& line, WordLine& out, std::string& whyNot) {
    size_t bar1 = line.find('|');
    if (bar1 == std::string::npos) {
        whyNot = "word line without its two \"|\" separators";
        return false;
    }
    size_t bar2 = line.find('|', bar1 + 1);
    if (bar2 == std::string::npos) {
        whyNot = "word line without its second \"|\" separator";
        return false;
    }
    std::string position = line.substr(bar1 + 1, bar2 - bar1 - 1);
    size_t comma = position.find(',');
    if (comma == std::string::npos) {
        whyNot = "word line position \"" + ShownText(position) + "\" without its \",\" between row and column";
        return false;
    }
    std::string rowText = position.substr(0, comma), colText = position.substr(comma + 1);
    if (!Fits16(rowText) || !Fits16(colText)) {
        whyNot = "word line position \"" + ShownText(position) + "\" is out of range";
        return false;
    }
    out.word = line.substr(0, bar1);
    out.row = LeadingInt16(rowText);
    out.col = LeadingInt16(colText);
    out.letters = line.substr(bar2 + 1);
    return true;
}

// Type, direction and rarity keep the last letter of their group, but the marks add up: "XO" ends
// as type "O" with one board mark and one bag mark. K counts as a key mark and a board mark.
WordLetters ApplyWordLetters(const std::string& letters) {
    WordLetters w;
    for (char c : letters) {
        switch (c) {
            case 'K': w.type = "K"; ++w.keyMarks; ++w.boardMarks; break;
            case 'P': w.type = "P"; ++w.boardMarks; break;
            case 'X': w.type = "X"; ++w.boardMarks; break;
            case 'O': w.type = "O"; ++w.bagMarks; break;
            case 'H': w.dir = 1; break;
            case 'V': w.dir = 2; break;
            case 'C': w.rarity = 1; break;
            case 'U': w.rarity = 2; ++w.uncommonMarks; break;
            default: break;
        }
    }
    return w;
}

// "KH" gives 1 and "OH" gives 2, but "K" alone and "HK" give 0.
int SummaryKind(const std::string& field3) {
    if (field3.size() <= 1) return 0;
    char c = field3[0];
    if (c == 'K' || c == 'X' || c == 'P') return 1;
    if (c == 'O') return 2;
    return 0;
}

// Fixed positions, with the fourth character skipped: "1520314231" gives back colour 15, board 2,
// accent 3, frame 1, rack style 4, board style 2, scheme 3 and cell border 1.
StyleSettings ReadStyleLine(const std::string& line) {
    // Characters from..from+count-1 (1-based) read as one number; a single
    // character that is not a digit reads as 0.
    auto part = [&](size_t from, size_t count) -> int16_t {
        // substr throws when its start lies beyond the end of the text, so a short line has to be
        // caught first.
        if (from > line.size()) return 0;
        return LeadingInt16(line.substr(from - 1, count));
    };
    StyleSettings s;
    s.backColor = part(1, 2);
    s.boardColor = part(3, 1);
    s.accentColor = part(5, 1);
    s.frameColor = part(6, 1);
    s.rackStyle = part(7, 1);
    s.boardStylePref = part(8, 1);
    s.colorScheme = part(9, 1);
    s.cellBorderStyle = part(10, 1);
    return s;
}

std::string DataError(const std::string& file, int line, const std::string& what) {
    return file + " line " + std::to_string(line) + ": " + what;
}

// An across word of 3 letters at column 17 ends in column 19 and fits; one of 4 letters would end
// in column 20 and is refused. The row of an across word is held to the limit as well.
bool FitsBoard(int16_t row, int16_t col, int16_t dir, size_t length) {
    if (dir != 1 && dir != 2) return true;
    if (row < 0 || col < 0 || length == 0) return false;
    // Summed as long, because a column near 32767 plus the word's length would not fit in 16 bits.
    long lastRow = row, lastCol = col;
    if (dir == 1) lastCol += static_cast<long>(length) - 1;
    else lastRow += static_cast<long>(length) - 1;
    return lastRow <= 11 && lastCol <= 19;
}

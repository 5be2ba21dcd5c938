// The index files, the header summaries and the loading of one puzzle.
#include "library/puzzle_data.h"
#include "library/puzzle_format.h"
#include "machine/files.h"
#include "machine/program_end.h"
#include "machine/screen.h"
#include "render/palette.h"
#include "state/fields.h"
#include "state/library_tables.h"
#include "state/puzzle_record.h"

// One index file into a 1-based table of at most `bound` names.
static void ReadIndexFile(const std::string& dosName, std::string* table, int16_t& count, int bound,
                          const char* what) {
    // Slots run from 1, so count is at once the number of names read and the index of the last
    // one; slot 0 is left alone.
    count = 0;
    DosFile file;
    FileOpen(file, dosName, FileMode::Input);
    std::string line;
    while (FileReadLine(file, line)) {
        // Tested before the name is stored, so a file of exactly `bound` names passes and the next
        // line ends the program. As every earlier line gave one name, count + 1 is also the number
        // of the line just read.
        if (count == bound)
            FatalError(DataError(dosName, count + 1, "more than " + std::to_string(bound) + " " + what));
        if (!IsPlainBaseName(line)) FatalError(DataError(dosName, count + 1, NotPlainName("name", line)));
        table[++count] = line;
    }
    FileClose(file);
    if (count == 0) FatalError(DataError(dosName, 1, "the index file is empty"));
    // The slots after the last name are emptied, so reading a shorter file later leaves no names
    // of a longer one behind.
    for (int i = count + 1; i <= bound; ++i) table[i].clear();
}

void LoadPuzzleIndex() {
    ReadIndexFile(".\\PUZZLES\\ALLPUZ.DAT", gLibrary.PuzzleFiles, gLibrary.PuzzleCount, kMaxPuzzles, "puzzles");
    ReadIndexFile(".\\PUZZLES\\ALLCOL.DAT", gLibrary.CollectionFiles, gLibrary.CollectionCount, kMaxCollections,
                  "collections");
}

void LoadPuzzleHeaders() {
    // Needs LoadPuzzleIndex first. Each summary reads its puzzle file to the end, so one malformed
    // puzzle ends the program here, before anyone has chosen it.
    for (int i = 1; i <= gLibrary.PuzzleCount; ++i) gLibrary.PuzzleHeaders[i] = SummarizePuzzle(gLibrary.PuzzleFiles[i]);
}

static void RequirePlainName(const std::string& name, const std::string& what) {
    if (!IsPlainBaseName(name)) FatalError(NotPlainName(what, name));
}

// Lines 0 to 3 of a puzzle file, the header line checked.
static void ReadOpeningLines(DosFile& file, const std::string& dosName, std::string lines[4], std::string header[6]) {
    for (int i = 0; i < 4; ++i)
        if (!FileReadLine(file, lines[i]))
            FatalError(DataError(dosName, i + 1, "the puzzle file ends before its header, style and two info lines"));
    std::string why;
    if (!SplitHeaderLine(lines[0], header, why)) FatalError(DataError(dosName, 1, why));
    // LoadPuzzle puts this name into a path under .\PICDATA\, and a folder in it would lead that
    // path elsewhere.
    if (!IsFolderFreeName(header[2]))
        FatalError(DataError(dosName, 1, "picture name \"" + ShownText(header[2]) + "\" names a folder"));
    if (!IsFolderFreeName(header[5]))
        FatalError(DataError(dosName, 1, "pattern name \"" + ShownText(header[5]) + "\" names a folder"));
}

// The next word line (blank lines skipped), checked; false at the end of the
// file.  lineNo counts the file's lines from 1; words the word lines so far.
static bool NextWordLine(DosFile& file, const std::string& dosName, int& lineNo, int& words, std::string& line,
                         WordLine& parsed) {
    while (FileReadLine(file, line)) {
        // Blank lines raise lineNo but not words, so messages name the true line of the file while
        // words - 1 stays the index of the word.
        ++lineNo;
        if (IsBlankLine(line)) continue;
        std::string why;
        if (!ParseWordLine(line, parsed, why)) FatalError(DataError(dosName, lineNo, why));
        // Raised before the test: word line number kMaxWords still passes and the one after it
        // ends the program. LoadPuzzle relies on this for its index words - 1.
        if (++words > kMaxWords)
            FatalError(DataError(dosName, lineNo, "more than " + std::to_string(kMaxWords) + " word lines"));
        return true;
    }
    return false;
}

// Reads into locals only, so a puzzle already loaded in gPuzzle is not disturbed.
std::string SummarizePuzzle(const std::string& name) {
    RequirePlainName(name, "puzzle name");
    std::string dosName = ".\\puzzles\\" + name + ".QVP";
    DosFile file;
    FileOpen(file, dosName, FileMode::Input);
    std::string lines[4], header[6];
    ReadOpeningLines(file, dosName, lines, header);
    int board = 0, bag = 0, lineNo = 4, words = 0;
    std::string line;
    WordLine parsed;
    while (NextWordLine(file, dosName, lineNo, words, line, parsed)) {
        // A line counts here as one board word, one bag word or nothing, while LoadPuzzle adds up
        // marks letter by letter, so the two totals need not agree.
        int kind = SummaryKind(SplitField(3, "|", line));
        if (kind == 1) ++board;
        if (kind == 2) ++bag;
    }
    FileClose(file);
    return lines[0] + "|" + std::to_string(board) + "|" + std::to_string(bag);
}

void LoadPuzzle(const std::string& name) {
    PuzzleRecord& p = gPuzzle;
    // The loop over the word lines fills only the slots it has words for and adds to the totals,
    // so without this the previous puzzle would show through.
    for (int i = 0; i < kMaxWords; ++i) {
        p.Words[i].clear();
        p.WordType[i].clear();
        p.WordRarity[i] = p.WordDir[i] = p.WordFound[i] = p.WordRow[i] = p.WordCol[i] = 0;
    }
    p.BoardWordsTotal = p.BoardWordsFound = p.BagWordsTotal = p.BagWordsFound = 0;
    p.InvalidCount = p.DuplicateCount = p.UncommonTotal = p.UncommonFound = 0;
    p.WordCount = 0;
    p.KeyWord.clear();

    RequirePlainName(name, "puzzle name");
    std::string dosName = ".\\PUZZLES\\" + name + ".QVP";
    DosFile file;
    FileOpen(file, dosName, FileMode::Input);
    std::string header[6];
    ReadOpeningLines(file, dosName, p.PuzzleHeaderLines, header);
    p.PuzzleDifficulty = header[0];
    p.PuzzleName = header[1];
    p.PictureName = header[2];
    p.TimeLimitText = header[3];
    p.InvalidLimitText = header[4];
    p.PatternName = header[5];
    p.PicturePath = ".\\PICDATA\\" + p.PictureName + ".pic";

    ClearScreen();
    StyleSettings style = ReadStyleLine(p.PuzzleHeaderLines[1]);
    p.PuzzleBackColor = style.backColor;
    p.BoardColor = style.boardColor;
    p.AccentColor = style.accentColor;
    p.FrameColor = style.frameColor;
    p.RackStyle = style.rackStyle;
    p.BoardStylePref = style.boardStylePref;
    // Scheme 0, which is also what a style line too short to name one gives, becomes scheme 3.
    p.ColorScheme = style.colorScheme == 0 ? 3 : style.colorScheme;
    p.CellBorderStyle = style.cellBorderStyle;
    p.MarkColor = 0;
    int16_t scheme = p.ColorScheme, back = p.PuzzleBackColor;
    SetPalette(scheme, back);

    int lineNo = 4, words = 0;
    std::string line;
    WordLine parsed;
    while (NextWordLine(file, dosName, lineNo, words, line, parsed)) {
        // words already includes this line, so the first word goes to index 0.
        int i = words - 1;
        p.Words[i] = parsed.word;
        p.WordRow[i] = parsed.row;
        p.WordCol[i] = parsed.col;
        WordLetters w = ApplyWordLetters(parsed.letters);
        // The check needs the direction, which is known only once the letters are applied. An
        // across word of 5 letters at column 15 ends at 15 + 5 - 1 = 19 and fits; at column 16 it
        // does not.
        if (!FitsBoard(parsed.row, parsed.col, w.dir, parsed.word.size()))
            FatalError(DataError(dosName, lineNo,
                                 "word \"" + parsed.word + "\" at row " + std::to_string(parsed.row) + ", column " +
                                     std::to_string(parsed.col) +
                                     " does not fit the board (rows 1 to 11, columns 1 to 19)"));
        // The letter circle holds 4 to 7 letters: a longer or shorter key
        // could never be typed in full.
        if (w.keyMarks > 0 && (parsed.word.size() < 4 || parsed.word.size() > 7))
            FatalError(DataError(dosName, lineNo,
                                 "key word \"" + parsed.word + "\" has " + std::to_string(parsed.word.size()) +
                                     " letters; a key word has 4 to 7"));
        p.WordType[i] = w.type;
        p.WordDir[i] = w.dir;
        p.WordRarity[i] = w.rarity;
        // When several words carry the key mark, the last one in the file stays.
        if (w.keyMarks > 0) p.KeyWord = parsed.word;
        p.BoardWordsTotal += w.boardMarks;
        p.BagWordsTotal += w.bagMarks;
        p.UncommonTotal += w.uncommonMarks;
    }
    FileClose(file);
    // Set after the last line has been accepted; until then it keeps the 0 from the reset above.
    p.WordCount = static_cast<int16_t>(words);
}

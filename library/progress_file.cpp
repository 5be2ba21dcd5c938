// Collection files and the per-collection progress files.
#include "library/puzzle_format.h"
#include "library/puzzle_library.h"
#include "machine/files.h"
#include "machine/program_end.h"
#include "render/helpers.h"

static const int kEntryRoom = 256;   // CollectionPuzzles and ProgressMarks hold entries 1..256

// Field k (1-based) of a "|"-separated line, without touching fieldBuffer.
static std::string FieldOf(const std::string& line, int k) {
    size_t start = 0;
    for (int f = 1; f < k; ++f) {
        size_t bar = line.find('|', start);
        if (bar == std::string::npos) return "";
        start = bar + 1;
    }
    size_t bar = line.find('|', start);
    return line.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
}

// Reads ".\puzzles\" + name + ".qvc": the header line and entries 1..size.
// `room` is the last index the entry table holds.
static void ReadCollectionFile(const std::string& name, std::string& header, std::string* entries, int16_t& size,
                               int room) {
    if (!IsPlainBaseName(name))
        FatalError(NotPlainName("collection name", name));
    std::string dosName = ".\\puzzles\\" + name + ".qvc";
    size = 0;
    DosFile file;
    FileOpen(file, dosName, FileMode::Input);
    std::string line;
    if (!FileReadLine(file, line)) FatalError(DataError(dosName, 1, "the collection file is empty"));
    std::string icon = FieldOf(line, 3);
    if (!icon.empty() && !IsPlainBaseName(icon))
        FatalError(DataError(dosName, 1, NotPlainName("icon name", icon)));
    header = line;
    while (FileReadLine(file, line)) {
        if (size == kMaxCollectionEntries)
            FatalError(DataError(dosName, size + 2,
                                 "more than " + std::to_string(kMaxCollectionEntries) + " puzzle entries"));
        std::string puzzle = FieldOf(line, 1);
        if (!IsPlainBaseName(puzzle))
            FatalError(DataError(dosName, size + 2, NotPlainName("puzzle name", puzzle)));
        entries[++size] = line;
    }
    FileClose(file);
    if (size == 0) FatalError(DataError(dosName, 2, "the collection has no puzzle entry"));
    for (int i = size + 1; i <= room; ++i) entries[i].clear();
}

static std::string ProgressFileName(const std::string& name) { return ".\\save\\" + name + ".PRR"; }

// Writes one unmarked or marked line per entry, as a new file renamed over the
// old one when complete.
static void WriteProgressFile(const std::string& name, const std::string* entries, const std::string* marks,
                              int16_t size) {
    DosFile file;
    FileOpen(file, ProgressFileName(name), FileMode::Replace);
    for (int i = 1; i <= size; ++i) FileWriteLine(file, SplitField(1, "|", entries[i]) + "|" + marks[i]);
    FileClose(file);
}

// Reads the progress file of a collection into marks 1..size, creating it with
// every entry unmarked when it is missing or empty.  Line r belongs to entry r.
static void ReadProgressFile(const std::string& name, const std::string* entries, std::string* marks, int16_t size,
                             int room) {
    for (int r = 1; r <= room; ++r) marks[r].clear();
    std::string dosName = ProgressFileName(name);
    long length = 0;
    DosFile file;
    if (HostFileExists(dosName)) {
        FileOpen(file, dosName, FileMode::Input);
        length = FileLength(file);
    }
    if (length == 0) {
        FileClose(file);
        WriteProgressFile(name, entries, marks, size);
        return;
    }
    std::string line;
    // Lines beyond the collection's entries mean nothing and are left unread.
    for (int r = 1; r <= size && FileReadLine(file, line); ++r) {
        if (SplitField(1, "|", line) == SplitField(1, "|", entries[r])) marks[r] = SplitField(2, "|", line);
    }
    FileClose(file);
}

void LoadCollection(const std::string& name) {
    CollectionState& c = gCollection;
    c.CollectionInfo.clear();
    ReadCollectionFile(name, c.CollectionInfo, c.CollectionPuzzles, c.CollectionSize, kEntryRoom);
    ReadProgressFile(name, c.CollectionPuzzles, c.ProgressMarks, c.CollectionSize, kEntryRoom);
}

void LoadBrowseCollection(int16_t index) {
    CollectionState& c = gCollection;
    if (index == c.BrowseCollection && !c.BrowseStale) return;
    if (index < 1 || index > gLibrary.CollectionCount)
        FatalError("collection " + std::to_string(index) + " is not in .\\PUZZLES\\ALLCOL.DAT");
    c.BrowseCollection = index;
    c.BrowseStale = false;
    const std::string& name = gLibrary.CollectionFiles[index];
    ReadCollectionFile(name, c.BrowseLines[0], c.BrowseLines, c.BrowseSize, kMaxCollectionEntries);
    ReadProgressFile(name, c.BrowseLines, c.BrowseMarks, c.BrowseSize, kMaxCollectionEntries);
}

void SaveProgress() {
    CollectionState& c = gCollection;
    if (!IsPlainBaseName(c.CollectionName))
        FatalError(NotPlainName("collection name", c.CollectionName));
    WriteProgressFile(c.CollectionName, c.CollectionPuzzles, c.ProgressMarks, c.CollectionSize);
    c.BrowseStale = true;
}

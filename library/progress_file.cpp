// Collection files and the per-collection progress files.
#include <algorithm>
#include <vector>

#include "library/progress_file.h"
#include "library/puzzle_format.h"
#include "machine/files.h"
#include "machine/program_end.h"
#include "state/collection_state.h"
#include "state/fields.h"
#include "state/library_tables.h"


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
    std::string icon = LineField(line, 3);
    if (!icon.empty() && !IsPlainBaseName(icon))
        FatalError(DataError(dosName, 1, NotPlainName("icon name", icon)));
    header = line;
    while (FileReadLine(file, line)) {
        if (size == kMaxCollectionEntries)
            FatalError(DataError(dosName, size + 2,
                                 "more than " + std::to_string(kMaxCollectionEntries) + " puzzle entries"));
        std::string puzzle = LineField(line, 1);
        if (!IsPlainBaseName(puzzle))
            FatalError(DataError(dosName, size + 2, NotPlainName("puzzle name", puzzle)));
        entries[++size] = line;
    }
    FileClose(file);
    if (size == 0) FatalError(DataError(dosName, 2, "the collection has no puzzle entry"));
    for (int i = size + 1; i <= room; ++i) entries[i].clear();
}

static std::string ProgressFileName(const std::string& name) { return ".\\save\\" + name + ".PRR"; }

// The save folder, made when it is missing.  A file in its place is named
// rather than reported as a missing path.
static void MakeSaveFolder() {
    if (HostFolderExists(".\\save")) return;
    if (NameTaken(".\\save"))
        FatalError(".\\save is not a folder: Quorvel keeps its progress files in a folder of that name. Move or "
                   "rename what stands there, in " + GameFolderPath() + ", then start Quorvel again");
    MakeFolder(".\\save");
}

// Writes one unmarked or marked line per entry, as a new file renamed into
// place when complete.  fresh: there was no file (or an empty one) when it
// was read, and one that has appeared since is never replaced.
static void WriteProgressFile(const std::string& name, const std::string* entries, const std::string* marks,
                              int16_t size, bool fresh = false) {
    DosFile file;
    std::string dosName = ProgressFileName(name);
    FileOpen(file, dosName, fresh && !NameTaken(dosName) ? FileMode::New : FileMode::Replace);
    for (int i = 1; i <= size; ++i) FileWriteLine(file, SplitField(1, "|", entries[i]) + "|" + marks[i]);
    FileClose(file);
}

// A progress file that does not fit its collection (edited by hand, or kept
// from another version of the collection) is refused rather than read as
// "not completed": the next save would write the player's marks away.
[[noreturn]] static void UnreadableProgress(const std::string& dosName, int line, const std::string& what) {
    FatalError(dosName + " cannot be read: line " + std::to_string(line) + " " + what +
               ". It needs a line for each puzzle of the collection, in its order, each the puzzle's name and"
               " \"|\" (then \"#\" when completed). Put it right, or delete it to start the collection afresh"
               " (the game folder is " + GameFolderPath() + ").");
}

// Reads the progress file of a collection into marks 1..size, creating it with
// every entry unmarked when it is missing or empty.  Line r belongs to entry
// r.  A file with fewer lines than the collection has puzzles (puzzles added
// to the collection since) leaves the others unmarked, and the next save
// writes the longer file.  Blank lines after the last are allowed.
// The file is read under its lock, so that it is never taken for missing
// while another run of the game creates it.
static void ReadProgressFile(const std::string& name, const std::string* entries, std::string* marks, int16_t size,
                             int room) {
    for (int r = 1; r <= room; ++r) marks[r].clear();
    std::string dosName = ProgressFileName(name);
    MakeSaveFolder();
    FileLock lock;
    LockFile(lock, dosName);
    long length = 0;
    DosFile file;
    if (HostFileExists(dosName)) {
        FileOpen(file, dosName, FileMode::Input);
        length = FileLength(file);
    }
    if (length == 0) {
        FileClose(file);
        WriteProgressFile(name, entries, marks, size, true);
        return;
    }
    std::string line;
    int r = 0, firstBlank = 0;   // firstBlank: where the blank lines read last began, 0 for none
    while (FileReadLine(file, line)) {
        ++r;
        if (IsBlankLine(line)) {
            if (firstBlank == 0) firstBlank = r;
            continue;
        }
        if (firstBlank != 0) UnreadableProgress(dosName, firstBlank, "is blank");
        if (r > size) UnreadableProgress(dosName, r, "is past the collection's " + std::to_string(size) + " puzzles");
        std::string puzzle = LineField(entries[r], 1);
        if (LineField(line, 1) != puzzle)
            UnreadableProgress(dosName, r, "names \"" + ShownText(LineField(line, 1)) + "\" where the collection has \"" +
                                               puzzle + "\"");
        std::string mark = line.substr(std::min(line.size(), puzzle.size() + 1));
        if (line.size() == puzzle.size() || (mark != "" && mark != "#"))
            UnreadableProgress(dosName, r, "should read \"" + puzzle + "|\" or \"" + puzzle + "|#\"");
        marks[r] = mark;
    }
    // The lines after a Ctrl-Z would be gone after the next save.
    if (long at = TextAfterFileEnd(file))
        UnreadableProgress(dosName, static_cast<int>(at), "holds a Ctrl-Z (the end of a DOS text file) with more after it");
    FileClose(file);
}

// The most of a progress file a save looks at: far more than 128 lines of
// the longest names.
static const size_t kLargestProgressFile = 1 << 20;

// Adds the marks the progress file holds now to marks 1..size: another run
// of the game (another window on the same folder) may have completed puzzles
// since this one read it.  Line r marks entry r when it reads the entry's
// puzzle name, "|" and "#"; a line that does not fit adds nothing, and the
// save writes it anew.  A mark once set stays set.
static void AddMarksOnDisk(const std::string& dosName, const std::string* entries, std::string* marks, int16_t size) {
    if (!HostFileExists(dosName)) return;
    DosFile file;
    FileOpen(file, dosName, FileMode::BinaryInput);
    std::vector<uint8_t> bytes;
    FileReadBytes(file, bytes, std::min(static_cast<size_t>(FileLength(file)), kLargestProgressFile));
    FileClose(file);
    std::string text(bytes.begin(), bytes.end());
    size_t at = 0;
    for (int r = 1; r <= size && at < text.size(); ++r) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == LineField(entries[r], 1) + "|#") marks[r] = "#";
    }
}

void LoadCollection(const std::string& name) {
    CollectionState& c = gCollection;
    c.CollectionInfo.clear();
    ReadCollectionFile(name, c.CollectionInfo, c.CollectionPuzzles, c.CollectionSize, kCollectionRoom);
    ReadProgressFile(name, c.CollectionPuzzles, c.ProgressMarks, c.CollectionSize, kCollectionRoom);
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
    std::string dosName = ProgressFileName(c.CollectionName);
    FileLock lock;
    LockFile(lock, dosName);
    AddMarksOnDisk(dosName, c.CollectionPuzzles, c.ProgressMarks, c.CollectionSize);
    WriteProgressFile(c.CollectionName, c.CollectionPuzzles, c.ProgressMarks, c.CollectionSize);
    UnlockFile(lock);
    c.BrowseStale = true;
}

// DOS file services.  The game names files the DOS way, relative to the game
// directory: ".\PUZZLES\ALLPUZ.DAT", ".\save\" + name + ".PRR".  Each part of a
// name is matched against what exists without regard to letter case; a new
// file is created with the case the game wrote.
//
// Every failure ends the program with the platform's message and the file's
// DOS name, "File not found: .\PUZZLES\ALLPUZ.DAT"; an error the system
// reports adds its own reason, "Disk full: .\QUORVEL.CFG (No space left on
// device)".  A failed read is never taken for the end of a file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// New writes a file that must not exist yet, as Replace does (a new file
// under a name of its own, renamed into place when complete), but the rename
// fails with "File already exists" when a file, a link or anything else
// stands at the name by then.
enum class FileMode { Input, Output, Append, Replace, BinaryInput, BinaryOutput, New };

// One open file.  Closing happens in FileClose or, when the program ends while
// the file is open, as the owner unwinds (a replacement not yet complete is
// then removed).
struct DosFile {
    int fd = -1;
    std::string dosName;
    std::string hostPath;
    std::string tempPath;   // Replace mode: the new file being written
    bool replace = false;
    bool newOnly = false;   // New mode: the rename never replaces anything
    bool writing = false;
    std::string buffer;     // reading: bytes read ahead; writing: bytes not yet written
    size_t at = 0;          // reading: the next byte of buffer
    bool atEnd = false;     // reading: the system reported the end
    long lineNo = 0;        // lines read so far
    bool endInLine = false; // reading: the last line read ended at the end of the text, not a line end
    long length = 0;        // reading: the file's length when opened
    DosFile() = default;
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;
    ~DosFile();
};

// The longest line or item a text file may hold: the platform's longest
// string.  A longer one ends the program naming the file and the line.
constexpr size_t kLongestLine = 32767;

// The host folder that ".\" stands for (default: the current directory).
void SetGameRoot(const std::string& hostFolder);
// For tools that open files the user names (the converter): names may also be
// absolute ("/home/...") or climb with "..".  The game never allows this, so
// no data file can point outside its folders.
void AllowHostPaths(bool allow);
// Names a user typed (the converter's): each part is looked up as typed,
// then in lower case, directly and before any folder listing, and a new file
// is created in lower case.
void TakeUserNames(bool take);
bool TakingUserNames();
const std::string& GameRoot();
// The game folder as an absolute path, for messages that tell the player
// where their files are.
std::string GameFolderPath();
// The folder of the running program when it holds the game's data (a built
// game directory, build/game in a source tree); "" when it does not (the
// installed game, whose launcher chooses the folder) or cannot be known.
std::string ProgramGameFolder();

// Host path for a DOS name.  forCreate: the last part may be missing (it is
// then spelt as given); a missing folder is still an error.  Returns "" when
// the name cannot be resolved; whyNot (if given) receives "File not found",
// "Path not found" or "Bad file name".
std::string HostPath(const std::string& dosName, bool forCreate, std::string* whyNot = nullptr);

// Opens a file.  Input on a missing file ends the program with "File not
// found", a missing folder with "Path not found".  Output creates or empties;
// Append creates when missing.  Replace writes a new file (under a name of its
// own, beside the old one), syncs it, renames it over the old one in FileClose
// and syncs the folder, so the old file stays whole until the new one is
// complete and on the disk; the new file keeps the old one's permissions.  A
// file made read-only is never written to: "Permission denied".
//
// Only regular files are read or written: a named pipe, a device or a socket
// at the name is refused with one line that names it, and is never waited on
// (files open without blocking).  A name that is a link is read and written
// through it: Replace writes the new file beside the link's target and
// renames it over the target.  A link whose target is missing or not a
// regular file is refused.
void FileOpen(DosFile& file, const std::string& dosName, FileMode mode);
void FileClose(DosFile& file);

// Reads the characters up to CR LF (a bare LF, or the end of the file, also
// ends a line).  Returns false when the file was already at its end.
bool FileReadLine(DosFile& file, std::string& line);
bool FileEof(DosFile& file);
// A Ctrl-Z ends a DOS text file, and the reading stops there.  Once it has
// stopped: the number of the line that holds the Ctrl-Z when anything but
// blanks, line ends and more Ctrl-Z follows it (text that a rewrite of the
// file would lose), else 0.
long TextAfterFileEnd(DosFile& file);
long FileLength(DosFile& file);

// Free-format items, separated by commas or line ends.  A text item skips
// leading blanks and ends at a comma or the end of the line.  A number item
// skips blanks and line ends and ends at a blank, a comma or the line end; it
// is a number only in decimal ("-12", "3.5", "1E+07"), not "0x1", "inf" or
// "nan".
bool FileReadItemText(DosFile& file, std::string& item);   // false at the end of the file
enum class ItemRead { Number, NotNumber, End };
ItemRead FileReadItemNumber(DosFile& file, float& value);
// The decimal number rule of FileReadItemNumber, on a text.
bool DecimalNumber(const std::string& text, double& value);

void FileWriteText(DosFile& file, const std::string& text);   // no line end
void FileWriteLine(DosFile& file, const std::string& text);   // text + CR LF
void FileWriteNumber(DosFile& file, float value);             // " 1 " + CR LF
void FileWriteBytes(DosFile& file, const std::vector<uint8_t>& bytes);
bool FileReadBytes(DosFile& file, std::vector<uint8_t>& bytes, size_t count);  // false if short

// 1 for an existing file (hidden ones too, and anything else that is not a
// folder: opening it says what it is), 0 for a folder or nothing.
int HostFileExists(const std::string& dosName);
// Whether a folder stands at that name.
bool HostFolderExists(const std::string& dosName);
void FileDelete(const std::string& dosName);
// Whether a file of that name could be written now (its folder takes a new
// file, and the file itself, if there, may be written).
bool FileCanCreate(const std::string& dosName);
// Whether the two names are one existing file.
bool SameFile(const std::string& dosNameA, const std::string& dosNameB);
// Writes bytes as a new file (FileMode::New) and reports instead of ending the
// program: "" when saved, else the message a failure would end it with.  For
// files the player asks for in passing (screenshots): a failure leaves
// nothing behind and the game goes on.
std::string SaveNewFile(const std::string& dosName, const std::string& bytes);
// An advisory lock for one file, held while a save reads what another run of
// the game (another window, another of the page's tabs) may have written
// since and writes the file anew: another run that takes the same lock waits
// for this one to unlock.  The lock stands on the file's folder, which a
// replacement leaves in place, and goes when unlocked, when its owner
// unwinds, or when the program ends however it ends.  Where the file system
// keeps no locks, the work goes on unlocked.  On the page, what another tab
// stored under the name is taken in first.
struct FileLock {
    int fd = -1;              // the folder, locked
    std::string hostPath;     // the file it is held for
    bool held = false;
    FileLock() = default;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();
};
void LockFile(FileLock& lock, const std::string& dosName);
void UnlockFile(FileLock& lock);

// Files a tool names by their host paths (the puzzle maker's), under the
// same rules and in the same words, the path shown as given: only a regular
// file is read, never waited on; a file is written as a new one, synced and
// renamed into place (Replace).  Each gives "" when done, else the one line
// the failure would end the program with.
std::string ReadHostFileWhole(const std::string& path, std::string& bytes);
std::string ReplaceHostFile(const std::string& path, const std::string& bytes);
// Whether anything at all (a file, a folder, a link, even a dangling one)
// stands at the name.
bool NameTaken(const std::string& dosName);
// Creates a folder (and its parents) under the game root when missing.
void MakeFolder(const std::string& dosName);

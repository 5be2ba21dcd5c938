// DOS file services.  The game names files the DOS way, relative to the game
// directory: ".\PUZZLES\ALLPUZ.DAT", ".\save\" + name + ".PRR".  Each part of a
// name is matched against what exists without regard to letter case; a new
// file is created with the case the game wrote.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum class FileMode { Input, Output, Append, Replace, BinaryInput, BinaryOutput };

// One open file.  Closing happens in FileClose or, when the program ends while
// the file is open, as the owner unwinds.
struct DosFile {
    FILE* handle = nullptr;
    std::string dosName;
    std::string hostPath;
    std::string tempPath;   // Replace mode: the new file being written
    bool replace = false;
    bool writing = false;   // opened to write (not to read)
    DosFile() = default;
    DosFile(const DosFile&) = delete;
    DosFile& operator=(const DosFile&) = delete;
    ~DosFile();
};

// The host folder that ".\" stands for (default: the current directory).
void SetGameRoot(const std::string& hostFolder);
// For tools that open files the user names (the converter): names may also be
// absolute ("/home/...") or climb with "..".  The game never allows this, so
// no data file can point outside its folders.
void AllowHostPaths(bool allow);
const std::string& GameRoot();

// Host path for a DOS name.  forCreate: the last part may be missing (it is
// then spelt as given); a missing folder is still an error.  Returns "" when
// the name cannot be resolved; whyNot (if given) receives "File not found" or
// "Path not found".
std::string HostPath(const std::string& dosName, bool forCreate, std::string* whyNot = nullptr);

// Opens a file.  Input on a missing file ends the program with "File not
// found", a missing folder with "Path not found".  Output creates or empties;
// Append creates when missing.  Replace writes a new file beside the old one
// and renames it over the old one in FileClose, so the old file stays whole
// until the new one is complete.
void FileOpen(DosFile& file, const std::string& dosName, FileMode mode);
void FileClose(DosFile& file);

// Reads the characters up to CR LF (a bare LF, or the end of the file, also
// ends a line).  Returns false when the file was already at its end.
bool FileReadLine(DosFile& file, std::string& line);
bool FileEof(DosFile& file);
long FileLength(DosFile& file);

// Free-format items, separated by commas or line ends.  A text item skips
// leading blanks and ends at a comma or the end of the line.  A number item
// skips blanks and line ends and ends at a blank, a comma or the line end.
// Both return false at the end of the file; ReadItemNumber also returns false
// when the item is not a number.
bool FileReadItemText(DosFile& file, std::string& item);
bool FileReadItemNumber(DosFile& file, float& value);

void FileWriteText(DosFile& file, const std::string& text);   // no line end
void FileWriteLine(DosFile& file, const std::string& text);   // text + CR LF
void FileWriteNumber(DosFile& file, float value);             // " 1 " + CR LF
void FileWriteBytes(DosFile& file, const std::vector<uint8_t>& bytes);
bool FileReadBytes(DosFile& file, std::vector<uint8_t>& bytes, size_t count);  // false if short

// 1 for an existing file (hidden ones too), 0 for a folder or nothing.
int HostFileExists(const std::string& dosName);
void FileDelete(const std::string& dosName);
// Whether a file of that name could be written now (its folder exists and
// may be written to, and the file itself, if there, too).
bool FileCanCreate(const std::string& dosName);
// Creates a folder (and its parents) under the game root when missing.
void MakeFolder(const std::string& dosName);

// Test hook: when set, the next Replace-mode close stops the program after
// writing the new file and before renaming it over the old one.
void FailNextReplaceBeforeRename(bool fail);

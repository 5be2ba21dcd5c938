// How a DOS name finds its host file: each part of the name is matched
// against what its folder holds without regard to letter case (the exact
// spelling wins when both exist).  What a folder holds is read once and kept
// between lookups; the file services report what the game itself creates,
// renames and deletes.  A name the kept listing does not hold makes the
// folder be read again if it has changed since, so files that others add
// are found too.  Used by the machine's file services only.
#pragma once
#include <string>
#include <vector>

// The host path for the parts of a DOS name below `start` (a host folder,
// "" for the file system's top).  Each part takes the entry spelt exactly as
// given, else the one spelt in lower case, else any that matches without
// regard to case; userNames (the converter's): looked up directly, before any
// listing.  ".." parts climb only where allowed (the converter's host
// paths), never in the last part.  forCreate: the last part may be missing
// and is then spelt as given (a user name: in lower case).  Returns "" when the name cannot
// be resolved, with whyNot "File not found" or "Path not found".
std::string ResolveParts(const std::string& start, const std::vector<std::string>& parts, bool forCreate,
                         bool allowClimb, bool userNames, std::string& whyNot);

// The game created (or renamed something to) hostPath, or deleted it.
void FolderEntryAdded(const std::string& hostPath);
void FolderEntryRemoved(const std::string& hostPath);
// Forgets every kept listing (a kept entry turned out to be gone, or the
// game's folder changed).
void ForgetFolders();
// What a host folder holds now, read afresh (and kept).  Empty when the
// folder cannot be read.
std::vector<std::string> FolderNamesNow(const std::string& hostFolder);

// A folder that could not be read ends the program with the platform's
// message and the folder's name ("Device I/O error: .\save (Input/output
// error)"): an entry a failed read left out must never look missing.
[[noreturn]] void FolderFailure(int systemError, const std::string& hostFolder);
// The test hook's verdict on the next step of a folder read (true, with errno
// set, when it fails).
bool FolderReadFails();

// Figures for the start-up measurement and the tests: folder reads so far.
long FolderReads();

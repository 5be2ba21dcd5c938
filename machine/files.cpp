/*
 * Gives the game DOS-style files on a POSIX system: names with backslashes become host paths below
 * the game root, and a DosFile buffers its bytes around one descriptor. Reading goes through Peek,
 * which refills the buffer, and Skip; writing gathers bytes until Write or FileClose passes them
 * on. In Replace and New modes they go to a temporary file that FileClose syncs and renames into
 * place, so without FileClose the result never appears. Failures generally end the program by a
 * ProgramEnd exception, which Reported turns into a returned message.
 */
#include "machine/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>

#include "machine/file_faults.h"
#include "machine/folder_cache.h"
#include "machine/host.h"
#include "machine/numform.h"
#include "machine/program_end.h"
#include "machine/screen.h"

namespace {

// The host folder DOS names start from; SetGameRoot turns an empty one into ".".
std::string gRoot = ".";
// Cleared by the close that acts on it, so it stops one replacement only.
bool gFailBeforeRename = false;
std::function<void(LockEvent)> gWatchLocks;
bool gHostPaths = false;
bool gUserNames = false;
constexpr size_t kReadChunk = 16384;
constexpr size_t kWriteChunk = 65536;

// ---- The test hook and the system calls it can fail ----

struct Failure {
    // Calls left up to and including the one that fails; 0 means nothing is planted.
    int countdown = 0;
    int error = 0;
};
Failure gFailures[static_cast<int>(FileOp::Count)];

// True, with errno set, when the test hook fails this operation.
bool Injected(FileOp op) {
    Failure& f = gFailures[static_cast<int>(op)];
    // A countdown of 3 drops to 2 and 1 on two calls that pass and to 0 on the third, which fails.
    // From then on the first test lets every call through.
    if (f.countdown <= 0 || --f.countdown > 0) return false;
    errno = f.error;
    return true;
}

int SysOpen(const std::string& path, int flags, mode_t mode = 0666) {
    if (Injected(FileOp::Open)) return -1;
    int fd;
    // O_CLOEXEC keeps the descriptor from being inherited by a program started with exec. An open
    // interrupted by a signal is simply tried again.
    do fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int SysStat(const std::string& path, struct stat& st) {
    if (Injected(FileOp::Status)) return -1;
    return ::stat(path.c_str(), &st);
}

ssize_t SysRead(int fd, char* into, size_t count) {
    if (Injected(FileOp::Read)) return -1;
    ssize_t n;
    do n = ::read(fd, into, count);
    while (n < 0 && errno == EINTR);
    return n;
}

bool SysWriteAll(int fd, const char* bytes, size_t count) {
    bool cut = false;   // the hook cut the last write short
    int cutError = 0;
    // write may take fewer bytes than it was asked to, so the loop moves on by what was taken
    // until nothing is left. On false, errno holds the reason.
    while (count > 0) {
        // With 10 bytes and a planted error, 5 are written and this test then fails the other 5;
        // with error 0 the next round writes them.
        if (cut && cutError != 0) {
            errno = cutError;
            return false;
        }
        cut = false;
        if (Injected(FileOp::Write)) return false;
        size_t ask = count;
        // A single byte cannot be halved. As count is tested first, such a write does not use up
        // the planted countdown.
        if (count > 1 && Injected(FileOp::ShortWrite)) {
            ask = count / 2;
            cut = true;
            cutError = errno;
        }
        ssize_t n = ::write(fd, bytes, ask);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes nothing sets no errno, so one is supplied here; the player then
            // reads "Disk full".
            if (n == 0) errno = ENOSPC;
            return false;
        }
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

int SysLock(int fd, int how) {
    // An interrupted call is not repeated here; LockFile does that for the call that waits.
    if (Injected(FileOp::Lock)) return -1;
    return ::flock(fd, how);
}

int SysSync(int fd) {
    if (Injected(FileOp::Sync)) return -1;
    return ::fsync(fd);
}

int SysRename(const std::string& from, const std::string& to) {
    if (Injected(FileOp::Rename)) return -1;
    return ::rename(from.c_str(), to.c_str());
}

// Renames only when nothing stands at `to`: EEXIST otherwise.  Where the file
// system cannot rename that way, a hard link does the same; where it has no
// hard links either (the browser's), the name is looked at just before an
// ordinary rename.
int SysRenameNew(const std::string& from, const std::string& to) {
    if (Injected(FileOp::Rename)) return -1;
#if defined(__GLIBC__) && defined(RENAME_NOREPLACE)
    // The system tests the name and renames in one step, so a file created by another program in
    // the meantime is not overwritten.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two errors mean that this kind of rename is not supported. Any other, EEXIST among
    // them, is the final answer.
    if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
    // link fails with EEXIST when the name is taken, so it too tests and claims the name in one
    // step; removing the old name completes the move.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP && errno != EMLINK) return -1;
    struct stat st;
    // lstat rather than stat, so that a link whose target is gone counts as something standing
    // there.
    if (::lstat(to.c_str(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

// Makes a rename in a folder last: the folder itself is synced.  A file
// system that cannot sync folders has nothing more to do.
int SysSyncFolder(const std::string& folder) {
    if (Injected(FileOp::Sync)) return -1;
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder can allow new entries yet refuse to be read, and then it cannot be opened for a
    // sync. That is no failure, as the rename itself has been done.
    if (fd < 0) return errno == EACCES || errno == ENOSYS || errno == EOPNOTSUPP ? 0 : -1;
    int r = ::fsync(fd);
    // Kept before close, which may change errno.
    int err = errno;
    ::close(fd);
    if (r != 0 && (err == EINVAL || err == EROFS || err == EBADF || err == ENOSYS || err == EOPNOTSUPP)) r = 0;
    errno = err;
    return r;
}

// ---- Messages ----

// The platform's message for what the system reports.
const char* PlatformMessage(int err) {
    // Many system errors share one message here; SystemFailure adds the system's own words, so the
    // difference is not lost.
    switch (err) {
        case ENOSPC: case EDQUOT: case EFBIG: return "Disk full";
        case EACCES: case EPERM: case EROFS: case ETXTBSY: case EBUSY: return "Permission denied";
        case ENOENT: return "File not found";
        case ENOTDIR: case ELOOP: return "Path not found";
        case ENAMETOOLONG: case EINVAL: case EILSEQ: return "Bad file name";
        case EMFILE: case ENFILE: return "Too many files";
        case ENOMEM: return "Out of memory";
        case EXDEV: return "Rename across disks";
        case ENXIO: case ENODEV: case ENOMEDIUM: return "Disk not ready";
        case EISDIR: return "Path/File access error";
        case EEXIST: return "File already exists";
        case ETIMEDOUT: return "Device timeout";
        default: return "Device I/O error";
    }
}

// For failures that come without a system error, so no system reason is added to the message.
[[noreturn]] void FileFailure(const std::string& why, const std::string& dosName) { FatalError(why + ": " + dosName); }

// What stands at a name when it is not a regular file.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

[[noreturn]] void NotAFile(const std::string& dosName, mode_t mode) {
    FatalError(dosName + " is " + KindOf(mode) + ", not a file");
}

// An error the system reported: the platform's message, the name, then the
// system's own reason.  missingIsPath: a missing entry is a missing folder
// (when creating).
[[noreturn]] void SystemFailure(int err, const std::string& dosName, bool missingIsPath = false) {
    std::string why = err == ENOENT && missingIsPath ? "Path not found" : PlatformMessage(err);
    std::string reason = std::strerror(err);
    // The reason is left out when it only repeats the message, as with "Permission denied" for
    // EACCES. A full disk gives both: "Disk full: X (No space left on device)".
    FatalError(why + ": " + dosName + (reason == why ? "" : " (" + reason + ")"));
}

// ---- Names ----

// The parts of a DOS name: ".\save\X.PRR" -> {"save", "X.PRR"}.
std::vector<std::string> NameParts(const std::string& dosName) {
    // Empty parts and "." are dropped, so doubled or leading separators change nothing. A ".." is
    // kept as a part and passed on to ResolveParts.
    std::vector<std::string> parts;
    std::string cur;
    for (char c : dosName) {
        if (c == '\\' || c == '/') {
            if (!cur.empty() && cur != ".") parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty() && cur != ".") parts.push_back(cur);
    return parts;
}

// Control characters (NUL among them) make no file name.
bool BadName(const std::string& dosName) {
    // Without the cast, bytes above 127 could be negative and would count as control characters.
    for (char c : dosName)
        if (static_cast<unsigned char>(c) < 32) return true;
    return false;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A host folder as messages name it: ".\save" for one of the game's
// folders, ".\" for the game's own, the host path for any other.
std::string ShownFolder(const std::string& hostFolder) {
    if (hostFolder == gRoot) return ".\\";
    // The slash belongs to the comparison: with the root "game", a folder "game2/x" must not pass
    // for one below it.
    std::string below = gRoot + "/";
    if (hostFolder.compare(0, below.size(), below) != 0) return hostFolder.empty() ? "/" : hostFolder;
    std::string out = ".\\" + hostFolder.substr(below.size());
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

// ---- Replacing a file ----

// The new files being written now by this program.
std::set<std::string> gLiveTemps;
unsigned gTempSerial = 0;

// "QUORVEL.CFG" -> "QUORVEL.CFG.<process>-<serial>.tmp": no two saves, of
// this program or another, share a name.
std::string TempName(const std::string& path) {
    return path + "." + std::to_string(::getpid()) + "-" + std::to_string(++gTempSerial) + ".tmp";
}

// The process that wrote a new file for `base`, from its name; 0 if the name
// is not one of those.
long TempOwner(const std::string& name, const std::string& base) {
    // For the base "A.CFG" and the name "A.CFG.812-3.tmp" the sizes are 5 and 15. The middle part
    // starts at 6 and has 15 - 5 - 5 = 5 characters, "812-3", so the owner is 812.
    if (name.size() <= base.size() + 5 || name.compare(0, base.size() + 1, base + ".") != 0) return 0;
    if (name.compare(name.size() - 4, 4, ".tmp") != 0) return 0;
    std::string middle = name.substr(base.size() + 1, name.size() - base.size() - 5);
    size_t dash = middle.find('-');
    // Both numbers must be present, so the dash may be neither the first nor the last character.
    if (dash == 0 || dash == std::string::npos || dash + 1 == middle.size()) return 0;
    // Only the first dash is exempt from the digit test, so a second one is refused as well.
    for (size_t i = 0; i < middle.size(); ++i)
        if (i != dash && !std::isdigit(static_cast<unsigned char>(middle[i]))) return 0;
    // At most nine digits, so the number fits a 32-bit process id and atol cannot overflow.
    if (dash > 9) return 0;
    return std::atol(middle.substr(0, dash).c_str());
}

// New files that an earlier run left behind (it stopped before renaming
// them): their process has ended, or it is this one and no longer writes them.
void RemoveLeftoverTemps(const std::string& path) {
    std::string folder = FolderOf(path), base = BaseOf(path);
    for (const std::string& name : FolderNamesNow(folder)) {
        long owner = TempOwner(name, base);
        if (owner <= 0) continue;
        std::string leftover = folder + "/" + name;
        bool ours = owner == ::getpid();
        // Signal 0 sends nothing and only asks whether the process exists. EPERM means that it
        // does but belongs to another user.
        bool running = ours || ::kill(static_cast<pid_t>(owner), 0) == 0 || errno == EPERM;
        // A file of this process goes only when gLiveTemps does not list it; otherwise a second
        // DosFile replacing the same file would delete the first one's unfinished data.
        if ((ours && !gLiveTemps.count(leftover)) || !running) ::unlink(leftover.c_str());
    }
}

void DropTemp(DosFile& file) {
    // After a finished rename, or a first call, the path is empty and nothing is removed.
    if (file.tempPath.empty()) return;
    ::unlink(file.tempPath.c_str());
    gLiveTemps.erase(file.tempPath);
    file.tempPath.clear();
}

// A file the player made read-only (no write permission for anyone), or one
// this program may not write.
void RefuseReadOnly(const std::string& path, const struct stat& st, const std::string& dosName) {
    // Renaming over a file needs no write permission on the file itself, so a replacement would
    // get past a read-only mark. The mode bits are tested separately because access grants writing
    // to the superuser whatever they say.
    if ((st.st_mode & 0222) == 0) FileFailure("Permission denied", dosName);
    if (::access(path.c_str(), W_OK) != 0) SystemFailure(errno, dosName);
}

// ---- Reading ----

// The next byte, or -1 at the end of the file.  A failed read ends the
// program.
int Peek(DosFile& f) {
    // The cast makes byte 0xFF come out as 255 and not as -1, which stands for the end.
    if (f.at < f.buffer.size()) return static_cast<unsigned char>(f.buffer[f.at]);
    // While writing, the buffer holds output, so it must not be refilled from the file.
    if (f.fd < 0 || f.atEnd || f.writing) return -1;
    f.buffer.resize(kReadChunk);
    ssize_t n = SysRead(f.fd, f.buffer.data(), kReadChunk);
    if (n < 0) {
        int err = errno;
        f.buffer.clear();
        SystemFailure(err, f.dosName);
    }
    // Cut to the bytes that really came, so that reaching buffer.size() means that another read is
    // due.
    f.buffer.resize(static_cast<size_t>(n));
    f.at = 0;
    if (n == 0) {
        // Remembered, so later calls at the end do not read again.
        f.atEnd = true;
        return -1;
    }
    return static_cast<unsigned char>(f.buffer[0]);
}

// Call it only after Peek has returned a byte; the position is not checked against the buffer
// here.
void Skip(DosFile& f) { ++f.at; }

[[noreturn]] void TooLong(DosFile& f) {
    // lineNo counts the finished lines, so the line being read is the next one.
    FatalError(f.dosName + " line " + std::to_string(f.lineNo + 1) + ": longer than " +
               std::to_string(kLongestLine) + " characters");
}

// 0x1A (Ctrl-Z) ends a text the DOS way even when bytes follow it; TextAfterFileEnd looks for
// those.
bool AtFileEnd(int c) { return c < 0 || c == 0x1A; }

void SkipBlanks(DosFile& f, bool alsoLineEnds) {
    for (;;) {
        int c = Peek(f);
        if (c == ' ' || c == '\t' || (alsoLineEnds && (c == '\r' || c == '\n'))) {
            // Counted at the line feed alone, so a CR LF pair makes one line.
            if (c == '\n') ++f.lineNo;
            Skip(f);
            continue;
        }
        return;
    }
}

// After an item: a comma or a line end is consumed.
void EndItem(DosFile& f) {
    // Takes one separator at most. In "a,,b" the second comma stays in place, and FileReadItemText
    // returns an empty item for it.
    SkipBlanks(f, false);
    int c = Peek(f);
    if (c == ',') {
        Skip(f);
    } else if (c == '\r') {
        Skip(f);
        if (Peek(f) == '\n') Skip(f);
        ++f.lineNo;
    } else if (c == '\n') {
        Skip(f);
        ++f.lineNo;
    }
}

// ---- Writing ----

void Flush(DosFile& f) {
    if (f.buffer.empty()) return;
    bool ok = SysWriteAll(f.fd, f.buffer.data(), f.buffer.size());
    int err = errno;
    // Emptied even after a failed write, so a later FileClose does not try to write the same bytes
    // again.
    f.buffer.clear();
    if (!ok) SystemFailure(err, f.dosName);
}

void Write(DosFile& f, const std::string& bytes) {
    // Catches both a file that is not open and one opened for reading, whose buffer holds input.
    if (f.fd < 0 || !f.writing) FatalError("Bad file mode: " + f.dosName);
    f.buffer += bytes;
    if (f.buffer.size() >= kWriteChunk) Flush(f);
}

// lookAgain: a missing file may be a kept listing's mistake (a DOS name).
void OpenForReading(DosFile& f, bool lookAgain = true) {
    // With lookAgain the name is resolved a second time from fresh listings, and only the second
    // ENOENT is final. Without it attempt starts at 1, so the first one is.
    for (int attempt = lookAgain ? 0 : 1;; ++attempt) {
        // O_NONBLOCK keeps the open from waiting for a writer when the name is a named pipe; the
        // check after the loop then refuses the pipe.
        f.fd = SysOpen(f.hostPath, O_RDONLY | O_NONBLOCK);
        if (f.fd >= 0) break;
        int err = errno;
        // What cannot be opened as a file (a socket) is named for what it is.
        struct stat st;
        if (err != ENOENT && ::stat(f.hostPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            NotAFile(f.dosName, st.st_mode);
        if (err != ENOENT) SystemFailure(err, f.dosName);
        if (attempt > 0) FileFailure("File not found", f.dosName);
        // A kept folder listing named a file that has gone since: look again.
        ForgetFolders();
        std::string why;
        f.hostPath = HostPath(f.dosName, false, &why);
        if (f.hostPath.empty()) FileFailure(why, f.dosName);
    }
    struct stat st;
    // Asks the open descriptor and not the name, so the answer is about the very file that will be
    // read.
    if (::fstat(f.fd, &st) != 0) SystemFailure(errno, f.dosName);
    if (!S_ISREG(st.st_mode)) NotAFile(f.dosName, st.st_mode);
    f.length = static_cast<long>(st.st_size);
}

void OpenForWriting(DosFile& f, FileMode mode) {
    struct stat st, lst;
    bool exists = SysStat(f.hostPath, st) == 0;   // through a link, what it points to
    // Taken before lstat can change errno; it has a meaning only when exists is false.
    int err = errno;
    bool link = ::lstat(f.hostPath.c_str(), &lst) == 0 && S_ISLNK(lst.st_mode);
    if (link && !exists) FatalError(f.dosName + " is a link to a file that cannot be found");
    if (mode == FileMode::New && (exists || link)) FileFailure("File already exists", f.dosName);
    // ENOENT is expected for a file about to be created; any other error means that the name could
    // not be examined.
    if (!exists && err != ENOENT) SystemFailure(err, f.dosName, true);
    if (exists && !S_ISREG(st.st_mode)) NotAFile(f.dosName, st.st_mode);
    if (exists) RefuseReadOnly(f.hostPath, st, f.dosName);
    f.writing = true;
    // Append and the truncating modes write straight into the file under its own name; the steps
    // further down serve only Replace and New.
    if (mode != FileMode::Replace && mode != FileMode::New) {
        // With O_TRUNC the old content is gone as soon as this open succeeds, whatever happens to
        // the writing afterwards.
        int flags = O_WRONLY | O_CREAT | O_NONBLOCK | (mode == FileMode::Append ? O_APPEND : O_TRUNC);
        f.fd = SysOpen(f.hostPath, flags);
        if (f.fd < 0) SystemFailure(errno, f.dosName, true);
        // What was opened is what was looked at, even if the name changed
        // hands in between.
        struct stat opened;
        if (::fstat(f.fd, &opened) == 0 && !S_ISREG(opened.st_mode)) {
            ::close(f.fd);
            f.fd = -1;
            NotAFile(f.dosName, opened.st_mode);
        }
        FolderEntryAdded(f.hostPath);
        return;
    }
    // A rename over the link itself would turn it into an ordinary file and leave its target with
    // the old content.
    if (link) {
        // The new file replaces the link's target, in the target's folder.
        char* real = ::realpath(f.hostPath.c_str(), nullptr);
        if (!real) SystemFailure(errno, f.dosName);
        f.hostPath = real;
        std::free(real);
    }
    // Comes after the link is resolved, because leftovers lie beside the real file and carry its
    // name.
    RemoveLeftoverTemps(f.hostPath);
    f.replace = true;
    f.newOnly = mode == FileMode::New;
    for (int tries = 0;; ++tries) {
        std::string temp = TempName(f.hostPath);
        // O_EXCL makes the open fail when the name exists, so a file of another program is never
        // written into; the next round takes a new serial.
        f.fd = SysOpen(temp, O_WRONLY | O_CREAT | O_EXCL);
        if (f.fd >= 0) {
            f.tempPath = temp;
            gLiveTemps.insert(temp);
            break;
        }
        err = errno;
        if (err == EACCES || err == EPERM)
            FatalError("Permission denied: " + f.dosName + " (the folder " + ShownFolder(FolderOf(f.hostPath)) +
                       " takes no new files)");
        // Only EEXIST is worth another name, and after 101 names in all the error is reported.
        if (err != EEXIST || tries == 100) SystemFailure(err, f.dosName, true);
    }
    // The rename puts a different file under the old name, so the old permissions have to be
    // copied or they would be lost.
    if (exists && ::fchmod(f.fd, st.st_mode & 07777) != 0) SystemFailure(errno, f.dosName);
}

}  // namespace

void AllowHostPaths(bool allow) { gHostPaths = allow; }
void TakeUserNames(bool take) { gUserNames = take; }
bool TakingUserNames() { return gUserNames; }

void SetGameRoot(const std::string& hostFolder) {
    gRoot = hostFolder.empty() ? "." : hostFolder;
    // Kept listings may have been resolved for the former root, so they are dropped with it.
    ForgetFolders();
}

const std::string& GameRoot() { return gRoot; }

std::string GameFolderPath() {
    char* real = ::realpath(gRoot.c_str(), nullptr);
    if (!real) return gRoot;
    std::string path = real;
    std::free(real);
    return path;
}

std::string ProgramGameFolder() {
    char exe[4096];
    ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    // readlink adds no terminating NUL, so the string is built from the length it returned.
    std::string folder = FolderOf(std::string(exe, static_cast<size_t>(n)));
    struct stat st;
    // The program's folder counts as a game folder only if it holds a folder PUZZLES; otherwise
    // the result is empty.
    if (::stat((folder + "/PUZZLES").c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
    return folder;
}

void FailFileOperation(FileOp op, int nth, int systemError) {
    gFailures[static_cast<int>(op)] = Failure{nth, systemError};
}

void FailNextReplaceBeforeRename(bool fail) { gFailBeforeRename = fail; }

void WatchFileLocks(std::function<void(LockEvent)> watch) { gWatchLocks = std::move(watch); }

void ClearFileFailures() {
    for (Failure& f : gFailures) f = Failure{};
    gFailBeforeRename = false;
    gWatchLocks = nullptr;
}

// Unlike FileClose this writes no buffered bytes and reports no error. A replacement that was not
// finished is dropped, and the old file stays as it was.
DosFile::~DosFile() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    DropTemp(*this);
}

std::string HostPath(const std::string& dosName, bool forCreate, std::string* whyNot) {
    std::string why;
    std::string path;
    // Tested first because a NUL inside the name would cut it short when it is handed to the
    // system as a C string.
    if (BadName(dosName)) {
        why = "Bad file name";
    } else {
        std::string start = gRoot;
        // Only with host paths allowed does a leading separator leave the game root; otherwise
        // "\save" means the same as ".\save".
        if (gHostPaths && !dosName.empty() && (dosName[0] == '/' || dosName[0] == '\\')) start = "";
        path = ResolveParts(start, NameParts(dosName), forCreate, gHostPaths, gUserNames, why);
    }
    if (whyNot) *whyNot = why;
    return path;
}

void FileOpen(DosFile& file, const std::string& dosName, FileMode mode) {
    // A DosFile may be used again without closing it; what it was writing is finished first.
    if (file.fd >= 0) FileClose(file);
    file.dosName = dosName;
    file.replace = file.newOnly = file.writing = file.atEnd = false;
    file.tempPath.clear();
    file.buffer.clear();
    file.at = 0;
    file.lineNo = 0;
    file.endInLine = false;
    file.length = 0;
    bool reading = mode == FileMode::Input || mode == FileMode::BinaryInput;
    std::string why;
    file.hostPath = HostPath(dosName, !reading, &why);
    if (file.hostPath.empty()) FileFailure(why, dosName);
    if (reading) OpenForReading(file);
    else OpenForWriting(file, mode);
}

void FileClose(DosFile& file) {
    if (file.fd < 0) return;
    int err = 0;
    if (file.writing) {
        // Errors are only noted until the descriptor is closed. The first one is kept, and a
        // failed write skips the sync.
        if (!file.buffer.empty() && !SysWriteAll(file.fd, file.buffer.data(), file.buffer.size())) err = errno;
        file.buffer.clear();
        // The data must reach the disk before the rename, or a crash could leave the proper name
        // on a file with missing content.
        if (!err && file.replace && SysSync(file.fd) != 0) err = errno;
    }
    int fd = file.fd;
    // Marked as closed before a failure can be raised, so the destructor does not close the same
    // descriptor again.
    file.fd = -1;
    if (::close(fd) != 0 && !err && file.writing) err = errno;
    if (!file.replace) {
        bool wrote = file.writing;
        file.writing = false;
        if (err) SystemFailure(err, file.dosName);
        if (wrote && (err = HostFileFinished(file.hostPath, false)) != 0) SystemFailure(err, file.dosName);
        return;
    }
    if (err) {
        // The old file has not been touched at this point; only the new one is thrown away.
        DropTemp(file);
        SystemFailure(err, file.dosName);
    }
    if (gFailBeforeRename) {
        gFailBeforeRename = false;
        // Taken off the list, so that a later save by this same process sees the file as a
        // leftover and removes it.
        gLiveTemps.erase(file.tempPath);
        file.tempPath.clear();   // the new file stays, as after a crash
        EndProgram(1);
    }
    // OpenForWriting found the name free in New mode, but it may have been taken since, so that
    // rename tests it again.
    if ((file.newOnly ? SysRenameNew(file.tempPath, file.hostPath) : SysRename(file.tempPath, file.hostPath)) != 0) {
        err = errno;
        DropTemp(file);
        SystemFailure(err, file.dosName);
    }
    gLiveTemps.erase(file.tempPath);
    file.tempPath.clear();
    file.replace = file.newOnly = file.writing = false;
    FolderEntryAdded(file.hostPath);
    // The rename lasts only once the folder is on the disk too.
    if (SysSyncFolder(FolderOf(file.hostPath)) != 0) SystemFailure(errno, file.dosName);
    if ((err = HostFileFinished(file.hostPath, false)) != 0) SystemFailure(err, file.dosName);
}

// Looks one byte ahead, which may read the next chunk of the file; the byte is not consumed.
bool FileEof(DosFile& file) { return AtFileEnd(Peek(file)); }

bool FileReadLine(DosFile& file, std::string& line) {
    line.clear();
    if (FileEof(file)) return false;
    file.endInLine = false;
    for (;;) {
        int c = Peek(file);
        if (AtFileEnd(c)) {
            // A last line without a line end still counts as a line. The flag tells
            // TextAfterFileEnd that the end mark stands on that line.
            file.endInLine = true;
            break;
        }
        Skip(file);
        if (c == '\n') break;
        // CR LF, a lone CR and a lone LF each end one line.
        if (c == '\r') {
            if (Peek(file) == '\n') Skip(file);
            break;
        }
        // Tested before the character is added, so a line of exactly kLongestLine characters
        // passes.
        if (line.size() == kLongestLine) TooLong(file);
        line += static_cast<char>(c);
    }
    ++file.lineNo;
    return true;
}

long TextAfterFileEnd(DosFile& file) {
    // Gives an answer only once reading has come to the end mark; anywhere else the result is 0.
    if (Peek(file) != 0x1A) return 0;
    long line = file.endInLine ? file.lineNo : file.lineNo + 1;
    for (int c = Peek(file); c >= 0; c = Peek(file)) {
        if (c != 0x1A && c != ' ' && c != '\t' && c != '\r' && c != '\n') return line;
        Skip(file);
    }
    return 0;
}

long FileLength(DosFile& file) {
    if (file.fd < 0) return 0;
    // For reading this is the size found when the file was opened.
    if (!file.writing) return file.length;
    struct stat st;
    if (::fstat(file.fd, &st) != 0) SystemFailure(errno, file.dosName);
    // Bytes still waiting in the buffer are not in the file yet, so they are added.
    return static_cast<long>(st.st_size) + static_cast<long>(file.buffer.size());
}

bool FileReadItemText(DosFile& file, std::string& item) {
    item.clear();
    if (file.fd < 0) return false;
    // Line ends are not skipped, so an empty line reads as an empty item; FileReadItemNumber
    // passes over it.
    SkipBlanks(file, false);
    if (FileEof(file)) return false;
    for (;;) {
        int c = Peek(file);
        if (AtFileEnd(c) || c == ',' || c == '\r' || c == '\n') break;
        if (item.size() == kLongestLine) TooLong(file);
        item += static_cast<char>(c);
        Skip(file);
    }
    while (!item.empty() && item.back() == ' ') item.pop_back();
    EndItem(file);
    return true;
}

bool DecimalNumber(const std::string& text, double& value) {
    // [sign] digits [. digits] [E|D [sign] digits], at least one digit before
    // the exponent.
    size_t i = 0, n = text.size();
    auto digits = [&] {
        // Moves i past a run of digits and returns how many there were, possibly 0.
        size_t from = i;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        return i - from;
    };
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t mantissa = digits();
    if (i < n && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    // Digits on either side of the point are enough: ".5" and "5." pass, "." alone does not.
    if (mantissa == 0) return false;
    std::string plain = text.substr(0, i);
    if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        ++i;
        size_t signAt = i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
        // strtod knows no D exponent, so the text is rebuilt with "e": "1.5D+2" becomes "1.5e+2",
        // which is 150.
        plain += "e" + text.substr(signAt, i - signAt);
    }
    // Anything left over, as in "12x", makes the whole text no number; value is then left
    // unchanged.
    if (i != n) return false;
    value = std::strtod(plain.c_str(), nullptr);
    return true;
}

ItemRead FileReadItemNumber(DosFile& file, float& value) {
    value = 0;
    if (file.fd < 0) return ItemRead::End;
    SkipBlanks(file, true);
    if (FileEof(file)) return ItemRead::End;
    std::string text;
    for (;;) {
        int c = Peek(file);
        // A blank ends the number as well, so "3 4" is two items here, whereas FileReadItemText
        // would return it as one.
        if (AtFileEnd(c) || c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n') break;
        if (text.size() == kLongestLine) TooLong(file);
        text += static_cast<char>(c);
        Skip(file);
    }
    EndItem(file);
    double v = 0;
    // The item has already been consumed, so the next call goes on behind it; value stays 0.
    if (text.empty() || !DecimalNumber(text, v)) return ItemRead::NotNumber;
    // Beyond single precision the value is kept as the largest one.
    if (std::fabs(v) > 3.4e38) v = v < 0 ? -3.4e38 : 3.4e38;
    value = static_cast<float>(v);
    return ItemRead::Number;
}

void FileWriteText(DosFile& file, const std::string& text) { Write(file, text); }
void FileWriteLine(DosFile& file, const std::string& text) { Write(file, text + "\r\n"); }
void FileWriteNumber(DosFile& file, float value) { Write(file, NumPrintText(value) + "\r\n"); }
void FileWriteBytes(DosFile& file, const std::vector<uint8_t>& bytes) {
    Write(file, std::string(bytes.begin(), bytes.end()));
}

bool FileReadBytes(DosFile& file, std::vector<uint8_t>& bytes, size_t count) {
    bytes.clear();
    while (bytes.size() < count) {
        // Peek serves only to refill the buffer. The test is for a negative result and not for
        // AtFileEnd, so 0x1A is an ordinary byte here.
        if (Peek(file) < 0) break;
        size_t take = std::min(count - bytes.size(), file.buffer.size() - file.at);
        bytes.insert(bytes.end(), file.buffer.begin() + static_cast<long>(file.at),
                     file.buffer.begin() + static_cast<long>(file.at + take));
        file.at += take;
    }
    // When the file ends early, bytes keeps what there was and the result is false.
    return bytes.size() == count;
}

int HostFileExists(const std::string& dosName) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string path = HostPath(dosName, false);
        if (path.empty()) return 0;
        struct stat st;
        // Only a folder is turned down here; a device or a named pipe counts as existing.
        if (SysStat(path, st) == 0) return S_ISDIR(st.st_mode) ? 0 : 1;
        int err = errno;
        // Not there, or not reachable: no file.  A failing disk is an error.
        if (err != ENOENT && err != ENOTDIR && err != ELOOP && err != ENAMETOOLONG && err != EACCES)
            SystemFailure(err, dosName);
        if (err != ENOENT) return 0;
        ForgetFolders();   // a kept listing may have named a file that has gone
    }
    return 0;
}

bool HostFolderExists(const std::string& dosName) {
    std::string path = HostPath(dosName, false);
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void FileDelete(const std::string& dosName) {
    std::string path = HostPath(dosName, false);
    // A folder is refused with the same message as a name that does not exist.
    if (path.empty() || HostFolderExists(dosName)) FileFailure("File not found", dosName);
    if (::unlink(path.c_str()) != 0) SystemFailure(errno, dosName);
    FolderEntryRemoved(path);
    if (int err = HostFileFinished(path, true)) SystemFailure(err, dosName);
}

bool FileCanCreate(const std::string& dosName) {
    std::string path = HostPath(dosName, true);
    if (path.empty()) return false;
    struct stat st;
    // An existing file is judged by its kind and permissions alone and is not opened.
    if (::stat(path.c_str(), &st) == 0)
        return S_ISREG(st.st_mode) && (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
    // A file made and removed at once tells what the folder takes.
    std::string probe = TempName(path);
    int fd = SysOpen(probe, O_WRONLY | O_CREAT | O_EXCL);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool SameFile(const std::string& dosNameA, const std::string& dosNameB) {
    std::string a = HostPath(dosNameA, false), b = HostPath(dosNameB, false);
    struct stat sa, sb;
    // A name that cannot be looked up is not the same file as anything, not even itself.
    if (a.empty() || b.empty() || ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    // Device and inode number together identify a file, so two spellings, a link or a hard link
    // compare as equal.
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

void MakeFolder(const std::string& dosName) {
    if (BadName(dosName)) FileFailure("Bad file name", dosName);
    std::string path = gRoot;
    for (const auto& part : NameParts(dosName)) {
        std::string why;
        // One part at a time, so that each folder exists before the next part is resolved below
        // it: ".\a\b" makes a, then b.
        std::string next = ResolveParts(path, {part}, true, false, false, why);
        if (next.empty()) FileFailure(why, dosName);
        path = next;
        if (::mkdir(path.c_str(), 0755) == 0) FolderEntryAdded(path);
        else if (errno != EEXIST) SystemFailure(errno, dosName, true);
    }
}

FileLock::~FileLock() { UnlockFile(*this); }

void LockFile(FileLock& lock, const std::string& dosName) {
    // Gives up whatever this object still holds, or its old descriptor would be overwritten and
    // stay open.
    UnlockFile(lock);
    std::string why;
    std::string path = HostPath(dosName, true, &why);
    if (path.empty()) FileFailure(why, dosName);
    lock.hostPath = path;
    // The lock is on the folder, because a save renames a new file into place and a lock on the
    // old file would not cover that one. Names in the same folder therefore share one lock.
    lock.fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that may not be read cannot be opened for flock; the work then goes on without that
    // lock.
    if (lock.fd < 0 && errno != EACCES) SystemFailure(errno, dosName, true);
    // First tried without waiting, so that Busy can be reported before the call that blocks.
    int r = lock.fd < 0 ? 0 : SysLock(lock.fd, LOCK_EX | LOCK_NB);
    if (r != 0 && errno == EWOULDBLOCK) {
        if (gWatchLocks) gWatchLocks(LockEvent::Busy);
        do r = SysLock(lock.fd, LOCK_EX);
        while (r != 0 && errno == EINTR);
    }
    if (r != 0) {
        int err = errno;
        ::close(lock.fd);
        lock.fd = -1;
        // A file system that keeps no locks (some network ones) is used
        // unlocked, as it was before locks.
        if (err != ENOLCK && err != EOPNOTSUPP && err != EINVAL && err != ENOSYS) SystemFailure(err, dosName);
    }
    if (int err = HostFileLock(path, true)) {
        // held is still false, so this closes the folder and does not call HostFileLock again.
        UnlockFile(lock);
        SystemFailure(err, dosName);
    }
    lock.held = true;
    if (gWatchLocks) gWatchLocks(LockEvent::Held);
}

void UnlockFile(FileLock& lock) {
    if (lock.held) HostFileLock(lock.hostPath, false);
    lock.held = false;
    if (lock.fd >= 0) ::close(lock.fd);   // which ends the lock
    lock.fd = -1;
}

bool NameTaken(const std::string& dosName) {
    std::string path = HostPath(dosName, false);
    struct stat st;
    // lstat makes a link count even when its target is gone; folders count too.
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

// Runs file work that would end the program on a failure, and gives the
// message instead ("" when it succeeded).  The screen the message would have
// been printed on is put back as it was.
static std::string Reported(const std::string& name, const std::function<void()>& work) {
    auto shown = std::make_unique<ScreenState>(gScreen);   // (too large for a small stack)
    try {
        work();
        return "";
    } catch (const ProgramEnd& end) {
        gScreen = *shown;
        ++gScreen.version;
        // An end without a message gets one here, because an empty result would mean success.
        return end.message.empty() ? "Device I/O error: " + name : end.message;
    }
}

std::string SaveNewFile(const std::string& dosName, const std::string& bytes) {
    return Reported(dosName, [&] {
        // The file lives inside the work, so when that fails its destructor has removed the
        // unfinished new file before the message is returned.
        DosFile file;
        FileOpen(file, dosName, FileMode::New);
        Write(file, bytes);
        FileClose(file);
    });
}

std::string ReadHostFileWhole(const std::string& path, std::string& bytes) {
    bytes.clear();
    return Reported(path, [&] {
        DosFile file;
        // The path is used as given, without HostPath or the game root. With no DOS name to
        // resolve again, OpenForReading is told not to look twice.
        file.dosName = file.hostPath = path;
        OpenForReading(file, false);
        while (Peek(file) >= 0) {
            bytes.append(file.buffer, file.at, std::string::npos);
            // Marks the whole buffer as used, so the next Peek reads another chunk.
            file.at = file.buffer.size();
        }
        FileClose(file);
    });
}

std::string ReplaceHostFile(const std::string& path, const std::string& bytes) {
    return Reported(path, [&] {
        DosFile file;
        file.dosName = file.hostPath = path;
        // The old file keeps its content until FileClose renames the new one, so a failure before
        // that loses nothing.
        OpenForWriting(file, FileMode::Replace);
        Write(file, bytes);
        FileClose(file);
    });
}

[[noreturn]] void FolderFailure(int err, const std::string& hostFolder) {
    SystemFailure(err, ShownFolder(hostFolder));
}

// Each call uses up one step of the planted countdown, so it belongs once at each step of reading
// a listing; on true, errno is set.
bool FolderReadFails() { return Injected(FileOp::FolderRead); }

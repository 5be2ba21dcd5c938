#include "machine/files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "machine/numform.h"
#include "machine/program_end.h"
#ifdef __EMSCRIPTEN__
#include "machine/web_host.h"
#endif

static std::string gRoot = ".";
static bool gFailBeforeRename = false;
static bool gHostPaths = false;

void AllowHostPaths(bool allow) { gHostPaths = allow; }

void SetGameRoot(const std::string& hostFolder) { gRoot = hostFolder.empty() ? "." : hostFolder; }
const std::string& GameRoot() { return gRoot; }
void FailNextReplaceBeforeRename(bool fail) { gFailBeforeRename = fail; }

// In the browser a finished file goes on to the page's storage at once.
static void FileFinished(const std::string& hostPath, bool removed = false) {
#ifdef __EMSCRIPTEN__
    if (removed) WebFileRemoved(hostPath);
    else WebFileSaved(hostPath);
#else
    (void)hostPath;
    (void)removed;
#endif
}

DosFile::~DosFile() {
    if (handle) std::fclose(handle);
    handle = nullptr;
    if (replace && !tempPath.empty()) ::unlink(tempPath.c_str());
}

// The parts of a DOS name: ".\save\X.PRR" -> {"save", "X.PRR"}.
static std::vector<std::string> NameParts(const std::string& dosName) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : dosName) {
        if (c == '\\' || c == '/') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    std::vector<std::string> out;
    for (auto& p : parts)
        if (!p.empty() && p != ".") out.push_back(p);
    return out;
}

static bool IsDir(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

static bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Finds an entry of a folder whose name matches without regard to case; the
// exact spelling wins when it exists.
static bool MatchEntry(const std::string& folder, const std::string& name, std::string& found) {
    if (Exists(folder + "/" + name)) {
        found = name;
        return true;
    }
    DIR* d = ::opendir(folder.empty() ? "/" : folder.c_str());
    if (!d) return false;
    bool ok = false;
    while (dirent* e = ::readdir(d)) {
        if (::strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            ok = true;
            break;
        }
    }
    ::closedir(d);
    return ok;
}

std::string HostPath(const std::string& dosName, bool forCreate, std::string* whyNot) {
    std::vector<std::string> parts = NameParts(dosName);
    std::string path = gRoot;
    if (gHostPaths && !dosName.empty() && (dosName[0] == '/' || dosName[0] == '\\')) path = "";
    if (parts.empty()) {
        if (whyNot) *whyNot = "File not found";
        return "";
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        if (parts[i] == ".." && gHostPaths && !last) {
            path += "/..";
            continue;
        }
        if (parts[i] == "..") {  // never leaves the game's folder
            if (whyNot) *whyNot = "Path not found";
            return "";
        }
        std::string found;
        if (MatchEntry(path, parts[i], found)) {
            path += "/" + found;
            if (!last && !IsDir(path)) {
                if (whyNot) *whyNot = "Path not found";
                return "";
            }
        } else if (last && forCreate) {
            path += "/" + parts[i];
        } else {
            if (whyNot) *whyNot = last ? "File not found" : "Path not found";
            return "";
        }
    }
    return path;
}

[[noreturn]] static void FileFailure(const std::string& why, const std::string& dosName) {
    FatalError(why + ": " + dosName);
}

void FileOpen(DosFile& file, const std::string& dosName, FileMode mode) {
    if (file.handle) FileClose(file);
    file.dosName = dosName;
    file.replace = false;
    file.tempPath.clear();
    std::string why;
    bool reading = mode == FileMode::Input || mode == FileMode::BinaryInput;
    std::string path = HostPath(dosName, !reading, &why);
    if (path.empty()) FileFailure(why, dosName);
    if (reading && IsDir(path)) FileFailure("File not found", dosName);
    file.hostPath = path;
    file.writing = !reading;
    const char* how = "rb";
    switch (mode) {
        case FileMode::Input:
        case FileMode::BinaryInput: how = "rb"; break;
        case FileMode::Output:
        case FileMode::BinaryOutput: how = "wb"; break;
        case FileMode::Append: how = "ab"; break;
        case FileMode::Replace: how = "wb"; break;
    }
    std::string openPath = path;
    if (mode == FileMode::Replace) {
        file.replace = true;
        file.tempPath = path + ".new";
        openPath = file.tempPath;
    }
    file.handle = std::fopen(openPath.c_str(), how);
    if (!file.handle) {
        if (errno == ENOENT) FileFailure(reading ? "File not found" : "Path not found", dosName);
        FileFailure(errno == EACCES ? "Permission denied" : "Disk not ready", dosName);
    }
}

void FileClose(DosFile& file) {
    if (!file.handle) return;
    bool failed = std::fflush(file.handle) != 0;
    if (file.replace) failed = failed || ::fsync(::fileno(file.handle)) != 0;
    failed = std::fclose(file.handle) != 0 || failed;
    file.handle = nullptr;
    if (file.replace) {
        std::string temp = file.tempPath;
        if (failed) {
            ::unlink(temp.c_str());
            file.tempPath.clear();
            FileFailure("Disk full", file.dosName);
        }
        if (gFailBeforeRename) {
            gFailBeforeRename = false;
            file.tempPath.clear();   // the new file stays, as after a crash
            EndProgram(1);
        }
        if (::rename(temp.c_str(), file.hostPath.c_str()) != 0) {
            ::unlink(temp.c_str());
            file.tempPath.clear();
            FileFailure("Permission denied", file.dosName);
        }
        file.tempPath.clear();
        file.replace = false;
    } else if (failed) {
        FileFailure("Disk full", file.dosName);
    }
    if (file.writing) FileFinished(file.hostPath);
}

static int Peek(FILE* f) {
    int c = std::fgetc(f);
    if (c != EOF) std::ungetc(c, f);
    return c;
}

bool FileEof(DosFile& file) {
    if (!file.handle) return true;
    int c = Peek(file.handle);
    return c == EOF || c == 0x1A;
}

bool FileReadLine(DosFile& file, std::string& line) {
    line.clear();
    if (FileEof(file)) return false;
    for (;;) {
        int c = std::fgetc(file.handle);
        if (c == EOF || c == 0x1A) {
            if (c == 0x1A) std::ungetc(c, file.handle);
            break;
        }
        if (c == '\n') break;
        if (c == '\r') {
            if (Peek(file.handle) == '\n') std::fgetc(file.handle);
            break;
        }
        line += static_cast<char>(c);
    }
    return true;
}

long FileLength(DosFile& file) {
    if (!file.handle) return 0;
    long at = std::ftell(file.handle);
    std::fseek(file.handle, 0, SEEK_END);
    long len = std::ftell(file.handle);
    std::fseek(file.handle, at, SEEK_SET);
    return len;
}

static void SkipBlanks(FILE* f, bool alsoLineEnds) {
    for (;;) {
        int c = Peek(f);
        if (c == ' ' || c == '\t' || (alsoLineEnds && (c == '\r' || c == '\n'))) {
            std::fgetc(f);
            continue;
        }
        return;
    }
}

// After an item: a comma or a line end is consumed.
static void EndItem(FILE* f) {
    SkipBlanks(f, false);
    int c = Peek(f);
    if (c == ',') {
        std::fgetc(f);
    } else if (c == '\r') {
        std::fgetc(f);
        if (Peek(f) == '\n') std::fgetc(f);
    } else if (c == '\n') {
        std::fgetc(f);
    }
}

bool FileReadItemText(DosFile& file, std::string& item) {
    item.clear();
    if (!file.handle) return false;
    SkipBlanks(file.handle, false);
    if (FileEof(file)) return false;
    for (;;) {
        int c = Peek(file.handle);
        if (c == EOF || c == 0x1A || c == ',' || c == '\r' || c == '\n') break;
        item += static_cast<char>(std::fgetc(file.handle));
    }
    while (!item.empty() && item.back() == ' ') item.pop_back();
    EndItem(file.handle);
    return true;
}

bool FileReadItemNumber(DosFile& file, float& value) {
    value = 0;
    if (!file.handle) return false;
    SkipBlanks(file.handle, true);
    if (FileEof(file)) return false;
    std::string text;
    for (;;) {
        int c = Peek(file.handle);
        if (c == EOF || c == 0x1A || c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n') break;
        text += static_cast<char>(std::fgetc(file.handle));
    }
    EndItem(file.handle);
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (!end || *end != '\0') return false;
    value = static_cast<float>(v);
    return true;
}

static void Write(DosFile& file, const std::string& bytes) {
    if (!file.handle) FatalError("Bad file mode: " + file.dosName);
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.handle) != bytes.size())
        FileFailure("Disk full", file.dosName);
}

void FileWriteText(DosFile& file, const std::string& text) { Write(file, text); }
void FileWriteLine(DosFile& file, const std::string& text) { Write(file, text + "\r\n"); }
void FileWriteNumber(DosFile& file, float value) { Write(file, NumPrintText(value) + "\r\n"); }
void FileWriteBytes(DosFile& file, const std::vector<uint8_t>& bytes) {
    Write(file, std::string(bytes.begin(), bytes.end()));
}

bool FileReadBytes(DosFile& file, std::vector<uint8_t>& bytes, size_t count) {
    bytes.resize(count);
    size_t got = file.handle ? std::fread(bytes.data(), 1, count, file.handle) : 0;
    bytes.resize(got);
    return got == count;
}

int HostFileExists(const std::string& dosName) {
    std::string path = HostPath(dosName, false);
    if (path.empty()) return 0;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return 0;
    return S_ISREG(st.st_mode) ? 1 : 0;
}

void FileDelete(const std::string& dosName) {
    std::string path = HostPath(dosName, false);
    if (path.empty() || IsDir(path)) FileFailure("File not found", dosName);
    if (::unlink(path.c_str()) != 0) FileFailure("Permission denied", dosName);
    FileFinished(path, true);
}

bool FileCanCreate(const std::string& dosName) {
    std::string path = HostPath(dosName, true);
    if (path.empty() || IsDir(path)) return false;
    if (Exists(path)) return ::access(path.c_str(), W_OK) == 0;
    std::string folder = path.substr(0, path.rfind('/'));
    return ::access(folder.empty() ? "/" : folder.c_str(), W_OK) == 0;
}

void MakeFolder(const std::string& dosName) {
    std::string path = gRoot;
    for (const auto& part : NameParts(dosName)) {
        if (part == "..") FileFailure("Path not found", dosName);
        std::string found;
        if (MatchEntry(path, part, found)) {
            path += "/" + found;
        } else {
            path += "/" + part;
            if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) FileFailure("Path not found", dosName);
        }
    }
}

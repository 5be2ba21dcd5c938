#include "machine/folder_cache.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <ctime>
#include <unordered_map>
#include <unordered_set>

namespace {

struct Listing {
    std::unordered_set<std::string> names;
    std::unordered_map<std::string, std::string> byLower;   // the first entry of each spelling
    timespec stamp{};                                       // the folder's change time when read
    // Time stamps move in coarse steps: a change made in the same step as the
    // stamp would not show in it.  Only a stamp clearly older than the reading
    // proves an unchanged folder.
    bool stampSure = false;
};

std::unordered_map<std::string, Listing> gFolders;
long gReads = 0;

std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

const char* HostFolder(const std::string& folder) { return folder.empty() ? "/" : folder.c_str(); }

bool FolderStamp(const std::string& folder, timespec& stamp) {
    struct stat st;
    if (::stat(HostFolder(folder), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    stamp = st.st_mtim;
    return true;
}

bool ReadListing(const std::string& folder, Listing& out) {
    Listing l;
    if (!FolderStamp(folder, l.stamp)) return false;
    DIR* d = ::opendir(HostFolder(folder));
    if (!d) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        FolderFailure(errno, folder);
    }
    ++gReads;
    for (;;) {
        // The end of a listing and a failed read both give no entry: only
        // errno tells them apart.
        errno = 0;
        dirent* e = FolderReadFails() ? nullptr : ::readdir(d);
        if (!e) {
            int err = errno;
            ::closedir(d);
            if (err != 0) FolderFailure(err, folder);
            break;
        }
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        l.names.insert(name);
        l.byLower.emplace(Lower(name), name);
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    l.stampSure = now.tv_sec - l.stamp.tv_sec >= 2;
    out = std::move(l);
    return true;
}

// The kept listing of a folder, read now when there is none (readNow tells).
Listing* Kept(const std::string& folder, bool& readNow) {
    readNow = false;
    auto it = gFolders.find(folder);
    if (it != gFolders.end()) return &it->second;
    Listing l;
    if (!ReadListing(folder, l)) return nullptr;
    readNow = true;
    return &(gFolders[folder] = std::move(l));
}

// Reads a kept listing again unless its folder provably has not changed.
Listing* Refreshed(const std::string& folder) {
    auto it = gFolders.find(folder);
    if (it == gFolders.end()) return nullptr;
    timespec stamp{};
    if (it->second.stampSure && FolderStamp(folder, stamp) && stamp.tv_sec == it->second.stamp.tv_sec &&
        stamp.tv_nsec == it->second.stamp.tv_nsec)
        return nullptr;
    Listing l;
    if (!ReadListing(folder, l)) {
        gFolders.erase(it);
        return nullptr;
    }
    it->second = std::move(l);
    return &it->second;
}

bool Find(const Listing& l, const std::string& name, std::string& found) {
    const std::string lower = Lower(name);
    for (const std::string* spelling : {&name, &lower})
        if (l.names.count(*spelling)) {
            found = *spelling;
            return true;
        }
    auto it = l.byLower.find(Lower(name));
    if (it == l.byLower.end()) return false;
    found = it->second;
    return true;
}

enum class Entry { Found, Missing, NoFolder };

// Finds an entry of a folder whose name matches without regard to case.
// userName: a name the user typed, which is first looked up as typed and in
// lower case directly, so that it is found even in a folder that cannot be
// listed.
Entry FindEntry(const std::string& folder, const std::string& name, std::string& found, bool userName) {
    if (userName)
        for (const std::string& spelling : {name, Lower(name)}) {
            struct stat st;
            if (::lstat((folder + "/" + spelling).c_str(), &st) == 0) {
                found = spelling;
                return Entry::Found;
            }
        }
    bool readNow = false;
    Listing* l = Kept(folder, readNow);
    if (!l) return Entry::NoFolder;
    if (Find(*l, name, found)) return Entry::Found;
    if (readNow) return Entry::Missing;
    l = Refreshed(folder);
    return l && Find(*l, name, found) ? Entry::Found : Entry::Missing;
}

void SplitHostPath(const std::string& path, std::string& folder, std::string& name) {
    size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? "." : path.substr(0, slash);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string ResolveParts(const std::string& start, const std::vector<std::string>& parts, bool forCreate,
                         bool allowClimb, bool userNames, std::string& whyNot) {
    std::string path = start;
    if (parts.empty()) {
        whyNot = "File not found";
        return "";
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        if (parts[i] == ".." && allowClimb && !last) {
            path += "/..";
            continue;
        }
        if (parts[i] == "..") {  // never leaves the game's folder
            whyNot = "Path not found";
            return "";
        }
        std::string found;
        Entry e = FindEntry(path, parts[i], found, userNames);
        if (e == Entry::Found) {
            path += "/" + found;
        } else if (e == Entry::NoFolder) {
            whyNot = "Path not found";
            return "";
        } else if (last && forCreate) {
            path += "/" + (userNames ? Lower(parts[i]) : parts[i]);
        } else {
            whyNot = last ? "File not found" : "Path not found";
            return "";
        }
    }
    return path;
}

void FolderEntryAdded(const std::string& hostPath) {
    std::string folder, name;
    SplitHostPath(hostPath, folder, name);
    auto it = gFolders.find(folder);
    if (it == gFolders.end()) return;
    it->second.names.insert(name);
    it->second.byLower.emplace(Lower(name), name);
}

void FolderEntryRemoved(const std::string& hostPath) {
    std::string folder, name;
    SplitHostPath(hostPath, folder, name);
    auto it = gFolders.find(folder);
    if (it == gFolders.end()) return;
    Listing& l = it->second;
    l.names.erase(name);
    std::string lower = Lower(name);
    auto entry = l.byLower.find(lower);
    if (entry == l.byLower.end() || entry->second != name) return;
    l.byLower.erase(entry);
    for (const auto& other : l.names)
        if (Lower(other) == lower) {
            l.byLower.emplace(lower, other);
            break;
        }
}

void ForgetFolders() { gFolders.clear(); }

std::vector<std::string> FolderNamesNow(const std::string& hostFolder) {
    Listing l;
    if (!ReadListing(hostFolder, l)) {
        gFolders.erase(hostFolder);
        return {};
    }
    std::vector<std::string> names(l.names.begin(), l.names.end());
    gFolders[hostFolder] = std::move(l);
    return names;
}

long FolderReads() { return gReads; }

// DOS names through every file service (the input's lines, up to eight
// names; a first byte that is odd takes them as the converter's user names).
// The game folder is a folder inside the scratch folder: whatever the names
// hold (climbs, drive letters, slashes of both kinds, control bytes, long
// parts), nothing outside the game folder changes and no new file is left.
#include <sys/stat.h>

#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "machine/files.h"

namespace fs = std::filesystem;

namespace {

// Every entry below a folder other than those below `skip`: its kind and
// bytes.
std::map<std::string, std::string> Entries(const std::string& root, const std::string& skip) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        std::string path = it->path().string();
        if (path == skip || path.compare(0, skip.size() + 1, skip + "/") == 0) {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0) continue;
        std::string what = std::to_string(st.st_mode) + ":";
        if (S_ISREG(st.st_mode)) what += fuzz::Get(fs::relative(path, root).string());
        out[path] = what;
    }
    return out;
}

void EveryService(const std::string& name) {
    using fuzz::Run;
    const FileMode modes[] = {FileMode::Input,   FileMode::BinaryInput,  FileMode::Output, FileMode::Append,
                              FileMode::Replace, FileMode::BinaryOutput, FileMode::New};
    for (FileMode mode : modes)
        Run([&] {
            DosFile f;
            FileOpen(f, name, mode);
            if (mode == FileMode::Input || mode == FileMode::BinaryInput) {
                std::string line;
                FileReadLine(f, line);
            } else {
                FileWriteLine(f, "x");
            }
            FileClose(f);
        });
    Run([&] { HostFileExists(name); });
    Run([&] { HostFolderExists(name); });
    Run([&] { NameTaken(name); });
    Run([&] { FileCanCreate(name); });
    Run([&] { SameFile(name, ".\\save\\A.PRR"); });
    Run([&] { SaveNewFile(name, "new"); });
    Run([&] { MakeFolder(name); });
    Run([&] { FileDelete(name); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    Reset();
    const std::string scratch = GameRoot();
    const std::string game = scratch + "/game";
    fs::create_directories(game + "/save");
    fs::create_directories(game + "/PUZZLES");
    fs::create_directories(scratch + "/other");
    Put("outside.txt", "outside");
    Put("other/inside.txt", "beside the game");
    Put("game/save/A.PRR", "A|#\r\n");
    Put("game/PUZZLES/X.QVP", "x");
    SetGameRoot(game);
    AllowHostPaths(false);
    std::string all(reinterpret_cast<const char*>(data), size);
    bool userNames = !all.empty() && (static_cast<unsigned char>(all[0]) & 1);
    TakeUserNames(userNames);
    auto before = Entries(scratch, game);
    size_t at = all.empty() ? 0 : 1;
    for (int n = 0; n < 8 && at <= all.size(); ++n) {
        size_t end = all.find('\n', at);
        if (end == std::string::npos) end = all.size();
        EveryService(all.substr(at, end - at));
        at = end + 1;
    }
    TakeUserNames(false);
    Require(Entries(scratch, game) == before, "nothing outside the game folder changes");
    Require(!TempLeft(), "no new file is left behind");
    return 0;
}

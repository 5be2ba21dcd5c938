/*
 * Gives every fuzz input a fresh scratch folder and game state, and turns a broken property into
 * an abort that the fuzzer reports. A target calls Reset first, places its files with Put or
 * PutAsset, executes the code under test through Run, then checks the outcome with Require and the
 * file queries. The folder, the asset copies and the last message are plain globals shared by
 * these functions, so a process handles one input at a time.
 */
#include "fuzz/fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "converter/tindrel.h"
#include "library/puzzle_data.h"
#include "machine/files.h"
#include "machine/headless.h"
#include "machine/program_end.h"
#include "render/assets.h"
#include "shell/game_reset.h"
#include "state/collection_state.h"
#include "state/game_state.h"
#include "state/library_tables.h"
#include "state/puzzle_record.h"
#include "state/settings.h"

namespace fs = std::filesystem;

namespace fuzz {

namespace {

std::string gFolder;
std::map<std::string, std::string> gAssetBytes;   // as built
// Assets replaced or added since the last Reset, which puts back just these instead of copying the
// whole set for each input.
std::vector<std::string> gChangedAssets;
std::string gMessage;

// A missing file reads as an empty string, so callers that must tell the two apart ask Has.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The stream creates no folders, so the parent must exist already; Reset makes PUZZLES and save
// for this.
void WriteAll(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void RemoveFolder() {
    // The error code keeps remove_all from throwing, since an exception leaving an exit handler
    // would terminate the process.
    std::error_code ec;
    if (!gFolder.empty()) fs::remove_all(gFolder, ec);
}

// The scratch folder, made on first use.
const std::string& Folder() {
    if (!gFolder.empty()) return gFolder;
    std::string tmpl = (fs::temp_directory_path() / "quorvel-fuzz-XXXXXX").string();
    // mkdtemp writes the final name over the X's, so it needs a writable buffer with a closing
    // zero.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    gFolder = buf.data();
    std::atexit(RemoveFolder);
    return gFolder;
}

// The game's assets as built, into the scratch folder.
void CopyAssets() {
    fs::create_directories(gFolder + "/assets");
    if (gAssetBytes.empty())
        for (const auto& e : fs::directory_iterator(std::string(QV_GAME_DIR) + "/assets"))
            gAssetBytes[e.path().filename().string()] = ReadAll(e.path());
    for (const auto& [name, bytes] : gAssetBytes) WriteAll(gFolder + "/assets/" + name, bytes);
}

}  // namespace

void Reset(bool withAssets) {
    const std::string& root = Folder();
    bool assetsThere = fs::exists(root + "/assets");
    for (const auto& e : fs::directory_iterator(root))
        if (!withAssets || e.path().filename() != "assets") fs::remove_all(e.path());
    if (withAssets && !assetsThere) {
        CopyAssets();
    } else if (withAssets) {
        // An asset the game was built with gets its bytes back; a name unknown to the build was
        // added by an input and is deleted.
        for (const std::string& name : gChangedAssets) {
            auto it = gAssetBytes.find(name);
            if (it != gAssetBytes.end()) WriteAll(root + "/assets/" + name, it->second);
            else fs::remove(root + "/assets/" + name);
        }
    }
    gChangedAssets.clear();
    fs::create_directories(root + "/PUZZLES");
    fs::create_directories(root + "/save");
    StartHeadless(root);
    ResetGameState();
    gConverter = ConverterState{};
    // The default of -1 would show a preview when a display is available and then wait for a key.
    gConverter.previewChoice = 0;
    CreateAssetBlocks();
}

void Put(const std::string& rel, const std::string& bytes) { WriteAll(Folder() + "/" + rel, bytes); }
std::string Get(const std::string& rel) { return ReadAll(Folder() + "/" + rel); }
bool Has(const std::string& rel) { return fs::exists(Folder() + "/" + rel); }

void PutAsset(const std::string& name, const std::string& bytes) {
    // The name must be noted for Reset to undo the change; an asset written through Put directly
    // would stay changed for later inputs.
    gChangedAssets.push_back(name);
    Put("assets/" + name, bytes);
}

std::vector<std::string> Parts(const uint8_t* data, size_t size, size_t count) {
    std::string all(reinterpret_cast<const char*>(data), size);
    const std::string cut = "\n%%\n";
    std::vector<std::string> parts;
    size_t at = 0;
    // The last part takes the rest, further separators included: with a count of 2, parts a, b and
    // c give "a" and "b\n%%\nc". Parts not present come back empty.
    while (parts.size() + 1 < count) {
        size_t next = all.find(cut, at);
        if (next == std::string::npos) break;
        parts.push_back(all.substr(at, next - at));
        at = next + cut.size();
    }
    parts.push_back(all.substr(at));
    parts.resize(count);
    return parts;
}

std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(Folder()))
        if (e.is_regular_file()) out[fs::relative(e.path(), Folder()).string()] = ReadAll(e.path());
    return out;
}

// A save's new file is named for its file and this process:
// "<file>.<process>-<serial>.tmp" (a picture the converter is asked to call
// "x.tmp" is none).
bool TempLeft() {
    const std::string mark = "." + std::to_string(::getpid()) + "-";
    for (const auto& e : fs::recursive_directory_iterator(Folder())) {
        std::string name = e.path().filename().string();
        size_t at = name.rfind(mark);
        if (at == std::string::npos || e.path().extension() != ".tmp") continue;
        // For process 42, "ROAD.PRR.42-7.tmp" has its mark ".42-" at 8, which leaves 17 - 4 - 8 -
        // 4 = 1 character, the serial "7".
        std::string serial = name.substr(at + mark.size(), name.size() - 4 - at - mark.size());
        if (!serial.empty() && serial.find_first_not_of("0123456789") == std::string::npos) return true;
    }
    return false;
}

// As RunHeadless, without taking down the final text screen each time.
int Run(const std::function<void()>& entry) {
    gMessage.clear();
    try {
        entry();
    } catch (const ProgramEnd& end) {
        // Only ProgramEnd is turned into a status; any other exception passes through and stops
        // the fuzzer as a crash.
        gMessage = end.message;
        return end.status;
    }
    return 0;
}

const std::string& Message() { return gMessage; }

void Require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property does not hold: %s (last message: %s)\n", property, gMessage.c_str());
    std::abort();
}

}  // namespace fuzz

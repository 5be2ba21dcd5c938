// The rooms of the tree and their layers: the architecture table of
// docs/HACKING.md says which rooms each room may include, and every include of
// every room keeps to it.  A room may use only rooms of lower layers, so no
// include runs upward and no two rooms include each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/test_support.h"

namespace {

namespace fs = std::filesystem;

// One row of the table. The check looks only at this set, so a room reached through another room
// is still forbidden unless the row names it too.
struct Room {
    int layer = 0;
    std::set<std::string> uses;
};
using LayerTable = std::map<std::string, Room>;

// Folders that stand above every room: they may include any room, and no
// room includes them (they are in no room's uses).
const std::set<std::string> kAboveRooms = {"art", "bench", "fuzz", "tests", "tools"};

// The file faults the tests plant: no room includes their header but the file
// services that hold them.
const std::string kFaultHooks = "machine/file_faults.h";
const std::string kFaultHooksHome = "machine/files.cpp";

// A trailing "\r" goes as well as the blanks, so cells and include lines from a file with CRLF
// line ends compare like those with LF.
std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The rows "| layer | `room/` | uses, ... | job |" of the table under the
// heading "## Architecture"; the heading row and the rule are skipped.
LayerTable ReadLayerTable(const std::string& readme) {
    LayerTable table;
    // The heading must fill a line of its own and have a line before it. Without it the table
    // comes back empty, and EveryIncludeRunsDown then reports its rooms as missing.
    size_t at = readme.find("\n## Architecture\n");
    if (at == std::string::npos) return table;
    std::istringstream lines(readme.substr(at + 1));
    std::string line;
    // Eats the heading itself, which starts with "## " and would otherwise end the loop at once. A
    // "### " heading inside the section does not end it.
    std::getline(lines, line);
    while (std::getline(lines, line) && line.rfind("## ", 0) != 0) {
        if (line.rfind("|", 0) != 0) continue;
        std::vector<std::string> cells;
        // Dropping the leading bar makes cells[0] the layer. An empty uses cell still counts as a
        // cell, so the ones after it keep their places.
        std::istringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');) cells.push_back(Trim(cell));
        if (cells.size() < 3 || cells[0].empty() || !std::isdigit(static_cast<unsigned char>(cells[0][0]))) continue;
        std::string name = cells[1];
        name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return c == '`' || c == '/'; }), name.end());
        // A second row for the same room adds to its uses and replaces its layer.
        Room& room = table[name];
        room.layer = std::stoi(cells[0]);
        std::istringstream uses(cells[2]);
        for (std::string used; std::getline(uses, used, ',');)
            if (!Trim(used).empty()) room.uses.insert(Trim(used));
    }
    return table;
}

// The header of a line `#include "header"` (blanks allowed around the "#"),
// or false when the line is no such include.
bool QuotedInclude(const std::string& line, std::string& header) {
    // The position steps from token to token: in `  #  include "play/board.h"` the "#" is at 2,
    // "include" at 5 and the quote at 13. An include in angle brackets fails at the quote, so
    // system headers are not checked.
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return false;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return false;
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || line[at] != '"') return false;
    size_t end = line.find('"', at + 1);
    if (end == std::string::npos) return false;
    header = line.substr(at + 1, end - at - 1);
    return true;
}

bool IsSource(const fs::path& path) { return path.extension() == ".h" || path.extension() == ".cpp"; }

bool HoldsSources(const fs::path& folder) {
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && IsSource(entry.path())) return true;
    return false;
}

// The rooms the build makes (cmake/rooms.cmake): the lines "room: uses ..."
// of its QUORVEL_ROOMS list, with no layers.
LayerTable ReadBuildRooms(const std::string& cmake) {
    LayerTable rooms;
    size_t at = cmake.find("set(QUORVEL_ROOMS");
    if (at == std::string::npos) return rooms;
    std::istringstream lines(cmake.substr(at, cmake.find(')', at) - at));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        size_t open = line.find('"'), colon = line.find(':'), close = line.rfind('"');
        if (open == std::string::npos || colon == std::string::npos || close <= colon) continue;
        Room& room = rooms[Trim(line.substr(open + 1, colon - open - 1))];
        std::istringstream uses(line.substr(colon + 1, close - colon - 1));
        for (std::string used; uses >> used;) room.uses.insert(used);
    }
    return rooms;
}

// Everything that breaks the layers under `root`, one line each.
std::vector<std::string> LayerFaults(const fs::path& root, const LayerTable& table) {
    std::vector<std::string> faults;
    for (const auto& [name, room] : table)
        for (const std::string& used : room.uses) {
            auto lower = table.find(used);
            if (lower == table.end()) {
                faults.push_back(name + " uses " + used + ", which is in no layer");
                continue;
            }
            if (lower->second.layer >= room.layer)
                faults.push_back(name + " (layer " + std::to_string(room.layer) + ") uses " + used + " (layer " +
                                 std::to_string(lower->second.layer) + ")");
            // A room sees the headers of the rooms its rooms use (their
            // libraries pass them on), so its row lists those too.
            for (const std::string& further : lower->second.uses)
                if (further != name && room.uses.count(further) == 0)
                    faults.push_back(name + " uses " + used + ", which uses " + further + ", missing from " + name +
                                     "'s row");
        }

    for (const auto& entry : fs::directory_iterator(root)) {
        std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name[0] == '.' || name.rfind("build", 0) == 0) continue;
        if (table.count(name) == 0 && kAboveRooms.count(name) == 0 && HoldsSources(entry.path()))
            faults.push_back("folder " + name + "/ holds sources but is in no layer");
    }

    for (const auto& [name, room] : table) {
        if (!fs::is_directory(root / name)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / name)) {
            if (!entry.is_regular_file() || !IsSource(entry.path())) continue;
            std::string file = fs::relative(entry.path(), root).generic_string();
            std::istringstream lines(ReadHostFile(entry.path().string()));
            std::string line;
            for (int number = 1; std::getline(lines, line); ++number) {
                std::string header;
                if (!QuotedInclude(line, header)) continue;
                std::string where = file + ":" + std::to_string(number) + ": includes \"" + header + "\"";
                size_t slash = header.find('/');
                if (slash == std::string::npos) {
                    faults.push_back(where + ", which names no room");
                    continue;
                }
                std::string target = header.substr(0, slash);
                if (target != name && room.uses.count(target) == 0)
                    faults.push_back(where + ": " + name + " may not use " + target);
                else if (header == kFaultHooks && file != kFaultHooksHome)
                    faults.push_back(where + ": the fault hooks are for the tests only");
            }
        }
    }
    return faults;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

TEST(Layers, EveryIncludeRunsDown) {
    LayerTable table = ReadLayerTable(ReadHostFile((fs::path(QV_SOURCE_DIR) / "docs/HACKING.md").string()));
    for (const char* room : {"machine", "picture", "state", "render", "library", "screens", "play", "shell", "converter"})
        EXPECT_EQ(table.count(room), 1u) << room << " is missing from the architecture table";
    std::vector<std::string> faults = LayerFaults(QV_SOURCE_DIR, table);
    EXPECT_TRUE(faults.empty()) << Joined(faults);
}

// The build makes the rooms of the table, each linked to the rooms its row
// lists: the compiler then refuses what the table forbids.
TEST(Layers, TheBuildMakesTheTablesRooms) {
    LayerTable table = ReadLayerTable(ReadHostFile((fs::path(QV_SOURCE_DIR) / "docs/HACKING.md").string()));
    LayerTable built = ReadBuildRooms(ReadHostFile((fs::path(QV_SOURCE_DIR) / "cmake/rooms.cmake").string()));
    ASSERT_FALSE(built.empty());
    std::set<std::string> names;
    for (const auto& [name, room] : table) names.insert(name);
    for (const auto& [name, room] : built) names.insert(name);
    for (const std::string& name : names) {
        ASSERT_EQ(table.count(name), 1u) << name << " is built but missing from the architecture table";
        ASSERT_EQ(built.count(name), 1u) << name << " is in the architecture table but not built";
        EXPECT_EQ(table[name].uses, built[name].uses) << name;
    }
}

// Each run of adjacent includes is in order, so a moved header shows where it
// belongs and a merge of two include lists stays readable.
TEST(Layers, IncludesStandInOrder) {
    std::vector<std::string> faults;
    for (const auto& entry : fs::recursive_directory_iterator(QV_SOURCE_DIR)) {
        std::string file = fs::relative(entry.path(), QV_SOURCE_DIR).generic_string();
        if (file[0] == '.' || file.rfind("build", 0) == 0 || !entry.is_regular_file() || !IsSource(entry.path()))
            continue;
        std::istringstream lines(ReadHostFile(entry.path().string()));
        std::string line, previous;
        for (int number = 1; std::getline(lines, line); ++number) {
            // An include written with a blank after the "#" does not count here and ends the run
            // like any other line.
            bool isInclude = Trim(line).rfind("#include", 0) == 0;
            // The whole trimmed lines are compared byte by byte, so in a mixed run the quoted
            // headers come before the ones in angle brackets. Equal lines pass.
            if (isInclude && !previous.empty() && Trim(line) < previous)
                faults.push_back(file + ":" + std::to_string(number) + ": " + Trim(line) + " after " + previous);
            // Any other line, even an empty one, clears the previous include, so each block is
            // ordered on its own.
            previous = isInclude ? Trim(line) : "";
        }
    }
    EXPECT_TRUE(faults.empty()) << Joined(faults);
}

// A small tree with one fault of each kind, each reported with where it is.
TEST(Layers, EachFaultIsNamed) {
    fs::path root = fs::path(testing::TempDir()) / "layers_tree";
    fs::remove_all(root);
    auto put = [&](const std::string& name, const std::string& text) {
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name) << text;
    };
    put("docs/HACKING.md",
        "# T\n\n## Architecture\n\n| layer | room | uses | job |\n|---|---|---|---|\n"
        "| 1 | `machine/` | | platform |\n| 2 | `render/` | machine | drawing |\n"
        "| 3 | `library/` | render, screens | files |\n| 3 | `screens/` | render, library | menus |\n"
        "| 4 | `play/` | render, machine | play |\n\n## Tests\n| 9 | `tests/` | play | not a room |\n");
    put("machine/screen.h", "#pragma once\n");
    put("machine/files.cpp", "#include \"machine/file_faults.h\"\n");
    put("machine/keyboard.cpp", "#include \"machine/file_faults.h\"\n");
    put("render/draw.cpp", "#include \"render/draw.h\"\n#include \"machine/screen.h\"\n  #  include \"play/board.h\"\n");
    put("render/draw.h", "#pragma once\n#include \"draw_parts.h\"\n");
    put("play/board.h", "#include \"render/draw.h\"\n#include <vector>\n");
    put("play/board.cpp", "#include \"tests/helper.h\"\n");
    put("stray/thing.cpp", "int x;\n");
    put("tests/helper.h", "#include \"play/board.h\"\n");
    put("docs/notes.txt", "no sources here\n");

    LayerTable table = ReadLayerTable(ReadHostFile((root / "docs/HACKING.md").string()));
    EXPECT_EQ(table.size(), 5u);
    std::vector<std::string> faults = LayerFaults(root, table);
    std::sort(faults.begin(), faults.end());
    std::vector<std::string> expected = {
        "folder stray/ holds sources but is in no layer",
        "machine/keyboard.cpp:1: includes \"machine/file_faults.h\": the fault hooks are for the tests only",
        "library (layer 3) uses screens (layer 3)",
        "library uses render, which uses machine, missing from library's row",
        "screens uses render, which uses machine, missing from screens's row",
        "play/board.cpp:1: includes \"tests/helper.h\": play may not use tests",
        "render/draw.cpp:3: includes \"play/board.h\": render may not use play",
        "render/draw.h:2: includes \"draw_parts.h\", which names no room",
        "screens (layer 3) uses library (layer 3)",
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(faults, expected) << Joined(faults);
    fs::remove_all(root);
}

}  // namespace

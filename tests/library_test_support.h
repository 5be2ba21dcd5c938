// A temporary game folder for the library tests: ".\PUZZLES" and ".\save"
// below a fresh directory, files written with CR LF line ends.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/puzzle_data.h"
#include "machine/files.h"
#include "machine/headless.h"
#include "shell/game_reset.h"
#include "state/collection_state.h"
#include "state/library_tables.h"
#include "state/puzzle_record.h"
#include "tests/test_support.h"

namespace libtest {

// Gives a library test a real folder on disk and points the headless machine at it. SetUp makes
// the folder before StartHeadless takes its path, and resets the game state last, so the test body
// begins with empty subfolders. Tests place input with Write, which goes through JoinLines and
// WriteRaw, and look at results with Read and Exists, all relative to the same root.
inline std::string JoinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    return out;
}

class GameFolder : public ::testing::Test {
protected:
    std::filesystem::path root;

    void SetUp() override {
        root = MakeTempGameDir();
        ASSERT_FALSE(root.empty());
        std::filesystem::create_directories(root / "PUZZLES");
        std::filesystem::create_directories(root / "save");
        StartHeadless(root.string());
        ResetGameState();
    }
    // Empties the game folder again (for tables of cases in one test).
    void Reset() {
        // Files placed directly under root survive this, and the headless machine is not started
        // again.
        std::filesystem::remove_all(root / "PUZZLES");
        std::filesystem::remove_all(root / "save");
        std::filesystem::create_directories(root / "PUZZLES");
        std::filesystem::create_directories(root / "save");
        ResetGameState();
    }
    void TearDown() override {
        // With an error code, a folder that cannot be deleted does not throw out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    void WriteRaw(const std::string& rel, const std::string& bytes) {
        // Binary mode keeps CR LF as given; the parent folder must exist already.
        std::ofstream f(root / rel, std::ios::binary);
        f << bytes;
    }
    void Write(const std::string& rel, const std::vector<std::string>& lines) { WriteRaw(rel, JoinLines(lines)); }
    std::string Read(const std::string& rel) {
        std::ifstream f(root / rel, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    bool Exists(const std::string& rel) { return std::filesystem::exists(root / rel); }
};

}  // namespace libtest

#include "tests/test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "machine/file_faults.h"
#include "machine/headless.h"

// A headless run that ends with scripted steps unused fails the test that ran
// it: the checks those steps held never ran.
void FailOnUnusedScriptSteps() {
    OnUnusedScriptSteps([](const std::string& what) { ADD_FAILURE() << what; });
}


// Every folder made here goes when the test program ends.
static std::vector<std::string>& MadeDirs() {
    static std::vector<std::string> dirs;
    return dirs;
}

static void RemoveMadeDirs() {
    std::error_code ec;
    for (const auto& d : MadeDirs()) std::filesystem::remove_all(d, ec);
}

// No test inherits a file fault an earlier test planted and never met, and
// every test starts with unused script steps failing it.  (Set here, at each
// test's start, not by a static initialiser: the machine's own report hook
// may be initialised after that and left empty.)
namespace {
struct ClearFaultsEachTest : testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        ClearFileFailures();
        FailOnUnusedScriptSteps();
    }
};
const bool kFaultsCleared = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ClearFaultsEachTest);
    return true;
}();
}  // namespace

ScopedEnv::ScopedEnv(const char* variable, const char* value) : name(variable) {
    const char* old = std::getenv(variable);
    had = old != nullptr;
    // Copied before setenv or unsetenv below, because either may make the pointer from getenv
    // invalid.
    if (had) before = old;
    if (value) setenv(variable, value, 1);
    else unsetenv(variable);
}

ScopedEnv::~ScopedEnv() {
    if (had) setenv(name.c_str(), before.c_str(), 1);
    else unsetenv(name.c_str());
}

std::string MakeTempGameDir() {
    std::string tmpl = testing::TempDir() + "qvgameXXXXXX";
    // mkdtemp writes the chosen name over the six X characters, so it needs a writable buffer that
    // ends in a null.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    char* dir = mkdtemp(buf.data());
    if (!dir) return "";
    // The call to MadeDirs here builds the list before atexit registers the removal. Exit work
    // runs in reverse order, so the folders are removed while the list still exists.
    if (MadeDirs().empty()) std::atexit(RemoveMadeDirs);
    MadeDirs().push_back(dir);
    return dir;
}

void WriteHostFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ReadHostFile(const std::string& path) {
    // A file that cannot be opened gives an empty text, the same as an empty file; HostExists
    // tells the two apart.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool HostExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::string ShotPath(const std::string& name) {
    std::string dir = std::string(QV_BINARY_DIR) + "/shots";
    ::mkdir(dir.c_str(), 0755);
    return dir + "/" + name;
}

void CopyGameFolder(const std::string& fixture, const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::copy(fs::path(QV_GAME_DIR) / folder, fs::path(fixture) / folder,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) ADD_FAILURE() << "cannot copy " << folder << ": " << ec.message();
}

std::string MakeGameFixture(bool withConfig) {
    std::string dir = MakeTempGameDir();
    CopyGameFolder(dir, "assets");
    CopyGameFolder(dir, "icons");
    CopyGameFolder(dir, "patdata");
    CopyGameFolder(dir, "PICDATA");
    ::mkdir((dir + "/save").c_str(), 0755);
    ::mkdir((dir + "/PUZZLES").c_str(), 0755);
    WriteHostFile(dir + "/quorvel", "");
    WriteHostFile(dir + "/PUZZLES/ALLPUZ.DAT", "FIRST\r\nSECOND\r\n");
    WriteHostFile(dir + "/PUZZLES/ALLCOL.DAT", "STARTER\r\n");
    WriteHostFile(dir + "/PUZZLES/STARTER.qvc",
                  "Starter Set|Quorvel|STAR\r\nFIRST||\r\nSECOND||Well done[Now a harder one\r\n");
    WriteHostFile(dir + "/PUZZLES/FIRST.QVP",
                  "10|First Steps|N|N|N|N\r\n0113113133\r\nmade for the tests\r\n\r\n"
                  "STONE|2,2|KHC\r\nNOTE|1,4|PVC\r\nONE|4,2|PHC\r\nTONE|2,5|XVC\r\nNOTES|0,0|OU\r\n");
    WriteHostFile(dir + "/PUZZLES/SECOND.QVP",
                  "40|Second Go|HILLS|120|5|WAVES\r\n0213121461\r\n\r\n\r\n"
                  "PLANE|2,2|KHC\r\nPLAN|1,3|PVC\r\nNAP|4,1|PHC\r\nPANEL|0,0|OU\r\n");
    if (withConfig) WriteHostFile(dir + "/QUORVEL.CFG", ".\r\n 1 \r\n 0 \r\n 0 \r\n 1 \r\n 0 \r\n");
    return dir;
}

// Helpers shared by the tests: a fresh temporary game folder and file access.
#pragma once
#include <string>
#include <vector>

// Sets an environment variable (or removes it, for a null value) while it
// lives, and puts back what was there before when it goes, so no test leaves
// its drivers or switches to the tests after it.
struct ScopedEnv {
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    std::string name;
    bool had = false;
    std::string before;
};

// A headless run that ends with scripted steps unused fails the test (the
// tests start so; a test that watches the report itself puts this back).
void FailOnUnusedScriptSteps();

// A new empty folder under the test temp dir; removed at the end of the run.
std::string MakeTempGameDir();
void WriteHostFile(const std::string& path, const std::string& bytes);
std::string ReadHostFile(const std::string& path);
bool HostExists(const std::string& path);
// Where a test may put its screenshots for people to look at.
std::string ShotPath(const std::string& name);

// A game folder for tests: the built assets and art, a small puzzle library
// of two puzzles in one collection, an empty save folder and the game's own
// executable name, so the game starts there as in its real folder.
// withConfig writes a configuration file (sound on, fancy colours, messages
// allowed, CGA mode 0).
std::string MakeGameFixture(bool withConfig);
// Copies one folder of the built game directory into a fixture.
void CopyGameFolder(const std::string& fixture, const std::string& folder);

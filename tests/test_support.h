// Helpers shared by the tests: a fresh temporary game folder and file access.
#pragma once
#include <string>
#include <vector>

// A new empty folder under the test temp dir; removed at the end of the run.
std::string MakeTempGameDir();
void WriteHostFile(const std::string& path, const std::string& bytes);
std::string ReadHostFile(const std::string& path);
bool HostExists(const std::string& path);
// Where a test may put its screenshots for people to look at.
std::string ShotPath(const std::string& name);

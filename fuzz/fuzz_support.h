// Shared by the fuzz targets: a scratch game folder of this process, the
// input cut into files, and properties that stop the run when they fail (the
// fuzzer then keeps the input).  Each target defines LLVMFuzzerTestOneInput;
// built with libFuzzer it fuzzes, built with replay_main.cpp it runs a corpus.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fuzz {

// Empties the scratch folder, makes PUZZLES and save, and starts the
// headless machine there with every shared record fresh.  withAssets: the
// folder also holds the game's built assets (put back as built when the
// previous input changed one).
void Reset(bool withAssets = false);
void Put(const std::string& rel, const std::string& bytes);
std::string Get(const std::string& rel);
bool Has(const std::string& rel);
// Replaces one of the game's asset files for this input.
void PutAsset(const std::string& name, const std::string& bytes);

// The input cut at each "\n%%\n" into at most `count` parts (the last part
// takes the rest); missing parts are empty.
std::vector<std::string> Parts(const uint8_t* data, size_t size, size_t count);

// Every file below the scratch folder with its bytes.
std::map<std::string, std::string> Files();
// Whether a new file of a save ("<file>.<process>-<serial>.tmp") is left
// anywhere.
bool TempLeft();

// Runs a piece of the game; its exit status (0 when it ran through).
int Run(const std::function<void()>& entry);
const std::string& Message();   // the message the last Run ended with

// Stops the run, naming the property, when it does not hold.
void Require(bool holds, const char* property);

}  // namespace fuzz

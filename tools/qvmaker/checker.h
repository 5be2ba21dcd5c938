// The checker: every format rule of the puzzle, collection and index files and
// the content rules of a puzzle, reported with the file and line.
#pragma once
#include <string>
#include <vector>

#include "tools/qvmaker/words.h"

struct Problem {
    std::string file;
    int line = 0;   // from 1; 0 for the file as a whole
    std::string what;
};

struct CheckOptions {
    // With a word index: every common word the key spells must be listed,
    // board words must be common, and no blocked word may appear.
    const WordIndex* words = nullptr;
    const Blocklist* blocklist = nullptr;
};

// Checks the given files and folders (a folder: every ".QVP", ".qvc" and
// ".DAT" file in it).  Names in index and collection files are looked up in
// the folder of the file that names them.
std::vector<Problem> CheckPaths(const std::vector<std::string>& paths, const CheckOptions& options);

std::string FormatProblem(const Problem& p);   // "file:line: what"

// The checker: every format rule of the puzzle, collection and index files
// and the editorial rules of a pack (texts that fit where the screens draw
// them, boards a player can see, fair word lists, messages that tell the
// truth, no near-duplicates), reported with the file and line.
#pragma once
#include <filesystem>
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
    // board words must be common words an editor would place, the marks C and
    // U must agree with the lists, and no never-accepted word may appear.
    const WordIndex* words = nullptr;
    const WordLists* lists = nullptr;
    // The game directory whose icons, PICDATA and patdata folders hold the
    // pictures the pack names; "" to find one: the folder above the pack,
    // then each of fallbackGameDirs, the first that holds a PICDATA folder.
    std::string gameDir;
    std::vector<std::string> fallbackGameDirs;
};

// The game directory the checker takes its pictures from, and the ones it
// tried (in `looked`); when none holds pictures, the folder above the pack.
std::string FindGameDir(const CheckOptions& options, const std::filesystem::path& packFolder,
                        std::vector<std::string>& looked);

// Figures over the puzzles checked.
struct CheckFigures {
    int puzzles = 0;
    int missingCommonWords = 0;          // common words a key spells that its puzzle does not accept, blocked ones too
    int blockedCommonWords = 0;          // of those, the never-accepted ones
    int puzzlesMissingCommonWords = 0;
    int rareWordsMissing = 0;            // rarer words a key spells that its puzzle has room for but does not list
    int boardWordsAbove35 = 0;           // board words SCOWL lists only above size 35 (or not at all)
    int puzzlesWithLookFaults = 0;       // boards, circle or revealed words that cannot be seen
};

// Checks the given files and folders (a folder: every ".QVP", ".qvc" and
// ".DAT" file in it, and both index files must be there).  Names in index and
// collection files are looked up in the folder of the file that names them.
std::vector<Problem> CheckPaths(const std::vector<std::string>& paths, const CheckOptions& options,
                                CheckFigures* figures = nullptr);

std::string FormatProblem(const Problem& p);   // "file:line: what"

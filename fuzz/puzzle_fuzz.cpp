// A puzzle file, read by the start-up summary and by the loader: the summary
// takes every file the loader takes, and what they read agrees.
#include "fuzz/fuzz_support.h"
#include "library/puzzle_data.h"
#include "state/puzzle_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    Reset();
    std::string file(reinterpret_cast<const char*>(data), size);
    Put("PUZZLES/FUZZ.QVP", file);
    std::string summary;
    int summarized = Run([&] { summary = SummarizePuzzle("FUZZ"); });
    int loaded = Run([] { LoadPuzzle("FUZZ"); });
    // The loader also checks that each word fits the board; the summary
    // only counts.
    if (loaded == 0) Require(summarized == 0, "the summary takes every file the loader takes");
    Require(Get("PUZZLES/FUZZ.QVP") == file, "reading never changes the file");
    if (loaded != 0) return 0;
    const PuzzleRecord& p = gPuzzle;
    Require(p.WordCount >= 0 && p.WordCount <= kMaxWords, "at most 129 words");
    Require(summary.compare(0, p.PuzzleHeaderLines[0].size() + 1, p.PuzzleHeaderLines[0] + "|") == 0,
            "the summary starts with the header line");
    size_t bar = summary.rfind('|'), bar2 = summary.rfind('|', bar - 1);
    int board = std::stoi(summary.substr(bar2 + 1, bar - bar2 - 1)), bag = std::stoi(summary.substr(bar + 1));
    Require(board <= p.BoardWordsTotal && bag <= p.BagWordsTotal, "the summary counts no more than the loader");
    Require(board + bag <= p.WordCount, "the summary counts each word line once at most");
    bool keyFound = p.KeyWord.empty();
    for (int i = 0; i < kMaxWords; ++i) {
        if (i >= p.WordCount) Require(p.Words[i].empty() && p.WordType[i].empty(), "no word beyond WordCount");
        keyFound = keyFound || (i < p.WordCount && p.Words[i] == p.KeyWord);
    }
    Require(keyFound, "the key word is one of the words");
    Require(p.ColorScheme >= 1 && p.ColorScheme <= 9, "the colour scheme is a digit, 0 read as 3");
    return 0;
}

// The two index files and the puzzles they name (parts: ALLPUZ.DAT,
// ALLCOL.DAT, then puzzles A.QVP and B.QVP), read as start-up reads them.
#include "fuzz/fuzz_support.h"
#include "library/puzzle_data.h"
#include "state/library_tables.h"

// The tables are checked only after a run that ends with status 0; a refused index need only leave
// the files as they were.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    Reset();
    std::vector<std::string> part = Parts(data, size, 4);
    Put("PUZZLES/ALLPUZ.DAT", part[0]);
    Put("PUZZLES/ALLCOL.DAT", part[1]);
    Put("PUZZLES/A.QVP", part[2]);
    Put("PUZZLES/b.qvp", part[3]);
    // Taken after the input's files are in place, so the comparison shows only what the reading
    // itself changed.
    auto before = Files();
    int status = Run([] {
        LoadPuzzleIndex();
        LoadPuzzleHeaders();
    });
    Require(Files() == before, "reading writes nothing");
    if (status != 0) return 0;
    const LibraryTables& l = gLibrary;
    Require(l.PuzzleCount >= 1 && l.PuzzleCount <= kMaxPuzzles, "1 to 512 puzzles");
    Require(l.CollectionCount >= 1 && l.CollectionCount <= kMaxCollections, "1 to 128 collections");
    // Runs over the whole table, not just the used part: with PuzzleCount 2, entries 3 to
    // kMaxPuzzles must have empty names.
    for (int i = 1; i <= kMaxPuzzles; ++i) {
        if (i > l.PuzzleCount) {
            Require(l.PuzzleFiles[i].empty(), "no name beyond PuzzleCount");
            continue;
        }
        std::string again;
        // The second summary runs on its own, so a stop there counts as a failure too.
        Require(Run([&] { again = SummarizePuzzle(l.PuzzleFiles[i]); }) == 0 && again == l.PuzzleHeaders[i],
                "each header summary is its puzzle's");
    }
    return 0;
}

// A collection file and its progress file (parts: ROAD.qvc, then ROAD.PRR;
// an input without a second part has no progress file), read by the
// progress screen's and the collections screen's readers.
#include "fuzz/fuzz_support.h"
#include "library/progress_file.h"
#include "state/collection_state.h"
#include "state/fields.h"
#include "state/library_tables.h"

// Each input goes through both readers over one collection: LoadCollection first, which may have
// to create the progress file, then LoadBrowseCollection, whose results must agree with it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    Reset();
    std::string all(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> part = Parts(data, size, 2);
    // Parts gives an empty second part both when the separator is missing and when nothing follows
    // it, so the raw text is searched to tell no progress file from an empty one.
    bool withProgress = all.find("\n%%\n") != std::string::npos;
    Put("PUZZLES/ROAD.qvc", part[0]);
    if (withProgress) Put("save/ROAD.PRR", part[1]);
    gLibrary.CollectionFiles[1] = "ROAD";
    gLibrary.CollectionCount = 1;
    int status = Run([] { LoadCollection("ROAD"); });
    Require(!TempLeft(), "no new file is left behind");
    if (withProgress && !part[1].empty())
        Require(Get("save/ROAD.PRR") == part[1], "reading never rewrites a progress file that has lines");
    if (status != 0) {
        Require(Has("save/ROAD.PRR") == withProgress, "a failed read creates no progress file");
        return 0;
    }
    const CollectionState& c = gCollection;
    Require(c.CollectionSize >= 1 && c.CollectionSize <= kMaxCollectionEntries, "1 to 128 entries");
    // An empty progress file is held to the same rule as a missing one: an entry whose first field
    // is A must give the line "A|", ended by CR LF.
    if (!withProgress || part[1].empty()) {
        std::string fresh;
        for (int i = 1; i <= c.CollectionSize; ++i) fresh += SplitField(1, "|", c.CollectionPuzzles[i]) + "|\r\n";
        Require(Get("save/ROAD.PRR") == fresh, "a new progress file has one unmarked line per entry");
    }
    // c refers to gCollection itself, which the second reader fills too, so the first reader's
    // results are copied before it runs.
    CollectionState played = c;
    Require(Run([] { LoadBrowseCollection(1); }) == 0, "the browse reader takes what the other took");
    Require(c.BrowseSize == played.CollectionSize, "both readers count the same entries");
    for (int i = 1; i <= c.BrowseSize; ++i)
        Require(c.BrowseMarks[i] == played.ProgressMarks[i] && c.BrowseLines[i] == played.CollectionPuzzles[i],
                "both readers read the same marks");
    return 0;
}

// A progress file and its save (parts: ROAD.qvc, ROAD.PRR, the puzzles to
// mark, a fault for the save: operation, which one, error; and the file as
// another run of the game saved it in between, if it did).  Marks survive a
// save and a re-read, the other run's included; a save that fails leaves
// the old file whole.
#include <algorithm>
#include <cerrno>

#include "fuzz/fuzz_support.h"
#include "library/progress_file.h"
#include "machine/file_faults.h"
#include "machine/files.h"
#include "state/collection_state.h"
#include "state/fields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    Reset();
    std::vector<std::string> part = Parts(data, size, 5);
    Put("PUZZLES/ROAD.qvc", part[0]);
    Put("save/ROAD.PRR", part[1]);
    if (Run([] { LoadCollection("ROAD"); }) != 0) return 0;
    CollectionState& c = gCollection;
    c.CollectionName = "ROAD";
    for (unsigned char b : part[2]) c.ProgressMarks[1 + b % c.CollectionSize] = "#";
    std::string marks[kMaxCollectionEntries + 1];
    for (int i = 1; i <= c.CollectionSize; ++i) marks[i] = c.ProgressMarks[i];
    const std::string& theirs = part[4];
    if (!theirs.empty()) {
        Put("save/ROAD.PRR", theirs);
        // Their line i marks entry i when it reads the entry's name, "|#".
        size_t at = 0;
        for (int i = 1; i <= c.CollectionSize && at < theirs.size(); ++i) {
            size_t end = std::min(theirs.find('\n', at), theirs.size());
            std::string line = theirs.substr(at, end - at);
            at = end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line == SplitField(1, "|", c.CollectionPuzzles[i]) + "|#") marks[i] = "#";
        }
    }
    std::string old = Get("save/ROAD.PRR");

    std::string saving;
    for (int i = 1; i <= c.CollectionSize; ++i) saving += SplitField(1, "|", c.CollectionPuzzles[i]) + "|" + marks[i] + "\r\n";

    const std::string& fault = part[3];
    FileOp op = FileOp::Count;
    if (fault.size() >= 3) {
        static const int kErrors[] = {EIO, ENOSPC, EROFS, EACCES, EXDEV, EDQUOT};
        auto byte = [&](int i) { return static_cast<unsigned char>(fault[i]); };
        op = static_cast<FileOp>(byte(0) % static_cast<int>(FileOp::Count));
        FailFileOperation(op, 1 + byte(1) % 4, kErrors[byte(2) % 6]);
    }
    int saved = Run([] { SaveProgress(); });
    ClearFileFailures();
    Require(!TempLeft(), "no new file is left behind");
    if (saved != 0) {
        // A failed sync of the folder comes after the rename: the new file
        // is whole in place, but the save is reported as not sure to last.
        std::string now = Get("save/ROAD.PRR");
        Require(now == old || (op == FileOp::Sync && now == saving), "a failed save leaves the old file whole");
        return 0;
    }
    Require(Get("save/ROAD.PRR") == saving, "the save writes one line per entry with its mark");
    Require(Run([] { LoadCollection("ROAD"); }) == 0, "a saved file reads back");
    for (int i = 1; i <= c.CollectionSize; ++i)
        Require(c.ProgressMarks[i] == marks[i], "marks survive a save and a re-read");
    return 0;
}

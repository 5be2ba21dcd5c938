// Timings of the puzzle maker: the sub-words of 200 seven-letter key words
// (the longest a puzzle's key word is, the most sub-words), and making the
// whole shipped set (512 puzzles and the collections of the plan).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "tools/qvmaker/maker.h"
#include "tools/qvmaker/words.h"

namespace {

const char* kScowl = "/usr/share/dict/scowl";

// The second list is read only when the first succeeds, so a false result can leave neverOnBoard
// empty.
bool ReadLists(WordLists& lists) {
    return ReadWordList(QV_SOURCE_DIR "/tools/qvmaker/never_accepted.txt", lists.neverAccepted) &&
           ReadWordList(QV_SOURCE_DIR "/tools/qvmaker/never_on_board.txt", lists.neverOnBoard);
}

struct Lists {
    WordLists lists;
    WordIndex index;
    bool ok = false;
    Lists() {
        std::string why;
        // The index is loaded only after both lists are read, and the reason for a failure is
        // dropped, so callers learn no more than ok.
        ok = ReadLists(lists) && LoadWordIndex(kScowl, lists, index, why);
    }
};

// Built on the first call and then shared. The benchmarks call it before their timing loop, so
// loading does not count in their figures.
const Lists& Shared() {
    static Lists lists;
    return lists;
}

void BM_LoadWordLists(benchmark::State& state) {
    // The lists and the index are made anew in every pass, so each pass pays for a full load.
    for (auto _ : state) {
        WordLists lists;
        WordIndex index;
        std::string why;
        ReadLists(lists);
        benchmark::DoNotOptimize(LoadWordIndex(kScowl, lists, index, why));
    }
}
BENCHMARK(BM_LoadWordLists)->Unit(benchmark::kMillisecond);

void BM_SubWordsOf200SevenLetterKeys(benchmark::State& state) {
    const Lists& l = Shared();
    if (!l.ok) {
        state.SkipWithError("SCOWL lists missing");
        return;
    }
    std::vector<std::string> keys;
    // Takes the first 200 in index order, or fewer when the index holds fewer.
    for (const auto& e : l.index.entries)
        if (e.word.size() == 7 && keys.size() < 200) keys.push_back(e.word);
    for (auto _ : state) {
        size_t n = 0;
        for (const auto& k : keys) n += SubWords(l.index, k).size();
        // Using the sum keeps the compiler from dropping the SubWords calls.
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_SubWordsOf200SevenLetterKeys)->Unit(benchmark::kMillisecond);

void BM_MakeShippedSet(benchmark::State& state) {
    const Lists& l = Shared();
    MakeOptions options;
    std::string why;
    if (!l.ok || !ReadPlan(QV_SOURCE_DIR "/tools/qvmaker/shipped_plan.txt", options.plan, why)) {
        state.SkipWithError("SCOWL lists or plan missing");
        return;
    }
    options.seed = 1997;
    options.outFolder = (std::filesystem::temp_directory_path() / "qvmaker_bench").string();
    for (auto _ : state) {
        // Clearing the folder is inside the loop, so its time is counted too.
        std::filesystem::remove_all(options.outFolder);
        MakeReport report;
        benchmark::DoNotOptimize(MakeSet(l.index, options, report, why));
    }
    std::filesystem::remove_all(options.outFolder);
}
// One fixed pass, instead of letting the library choose the count.
BENCHMARK(BM_MakeShippedSet)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

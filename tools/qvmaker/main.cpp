// qvmaker: makes and checks Quorvel's puzzle packs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "tools/qvmaker/checker.h"
#include "tools/qvmaker/maker.h"
#include "tools/qvmaker/words.h"

namespace {

const char* const kUsage =
    "usage: qvmaker make --out FOLDER [--seed N] [--puzzles N] [--plan FILE] [--keys WORD,WORD,...]\n"
    "                    [--keys-only] [--game DIR] [word-list options]\n"
    "       qvmaker check [--game DIR] [--no-words] [word-list options] FILE-OR-FOLDER...\n"
    "       qvmaker words [word-list options] KEY...\n"
    "       qvmaker --help | -h | --version\n"
    "\n"
    "make     writes a new pack (both index files, the collections and the puzzles)\n"
    "         into FOLDER, which must hold no puzzle files yet.  --plan names the\n"
    "         collections (see qvmaker(1)); without one the pack is one collection\n"
    "         \"My Puzzles\".  --puzzles is the number of puzzles (default: as many as\n"
    "         the plan holds, the number of keys with --keys-only, else 30).  --keys\n"
    "         are tried first; --keys-only uses nothing else.  --game is the game\n"
    "         directory whose PICDATA and patdata pictures the boards may use.\n"
    "check    reports every problem of the files or pack folders as file:line: problem\n"
    "         and exits with 1 when there is any.  --game is where icons, PICDATA and\n"
    "         patdata are (default: the folder above the pack, else the built game\n"
    "         directory, else the installed game; it says which).  --no-words skips\n"
    "         the checks against the word lists.\n"
    "words    lists what each key word spells: (B) may stand on a board, (U) uncommon,\n"
    "         (X) never accepted.\n"
    "\n"
    "word-list options:\n"
    "  --scowl FOLDER           SCOWL's lists (default /usr/share/dict/scowl)\n"
    "  --never-accepted FILE    words no puzzle accepts (default: the maker's own list)\n"
    "  --never-on-board FILE    words kept to the bag (default: the maker's own list)\n"
    "  --sensitive-keys FILE    words never chosen as key words (default: the maker's own list)\n";

// Returns 2 for the caller to pass on as the exit status, apart from the 1 that stands for a
// failed run or for problems found. An empty problem prints the usage alone.
int Usage(const std::string& problem) {
    if (!problem.empty()) std::fprintf(stderr, "qvmaker: %s\n", problem.c_str());
    std::fputs(kUsage, stderr);
    return 2;
}

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The directory of the running program.
std::string ExeDir() {
    char exe[4096];
    // readlink writes no terminating zero, so one byte is held back for it and set at exe[n].
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return ".";
    exe[n] = '\0';
    std::string dir(exe);
    return dir.substr(0, dir.rfind('/'));
}

// The maker's own word lists: beside the installed program
// (PREFIX/share/qvmaker), else in the source tree it was built from.
std::string OwnList(const char* name) {
    // The path is taken from the program's own place, so PREFIX/bin/qvmaker finds
    // PREFIX/share/qvmaker wherever the tree is moved. The source folder is returned without a
    // test; a list missing there shows up when LoadWords reads it.
    std::string installed = ExeDir() + "/../share/qvmaker/" + name;
    if (access(installed.c_str(), R_OK) == 0) return installed;
    return std::string(QV_MAKER_DIR) + "/" + name;
}

// Where the game's pictures are when no --game is given: the game directory
// of the build this qvmaker belongs to, or the installed game's data.
std::string BuiltGameDir() { return QV_BUILT_GAME_DIR; }
std::string InstalledGameDir() { return ExeDir() + "/../share/games/quorvel"; }

// The list paths start from OwnList when an Args is made and are replaced only if their option is
// given. puzzlesGiven tells an explicit --puzzles 0 from no option at all, and an empty plan, out
// or game means not given.
struct Args {
    std::string scowl = "/usr/share/dict/scowl";
    std::string neverAccepted = OwnList("never_accepted.txt");
    std::string neverOnBoard = OwnList("never_on_board.txt");
    std::string sensitiveKeys = OwnList("sensitive_keys.txt");
    std::string plan, out, game;
    bool puzzlesGiven = false, noWords = false;
    MakeOptions make;
    std::vector<std::string> rest;
};

// Reads the options after the command; "" or the problem.
std::string ParseArgs(int argc, char** argv, Args& a) {
    // argv[1] is the command, already checked by main. The commands share this one parser, so an
    // option that belongs to another command is accepted and has no effect.
    for (int i = 2; i < argc; ++i) {
        std::string s = argv[i];
        std::string v;
        // Takes the next argument whatever it looks like, so "--out --game" stores --game as the
        // folder. It moves i, which keeps the loop from reading the value again as an option.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        auto need = [&](std::string& into) { return value(into) ? "" : "option " + s + " needs a value"; };
        std::string problem;
        if (s == "--scowl") problem = need(a.scowl);
        else if (s == "--never-accepted") problem = need(a.neverAccepted);
        else if (s == "--never-on-board") problem = need(a.neverOnBoard);
        else if (s == "--sensitive-keys") problem = need(a.sensitiveKeys);
        else if (s == "--plan") problem = need(a.plan);
        else if (s == "--out") problem = need(a.out);
        else if (s == "--game") problem = need(a.game);
        else if (s == "--no-words") a.noWords = true;
        else if (s == "--keys-only") a.make.keysOnly = true;
        else if (s == "--seed" || s == "--puzzles") {
            problem = need(v);
            char* end = nullptr;
            unsigned long long n = problem.empty() ? std::strtoull(v.c_str(), &end, 10) : 0;
            // *end is the first character not read, so 12x is refused. An empty value leaves end
            // on the closing zero and would look fully read, hence its own test.
            if (problem.empty() && (v.empty() || *end != '\0')) problem = "option " + s + " needs a whole number, not \"" + v + "\"";
            if (s == "--seed") a.make.seed = n;
            else {
                // Capped before the cast, so that a number too large for int cannot turn negative:
                // 5000000000 becomes 100000.
                a.make.puzzles = static_cast<int>(std::min<unsigned long long>(n, 100000));
                a.puzzlesGiven = true;
            }
        } else if (s == "--keys") {
            problem = need(v);
            size_t at = 0;
            // Empty pieces are dropped, so "cat,,dog," gives CAT and DOG; after a last comma at
            // equals v.size(), which substr still accepts. A second --keys adds to the first.
            while (problem.empty() && at <= v.size()) {
                size_t comma = v.find(',', at);
                std::string k = Upper(v.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
                if (!k.empty()) a.make.keys.push_back(k);
                if (comma == std::string::npos) break;
                at = comma + 1;
            }
        } else if (s.rfind("-", 0) == 0 && s.size() > 1) {
            problem = "unknown option " + s;
        } else {
            a.rest.push_back(s);
        }
        if (!problem.empty()) return problem;
    }
    return "";
}

// Prints its own message, so a caller only has to return 1. The first failure stops the loading,
// and what was read before it stays in lists.
bool LoadWords(const Args& a, WordLists& lists, WordIndex& index) {
    std::string why;
    if (!ReadWordList(a.neverAccepted, lists.neverAccepted, &why)) {
        std::fprintf(stderr, "qvmaker: cannot read the never-accepted list: %s\n", why.c_str());
        return false;
    }
    if (!ReadWordList(a.neverOnBoard, lists.neverOnBoard, &why)) {
        std::fprintf(stderr, "qvmaker: cannot read the never-on-board list: %s\n", why.c_str());
        return false;
    }
    if (!ReadWordList(a.sensitiveKeys, lists.sensitiveKeys, &why)) {
        std::fprintf(stderr, "qvmaker: cannot read the sensitive-keys list: %s\n", why.c_str());
        return false;
    }
    // Comes last because the index is built with the three lists, which must be filled by then.
    if (!LoadWordIndex(a.scowl, lists, index, why)) {
        std::fprintf(stderr, "qvmaker: %s\n", why.c_str());
        return false;
    }
    return true;
}

int Make(Args& a) {
    if (a.out.empty()) return Usage("make needs --out FOLDER");
    if (!a.rest.empty()) return Usage("make takes no word \"" + a.rest[0] + "\" (keys go after --keys)");
    WordLists lists;
    WordIndex index;
    if (!LoadWords(a, lists, index)) return 1;
    std::string why;
    if (!a.plan.empty() && !ReadPlan(a.plan, a.make.plan, why)) {
        std::fprintf(stderr, "qvmaker: %s\n", why.c_str());
        return 1;
    }
    // Without --puzzles the number comes from the keys under --keys-only, else from the plan's
    // sizes added up, else it is 30: collections of 20 and 15 make 35. A plan without collections
    // adds up to 0 and so also gives 30.
    if (!a.puzzlesGiven) {
        int planned = 0;
        for (const auto& c : a.make.plan) planned += c.size;
        a.make.puzzles = a.make.keysOnly ? static_cast<int>(a.make.keys.size()) : planned ? planned : 30;
        if (a.make.keysOnly && a.make.keys.empty()) return Usage("--keys-only needs --keys");
    }
    a.make.outFolder = a.out;
    a.make.gameDir = a.game;
    auto start = std::chrono::steady_clock::now();
    MakeReport report;
    bool ok = MakeSet(index, a.make, report, why);
    // Printed before ok is looked at, so the report is shown for a failed run as well.
    for (const auto& line : report.lines) std::printf("qvmaker: %s\n", line.c_str());
    if (!ok) {
        std::fprintf(stderr, "qvmaker: no pack written: %s\n", why.c_str());
        return 1;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("qvmaker: %d puzzles and %zu collection%s written to %s in %.2f s\n", a.make.puzzles,
                a.make.plan.empty() ? 1 : a.make.plan.size(), a.make.plan.size() == 1 || a.make.plan.empty() ? "" : "s",
                a.out.c_str(), secs);
    return 0;
}

int Check(const Args& a) {
    if (a.rest.empty()) return Usage("check needs a file or folder");
    WordLists lists;
    WordIndex index;
    CheckOptions options;
    options.gameDir = a.game;
    // Order matters: the game directory of the build comes before the installed one.
    options.fallbackGameDirs = {BuiltGameDir(), InstalledGameDir()};
    if (!a.noWords) {
        if (!LoadWords(a, lists, index)) return 1;
        // options keeps bare pointers into this function, so lists and index are declared outside
        // the if to live until CheckPaths is done. With --no-words both stay null, which turns the
        // word checks off.
        options.words = &index;
        options.lists = &lists;
    }
    CheckFigures f;
    std::vector<std::string> looked;
    std::error_code ec;
    std::string first = a.rest[0];
    // Only the first argument decides the directory announced here. It is made absolute first, so
    // that a bare file name has a parent folder to take; the error_code forms keep a path that
    // cannot be examined from throwing, and it is then treated as a file.
    std::filesystem::path pack = std::filesystem::absolute(first, ec);
    if (!std::filesystem::is_directory(pack, ec)) pack = pack.parent_path();
    std::printf("qvmaker: pictures from the game directory %s\n", FindGameDir(options, pack.lexically_normal(), looked).c_str());
    std::vector<Problem> problems = CheckPaths(a.rest, options, &f);
    for (const auto& p : problems) std::printf("%s\n", FormatProblem(p).c_str());
    if (options.words)
        std::printf("qvmaker: %d puzzle%s: %d with a common word they do not accept (%d words, %d of them never "
                    "accepted), %d rarer words left out, %d board words above SCOWL 35, %d with a look that fails\n",
                    f.puzzles, f.puzzles == 1 ? "" : "s", f.puzzlesMissingCommonWords, f.missingCommonWords,
                    f.blockedCommonWords, f.rareWordsMissing, f.boardWordsAbove35, f.puzzlesWithLookFaults);
    else
        std::printf("qvmaker: %d puzzle%s: %d with a look that fails\n", f.puzzles, f.puzzles == 1 ? "" : "s",
                    f.puzzlesWithLookFaults);
    if (problems.empty()) {
        std::printf("qvmaker: no problems\n");
        return 0;
    }
    std::printf("qvmaker: %zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
    return 1;
}

int Words(const Args& a) {
    if (a.rest.empty()) return Usage("words needs a key word");
    WordLists lists;
    WordIndex index;
    if (!LoadWords(a, lists, index)) return 1;
    for (const auto& key : a.rest) {
        std::printf("%s:", Upper(key).c_str());
        for (int e : SubWords(index, Upper(key))) {
            const WordEntry& w = index.entries[e];
            // The first mark that applies wins: a blocked word shows (X) even when it is also
            // common, and a common word that may not stand on a board gets no mark.
            std::printf(" %s%s", w.word.c_str(), w.blocked ? "(X)" : w.Boardable() ? "(B)" : w.common ? "" : "(U)");
        }
        std::printf("\n");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage("");
    std::string cmd = argv[1];
    if (cmd == "--help" || cmd == "-h" || cmd == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (cmd == "--version") {
        std::fputs("qvmaker (Quorvel) " QUORVEL_VERSION "\n", stdout);
        return 0;
    }
    // Looked for before ParseArgs runs, so --help works even behind an option that lacks its value
    // or in a command line with mistakes. -h counts only in place of the command.
    for (int i = 2; i < argc; ++i)
        if (std::string(argv[i]) == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    // Tested before the options are read, so a mistyped command is named first; it also leaves
    // words as the only command for the last line.
    if (cmd != "make" && cmd != "check" && cmd != "words") return Usage("unknown command " + cmd);
    Args a;
    std::string problem = ParseArgs(argc, argv, a);
    if (!problem.empty()) return Usage(problem);
    if (cmd == "make") return Make(a);
    if (cmd == "check") return Check(a);
    return Words(a);
}

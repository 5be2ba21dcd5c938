// qvmaker: makes and checks Quorvel's puzzle files.
//
//   qvmaker make --seed N --out FOLDER --blocklist FILE [--plan FILE]
//                [--scowl FOLDER] [--puzzles N] [--keys WORD,WORD,...] [--keys-only]
//   qvmaker check [--scowl FOLDER --blocklist FILE] FILE-OR-FOLDER...
//   qvmaker words [--scowl FOLDER --blocklist FILE] KEY...
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/qvmaker/checker.h"
#include "tools/qvmaker/maker.h"
#include "tools/qvmaker/words.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: qvmaker make --seed N --out FOLDER --blocklist FILE [--plan FILE] [--scowl FOLDER]\n"
                 "                    [--puzzles N] [--keys WORD,WORD,...] [--keys-only]\n"
                 "       qvmaker check [--scowl FOLDER --blocklist FILE] FILE-OR-FOLDER...\n"
                 "       qvmaker words [--scowl FOLDER] --blocklist FILE KEY...\n");
    return 2;
}

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

struct Args {
    std::string scowl = "/usr/share/dict/scowl", blocklist, plan, out;
    bool scowlGiven = false;
    MakeOptions make;
    std::vector<std::string> rest;
};

bool ParseArgs(int argc, char** argv, Args& a) {
    for (int i = 2; i < argc; ++i) {
        std::string s = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string v;
        if (s == "--scowl") {
            if (!value(a.scowl)) return false;
            a.scowlGiven = true;
        } else if (s == "--blocklist") {
            if (!value(a.blocklist)) return false;
        } else if (s == "--plan") {
            if (!value(a.plan)) return false;
        } else if (s == "--out") {
            if (!value(a.out)) return false;
        } else if (s == "--seed") {
            if (!value(v)) return false;
            a.make.seed = std::strtoull(v.c_str(), nullptr, 10);
        } else if (s == "--puzzles") {
            if (!value(v)) return false;
            a.make.puzzles = std::atoi(v.c_str());
        } else if (s == "--keys") {
            if (!value(v)) return false;
            size_t at = 0;
            while (at <= v.size()) {
                size_t comma = v.find(',', at);
                std::string k = Upper(v.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
                if (!k.empty()) a.make.keys.push_back(k);
                if (comma == std::string::npos) break;
                at = comma + 1;
            }
        } else if (s == "--keys-only") {
            a.make.keysOnly = true;
        } else if (s.rfind("--", 0) == 0) {
            return false;
        } else {
            a.rest.push_back(s);
        }
    }
    return true;
}

bool LoadWords(const Args& a, Blocklist& blocklist, WordIndex& index) {
    if (a.blocklist.empty() || !ReadBlocklist(a.blocklist, blocklist)) {
        std::fprintf(stderr, "qvmaker: cannot read the blocklist \"%s\"\n", a.blocklist.c_str());
        return false;
    }
    std::string why;
    if (!LoadWordIndex(a.scowl, blocklist, index, why)) {
        std::fprintf(stderr, "qvmaker: %s\n", why.c_str());
        return false;
    }
    return true;
}

int Make(Args& a) {
    if (a.out.empty()) return Usage();
    Blocklist blocklist;
    WordIndex index;
    if (!LoadWords(a, blocklist, index)) return 1;
    std::string why;
    if (!a.plan.empty() && !ReadPlan(a.plan, a.make.plan, why)) {
        std::fprintf(stderr, "qvmaker: %s\n", why.c_str());
        return 1;
    }
    a.make.outFolder = a.out;
    auto start = std::chrono::steady_clock::now();
    if (!MakeSet(index, blocklist, a.make, why)) {
        std::fprintf(stderr, "qvmaker: %s\n", why.c_str());
        return 1;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("qvmaker: %d puzzles and %zu collections written to %s in %.2f s\n", a.make.puzzles,
                a.make.plan.size(), a.out.c_str(), secs);
    return 0;
}

int Check(const Args& a) {
    if (a.rest.empty()) return Usage();
    Blocklist blocklist;
    WordIndex index;
    CheckOptions options;
    if (a.scowlGiven || !a.blocklist.empty()) {
        if (!LoadWords(a, blocklist, index)) return 1;
        options.words = &index;
        options.blocklist = &blocklist;
    }
    std::vector<Problem> problems = CheckPaths(a.rest, options);
    for (const auto& p : problems) std::printf("%s\n", FormatProblem(p).c_str());
    if (problems.empty()) {
        std::printf("qvmaker: no problems\n");
        return 0;
    }
    std::printf("qvmaker: %zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
    return 1;
}

int Words(const Args& a) {
    Blocklist blocklist;
    WordIndex index;
    if (a.rest.empty() || !LoadWords(a, blocklist, index)) return a.rest.empty() ? Usage() : 1;
    for (const auto& key : a.rest) {
        std::printf("%s:", Upper(key).c_str());
        for (int e : SubWords(index, Upper(key)))
            std::printf(" %s%s", index.entries[e].word.c_str(), index.entries[e].common ? "" : "(U)");
        std::printf("\n");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string cmd = argv[1];
    Args a;
    if (!ParseArgs(argc, argv, a)) return Usage();
    if (cmd == "make") return Make(a);
    if (cmd == "check") return Check(a);
    if (cmd == "words") return Words(a);
    return Usage();
}

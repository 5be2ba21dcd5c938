/*
 * Grades word puzzles and measures them against a pack's editorial rules, working from plain
 * values with no file access. Three word functions fix which difficulty numbers are usable; these
 * form a ladder, built once and shared, onto which a weighted 0 to 1 score of key, board and
 * limits is mapped. The time part of that score divides by the time model further down. The rest
 * reads claims out of message text, compares boards and keys, and judges the vocabulary step
 * between neighbouring puzzles. Apart from the ladder and a constant word table, nothing is kept
 * between calls.
 */
#include "tools/qvmaker/rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <set>

#include "tools/qvmaker/words.h"

// Compares against A-Z directly, so the result does not depend on the locale and bytes outside
// ASCII pass through unchanged.
std::string LowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string ProgressWord(int d) {
    if (d >= 66) return "COMPLEX";
    if (d >= 25) return "NORMAL";
    if (d >= 0) return "EASY";
    return "";
}

std::string BrowserWord(int d) {
    if (d <= 25) return "EASY";
    if (d <= 65) return "NORMAL";
    return "COMPLEX";
}

// The gaps are real results: 33, 34, 66 and anything from 99 up give "", which keeps those numbers
// off the ladder.
std::string PanelWord(int d) {
    if (d <= 0) return "NA";
    if (d < 33) return "EASY";
    if (d > 34 && d < 66) return "NORMAL";
    if (d > 66 && d < 99) return "COMPLEX";
    return "";
}

// For example, 25 fails because ProgressWord says NORMAL while BrowserWord still says EASY, and 0
// fails because PanelWord says NA.
bool DifficultyAgrees(int d) {
    std::string w = ProgressWord(d);
    return !w.empty() && w == BrowserWord(d) && w == PanelWord(d);
}

const std::vector<int>& DifficultyLadder() {
    // Built on the first call and then kept, so the returned reference stays valid. It holds 24 +
    // 31 + 32 = 87 rungs.
    static const std::vector<int> ladder = [] {
        std::vector<int> l;
        for (int d = 0; d <= 100; ++d)
            if (DifficultyAgrees(d)) l.push_back(d);
        return l;
    }();
    return ladder;
}

// Counts rungs, not points: 24 is rung 23 and 35 is rung 24, so the two are neighbours.
int LadderRung(int difficulty) {
    const std::vector<int>& l = DifficultyLadder();
    auto it = std::find(l.begin(), l.end(), difficulty);
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

int DifficultyFromRaw(double raw) {
    const std::vector<int>& l = DifficultyLadder();
    raw = std::clamp(raw, 0.0, 1.0);
    // With 87 rungs, raw 0.5 gives 0.5 * 86 = 43, and rung 43 is difficulty 54. Raw 1 lands on the
    // last rung, 98.
    return l[static_cast<size_t>(std::lround(raw * static_cast<double>(l.size() - 1)))];
}

double RawDifficulty(size_t keyLetters, const std::vector<RatedWord>& board, int timeLimit, int invalidLimit) {
    auto clamp01 = [](double v) { return std::clamp(v, 0.0, 1.0); };
    // At least 1, so that an empty board does not divide by zero.
    double n = static_cast<double>(std::max<size_t>(1, board.size()));
    double letters = 0, familiarity = 0;
    for (const auto& w : board) {
        letters += w.letters;
        familiarity += w.size <= 10 ? 0.0 : w.size <= 20 ? 0.5 : 1.0;
    }
    // Converted to double before subtracting, since an unsigned key length under 4 would wrap. 4
    // letters or fewer score 0, 7 or more score 1.
    double key = clamp01((static_cast<double>(keyLetters) - 4) / 3);
    double count = clamp01((n - 4) / 14.0);
    double length = clamp01((letters / n - 3) / 3);
    double time = 0, invalid = 0;
    // Pace is the limit over the model time: 2.5 scores 0 and 1 scores full. A 68 second limit on
    // a 34 second board is pace 2, so 0.5 / 1.5 = 0.33. A limit of 0 means none and adds nothing.
    if (timeLimit > 0) time = clamp01((kSlowestPace - timeLimit / ModelSeconds(board)) / (kSlowestPace - 1));
    if (invalidLimit > 0) invalid = clamp01((14.0 - invalidLimit) / 11);
    // The weights add up to 1, which keeps the result within 0 to 1.
    return 0.15 * key + 0.25 * count + 0.15 * length + 0.15 * familiarity / n + 0.18 * time + 0.12 * invalid;
}

int RateDifficulty(size_t keyLetters, const std::vector<RatedWord>& board, int timeLimit, int invalidLimit) {
    return DifficultyFromRaw(RawDifficulty(keyLetters, board, timeLimit, invalidLimit));
}

bool RepeatsALetter(const std::string& word) {
    std::string s = word;
    std::sort(s.begin(), s.end());
    return std::adjacent_find(s.begin(), s.end()) != s.end();
}

namespace {

// Punctuation becomes a blank and both ends get one, so a phrase written with blanks around it
// matches whole words even at the start or end of the message.
std::string LowerLetters(const std::string& s) {
    std::string out;
    for (char c : s) out += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : ' ';
    return " " + out + " ";
}

bool Has(const std::string& text, const char* phrase) { return text.find(phrase) != std::string::npos; }

int NumberWord(const std::string& w) {
    static const char* const kWords[] = {"zero",     "one",      "two",       "three",    "four",    "five",
                                         "six",      "seven",    "eight",     "nine",     "ten",     "eleven",
                                         "twelve",   "thirteen", "fourteen",  "fifteen",  "sixteen", "seventeen",
                                         "eighteen", "nineteen", "twenty"};
    for (int i = 0; i <= 20; ++i)
        if (w == kWords[i]) return i;
    if (w == "thirty") return 30;
    // The length test keeps std::stoi within range.
    if (!w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; }) && w.size() <= 3)
        return std::stoi(w);
    return -1;
}

}  // namespace

MessageClaims ReadMessageClaims(const std::string& message) {
    MessageClaims c;
    // Lines are joined with a blank, so a phrase may run over a line break.
    std::string m = message;
    std::replace(m.begin(), m.end(), '[', ' ');
    std::string t = LowerLetters(m);
    std::string squeezed;
    for (char ch : t)
        if (!(ch == ' ' && !squeezed.empty() && squeezed.back() == ' ')) squeezed += ch;
    t = squeezed;
    // Denials are tested first, because " no clock " also contains " clock ". Phrases without a
    // closing blank, such as " no time limit", match their plurals too.
    if (Has(t, " no clock ") || Has(t, " no time limit") || Has(t, " no limits ") || Has(t, " without a clock ")) {
        c.clock = -1;
    } else if (Has(t, " clock ") || Has(t, " time limit") || Has(t, " timer ") || Has(t, " clocks ")) {
        c.clock = 1;
    }
    if (Has(t, " no limits ") || Has(t, " no invalid")) {
        c.invalid = -1;
    } else if (Has(t, " invalid word") || Has(t, " wrong guess") || Has(t, " wrong word")) {
        c.invalid = 1;
    }
    if (Has(t, " limits are tighter ") || Has(t, " tighter limits ")) c.clock = c.invalid = 1, c.tighter = true;
    c.fewInvalid = Has(t, " a few invalid ") || Has(t, " only a few ");
    // Takes the single word before the phrase: "allows 6 invalid words" yields 6. A word that is
    // no number leaves the count alone, and a later number replaces an earlier one.
    for (size_t inv = t.find(" invalid word"); inv != std::string::npos && inv > 0; inv = t.find(" invalid word", inv + 1)) {
        size_t start = t.rfind(' ', inv - 1);
        int n = start == std::string::npos ? -1 : NumberWord(t.substr(start + 1, inv - start - 1));
        if (n > 0) c.invalidCount = n;
    }
    c.longerKeys = Has(t, " longer key word") || Has(t, " long key word");
    c.repeatLesson = Has(t, " as often as ") || Has(t, " twice ");
    c.hardest = Has(t, " hardest puzzles ");
    c.last = Has(t, " last one ") || Has(t, " last puzzle ") || Has(t, " final puzzle ") || Has(t, " very top ");
    // "twenty puzzles", "28 puzzles"
    size_t at = 0;
    while ((at = t.find(" puzzles ", at)) != std::string::npos) {
        size_t start = t.rfind(' ', at - 1);
        if (start != std::string::npos) {
            int n = NumberWord(t.substr(start + 1, at - start - 1));
            if (n > 0) c.puzzles = n;
        }
        // One less than the phrase's nine characters, so its closing blank can open the next
        // match.
        at += 8;
    }
    return c;
}

// Sets make a repeated word count once. The 40% test stays in integers: with 10 words in the
// smaller set, 4 shared pass (20 >= 20) and 3 do not. An empty list matches nothing.
bool NearDuplicateBoards(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::set<std::string> sa(a.begin(), a.end());
    size_t shared = 0;
    for (const auto& w : std::set<std::string>(b.begin(), b.end())) shared += sa.count(w);
    size_t smaller = std::min(sa.size(), std::set<std::string>(b.begin(), b.end()).size());
    return smaller > 0 && shared * 5 >= smaller * 2;
}

bool KeyPlusLetters(const std::string& a, const std::string& b) {
    const std::string& shorter = a.size() < b.size() ? a : b;
    const std::string& longer = a.size() < b.size() ? b : a;
    // Cannot wrap, as equal lengths give 0, which the next test rejects.
    size_t extra = longer.size() - shorter.size();
    return extra >= 1 && extra <= 2 && SpelledFrom(shorter, longer);
}

std::string FillMessage(const std::string& message, const std::string& invalidLimit) {
    std::string out = message;
    const std::string mark = "{invalid}";
    // Searches from the start after each replacement, so invalidLimit must not itself contain the
    // mark or the loop would not end.
    for (size_t at; (at = out.find(mark)) != std::string::npos;) out.replace(at, mark.size(), invalidLimit);
    return out;
}

double RarityFactor(int scowlSize) { return scowlSize <= 10 ? 1.0 : scowlSize <= 20 ? 1.3 : 1.7; }

double ModelSeconds(const std::vector<RatedWord>& board) {
    double secs = kReadSeconds;
    // A 4-letter word of size 10 adds 14 seconds, a 6-letter word of size 35 adds 19 * 1.7 = 32.3;
    // with the reading time that makes 66.3.
    for (const auto& w : board) secs += (kWordSeconds + kLetterSeconds * w.letters) * RarityFactor(w.size);
    return secs;
}

Vocabulary VocabularyOf(const std::vector<RatedWord>& board) {
    Vocabulary v;
    if (board.empty()) return v;
    for (const auto& w : board) {
        v.rareShare += w.size > 20 ? 1 : 0;
        v.meanLength += w.letters;
    }
    v.rareShare /= static_cast<double>(board.size());
    v.meanLength /= static_cast<double>(board.size());
    return v;
}

std::string VocabularyStep(const Vocabulary& before, const Vocabulary& next) {
    auto pct = [](double share) { return std::to_string(static_cast<int>(std::lround(share * 100))) + "%"; };
    // The 1e-9 lets a step of exactly the allowed size pass despite rounding. The share is judged
    // before the length, so a step that breaks both reports the share.
    if (next.rareShare > before.rareShare + kShareRise + 1e-9 || next.rareShare < before.rareShare - kShareFall - 1e-9)
        return "the share of board words from SCOWL size 35 jumps from " + pct(before.rareShare) + " to " +
               pct(next.rareShare);
    if (next.meanLength < before.meanLength - kLengthFall - 1e-9) {
        char text[96];
        std::snprintf(text, sizeof text, "the board words' mean length falls from %.2f to %.2f letters", before.meanLength,
                      next.meanLength);
        return text;
    }
    return "";
}

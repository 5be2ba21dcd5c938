// The play screen by pointer: the letter circle's taps and swipes, the key
// legend, the pause and bag screens' taps, a hidden window, and the keys the
// host is told of.
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "machine/host.h"
#include "machine/screen_keys.h"
#include "tests/play_fixture.h"

using namespace playtest;

namespace {

using Points = std::vector<std::pair<int, int>>;

// The centre of each circle letter's slot, as the puzzle's first shuffle
// lays them out (the headless run shuffles the same way every time).
struct Circle {
    std::multimap<char, std::pair<int, int>> at;
    // The path through the letters of word, each slot once.
    Points Through(const std::string& word) const {
        Points path;
        std::vector<std::pair<int, int>> taken;
        for (char c : word) {
            auto range = at.equal_range(c);
            for (auto it = range.first; it != range.second; ++it) {
                if (std::find(taken.begin(), taken.end(), it->second) != taken.end()) continue;
                taken.push_back(it->second);
                path.push_back(it->second);
                break;
            }
        }
        return path;
    }
};

class TouchTest : public PlayTest {
protected:
    Circle circle;

    // Loads LETTER and learns where its letters stand.
    void LoadLetters() {
        Load(LetterPuzzle());
        Play();
        circle.at.clear();
        for (int b = 1; b <= 6; ++b)
            circle.at.insert({gPlay.GlyphLetters[gPlay.CirclePerm[b] - 1], {gPlay.SlotX[b] + 4, gPlay.SlotY[b] + 6}});
        SetUp();
        Load(LetterPuzzle());
    }
    // A swipe along path, with a move half way between each two points.
    static void Swipe(const Points& path) {
        Points steps;
        for (size_t i = 0; i < path.size(); ++i) {
            if (i) steps.push_back({(path[i - 1].first + path[i].first) / 2, (path[i - 1].second + path[i].second) / 2});
            steps.push_back(path[i]);
        }
        ScriptSwipe(steps);
    }
    int Found(const std::string& word) const {
        for (int i = 0; i < gPuzzle.WordCount; ++i)
            if (gPuzzle.Words[i] == word) return gPuzzle.WordFound[i];
        return -1;
    }
};

std::vector<uint8_t> CirclePixels() {
    std::vector<uint8_t> px;
    for (int y = 104; y <= 176; ++y)
        for (int x = 250; x <= 319; ++x) px.push_back(gScreen.pixels[y][x]);
    return px;
}

TEST_F(TouchTest, ASwipeSpellingABoardWordRevealsItAndWipesItsPath) {
    LoadLetters();
    std::vector<uint8_t> before, during;
    ScriptWaitPolls(5);
    ScriptCall([&] { before = CirclePixels(); });
    Points path = circle.Through("LET");
    ScriptPointer(PointerKind::Press, path[0].first, path[0].second);
    ScriptPointer(PointerKind::Move, path[1].first, path[1].second);
    ScriptPointer(PointerKind::Move, path[2].first, path[2].second);
    ScriptPointer(PointerKind::Move, 300, 170);
    ScriptWaitPolls(5);
    ScriptCall([&] {
        during = CirclePixels();
        EXPECT_EQ("LET", gPlay.Rack) << "each letter is typed as the finger enters it";
        Shot("touch_swipe_path.png");
    });
    ScriptPointer(PointerKind::Release, 300, 170);
    ScriptWaitPolls(5);
    ScriptCall([&] { Shot("touch_swipe_done.png"); });
    Play();
    EXPECT_NE(before, during) << "the path is drawn over the circle";
    EXPECT_EQ(before, CirclePixels()) << "and wiped at the release";
    EXPECT_NE(0, Found("LET"));
    EXPECT_EQ("", gPlay.Rack);
    EXPECT_EQ(1, gPuzzle.BoardWordsFound);
}

// Gestures that must not submit, and the taps that type.
TEST_F(TouchTest, TapsTypeAndShortSwipesAndStrayTapsSubmitNothing) {
    struct Case {
        const char* what;
        std::string typed;   // keys typed first
        std::string swipe;   // circle letters swiped through; "" for the point below
        std::pair<int, int> tap;
        std::string rack;
    } cases[] = {
        {"a tap on a letter types it", "", "R", {0, 0}, "R"},
        {"taps add to typed letters", "LE", "T", {0, 0}, "LET"},
        {"a two-letter swipe is taken back", "T", "LE", {0, 0}, "T"},
        {"a tap on the board", "LET", "", {120, 80}, "LET"},
        {"a tap on the side panel", "LET", "", {285, 40}, "LET"},
        {"a tap on the rack", "LET", "", {240, 190}, "LET"},
    };
    for (const Case& c : cases) {
        SetUp();
        LoadLetters();
        ScriptKeys(c.typed);
        if (!c.swipe.empty()) {
            Points path = circle.Through(c.swipe);
            if (path.size() == 1) ScriptTap(path[0].first, path[0].second);
            else Swipe(path);
        } else {
            ScriptTap(c.tap.first, c.tap.second);
        }
        Play();
        EXPECT_EQ(c.rack, gPlay.Rack) << c.what;
        EXPECT_EQ(0, gPuzzle.BoardWordsFound + gPuzzle.InvalidCount) << c.what << ": nothing submitted";
    }
}

TEST_F(TouchTest, AGestureLetterAtMostOnceAndASwipeOfTheWholeCircleSubmits) {
    LoadLetters();
    // Back and forth over L and E: each counts once; then T completes LET.
    Points path = circle.Through("LET");
    Swipe({path[0], path[1], path[0], path[1], path[2]});
    Play();
    EXPECT_NE(0, Found("LET"));
    SetUp();
    LoadLetters();
    Swipe(circle.Through("LETTER"));
    Play();
    EXPECT_NE(0, Found("LETTER")) << "the key word by one swipe";
}

TEST_F(TouchTest, TheKeyLegendIsTappable) {
    // Each legend item's place, and what its key does.
    LoadLetters();
    std::string first;
    ScriptWaitSecs(1.5);   // a shuffle in another second of the clock
    ScriptCall([&] { first = gPlay.CircleLetters; });
    ScriptTap(70, 194);   // SHUFFLE
    ScriptWaitPolls(3);
    ScriptCall([&] { EXPECT_NE(first, gPlay.CircleLetters) << "shuffled"; });
    ScriptTap(120, 183);  // MUTE
    ScriptWaitPolls(3);
    ScriptCall([&] { EXPECT_EQ(0, gSettings.SoundOn) << "muted"; });
    ScriptKeys("LET");
    ScriptTap(130, 194);  // SUBMIT
    ScriptWaitPolls(3);
    ScriptCall([&] { EXPECT_NE(0, Found("LET")) << "submitted"; });
    ScriptTap(20, 183);   // MENU: the pause screen
    ScriptWaitPolls(3);
    ScriptCall([&] { Shot("touch_pause.png"); });
    ScriptTap(125, 150);  // the pause screen's B: the bag
    ScriptWaitPolls(3);
    ScriptCall([&] { Shot("touch_bag.png"); });
    ScriptTap(10, 100);   // any tap leaves the bag, back to the puzzle
    ScriptWaitPolls(3);
    ScriptTap(20, 183);
    ScriptWaitPolls(3);
    ScriptTap(265, 150);  // X: exit
    Play();
    EXPECT_TRUE(returned);
    EXPECT_EQ(PlayOutcome::Exit, outcome);
}

TEST_F(TouchTest, AHiddenWindowPausesThePuzzleAndStopsTheClock) {
    LoadLetters();
    ScriptWaitSecs(5);
    ScriptCall([] { HostWindowHidden(true); });
    ScriptWaitSecs(30);
    ScriptCall([&] {
        EXPECT_NE(std::string::npos, std::string(gScreen.grid40[1], 40).find("Game Paused"));
        Shot("touch_hidden_pause.png");
    });
    ScriptCall([] { HostWindowHidden(false); });
    ScriptKey(kEsc);
    ScriptWaitPolls(5);
    Play();
    EXPECT_GE(gPlay.ElapsedSecs, 4);
    EXPECT_LE(gPlay.ElapsedSecs, 6) << "the 30 seconds out of sight are not counted";
}

TEST_F(TouchTest, TheHostIsToldTheScreensKeysAndTheCircleLetters) {
    LoadLetters();
    ScriptKeys("LE");
    ScriptWaitPolls(3);
    ScriptCall([] {
        const ScreenKeys& k = ShownScreenKeys();
        std::string sorted = k.letters;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ("EELRTT", sorted);
        int used = static_cast<int>(std::count(k.used.begin(), k.used.end(), true));
        EXPECT_EQ(2, used) << "L and one E are used up";
        std::vector<std::string> labels;
        for (const ScreenKey& a : k.actions) {
            labels.push_back(a.label);
            EXPECT_NE(ExtKey(kScanF3), a.key) << "never the word listing";
        }
        EXPECT_EQ((std::vector<std::string>{"Pause", "Help", "Bag", "Shuffle", "Mute", "Submit", "Back"}), labels);
    });
    std::string before;
    ScriptWaitSecs(1.5);
    ScriptCall([&] { before = ShownScreenKeys().letters; });
    ScriptKey(kUp);
    ScriptWaitPolls(3);
    ScriptCall([&] { EXPECT_NE(before, ShownScreenKeys().letters) << "told again after a shuffle"; });
    Play();
}

}  // namespace

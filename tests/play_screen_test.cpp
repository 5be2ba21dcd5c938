// The play screen: set-up, the letter circle and rack, the keys, submission
// and the clock.
#include <cstring>

#include "play/board.h"
#include "tests/play_fixture.h"

using namespace playtest;

namespace {

TEST_F(PlayTest, SetUpDrawsAPlayableScreen) {
    Load(LetterPuzzle());
    ScriptCall([this] { Shot("play_start.png"); });
    EXPECT_EQ(kScriptEnded, Play());
    EXPECT_FALSE(returned);
}

}  // namespace

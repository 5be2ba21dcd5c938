/*
 * Looks the rack up in the puzzle's word list and treats it as a repeat, a new find or an invalid
 * word. Each of these empties the rack on the screen and in gPlay together, and updates the
 * counters in gPuzzle that the side panel and the outcome screens show. The result tells the key
 * step whether play goes on.
 */
#include "play/submit.h"

#include "machine/numform.h"
#include "machine/screen.h"
#include "machine/sound.h"
#include "play/board.h"
#include "play/letter_circle.h"
#include "play/limits.h"
#include "render/assets.h"
#include "render/hud_items.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/puzzle_record.h"
#include "state/settings.h"

namespace {

void Sound(const char* tune) {
    if (gSettings.SoundOn == 1) PlayTune(tune);
}

}  // namespace

void PutResultIcon(int n) { PutBlock(196, 182, gAssets.iconImage[n], PUT_PSET); }

SubmitResult Submit() {
    PuzzleRecord& p = gPuzzle;
    PlayState& s = gPlay;
    // Fewer than three letters are not judged: the rack stays, and nothing is counted.
    if (s.Rack.size() <= 2) return SubmitResult::Continue;

    // If no word matches, i ends equal to WordCount, which the tests below rely on.
    int i = 0;
    while (i < p.WordCount && p.Words[i] != s.Rack) ++i;

    if (i < p.WordCount && p.WordFound[i] != 0) {
        PutResultIcon(6);
        Sound("MBL32GN1ML");
        ClearRack();
        s.Rack.clear();
        ++p.DuplicateCount;
        return SubmitResult::Continue;
    }

    if (i < p.WordCount) {
        Sound("MBL64AB");
        DrawWord(static_cast<int16_t>(i), kWordRevealed);
        p.WordFound[i] = 1;
        ClearRack();
        s.Rack.clear();
        const std::string& type = p.WordType[i];
        bool counted = true;
        if (type == "K") {
            ++p.BoardWordsFound;
            PutResultIcon(4);
            s.KeyWordSecs = s.ElapsedSecs;
        } else if (type == "X" || type == "P") {
            ++p.BoardWordsFound;
            PutResultIcon(2);
        } else if (type == "O") {
            ++p.BagWordsFound;
            Sound("MBL64GG");
            PutResultIcon(3);
            DrawHudItem(kHudBagCount, "");
            DrawHudItem(kHudBagGauge, "");
        } else {
            // A word of another type is revealed and marked as found but raises no counter.
            counted = false;
        }
        if (counted) {
            if (p.WordRarity[i] == 2) ++p.UncommonFound;
            ++gGame.SessionWords;
        }
        // Only board words finish the puzzle; bag words may still be missing.
        if (p.BoardWordsFound != p.BoardWordsTotal) {
            DrawHudItem(kHudBoardGauge, "");
            DrawHudItem(kHudBoardCount, "");
            return SubmitResult::Continue;
        }
        return SubmitResult::Complete;
    }

    Sound("MBL32GN1ML");
    ClearRack();
    s.Rack.clear();
    ++p.InvalidCount;
    PutResultIcon(5);
    if (!HasInvalidLimit()) return SubmitResult::Continue;
    int16_t limit = LeadingInt16(p.InvalidLimitText);
    DrawHudItem(kHudInvalidText, DecimalText(static_cast<float>(limit - p.InvalidCount)) + " REMAIN");
    // With a limit of 10 and 3 invalid words the text says "7 REMAIN" and the gauge gets 30. The
    // check above keeps the divisor from being 0.
    DrawHudItem(kHudInvalidGauge, DecimalText(static_cast<float>(p.InvalidCount) * 100.0f / static_cast<float>(limit)));
    return p.InvalidCount >= limit ? SubmitResult::LimitReached : SubmitResult::Continue;
}

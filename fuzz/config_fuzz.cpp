// The settings file: read, written back and read again, the values stay.
#include "fuzz/fuzz_support.h"
#include "screens/config.h"
#include "shell/game_reset.h"
#include "state/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace fuzz;
    Reset();
    std::string file(reinterpret_cast<const char*>(data), size);
    Put("QUORVEL.CFG", file);
    int status = Run([] { ReadConfig(); });
    Require(Get("QUORVEL.CFG") == file, "reading never changes the file");
    if (status != 0) {
        // Message holds the text of the last Run only, so it is checked before another Run clears
        // it.
        Require(Message().find("QUORVEL.CFG") != std::string::npos, "a refusal names the file");
        return 0;
    }
    // Copied here because the reset and the second read below work on gSettings again.
    Settings read = gSettings;
    Require(Run([] { WriteConfig(); }) == 0, "the settings are written");
    Require(!TempLeft(), "no new file is left behind");
    // Without this reset, a setting that WriteConfig left out could pass by still being in memory.
    ResetGameState();
    Require(Run([] { ReadConfig(); }) == 0, "what was written reads back");
    Require(gSettings.SoundOn == read.SoundOn && gSettings.ConfigReserved == read.ConfigReserved &&
                gSettings.FancyColorsOff == read.FancyColorsOff &&
                gSettings.PrePuzzleMessages == read.PrePuzzleMessages && gSettings.CGAMode == read.CGAMode,
            "the configuration reads back what was written");
    // The marker is compared with a fixed text, not with the first read, since the input may hold
    // anything on that line.
    Require(gSettings.ConfigMarker == ".", "the first line is written as \".\"");
    return 0;
}

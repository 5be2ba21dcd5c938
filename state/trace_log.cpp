/*
 * Opens and closes the trace file around each line, so none stays open between calls.
 */
#include "state/trace_log.h"

#include "machine/files.h"
#include "machine/timer.h"
#include "state/game_state.h"

void TraceLog(const std::string& message) {
    if (gGame.TraceOn != 1) return;
    DosFile f;
    FileOpen(f, "TRACE.TXT", FileMode::Append);
    FileWriteLine(f, TimeOfDayText() + "> " + message);
    FileClose(f);
}

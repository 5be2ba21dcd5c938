/*
 * Opens and closes the file for each message, so no handle stays open between calls.
 */
#include "shell/trace_log.h"

#include "machine/files.h"
#include "machine/timer.h"

void TraceLog(const std::string& message) {
    DosFile f;
    FileOpen(f, "TRACE.TXT", FileMode::Append);
    FileWriteLine(f, TimeOfDayText() + "> " + message);
    FileClose(f);
}

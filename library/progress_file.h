// Readers of the collection files and the per-collection progress files, and
// the writer of the progress files.  They fill the collection play state
// (state/puzzle_record.h).  Malformed data end the program with a message
// naming the file, the line and what is wrong.
#pragma once
#include <cstdint>
#include <string>

// The collection being played and its progress file (created when missing).
void LoadCollection(const std::string& name);
// Collection `index` of CollectionFiles into the browse lists; reuses the
// lists when they already hold it and no progress was saved since.
void LoadBrowseCollection(int16_t index);
// Rewrites the progress file of CollectionName from CollectionPuzzles and
// ProgressMarks, with the marks another run of the game has saved since
// added to ProgressMarks first (under the file's lock: marks only grow); the
// old file stays whole until the new one is complete.
void SaveProgress();

// Faults planted in the file services, for the tests and the fuzz targets
// only: the game itself never fails a file on purpose.
#pragma once

// Test hook: fails the n-th operation of a kind from now on (1: the next)
// with a system error, as a failing disk would.  FolderRead is one step of
// reading a folder's listing; ShortWrite makes a write store only half the
// bytes asked for and the write of the rest fail with the error (with error
// 0 the rest is written).  Sync counts the syncs of files and of folders.
enum class FileOp { Open, Status, Read, Write, Sync, Rename, FolderRead, ShortWrite, Count };
void FailFileOperation(FileOp op, int nth, int systemError);
// Test hook: when set, the next Replace-mode close stops the program after
// writing the new file and before renaming it over the old one, as a crash
// would (the new file stays behind).
void FailNextReplaceBeforeRename(bool fail);
// Clears both hooks.
void ClearFileFailures();

// Faults planted in the file services, for the tests and the fuzz targets
// only: the game itself never fails a file on purpose.
#pragma once
#include <functional>

// Test hook: fails the n-th operation of a kind from now on (1: the next)
// with a system error, as a failing disk would.  FolderRead is one step of
// reading a folder's listing; ShortWrite makes a write store only half the
// bytes asked for and the write of the rest fail with the error (with error
// 0 the rest is written).  Sync counts the syncs of files and of folders.
// Lock is the taking of a file lock.
enum class FileOp { Open, Status, Read, Write, Sync, Rename, FolderRead, ShortWrite, Lock, Count };
void FailFileOperation(FileOp op, int nth, int systemError);
// Test hook: when set, the next Replace-mode close stops the program after
// writing the new file and before renaming it over the old one, as a crash
// would (the new file stays behind).
void FailNextReplaceBeforeRename(bool fail);
// Test hook: told when LockFile finds the lock held by another (Busy, just
// before it waits) and when it holds the lock (Held).  Two runs of the game
// order their steps with it.
enum class LockEvent { Busy, Held };
void WatchFileLocks(std::function<void(LockEvent)> watch);
// Clears the hooks.
void ClearFileFailures();

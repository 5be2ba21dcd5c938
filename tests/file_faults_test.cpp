// Files under a failing disk and bad input: every save keeps the old file
// whole and leaves no new file behind, every reader stops at a failed read
// with the platform's message and writes nothing after it, and the messages
// name the fault the system reported.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>

#include "converter/tindrel.h"
#include "library/progress_file.h"
#include "library/puzzle_data.h"
#include "machine/file_faults.h"
#include "machine/files.h"
#include "machine/folder_cache.h"
#include "machine/headless.h"
#include "machine/screen.h"
#include "picture/picture_file.h"
#include "render/assets.h"
#include "screens/config.h"
#include "shell/game_reset.h"
#include "state/collection_state.h"
#include "state/library_tables.h"
#include "state/puzzle_record.h"
#include "state/settings.h"
#include "tests/test_support.h"
#include "tests/tindrel_fixture.h"

namespace fs = std::filesystem;

namespace {

// Every file below a folder: its bytes and its permissions.
struct FileState {
    std::string bytes;
    unsigned mode = 0;
    bool operator==(const FileState&) const = default;
};
using Snapshot = std::map<std::string, FileState>;

Snapshot Snap(const std::string& root) {
    Snapshot s;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        struct stat st;
        ::stat(e.path().c_str(), &st);
        s[fs::relative(e.path(), root).string()] = {ReadHostFile(e.path().string()), st.st_mode & 07777u};
    }
    return s;
}

// Names below a folder that end in ".tmp" (the new files of saves).
std::vector<std::string> TempFiles(const std::string& root) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.path().extension() == ".tmp") out.push_back(e.path().filename().string());
    return out;
}

const std::string kCollection = "Long Road|Quorvel|\r\n";

// A game folder with a 25-puzzle collection whose first 24 are done.
class FaultFolder : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        dir = MakeGameFixture(true);
        std::string entries = kCollection, marks;
        for (int i = 1; i <= 25; ++i) {
            entries += "P" + std::to_string(i) + "||\r\n";
            marks += "P" + std::to_string(i) + (i < 25 ? "|#\r\n" : "|\r\n");
        }
        WriteHostFile(dir + "/PUZZLES/ROAD.qvc", entries);
        WriteHostFile(dir + "/save/ROAD.PRR", marks);
        Restart();
    }
    void Restart() {
        StartHeadless(dir);
        ClearFileFailures();
        ResetGameState();
        gSettings.SoundOn = 1;
        CreateAssetBlocks();
    }
};

// ---- Saves ----

const size_t kLargeFile = 300000;

void SaveLargeFile() {
    DosFile f;
    FileOpen(f, ".\\PICDATA\\HILLS.pic", FileMode::Replace);
    for (size_t at = 0; at < kLargeFile; at += 5000) FileWriteText(f, std::string(5000, char('a' + at % 26)));
    FileClose(f);
}

struct Save {
    const char* what;
    const char* file;                // the file the save replaces
    std::function<void()> prepare;   // runs first, without faults
    std::function<void()> save;
};

std::vector<Save> Saves() {
    return {
        {"settings", "QUORVEL.CFG", [] {}, [] { WriteConfig(); }},
        {"progress", "save/ROAD.PRR",
         [] {
             LoadCollection("ROAD");
             gCollection.CollectionName = "ROAD";
             gCollection.ProgressMarks[25] = "#";
         },
         [] { SaveProgress(); }},
        {"picture", "PICDATA/HILLS.pic", [] {},
         [] {
             ImageBlock b = MakeBlock(BlockBytes(8, 2));
             InitBlock(b, 8, 2);
             SavePicture(".\\PICDATA\\HILLS.pic", b);
         }},
        // Written in pieces larger than what is kept before writing, as a
        // screenshot is: the writes happen before the close.
        {"large file", "PICDATA/HILLS.pic", [] {}, [] { SaveLargeFile(); }},
    };
}

struct Fault {
    FileOp op;
    int error;
    const char* message;   // the message's start, before the file's name
    const char* reason;    // what follows the name
};

const Fault kSaveFaults[] = {
    {FileOp::Open, EROFS, "Permission denied", " (Read-only file system)"},
    {FileOp::Open, ENOSPC, "Disk full", " (No space left on device)"},
    {FileOp::Write, ENOSPC, "Disk full", " (No space left on device)"},
    {FileOp::Write, EDQUOT, "Disk full", " (Disk quota exceeded)"},
    {FileOp::Write, EIO, "Device I/O error", " (Input/output error)"},
    {FileOp::Sync, EIO, "Device I/O error", " (Input/output error)"},
    {FileOp::Rename, EACCES, "Permission denied", ""},
    {FileOp::Rename, EXDEV, "Rename across disks", " (Invalid cross-device link)"},
    {FileOp::Rename, ENAMETOOLONG, "Bad file name", " (File name too long)"},
    {FileOp::Status, EIO, "Device I/O error", " (Input/output error)"},
    {FileOp::ShortWrite, ENOSPC, "Disk full", " (No space left on device)"},
    {FileOp::ShortWrite, EIO, "Device I/O error", " (Input/output error)"},
};

std::string DosName(const std::string& rel) {
    std::string out = ".\\" + rel;
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

TEST_F(FaultFolder, AFailedSaveKeepsTheOldFileWholeAndLeavesNothingBehind) {
    for (const Save& save : Saves()) {
        for (const Fault& f : kSaveFaults) {
            SCOPED_TRACE(std::string(save.what) + " " + f.message + f.reason);
            Restart();
            ASSERT_EQ(0, RunHeadless(save.prepare));
            Snapshot before = Snap(dir);
            FailFileOperation(f.op, 1, f.error);
            EXPECT_EQ(1, RunHeadless(save.save));
            EXPECT_EQ(std::string(f.message) + ": " + DosName(save.file) + f.reason, LastEndMessage());
            EXPECT_EQ(before, Snap(dir));
            EXPECT_EQ(std::vector<std::string>{}, TempFiles(dir));
        }
        // And without a fault the file is replaced, its permissions kept.
        Restart();
        ::chmod((dir + "/" + save.file).c_str(), 0640);
        std::string old = ReadHostFile(dir + "/" + save.file);
        ASSERT_EQ(0, RunHeadless(save.prepare));
        ASSERT_EQ(0, RunHeadless(save.save)) << save.what << ": " << LastEndMessage();
        EXPECT_NE(old, ReadHostFile(dir + "/" + save.file)) << save.what;
        struct stat st;
        ::stat((dir + "/" + save.file).c_str(), &st);
        EXPECT_EQ(0640u, st.st_mode & 07777u) << save.what;
        EXPECT_EQ(std::vector<std::string>{}, TempFiles(dir)) << save.what;
    }
}

// Each write of a large file may be the one that fails, the first of them
// long before the close: every failure is reported and the old file stays.
// So does a new file written in passing (a screenshot).
TEST_F(FaultFolder, EveryWriteOfALargeFileIsChecked) {
    std::string old = ReadHostFile(dir + "/PICDATA/HILLS.pic");
    int failures = 0;
    for (int n = 1; n < 20; ++n) {
        SCOPED_TRACE(n);
        Restart();
        FailFileOperation(FileOp::Write, n, EIO);
        if (RunHeadless([] { SaveLargeFile(); }) == 0) break;
        ++failures;
        EXPECT_EQ("Device I/O error: .\\PICDATA\\HILLS.pic (Input/output error)", LastEndMessage());
        EXPECT_EQ(old, ReadHostFile(dir + "/PICDATA/HILLS.pic"));
        EXPECT_EQ(std::vector<std::string>{}, TempFiles(dir));
    }
    EXPECT_GE(failures, 4) << "a write for each piece kept, and the last at the close";
    ClearFileFailures();
    EXPECT_EQ(kLargeFile, ReadHostFile(dir + "/PICDATA/HILLS.pic").size());

    Restart();
    FailFileOperation(FileOp::Write, 1, ENOSPC);
    std::string why;
    ASSERT_EQ(0, RunHeadless([&] { why = SaveNewFile(".\\SHOT.PIC", std::string(3 * 70000, 'x')); }));
    EXPECT_EQ("Disk full: .\\SHOT.PIC (No space left on device)", why);
    EXPECT_FALSE(HostExists(dir + "/SHOT.PIC"));
    EXPECT_EQ(std::vector<std::string>{}, TempFiles(dir));
}

// A tool's file named by its host path (the puzzle maker's pack) is saved
// by the same rules, and a failure comes back as the line it would end the
// program with, naming the path as given.
TEST_F(FaultFolder, AToolsFileIsReplacedByTheSameRules) {
    std::string path = dir + "/PUZZLES/ALLPUZ.DAT";
    std::string old = ReadHostFile(path);
    for (const Fault& f : kSaveFaults) {
        SCOPED_TRACE(std::string(f.message) + f.reason);
        Restart();
        FailFileOperation(f.op, 1, f.error);
        std::string why = "unset";
        EXPECT_EQ(0, RunHeadless([&] { why = ReplaceHostFile(path, "NEW\r\n"); }));
        EXPECT_EQ(std::string(f.message) + ": " + path + f.reason, why);
        EXPECT_EQ(old, ReadHostFile(path));
        EXPECT_EQ(std::vector<std::string>{}, TempFiles(dir));
    }
    ClearFileFailures();
    EXPECT_EQ("", ReplaceHostFile(path, "NEW\r\n"));
    EXPECT_EQ("NEW\r\n", ReadHostFile(path));
    std::string back;
    EXPECT_EQ("", ReadHostFileWhole(path, back));
    EXPECT_EQ("NEW\r\n", back);
    FailFileOperation(FileOp::Read, 1, EIO);
    EXPECT_EQ("Device I/O error: " + path + " (Input/output error)", ReadHostFileWhole(path, back));
    EXPECT_EQ("File not found: " + dir + "/none.txt", ReadHostFileWhole(dir + "/none.txt", back));
}

// The DOS name of the folder that holds a file.
std::string DosFolder(const std::string& rel) {
    size_t slash = rel.rfind('/');
    return slash == std::string::npos ? ".\\" : DosName(rel.substr(0, slash));
}

// A save reads its folder (for what earlier runs left behind) before it
// writes: a failed read there ends it, naming the folder, with nothing
// written.  A write cut short and then completed still gives the whole file.
// A failed sync of the folder after the rename is reported: the new file is
// in place but may not last.
TEST_F(FaultFolder, FolderReadsShortWritesAndFolderSyncs) {
    for (const Save& save : Saves()) {
        SCOPED_TRACE(save.what);
        Restart();
        ASSERT_EQ(0, RunHeadless(save.prepare));
        Snapshot before = Snap(dir);
        std::string original = ReadHostFile(dir + "/" + save.file);
        // Each folder on the way may be the one that fails.
        int failures = 0;
        for (int n = 1; n < 10; ++n) {
            Restart();
            ASSERT_EQ(0, RunHeadless(save.prepare));
            FailFileOperation(FileOp::FolderRead, n, EIO);
            if (RunHeadless(save.save) == 0) break;
            ++failures;
            const std::string& m = LastEndMessage();
            std::string folder = m.substr(0, m.size() - std::string(" (Input/output error)").size());
            folder = folder.substr(std::string("Device I/O error: ").size());
            EXPECT_EQ("Device I/O error: " + folder + " (Input/output error)", m);
            EXPECT_TRUE(folder == ".\\" || folder == DosFolder(save.file)) << m;
            EXPECT_EQ(before, Snap(dir));
            ClearFileFailures();
            WriteHostFile(dir + "/" + save.file, original);
        }
        EXPECT_GE(failures, 1);

        Restart();
        ASSERT_EQ(0, RunHeadless(save.prepare));
        ASSERT_EQ(0, RunHeadless(save.save));
        std::string whole = ReadHostFile(dir + "/" + save.file);
        WriteHostFile(dir + "/" + save.file, original);
        Restart();
        ASSERT_EQ(0, RunHeadless(save.prepare));
        FailFileOperation(FileOp::ShortWrite, 1, 0);
        ASSERT_EQ(0, RunHeadless(save.save)) << LastEndMessage();
        EXPECT_EQ(whole, ReadHostFile(dir + "/" + save.file));

        WriteHostFile(dir + "/" + save.file, original);
        Restart();
        ASSERT_EQ(0, RunHeadless(save.prepare));
        FailFileOperation(FileOp::Sync, 2, EIO);   // the file's sync passes, the folder's fails
        EXPECT_EQ(1, RunHeadless(save.save));
        EXPECT_EQ("Device I/O error: " + DosName(save.file) + " (Input/output error)", LastEndMessage());
        EXPECT_EQ(whole, ReadHostFile(dir + "/" + save.file));
        EXPECT_EQ(std::vector<std::string>{}, TempFiles(dir));
    }
}

TEST_F(FaultFolder, AFileThePlayerMadeReadOnlyIsNeverReplaced) {
    for (const Save& save : Saves()) {
        Restart();
        ::chmod((dir + "/" + save.file).c_str(), 0444);
        ASSERT_EQ(0, RunHeadless(save.prepare));
        Snapshot before = Snap(dir);
        EXPECT_EQ(1, RunHeadless(save.save)) << save.what;
        EXPECT_EQ("Permission denied: " + DosName(save.file), LastEndMessage());
        EXPECT_EQ(before, Snap(dir)) << save.what;
    }
}

TEST_F(FaultFolder, TwoSavesAtOnceBothSucceedAndLeftoversOfEndedRunsGo) {
    DosFile a, b;
    ASSERT_EQ(0, RunHeadless([&] {
        FileOpen(a, ".\\QUORVEL.CFG", FileMode::Replace);
        FileOpen(b, ".\\QUORVEL.CFG", FileMode::Replace);
        FileWriteLine(a, "first");
        FileWriteLine(b, "second");
        FileClose(a);
        EXPECT_EQ("first\r\n", ReadHostFile(dir + "/QUORVEL.CFG"));
        FileClose(b);
    })) << LastEndMessage();
    EXPECT_EQ("second\r\n", ReadHostFile(dir + "/QUORVEL.CFG"));

    // A run that stopped before its rename left its new file; a file of a
    // game that still runs (process 1 always does) is left alone.
    FailNextReplaceBeforeRename(true);
    EXPECT_EQ(1, RunHeadless([] { WriteConfig(); }));
    ASSERT_EQ(1u, TempFiles(dir).size());
    std::string running = "QUORVEL.CFG.1-7.tmp", ended = "QUORVEL.CFG.999999999-1.tmp";
    WriteHostFile(dir + "/" + running, "x");
    WriteHostFile(dir + "/" + ended, "x");
    WriteHostFile(dir + "/QUORVEL.CFG.old.tmp", "not one of ours");
    ASSERT_EQ(0, RunHeadless([] { WriteConfig(); })) << LastEndMessage();
    std::vector<std::string> left = TempFiles(dir);
    std::sort(left.begin(), left.end());
    EXPECT_EQ((std::vector<std::string>{"QUORVEL.CFG.1-7.tmp", "QUORVEL.CFG.old.tmp"}), left);
}

// ---- Two runs of the game on one folder ----

// A collection of three whose first puzzle is done, as two windows opened it.
void WriteTrio(const std::string& dir) {
    WriteHostFile(dir + "/PUZZLES/TRIO.qvc", "Trio|Quorvel|\r\nQ001||\r\nQ002||\r\nQ003||\r\n");
    WriteHostFile(dir + "/save/TRIO.PRR", "Q001|#\r\nQ002|\r\nQ003|\r\n");
}

void OpenTrio() {
    LoadCollection("TRIO");
    gCollection.CollectionName = "TRIO";
}

// What another run saved after this one read the file is kept: marks only
// grow, by position and name, whatever the other file looks like.
TEST_F(FaultFolder, ASaveKeepsTheMarksAnotherRunSavedSince) {
    struct Case {
        const char* what;
        std::string theirs;   // the file as the other run left it (empty: deleted)
        int mine;             // the puzzle this run completes
        std::string saved;
    };
    const Case cases[] = {
        {"two completed there, one here", "Q001|#\r\nQ002|#\r\nQ003|#\r\n", 2, "Q001|#\r\nQ002|#\r\nQ003|#\r\n"},
        {"one there, another here", "Q001|#\r\nQ002|#\r\nQ003|\r\n", 3, "Q001|#\r\nQ002|#\r\nQ003|#\r\n"},
        {"bare line feeds and a last line without an end", "Q001|#\nQ002|\nQ003|#", 2,
         "Q001|#\r\nQ002|#\r\nQ003|#\r\n"},
        {"a line that fits no entry adds nothing", "Q001|#\r\nQ009|#\r\nQ003|x\r\n", 1,
         "Q001|#\r\nQ002|\r\nQ003|\r\n"},
        {"lines past a Ctrl-Z still count", "Q001|#\r\n\x1AQ002|#\r\nQ003|#\r\n", 1,
         "Q001|#\r\nQ002|\r\nQ003|#\r\n"},
        {"deleted there", "", 2, "Q001|#\r\nQ002|#\r\nQ003|\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteTrio(dir);
        Restart();
        ASSERT_EQ(0, RunHeadless(OpenTrio));
        if (c.theirs.empty()) fs::remove(dir + "/save/TRIO.PRR");
        else WriteHostFile(dir + "/save/TRIO.PRR", c.theirs);
        gCollection.ProgressMarks[c.mine] = "#";
        ASSERT_EQ(0, RunHeadless([] { SaveProgress(); })) << LastEndMessage();
        EXPECT_EQ(c.saved, ReadHostFile(dir + "/save/TRIO.PRR"));
        std::string held;
        for (int i = 1; i <= 3; ++i) held += gCollection.ProgressMarks[i] + ",";
        std::string want;
        for (int i = 1; i <= 3; ++i) want += c.saved.find("Q00" + std::to_string(i) + "|#") != std::string::npos ? "#," : ",";
        EXPECT_EQ(want, held) << "the marks in memory are those saved";
    }
}

// The case of the report, with two processes: window A saves Q002 and Q003
// while window B, which read the file before, saves Q002.  B finds the lock
// held, waits, and then keeps A's marks.  The pipes only order the steps:
// nothing sleeps.
TEST_F(FaultFolder, TwoProcessesSavingAtOnceKeepEveryMark) {
    WriteTrio(dir);
    Restart();
    ASSERT_EQ(0, RunHeadless(OpenTrio));
    int go[2], busy[2];
    ASSERT_EQ(0, ::pipe(go));
    ASSERT_EQ(0, ::pipe(busy));
    pid_t b = ::fork();
    ASSERT_GE(b, 0);
    if (b == 0) {   // window B
        char c;
        if (::read(go[0], &c, 1) != 1) ::_exit(3);
        WatchFileLocks([&](LockEvent e) {
            if (e == LockEvent::Busy && ::write(busy[1], "b", 1) != 1) ::_exit(4);
        });
        gCollection.ProgressMarks[2] = "#";
        ::_exit(RunHeadless([] { SaveProgress(); }) == 0 ? 0 : 5);
    }
    bool waited = false;
    WatchFileLocks([&](LockEvent e) {
        if (e != LockEvent::Held) return;
        // A holds the lock: B starts its save and must find it busy.
        ASSERT_EQ(1, ::write(go[1], "g", 1));
        pollfd p{busy[0], POLLIN, 0};
        waited = ::poll(&p, 1, 20000) == 1;
    });
    gCollection.ProgressMarks[2] = gCollection.ProgressMarks[3] = "#";
    EXPECT_EQ(0, RunHeadless([] { SaveProgress(); })) << LastEndMessage();
    ClearFileFailures();
    EXPECT_TRUE(waited) << "window B never found the lock held";
    int status = 0;
    ASSERT_EQ(b, ::waitpid(b, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ("Q001|#\r\nQ002|#\r\nQ003|#\r\n", ReadHostFile(dir + "/save/TRIO.PRR"));
    EXPECT_EQ(std::vector<std::string>{}, TempFiles(dir));
    for (int fd : {go[0], go[1], busy[0], busy[1]}) ::close(fd);
}

// A lock that fails ends the save with the old file whole; a file system
// that keeps no locks is saved to unlocked.
TEST_F(FaultFolder, ALockThatFailsAndAFolderWithoutLocks) {
    WriteTrio(dir);
    for (bool onLoad : {false, true}) {
        SCOPED_TRACE(onLoad ? "reading" : "saving");
        Restart();
        if (!onLoad) {
            ASSERT_EQ(0, RunHeadless(OpenTrio));
        }
        gCollection.ProgressMarks[2] = "#";
        std::string before = ReadHostFile(dir + "/save/TRIO.PRR");
        FailFileOperation(FileOp::Lock, 1, EIO);
        EXPECT_EQ(1, RunHeadless([=] { onLoad ? OpenTrio() : SaveProgress(); }));
        EXPECT_EQ("Device I/O error: .\\save\\TRIO.PRR (Input/output error)", LastEndMessage());
        EXPECT_EQ(before, ReadHostFile(dir + "/save/TRIO.PRR"));
    }
    Restart();
    ASSERT_EQ(0, RunHeadless(OpenTrio));
    gCollection.ProgressMarks[2] = "#";
    FailFileOperation(FileOp::Lock, 1, ENOLCK);
    EXPECT_EQ(0, RunHeadless([] { SaveProgress(); })) << LastEndMessage();
    EXPECT_EQ("Q001|#\r\nQ002|#\r\nQ003|\r\n", ReadHostFile(dir + "/save/TRIO.PRR"));
}

// ---- Readers ----

struct Reader {
    const char* what;
    std::function<void()> run;
};

std::vector<Reader> Readers() {
    return {
        {"settings", [] { ReadConfig(); }},
        {"index", [] { LoadPuzzleIndex(); }},
        {"headers",
         [] {
             LoadPuzzleIndex();
             LoadPuzzleHeaders();
         }},
        {"puzzle", [] { LoadPuzzle("SECOND"); }},
        {"collection and progress", [] { LoadCollection("ROAD"); }},
        {"collection and new progress", [] { LoadCollection("STARTER"); }},
        {"browse",
         [] {
             LoadPuzzleIndex();
             LoadBrowseCollection(1);
         }},
        {"picture", [] { LoadPicture(".\\assets\\GS1.CGA", gAssets.pictureBuffer); }},
        {"glyphs", [] { LoadGlyphSets(); }},
    };
}

// Failing each read in turn, from the first until the reader gets through:
// every one ends the program with "Device I/O error" and a file's name, and
// no file changes, not even the progress file a reader would create.
// The same for each step of reading a folder's listing: an entry that a
// failed listing left out never passes for a missing file.
TEST_F(FaultFolder, AFailedReadEndsTheReaderAndNothingIsWrittenAfterIt) {
    for (FileOp op : {FileOp::Read, FileOp::FolderRead})
    for (const Reader& r : Readers()) {
        int failures = 0;
        for (int n = 1; n < 400; ++n) {
            SCOPED_TRACE(std::string(r.what) + (op == FileOp::Read ? " read " : " folder read ") + std::to_string(n));
            Restart();
            Snapshot before = Snap(dir);
            FailFileOperation(op, n, EIO);
            int status = RunHeadless(r.run);
            if (status == 0) break;   // fewer reads than n: this reader is done
            ++failures;
            EXPECT_EQ(1, status);
            EXPECT_EQ(0u, LastEndMessage().find("Device I/O error: .\\")) << LastEndMessage();
            EXPECT_NE(std::string::npos, LastEndMessage().find(" (Input/output error)")) << LastEndMessage();
            EXPECT_EQ(before, Snap(dir));
        }
        EXPECT_GE(failures, 1) << r.what;
    }
}

// The reader that creates a progress file, under a write cut short: it fails
// with nothing made when the rest cannot be written, and makes the whole file
// when it can.
TEST_F(FaultFolder, AProgressFileCreatedUnderAShortWrite) {
    FailFileOperation(FileOp::ShortWrite, 1, ENOSPC);
    EXPECT_EQ(1, RunHeadless([] { LoadCollection("STARTER"); }));
    EXPECT_EQ("Disk full: .\\save\\STARTER.PRR (No space left on device)", LastEndMessage());
    EXPECT_FALSE(HostExists(dir + "/save/STARTER.PRR"));
    EXPECT_EQ(std::vector<std::string>{}, TempFiles(dir));
    Restart();
    FailFileOperation(FileOp::ShortWrite, 1, 0);
    ASSERT_EQ(0, RunHeadless([] { LoadCollection("STARTER"); })) << LastEndMessage();
    EXPECT_EQ("FIRST|\r\nSECOND|\r\n", ReadHostFile(dir + "/save/STARTER.PRR"));
}

// The collections screen over a save folder whose listing fails, at once or
// after some entries: it ends naming the folder, and no progress file is
// written as new.
TEST_F(FaultFolder, AFailedListingOfTheSaveFolderWritesNothing) {
    WriteHostFile(dir + "/save/STARTER.PRR", "FIRST|#\r\nSECOND|\r\n");
    int named = 0;
    for (int n = 1; n < 40; ++n) {
        Restart();
        Snapshot before = Snap(dir);
        int status = RunHeadless([n] {
            LoadPuzzleIndex();
            FailFileOperation(FileOp::FolderRead, n, EIO);
            LoadBrowseCollection(1);
        });
        if (status == 0) break;
        named += LastEndMessage() == "Device I/O error: .\\save (Input/output error)";
        EXPECT_EQ(before, Snap(dir));
    }
    EXPECT_GE(named, 3) << "the listing failed at its start and after entries";
}

// The case of the fault report: a progress file of 24 marks and a failed
// read.  The marks are never taken for absent, and nothing is saved.
TEST_F(FaultFolder, AReadErrorIsNotTheEndOfAProgressFile) {
    int hits = 0;
    for (int n = 1; n < 20; ++n) {
        Restart();
        std::string before = ReadHostFile(dir + "/save/ROAD.PRR");
        FailFileOperation(FileOp::Read, n, EIO);
        if (RunHeadless([] { LoadCollection("ROAD"); }) == 0) break;
        if (LastEndMessage() == "Device I/O error: .\\save\\ROAD.PRR (Input/output error)") ++hits;
        EXPECT_EQ(before, ReadHostFile(dir + "/save/ROAD.PRR"));
    }
    EXPECT_GE(hits, 1);
    // Nor is a file that cannot even be looked at taken for a missing one.
    Restart();
    Snapshot before = Snap(dir);
    FailFileOperation(FileOp::Status, 1, EIO);
    EXPECT_EQ(1, RunHeadless([] { LoadCollection("ROAD"); }));
    EXPECT_EQ("Device I/O error: .\\save\\ROAD.PRR (Input/output error)", LastEndMessage());
    EXPECT_EQ(before, Snap(dir));
    Restart();
    ASSERT_EQ(0, RunHeadless([] { LoadCollection("ROAD"); }));
    EXPECT_EQ("#", gCollection.ProgressMarks[24]);
    EXPECT_EQ("", gCollection.ProgressMarks[25]);
}

// ---- Bad input ----

struct BadInput {
    const char* what;
    const char* file;
    std::string bytes;
    std::function<void()> run;
    std::string message;
};

TEST_F(FaultFolder, BadInputGetsAOneLineMessageShownSafely) {
    std::string longName(20 * 1000 * 1000, 'A');
    std::string wideLine(40000, 'B');
    std::string badName = std::string(30000, 'C') + "!";
    const BadInput cases[] = {
        {"terminal title in the index", "PUZZLES/ALLPUZ.DAT", "FIRST\r\n\x1b]0;owned\x07\r\n", [] { LoadPuzzleIndex(); },
         ".\\PUZZLES\\ALLPUZ.DAT line 2: name \"\\x1B]0;owned\\x07\" is not a plain file base name (letters, digits, "
         "\"_\" and \"-\" only)"},
        {"NUL in a collection entry", "PUZZLES/ROAD.qvc", kCollection + std::string("P1\0rest||\r\n", 11),
         [] { LoadCollection("ROAD"); },
         ".\\puzzles\\ROAD.qvc line 2: puzzle name \"P1\\x00rest\" is not a plain file base name (letters, digits, "
         "\"_\" and \"-\" only)"},
        {"a 20 MB line", "PUZZLES/ALLPUZ.DAT", longName, [] { LoadPuzzleIndex(); },
         ".\\PUZZLES\\ALLPUZ.DAT line 1: longer than 32767 characters"},
        {"a line one past the longest", "PUZZLES/ALLPUZ.DAT", std::string(32768, 'D'), [] { LoadPuzzleIndex(); },
         ".\\PUZZLES\\ALLPUZ.DAT line 1: longer than 32767 characters"},
        {"a long word line", "PUZZLES/FIRST.QVP", "1|A|N|N|N|N\r\n0\r\n\r\n\r\n" + wideLine, [] { LoadPuzzle("FIRST"); },
         ".\\PUZZLES\\FIRST.QVP line 5: longer than 32767 characters"},
        {"a long bad name", "PUZZLES/ALLPUZ.DAT", badName, [] { LoadPuzzleIndex(); },
         ".\\PUZZLES\\ALLPUZ.DAT line 1: name \"" + std::string(60, 'C') +
             "...\" is not a plain file base name (letters, digits, \"_\" and \"-\" only)"},
        {"a long settings item", "QUORVEL.CFG", std::string(40000, 'x') + "\r\n 1 \r\n", [] { ReadConfig(); },
         ".\\QUORVEL.CFG line 1: longer than 32767 characters"},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        WriteHostFile(dir + "/" + c.file, c.bytes);
        Snapshot before = Snap(dir);
        EXPECT_EQ(1, RunHeadless(c.run));
        EXPECT_EQ(c.message, LastEndMessage());
        for (char ch : LastEndMessage()) ASSERT_TRUE(ch >= 32 && ch < 127) << int(ch);
        EXPECT_EQ(before, Snap(dir));
    }
}

// A file far larger than its format is refused from its size and first
// bytes, at once (the 6 GB files are sparse: nothing of them is read).
TEST_F(FaultFolder, FilesLargerThanTheirFormatAreRefusedBeforeTheyAreRead) {
    auto sparse = [&](const std::string& rel, const std::string& start, off_t size) {
        WriteHostFile(dir + "/" + rel, start);
        ASSERT_EQ(0, ::truncate((dir + "/" + rel).c_str(), size));
    };
    const off_t big = 6LL << 30;
    sparse("assets/GS1.CGA", "\xFD", big);
    EXPECT_EQ(1, RunHeadless([] { LoadPicture(".\\assets\\GS1.CGA", gAssets.pictureBuffer); }));
    EXPECT_EQ("Bad picture file .\\assets\\GS1.CGA: larger than a picture file can be (6442450944 bytes)",
              LastEndMessage());
    sparse("assets/GS2.CGA", std::string("\xFD\0\0\0\0\xFF\xFF", 7), kLargestPictureFile);   // the largest a picture file may be
    EXPECT_EQ(1, RunHeadless([] { LoadPicture(".\\assets\\GS2.CGA", gAssets.pictureBuffer); }));
    EXPECT_EQ("Bad picture file .\\assets\\GS2.CGA: holds more data than its image block takes", LastEndMessage());

    gConverter.previewChoice = 0;
    AllowHostPaths(true);
    sparse("huge.bmp", "GIF89a", big);
    EXPECT_EQ(1, RunHeadless([] { RunConverter("huge.bmp out.pic 0 0 9 9"); }));
    EXPECT_EQ("huge.bmp is not a bitmap", LastEndMessage());
    sparse("huge.bmp", "BM", big);
    EXPECT_EQ(1, RunHeadless([] { RunConverter("huge.bmp out.pic 0 0 9 9"); }));
    EXPECT_EQ("huge.bmp is larger than any bitmap of up to 320x200 pixels (6442450944 bytes)", LastEndMessage());
    EXPECT_FALSE(HostExists(dir + "/out.pic"));
    gConverter.previewChoice = -1;
}

TEST_F(FaultFolder, TheConverterNeverWritesOverItsOwnBitmap) {
    using namespace tindrelfix;
    std::string bmp = MakeBmp(320, 200, Padded(CgaColors(2)), Busy);
    WriteHostFile(dir + "/Pic.BMP", bmp);
    ::link((dir + "/Pic.BMP").c_str(), (dir + "/other.bmp").c_str());
    gConverter.previewChoice = 0;
    for (const char* command : {"Pic.BMP pic.bmp 0 0 319 199", "pic.bmp ./PIC.bmp 0 0 9 9", "pic.bmp other.bmp 0 0 9 9"}) {
        EXPECT_EQ(1, RunHeadless([&] { RunConverter(command); })) << command;
        EXPECT_EQ(0u, LastEndMessage().find("The picture file ")) << LastEndMessage();
        EXPECT_NE(std::string::npos, LastEndMessage().find(" is the bitmap itself: give the picture another name"));
        EXPECT_EQ(bmp, ReadHostFile(dir + "/Pic.BMP"));
    }
    EXPECT_EQ(0, RunHeadless([] { RunConverter("pic.bmp pic.pic 0 0 9 9"); })) << LastEndMessage();
    gConverter.previewChoice = -1;
}

// ---- Numbers in the settings file ----

TEST_F(FaultFolder, SettingsNumbersAreDecimalOnly) {
    struct Case {
        std::string sixth;   // what line 6 holds
        std::string message; // "" : read as 1
    };
    const Case cases[] = {
        {" 1 ", ""},
        {"1", ""},
        {"+1.0", ""},
        {"1E+00", ""},
        {"0x1", "line 6 does not hold a number"},
        {"inf", "line 6 does not hold a number"},
        {"nan", "line 6 does not hold a number"},
        {"1e", "line 6 does not hold a number"},
        {"yes", "line 6 does not hold a number"},   // text on the last line is no missing line
        {"1e400", "line 6 holds a number out of range"},
        {"32767.6", "line 6 holds a number out of range"},
        {"", "line 6 is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sixth);
        WriteHostFile(dir + "/QUORVEL.CFG", ".\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n" + c.sixth);
        Restart();
        gSettings.CGAMode = 0;
        int status = RunHeadless([] { ReadConfig(); });
        if (c.message.empty()) {
            EXPECT_EQ(0, status) << LastEndMessage();
            EXPECT_EQ(1, gSettings.CGAMode);
        } else {
            EXPECT_EQ(1, status);
            EXPECT_EQ("QUORVEL.CFG cannot be read: " + c.message + ". Delete QUORVEL.CFG in " +
                          std::filesystem::canonical(dir).string() + " and start Quorvel again to run the quick setup.",
                      LastEndMessage());
        }
    }
}

// ---- Folders read once ----

TEST_F(FaultFolder, FoldersAreReadOnceAndKnowWhatTheGameChanges) {
    long before = FolderReads();
    ASSERT_EQ(0, RunHeadless([] {
        LoadGlyphSets();
        LoadPuzzleIndex();
        LoadPuzzleHeaders();
        for (int i = 0; i < 3; ++i) LoadPuzzle("FIRST");
    }));
    EXPECT_EQ(3, FolderReads() - before) << "the game's folder, .\\assets and .\\PUZZLES";

    // What the game creates, renames into place and deletes is known at once.
    ASSERT_EQ(0, RunHeadless([] {
        EXPECT_EQ(0, HostFileExists(".\\save\\STARTER.PRR"));
        LoadCollection("STARTER");
        EXPECT_EQ(1, HostFileExists(".\\SAVE\\starter.prr"));
        DosFile f;
        FileOpen(f, ".\\save\\Note.TXT", FileMode::Output);
        FileClose(f);
        EXPECT_EQ(1, HostFileExists(".\\save\\NOTE.TXT"));
        FileDelete(".\\SAVE\\note.txt");
        EXPECT_EQ(0, HostFileExists(".\\save\\Note.TXT"));
        MakeFolder(".\\save\\More");
        FileOpen(f, ".\\SAVE\\MORE\\X.PRR", FileMode::Replace);
        FileClose(f);
        EXPECT_EQ(1, HostFileExists(".\\save\\more\\x.prr"));
    })) << LastEndMessage();

    // And what others change is found too: a file added in another spelling,
    // a file removed, one renamed to another case.
    WriteHostFile(dir + "/save/added.prr", "A|#\r\n");
    EXPECT_EQ(1, HostFileExists(".\\save\\ADDED.PRR"));
    fs::remove(dir + "/save/added.prr");
    EXPECT_EQ(0, HostFileExists(".\\save\\ADDED.PRR"));
    fs::rename(dir + "/PUZZLES/FIRST.QVP", dir + "/PUZZLES/first.qvp");
    EXPECT_EQ(0, RunHeadless([] { LoadPuzzle("FIRST"); })) << LastEndMessage();
    fs::remove(dir + "/PUZZLES/first.qvp");
    EXPECT_EQ(1, RunHeadless([] { LoadPuzzle("FIRST"); }));
    EXPECT_EQ("File not found: .\\PUZZLES\\FIRST.QVP", LastEndMessage());
}

}  // namespace
